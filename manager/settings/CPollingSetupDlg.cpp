/*
 * Edits the settings of one polling in members that the opener fills before DoModal. Opening
 * converts the definition to its editing form and loads the controls; OK reads the controls back,
 * converts the definition to its stored form and lets the dialog close. A bad interval is the one
 * input that stops OK, and it leaves the members as they were.
 */
#include "manager/settings/CPollingSetupDlg.h"

#include "manager/settings/DialogControls.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/settings/logic/PollingDefinitionText.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPollingSetupDlg::CPollingSetupDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("ポーリング設定"));
    m_pLevel = settings::MakeLevelList(this);
    m_pLogMode = settings::MakeLogModeList(this);
    m_pInterval = settings::MakeNumberEdit(this);
    m_pDefinition = new QLineEdit(this);
    m_pDescription = new QLineEdit(this);
    m_pDefinition->setMinimumWidth(360);

    auto* pForm = new QFormLayout();
    pForm->addRow(QStringLiteral("監視レベル"), m_pLevel);
    pForm->addRow(QStringLiteral("ログ記録"), m_pLogMode);
    auto* pInterval = new QHBoxLayout();
    pInterval->addWidget(m_pInterval);
    pInterval->addWidget(new QLabel(QStringLiteral("秒"), this));
    pForm->addRow(QStringLiteral("間隔"), pInterval);
    pForm->addRow(QStringLiteral("設定"), m_pDefinition);
    pForm->addRow(QStringLiteral("説明"), m_pDescription);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    settings::ConnectDialogButtons(this, pButtons, [this] { return OnOK(); });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(pButtons);
}

int CPollingSetupDlg::DoModal() {
    OnInitDialog();
    return settings::RunModal(*this);
}

void CPollingSetupDlg::OnInitDialog() {
    // Must come before UpdateData, which shows the member as it stands.
    m_strDefinition = settings::DefinitionForEditing(m_strDefinition);
    UpdateData(false);
}

void CPollingSetupDlg::UpdateData(bool bSave) {
    if (bSave) {
        // The result is dropped here because UpdateData returns nothing; OnOK calls ReadControls
        // directly, as it needs to know about a failure.
        ReadControls();
        return;
    }
    settings::SelectText(m_pLevel, m_strLevel);
    // The mode is the list index, 0 to 2. A value outside that range, such as 3, selects no entry.
    m_pLogMode->setCurrentIndex(m_nLogMode >= 0 && m_nLogMode <= 2 ? m_nLogMode : -1);
    m_pInterval->setText(QString::number(m_nInterval));
    m_pDefinition->setText(m_strDefinition);
    m_pDescription->setText(m_strDescription);
}

bool CPollingSetupDlg::ReadControls() {
    int nInterval = 0;
    // The interval is read first, into a local, because it is the one field that can fail.
    // Returning here, before any member is assigned, keeps the old set of values complete.
    if (!settings::ReadNumber(this, m_pInterval, nInterval))
        return false;
    m_nInterval = nInterval;
    m_strLevel = settings::SelectedText(m_pLevel);
    m_nLogMode = m_pLogMode->currentIndex();
    m_strDefinition = m_pDefinition->text();
    m_strDescription = m_pDescription->text();
    return true;
}

bool CPollingSetupDlg::OnOK() {
    // ReadNumber has already shown the message and moved the focus to the interval, so returning
    // false is enough to keep the dialog open.
    if (!ReadControls())
        return false;
    // Only the command of an EXEC definition keeps its blanks (as "<sp>"); nothing else is
    // checked here.
    m_strDefinition = settings::DefinitionForStoring(m_strDefinition, false);
    UpdateData(false);
    return true;
}
