/*
 * Collects three settings for a bulk change, each with a check box saying whether it applies.
 * Members go to the controls when the dialog opens and come back through ReadControls, which
 * serves both the box clicks and OK. The results stay in the members; nothing is applied to a
 * polling here.
 */
#include "manager/settings/CMPollingSetupDlg.h"

#include "manager/settings/DialogControls.h"
#include "manager/settings/SettingsHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CMPollingSetupDlg::CMPollingSetupDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("ポーリング一括設定"));
    m_pChangeLevel = new QCheckBox(QStringLiteral("変更する。"), this);
    m_pChangeLogMode = new QCheckBox(QStringLiteral("変更する。"), this);
    m_pChangeInterval = new QCheckBox(QStringLiteral("変更する。"), this);
    m_pLevel = settings::MakeLevelList(this);
    m_pLogMode = settings::MakeLogModeList(this);
    m_pInterval = settings::MakeNumberEdit(this);

    auto* pGrid = new QGridLayout();
    pGrid->addWidget(new QLabel(QStringLiteral("監視レベル"), this), 0, 0);
    pGrid->addWidget(m_pLevel, 0, 1);
    pGrid->addWidget(m_pChangeLevel, 0, 3);
    pGrid->addWidget(new QLabel(QStringLiteral("ログ記録"), this), 1, 0);
    pGrid->addWidget(m_pLogMode, 1, 1);
    pGrid->addWidget(m_pChangeLogMode, 1, 3);
    pGrid->addWidget(new QLabel(QStringLiteral("間隔"), this), 2, 0);
    pGrid->addWidget(m_pInterval, 2, 1);
    pGrid->addWidget(new QLabel(QStringLiteral("秒"), this), 2, 2);
    pGrid->addWidget(m_pChangeInterval, 2, 3);
    // The clicked signal is not sent by setChecked. A toggled signal would run ReadControls in the
    // middle of UpdateData(false) and overwrite members whose controls are not filled yet.
    for (QCheckBox* pBox : {m_pChangeLevel, m_pChangeLogMode, m_pChangeInterval})
        connect(pBox, &QCheckBox::clicked, this, [this] { OnChangeCheck(); });

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    settings::ConnectDialogButtons(this, pButtons, [this] { return OnOK(); });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(pButtons);
}

int CMPollingSetupDlg::DoModal() {
    OnInitDialog();
    return settings::RunModal(*this);
}

void CMPollingSetupDlg::OnInitDialog() {
    UpdateData(false);
    EnableFields();
}

void CMPollingSetupDlg::UpdateData(bool bSave) {
    if (bSave) {
        ReadControls();
        return;
    }
    m_pChangeLevel->setChecked(m_bChangeLevel != 0);
    m_pChangeLogMode->setChecked(m_bChangeLogMode != 0);
    m_pChangeInterval->setChecked(m_bChangeInterval != 0);
    settings::SelectText(m_pLevel, m_strLevel);
    // A mode outside 0 to 2 selects nothing: 5 becomes index -1, and -1 is what ReadControls then
    // stores.
    m_pLogMode->setCurrentIndex(m_nLogMode >= 0 && m_nLogMode <= 2 ? m_nLogMode : -1);
    m_pInterval->setText(QString::number(m_nInterval));
}

// Flags, level and log mode are stored before the interval is checked, so they are updated even
// when this returns false.
bool CMPollingSetupDlg::ReadControls() {
    m_bChangeLevel = m_pChangeLevel->isChecked() ? 1 : 0;
    m_bChangeLogMode = m_pChangeLogMode->isChecked() ? 1 : 0;
    m_bChangeInterval = m_pChangeInterval->isChecked() ? 1 : 0;
    m_strLevel = settings::SelectedText(m_pLevel);
    m_nLogMode = m_pLogMode->currentIndex();
    // A disabled interval is not applied, so its text does not have to be a number.
    if (!m_bChangeInterval) {
        // With the box off, " 60 " still stores 60, while "abc" leaves m_nInterval as it was.
        bool bOk = false;
        const int n = m_pInterval->text().trimmed().toInt(&bOk);
        if (bOk)
            m_nInterval = n;
        return true;
    }
    int nInterval = 0;
    // Read into a local, so a rejected number does not reach the member.
    if (!settings::ReadNumber(this, m_pInterval, nInterval))
        return false;
    m_nInterval = nInterval;
    return true;
}

void CMPollingSetupDlg::EnableFields() {
    m_pLevel->setEnabled(m_bChangeLevel != 0);
    m_pLogMode->setEnabled(m_bChangeLogMode != 0);
    m_pInterval->setEnabled(m_bChangeInterval != 0);
}

// The result can be ignored: the flags are set before the number is checked, so the fields follow
// the boxes even with an invalid interval.
void CMPollingSetupDlg::OnChangeCheck() {
    ReadControls();
    EnableFields();
}

bool CMPollingSetupDlg::OnOK() {
    return ReadControls();
}
