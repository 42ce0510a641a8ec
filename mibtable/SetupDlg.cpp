/*
 * Lets the user edit the agent and polling settings, which the dialog holds as plain members apart
 * from its controls. DoModal copies the members into the controls and runs the dialog; OK copies
 * them back before closing. After Cancel the members are therefore still those the caller set.
 * Lists with nothing selected stand for an empty text or, for the mode, index -1.
 */
#include "mibtable/SetupDlg.h"

#include "common/viewergui/CSnmpFieldGroup.h"
#include "common/viewergui/RunDialog.h"
#include "mibtable/ZankoMessageBox.h"
#include "mibtable/res/ZankoResource.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QComboBox* MakeList(const QStringList& items) {
    auto* box = new QComboBox;
    box->addItems(items);
    // Qt selects the first item added to an empty list; -1 undoes that, so an unset value does not
    // look like a chosen one.
    box->setCurrentIndex(-1);
    return box;
}

// The first match in list order wins: "1" selects "1" because it stands before "10", and "18"
// selects "180". A text that begins no item clears the selection.
void SelectByPrefix(QComboBox* box, const std::string& text) {
    const QString prefix = QString::fromStdString(text);
    // Every string starts with the empty one, so without the test an empty member would select the
    // first item.
    for (int i = 0; !prefix.isEmpty() && i < box->count(); ++i) {
        if (box->itemText(i).startsWith(prefix)) {
            box->setCurrentIndex(i);
            return;
        }
    }
    box->setCurrentIndex(-1);
}

std::string SelectedText(const QComboBox* box) {
    return box->currentIndex() < 0 ? std::string() : box->currentText().toStdString();
}

} // namespace

CSetupDlg::CSetupDlg(QWidget* pParent) : QDialog(pParent) {
    using namespace zankores;
    setWindowTitle(kSetupCaption);
    // The field group is a local that only makes the shared controls; the dialog keeps the
    // pointers, and the controls become its children when the grid joins the dialog's layout
    // below.
    CSnmpFieldGroup fields(nullptr, {{"0", "1", "2", "3", "5", "10", "15"}, false},
                           {{"1", "2", "3", "5", "10", "15", "30", "60"}, false});
    m_pAddress = fields.Address();
    m_pPollInt = MakeList({"1", "5", "10", "30", "60", "180", "300", "600"});
    m_pRetry = fields.Retry();
    m_pTimeout = fields.Timeout();
    m_pMode = fields.Mode();
    m_pMode->setCurrentIndex(-1);
    m_pComOrUser = fields.ComOrUser();
    m_pPassword = fields.Password();

    auto* grid = new QGridLayout;
    int row = 0;
    // Each call fills the next grid row; a null unit leaves the third column empty.
    auto addRow = [&](const char* label, QWidget* w, const char* unit) {
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(w, row, 1);
        if (unit)
            grid->addWidget(new QLabel(unit), row, 2);
        ++row;
    };
    addRow(kSetupAddress, m_pAddress, nullptr);
    addRow(kSetupPollInt, m_pPollInt, kUnitSeconds);
    addRow(kSetupRetry, m_pRetry, kUnitTimes);
    addRow(kSetupTimeout, m_pTimeout, kUnitSeconds);
    addRow(kSetupMode, m_pMode, nullptr);
    addRow(kSetupComOrUser, m_pComOrUser, nullptr);
    addRow(kSetupPassword, m_pPassword, nullptr);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(kButtonOk, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(kButtonCancel, QDialogButtonBox::RejectRole);
    // The members must be filled before accept() ends the dialog, because the caller reads them as
    // soon as DoModal returns.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        UpdateData(true);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addLayout(grid, 0, 0);
    layout->addWidget(buttons, 1, 0);
}

int CSetupDlg::DoModal() {
    UpdateData(false);
    return RunDialog(*this);
}

void CSetupDlg::UpdateData(bool bSaveAndValidate) {
    if (bSaveAndValidate) {
        m_strAddress = m_pAddress->text().toStdString();
        m_strPollInt = SelectedText(m_pPollInt);
        m_strRetry = SelectedText(m_pRetry);
        m_strTimeout = SelectedText(m_pTimeout);
        // Stored as a position, not a text, so the order of the mode items is part of the value's
        // meaning.
        m_nSnmpModeIndex = m_pMode->currentIndex();
        m_strComOrUser = m_pComOrUser->text().toStdString();
        m_strPassword = m_pPassword->text().toStdString();
        return;
    }
    m_pAddress->setText(QString::fromStdString(m_strAddress));
    SelectByPrefix(m_pPollInt, m_strPollInt);
    SelectByPrefix(m_pRetry, m_strRetry);
    SelectByPrefix(m_pTimeout, m_strTimeout);
    // An index outside the list, such as 5 with three modes, shows as no selection.
    m_pMode->setCurrentIndex(
        m_nSnmpModeIndex >= 0 && m_nSnmpModeIndex < m_pMode->count() ? m_nSnmpModeIndex : -1);
    m_pComOrUser->setText(QString::fromStdString(m_strComOrUser));
    m_pPassword->setText(QString::fromStdString(m_strPassword));
}
