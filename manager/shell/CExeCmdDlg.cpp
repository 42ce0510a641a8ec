/*
 * Offers a command for editing and hands back the confirmed text; running it is left to the
 * caller. Set m_strCommand before DoModal, which copies it into the field, and read it again after
 * acceptance.
 */
#include "manager/shell/CExeCmdDlg.h"

#include "common/viewergui/RunDialog.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CExeCmdDlg::CExeCmdDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("外部コマンド実行確認"));
    auto* pLayout = new QVBoxLayout(this);
    m_pCommand = new QLineEdit(this);
    m_pCommand->setObjectName(QStringLiteral("1337"));
    m_pCommand->setMinimumWidth(420);
    pLayout->addWidget(m_pCommand);
    auto* pButtons = new QDialogButtonBox(this);
    QPushButton* pOk = pButtons->addButton(QStringLiteral("実行"), QDialogButtonBox::AcceptRole);
    pOk->setObjectName(QStringLiteral("1"));
    pOk->setDefault(true);
    pButtons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("2"));
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        // The edited text is copied back only here, so after a cancel m_strCommand still holds the
        // caller's command.
        m_strCommand = m_pCommand->text().toStdString();
        accept();
    });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CExeCmdDlg::DoModal() {
    m_pCommand->setText(QString::fromStdString(m_strCommand));
    return RunDialog(*this);
}
