/*
 * Edits an IPv4 address range and one check box in a modal dialog. DoModal copies the preset
 * members into the controls, and the accept button runs OnOK, which copies the controls back,
 * trims the addresses and checks the range. The members therefore take the typed values even when
 * OnOK refuses them.
 */
#include "manager/settings/CNodeFinderDlg.h"

#include "common/text/TextUtil.h"
#include "manager/settings/DialogControls.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdint>

CNodeFinderDlg::CNodeFinderDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("ノード検索"));
    m_pStart = new QLineEdit(this);
    m_pEnd = new QLineEdit(this);
    m_pRegister = new QCheckBox(
        QStringLiteral("SNMPで取得したIP-MACアドレス情報から新規ノード登録を行う。"), this);
    auto* pForm = new QFormLayout();
    pForm->addRow(QStringLiteral("開始アドレス"), m_pStart);
    pForm->addRow(QStringLiteral("終了アドレス"), m_pEnd);
    pForm->addRow(m_pRegister);
    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton(QStringLiteral("設定"), QDialogButtonBox::AcceptRole);
    pButtons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    settings::ConnectDialogButtons(this, pButtons, [this] { return OnOK(); });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(pButtons);
}

int CNodeFinderDlg::DoModal() {
    UpdateData(false);
    return settings::RunModal(*this);
}

void CNodeFinderDlg::UpdateData(bool bSave) {
    if (bSave) {
        m_strStartAddress = m_pStart->text();
        m_strEndAddress = m_pEnd->text();
        m_bUseAmap = m_pRegister->isChecked() ? 1 : 0;
        return;
    }
    m_pStart->setText(m_strStartAddress);
    m_pEnd->setText(m_strEndAddress);
    m_pRegister->setChecked(m_bUseAmap != 0);
}

bool CNodeFinderDlg::OnOK() {
    UpdateData(true);
    m_strStartAddress = m_strStartAddress.trimmed();
    m_strEndAddress = m_strEndAddress.trimmed();
    // An empty start address is accepted and means no range. The end address is dropped with it,
    // so that no half range is left in the members.
    if (m_strStartAddress.isEmpty()) {
        m_strEndAddress.clear();
        return true;
    }
    const uint32_t nStart = text::Ipv4Number(text::Std(m_strStartAddress), text::Ipv4Form::Classic);
    const uint32_t nEnd = text::Ipv4Number(text::Std(m_strEndAddress), text::Ipv4Form::Classic);
    if (nStart == 0 || nEnd == 0 || nStart == 0xFFFFFFFFu || nEnd == 0xFFFFFFFFu || nStart > nEnd) {
        VirelMessageBox(this, QStringLiteral("アドレス設定が正しくありません。"), MB_OK);
        return false;
    }
    return true;
}
