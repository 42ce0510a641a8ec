/*
 * Builds the polling setup dialog in code and carries its values between plain members and
 * controls. DoModal() copies the members the caller has set into the controls, enables the
 * matching scale fields and runs the dialog. OK reads the controls back through UpdateData(true)
 * and closes only if that succeeds, while Cancel closes without touching the members. Only the Y
 * limits and the number of X points are checked here; the interval, retry and timeout go back as
 * text.
 */
#include "traffic/CPollSetupDlg.h"

#include "common/viewergui/CSnmpFieldGroup.h"
#include "common/viewergui/RunDialog.h"
#include "traffic/TrafficMessageBox.h"
#include "traffic/res/TrafficResource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

using namespace trafficres;

namespace {

// The list only offers suggestions. The box is editable, so any text can come back from it.
QComboBox* MakeCombo(const QStringList& items) {
    auto* box = new QComboBox;
    box->setEditable(true);
    box->addItems(items);
    return box;
}

// Uses up to six significant digits without trailing zeros: 110 shows as 110, and 1234567 as
// 1.23457e+06, which ParseDouble() can read again.
QString Number(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", d);
    return QString::fromLatin1(buf);
}

// The whole text must be a number, apart from blanks around it: "12abc" is refused because the
// conversion stops at the "a". On failure the output value stays as it was.
bool ParseDouble(const QString& text, double& value) {
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return false;
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    if (*end != '\0')
        return false;
    value = d;
    return true;
}

} // namespace

CPollSetupDlg::CPollSetupDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QString::fromUtf8(kSetupCaption));
    // The group is a local that only creates the common fields. The widgets outlive it and get the
    // dialog as parent through the layout.
    CSnmpFieldGroup fields(nullptr, {{"0", "1", "2", "5", "10"}},
                           {{"1", "2", "3", "5", "10", "20", "30"}});
    m_pAddress = fields.Address();
    m_pPollInt = MakeCombo({"1", "2", "5", "10", "20", "30", "60", "180", "600", "3600"});
    m_pRetry = fields.Retry();
    m_pTimeout = fields.Timeout();
    m_pMode = fields.Mode();
    m_pComOrUser = fields.ComOrUser();
    m_pPassword = fields.Password();
    m_pPause = new QCheckBox(QString::fromUtf8(kSetupPause));
    m_pAutoScale = new QCheckBox(QString::fromUtf8(kSetupAutoScale));
    m_pZeroBase = new QCheckBox(QString::fromUtf8(kSetupZeroBase));
    m_pYMin = new QLineEdit;
    m_pYMax = new QLineEdit;
    m_pXMax = new QLineEdit;

    auto* grid = new QGridLayout;
    int row = 0;
    // Each call uses up one grid row, so the order of the calls is the order on screen. The check
    // boxes below advance the same counter and span all three columns.
    auto addRow = [&](const char* label, QWidget* w, const char* unit) {
        grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
        grid->addWidget(w, row, 1);
        if (unit)
            grid->addWidget(new QLabel(QString::fromUtf8(unit)), row, 2);
        ++row;
    };
    addRow(kSetupAddress, m_pAddress, nullptr);
    addRow(kSetupPollInt, m_pPollInt, kUnitSeconds);
    addRow(kSetupRetry, m_pRetry, kUnitTimes);
    addRow(kSetupTimeout, m_pTimeout, kUnitSeconds);
    addRow(kSetupMode, m_pMode, nullptr);
    addRow(kSetupComOrUser, m_pComOrUser, nullptr);
    addRow(kSetupPassword, m_pPassword, nullptr);
    grid->addWidget(m_pPause, row++, 0, 1, 3);
    grid->addWidget(m_pAutoScale, row++, 0, 1, 3);
    grid->addWidget(m_pZeroBase, row++, 0, 1, 3);
    addRow(kSetupYMin, m_pYMin, nullptr);
    addRow(kSetupYMax, m_pYMax, nullptr);
    addRow(kSetupXMax, m_pXMax, nullptr);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok =
        buttons->addButton(QString::fromUtf8(kButtonOk), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    ok->setObjectName("IDOK");
    buttons->addButton(QString::fromUtf8(kButtonCancel), QDialogButtonBox::RejectRole)
        ->setObjectName("IDCANCEL");
    // OK leads to OnOK() and not directly to accept(), so the values are checked before the dialog
    // can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &CPollSetupDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked comes only from a user action, not from setChecked(). DoModal() therefore has to set
    // the enabled state itself after filling the controls.
    connect(m_pAutoScale, &QCheckBox::clicked, this, &CPollSetupDlg::OnAutoScale);

    // Setting the layout on the dialog makes all the controls its children, which it deletes with
    // itself.
    auto* layout = new QGridLayout(this);
    layout->addLayout(grid, 0, 0);
    layout->addWidget(buttons, 1, 0);
}

int CPollSetupDlg::DoModal() {
    UpdateData(false);
    EnableScaleEdits();
    return RunDialog(*this);
}

bool CPollSetupDlg::UpdateData(bool bSaveAndValidate) {
    if (!bSaveAndValidate) {
        m_pAddress->setText(QString::fromStdString(m_strAddress));
        m_pPollInt->setEditText(QString::fromStdString(m_strPollInt));
        m_pRetry->setEditText(QString::fromStdString(m_strRetry));
        m_pTimeout->setEditText(QString::fromStdString(m_strTimeout));
        // An index outside the list selects nothing. If the user leaves it so, the read-back below
        // turns it into 0, the first mode.
        m_pMode->setCurrentIndex(
            m_nSnmpModeIndex >= 0 && m_nSnmpModeIndex < m_pMode->count() ? m_nSnmpModeIndex : -1);
        m_pComOrUser->setText(QString::fromStdString(m_strComOrUser));
        m_pPassword->setText(QString::fromStdString(m_strPassword));
        m_pPause->setChecked(m_bPause);
        m_pAutoScale->setChecked(m_bAutoScale);
        m_pZeroBase->setChecked(m_bZeroBase);
        m_pYMin->setText(Number(m_dYMin));
        m_pYMax->setText(Number(m_dYMax));
        m_pXMax->setText(QString::number(m_nXMax));
        return true;
    }
    // Refused values leave every member as it was.
    double dMin = 0, dMax = 0;
    // Both limits are parsed into locals. If the minimum is bad, the maximum is not looked at; the
    // focus goes to the minimum in that case, otherwise to the maximum.
    if (!ParseDouble(m_pYMin->text(), dMin) || !ParseDouble(m_pYMax->text(), dMax)) {
        TrafficMessageBox(this, QStringLiteral("数値を入力してください。"), MB_ICONEXCLAMATION);
        (ParseDouble(m_pYMin->text(), dMin) ? m_pYMax : m_pYMin)->setFocus();
        return false;
    }
    bool bNumber = false;
    const qlonglong nXMax = m_pXMax->text().trimmed().toLongLong(&bNumber);
    // Both ends are allowed, 100 and 3000. The signed 64-bit type lets a negative entry fail the
    // check before the value becomes unsigned.
    if (!bNumber || nXMax < 100 || nXMax > 3000) {
        TrafficMessageBox(this, QString::fromUtf8(kSetupXMaxRange), MB_ICONEXCLAMATION);
        m_pXMax->setFocus();
        return false;
    }
    // Members are written only from here on, after all checks have passed. Blanks around the
    // address are dropped; the other texts are kept as typed.
    m_strAddress = m_pAddress->text().trimmed().toStdString();
    m_strPollInt = m_pPollInt->currentText().toStdString();
    m_strRetry = m_pRetry->currentText().toStdString();
    m_strTimeout = m_pTimeout->currentText().toStdString();
    m_nSnmpModeIndex = m_pMode->currentIndex() < 0 ? 0 : m_pMode->currentIndex();
    m_strComOrUser = m_pComOrUser->text().toStdString();
    m_strPassword = m_pPassword->text().toStdString();
    m_bPause = m_pPause->isChecked();
    m_bAutoScale = m_pAutoScale->isChecked();
    m_bZeroBase = m_pZeroBase->isChecked();
    m_dYMin = dMin;
    m_dYMax = dMax;
    m_nXMax = static_cast<unsigned>(nXMax);
    return true;
}

// Reads the check box and not m_bAutoScale, because the member follows only when OK is accepted.
void CPollSetupDlg::EnableScaleEdits() {
    const bool bAuto = m_pAutoScale->isChecked();
    m_pYMin->setEnabled(!bAuto);
    m_pYMax->setEnabled(!bAuto);
    m_pZeroBase->setEnabled(bAuto);
}

void CPollSetupDlg::OnAutoScale() {
    EnableScaleEdits();
}

void CPollSetupDlg::OnOK() {
    // After a refused value the dialog stays open with the user's entries.
    if (UpdateData(true))
        accept();
}
