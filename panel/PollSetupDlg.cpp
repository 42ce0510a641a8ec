/*
 * Lets the user edit the polling and SNMP connection settings through two copying stages. FillFrom
 * turns the settings into the dialog's plain members, and DoModal copies those into the widgets
 * before showing them. After OK the widgets are read back into the members, and StoreTo converts
 * these into settings again. Nothing reaches the settings unless the caller runs StoreTo, so a
 * cancelled dialog leaves them as they were.
 */
#include "panel/PollSetupDlg.h"

#include "common/text/TextUtil.h"
#include "common/viewer/MyCommandLineInfo.h"
#include "common/viewergui/CSnmpFieldGroup.h"
#include "common/viewergui/RunDialog.h"
#include "panel/TrovisMessageBox.h"
#include "panel/TrovisSettings.h"
#include "panel/res/TrovisResource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using text::Q;

namespace {

// The list is just a set of suggestions: with NoInsert a typed value stays usable as the current
// text but is not added to the list.
QComboBox* EditableCombo(const QStringList& items, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->addItems(items);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

} // namespace

CPollSetupDlg::CPollSetupDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QString::fromUtf8(trovisres::kSetupCaption));
    auto* form = new QFormLayout;
    // The group is a local object, so the widget pointers the dialog needs later are taken from it
    // into members here.
    CSnmpFieldGroup fields(this, {{"0", "1", "2", "5", "10"}, true, true},
                           {{"1", "2", "3", "5", "10", "20", "30"}, true, true});
    m_pAddress = fields.Address();
    m_pPollInt = EditableCombo({"1", "2", "5", "10", "20", "30", "60", "180", "600", "3600"}, this);
    m_pRetry = fields.Retry();
    m_pTimeout = fields.Timeout();
    m_pPause = new QCheckBox(QStringLiteral("一時停止する。"), this);
    m_pMode = fields.Mode();
    m_pComOrUser = fields.ComOrUser();
    m_pPassword = fields.Password();
    form->addRow(QStringLiteral("IPアドレス"), m_pAddress);
    form->addRow(QStringLiteral("ポーリング間隔"), m_pPollInt);
    form->addRow(QStringLiteral("リトライ"), m_pRetry);
    form->addRow(QStringLiteral("タイムアウト"), m_pTimeout);
    form->addRow(QString(), m_pPause);
    form->addRow(QStringLiteral("SNMPモード"), m_pMode);
    form->addRow(QStringLiteral("Community/User"), m_pComOrUser);
    form->addRow(QStringLiteral("Password"), m_pPassword);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("設定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Giving the layout this dialog as parent installs it; the nested form and its widgets are
    // then laid out with the dialog.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// True copies widgets to members, false copies members to widgets. No value is checked in either
// direction.
void CPollSetupDlg::UpdateData(bool bSave) {
    if (bSave) {
        m_strAddress = m_pAddress->text().toStdString();
        m_strPollInt = m_pPollInt->currentText().toStdString();
        m_strRetry = m_pRetry->currentText().toStdString();
        m_strTimeout = m_pTimeout->currentText().toStdString();
        m_bPause = m_pPause->isChecked();
        m_nMode = m_pMode->currentIndex();
        m_strComOrUser = m_pComOrUser->text().toStdString();
        m_strPassword = m_pPassword->text().toStdString();
        return;
    }
    m_pAddress->setText(Q(m_strAddress));
    m_pPollInt->setCurrentText(Q(m_strPollInt));
    m_pRetry->setCurrentText(Q(m_strRetry));
    m_pTimeout->setCurrentText(Q(m_strTimeout));
    m_pPause->setChecked(m_bPause);
    // A mode outside the list shows as no selection. Settings mode 0 arrives as -1, stays -1 when
    // read back, and StoreTo turns it into 0 again.
    m_pMode->setCurrentIndex(m_nMode >= 0 && m_nMode < m_pMode->count() ? m_nMode : -1);
    m_pComOrUser->setText(Q(m_strComOrUser));
    m_pPassword->setText(Q(m_strPassword));
}

// The members change only after OK; on cancel they still hold what the caller put in.
int CPollSetupDlg::DoModal() {
    UpdateData(false);
    if (RunDialog(*this) != IDOK)
        return IDCANCEL;
    UpdateData(true);
    return IDOK;
}

void CPollSetupDlg::FillFrom(const CTrovisSettings& s) {
    m_strAddress = s.m_strAddress;
    m_strPollInt = std::to_string(s.m_nPollInt);
    m_strRetry = std::to_string(s.m_nRetry);
    m_strTimeout = std::to_string(s.m_nTimeout);
    m_bPause = !s.m_bPollingEnabled;
    // The settings count modes from 1 and the combo box from 0, so mode 1 selects the first entry;
    // StoreTo adds the 1 back.
    m_nMode = s.m_nSnmpMode - 1;
    m_strComOrUser = s.m_strComOrUser;
    m_strPassword = s.m_strPassword;
}

void CPollSetupDlg::StoreTo(CTrovisSettings& s) const {
    using viewer::CMyCommandLineInfo;
    s.m_strAddress = m_strAddress;
    s.m_nPollInt = CMyCommandLineInfo::ParseDecimal(m_strPollInt);
    s.m_nRetry = CMyCommandLineInfo::ParseDecimal(m_strRetry);
    s.m_nTimeout = CMyCommandLineInfo::ParseDecimal(m_strTimeout);
    s.m_bPollingEnabled = !m_bPause;
    s.m_nSnmpMode = m_nMode + 1;
    s.m_strComOrUser = m_strComOrUser;
    s.m_strPassword = m_strPassword;
    // The flag makes the document's next poll cycle ignore the remaining interval, so new settings
    // take effect without waiting for it.
    s.m_bRefresh = true;
}
