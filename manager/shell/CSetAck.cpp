/*
 * Asks for a reason text, picked from a fixed list or typed. m_strReason carries the text both
 * ways: the caller may preset it before DoModal, and only the confirm button writes the field
 * back, so a cancel leaves the preset as it was.
 */
#include "manager/shell/CSetAck.h"

#include "common/viewergui/RunDialog.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

const char* const kReasons[] = {
    "再起動の実施",     "実機の状況調査の実施",       "電源断を確認",
    "管理担当者へ連絡", "原因不明のまま復旧",         "工事による影響",
    "ハードウェア故障", "通信回線、通信経路上の問題", "ソフトウェア故障",
};

} // namespace

CSetAck::CSetAck(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("一括確認"));
    auto* pLayout = new QFormLayout(this);
    m_pReason = new QComboBox(this);
    m_pReason->setObjectName(QStringLiteral("1149"));
    // Has to come before lineEdit() below, which is null for a combo box that is not editable.
    m_pReason->setEditable(true);
    m_pReason->setInsertPolicy(QComboBox::NoInsert);
    for (const char* pszReason : kReasons)
        m_pReason->addItem(QString::fromUtf8(pszReason));
    // The limit counts UTF-16 units, not bytes: 128 Japanese characters become 384 bytes of UTF-8
    // in m_strReason.
    m_pReason->lineEdit()->setMaxLength(kMaxReason);
    m_pReason->setMinimumWidth(300);
    pLayout->addRow(QStringLiteral("確認内容"), m_pReason);
    auto* pButtons = new QDialogButtonBox(this);
    QPushButton* pOk = pButtons->addButton(QStringLiteral("確認"), QDialogButtonBox::AcceptRole);
    pOk->setObjectName(QStringLiteral("1"));
    pOk->setDefault(true);
    pButtons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("2"));
    pLayout->addRow(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        // Stored before accept() ends the dialog, so the text is there when DoModal returns.
        m_strReason = m_pReason->currentText().toStdString();
        accept();
    });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CSetAck::DoModal() {
    // The preset may be longer than the field takes; the field cuts it as typing would.
    m_pReason->setEditText(QString::fromStdString(m_strReason).left(kMaxReason));
    return RunDialog(*this);
}
