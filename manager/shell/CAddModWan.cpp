#include "manager/shell/CAddModWan.h"

#include "manager/model/CVIRELDoc.h"
#include "manager/shell/CSymbolSelSheet.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/MapNameCheck.h"
#include "manager/shell/VirelMessageBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CAddModWan::CAddModWan(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("WAN"));
    auto* pForm = new QFormLayout(this);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("1010"));
    pForm->addRow(QStringLiteral("名称"), m_pName);
    m_pAddress = new QLineEdit(this);
    m_pAddress->setObjectName(QStringLiteral("1016"));
    pForm->addRow(QStringLiteral("アドレス"), m_pAddress);
    auto* pIconRow = new QHBoxLayout;
    m_pIcon = new QLabel(this);
    m_pIcon->setObjectName(QStringLiteral("1011"));
    m_pIcon->setFixedSize(32, 32);
    m_pIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pChange = new QPushButton(QStringLiteral("変更"), this);
    m_pChange->setObjectName(QStringLiteral("1015"));
    pIconRow->addWidget(m_pIcon);
    pIconRow->addWidget(m_pChange);
    pIconRow->addStretch();
    pForm->addRow(QStringLiteral("アイコン"), pIconRow);
    auto* pButtons = new QDialogButtonBox(this);
    m_pOk = pButtons->addButton(QStringLiteral("設定"), QDialogButtonBox::AcceptRole);
    m_pOk->setObjectName(QStringLiteral("1"));
    m_pOk->setDefault(true);
    pButtons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("2"));
    pForm->addRow(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CAddModWan::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pChange, &QPushButton::clicked, this, &CAddModWan::OnChangeIcon);
    connect(m_pName, &QLineEdit::textEdited, this, &CAddModWan::OnChangeName);
}

int CAddModWan::DoModal() {
    if (!m_pDoc && GetVirelApp())
        m_pDoc = &GetVirelApp()->GetDocument();
    m_pName->setText(QString::fromStdString(m_strName));
    m_pAddress->setText(QString::fromStdString(m_strAddress));
    if (m_strName.empty()) {
        m_pOk->setEnabled(false);
        m_pChange->setEnabled(false);
    } else {
        m_strOldName = m_strName;
    }
    ShowIcon();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CAddModWan::ReadFields() {
    m_strName = m_pName->text().toStdString();
    m_strAddress = m_pAddress->text().toStdString();
}

void CAddModWan::ShowIcon() {
    CVIRELApp* pApp = GetVirelApp();
    m_pIcon->setPixmap(pApp ? pApp->GetLargeImage(pApp->GetIconIndex(m_strIcon)) : QPixmap());
}

void CAddModWan::OnChangeName() {
    ReadFields();
    m_pOk->setEnabled(!m_strName.empty());
    m_pChange->setEnabled(!m_strName.empty());
}

void CAddModWan::OnChangeIcon() {
    CSymbolSelSheet sheet("ＷＡＮシンボル選択", this, 3);
    if (sheet.DoModal() != IDOK)
        return;
    const std::string strSymbol = sheet.GetSelectedSymbol();
    if (!strSymbol.empty() && strSymbol != m_strIcon) {
        m_strIcon = strSymbol;
        ShowIcon();
    }
}

void CAddModWan::OnOK() {
    ReadFields();
    if (HasForbiddenNameChar(m_strName)) {
        VirelMessageBox(this, QString::fromUtf8(kForbiddenNameMessage));
        return;
    }
    if (m_strName.empty() || !m_pDoc)
        return;
    if (m_bAdd) {
        if (!m_pDoc->AddSymbol("WAN", m_strName, m_x, m_y, m_strIcon, m_strAddress)) {
            VirelMessageBox(this, QStringLiteral("重複した名前が使用されています。"));
            return;
        }
        m_pDoc->AddEventLog(0, 1, m_strName, "WAN追加");
    } else if (!m_pDoc->ModifySymbol(m_strOldName, m_strName, m_strIcon, m_strAddress)) {
        VirelMessageBox(this, QStringLiteral("シンボル更新に失敗しました。"));
        return;
    }
    accept();
}
