/*
 * Builds and reads the controls that several settings dialogs have in common. Numbers are checked
 * in two stages: the validator limits typing, and ReadNumber decides when the dialog is confirmed.
 * ConnectDialogButtons ties that decision to closing, since its check returns false to keep the
 * dialog open.
 */
#include "manager/settings/DialogControls.h"

#include "manager/widgets/VirelMessageBox.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace settings {

QComboBox* MakeLevelList(QWidget* pParent) {
    auto* pList = new QComboBox(pParent);
    pList->addItems({QStringLiteral("HIGH"), QStringLiteral("LOW"), QStringLiteral("OFF")});
    return pList;
}

QComboBox* MakeLogModeList(QWidget* pParent) {
    auto* pList = new QComboBox(pParent);
    // The order is the meaning: CPollingSetupDlg stores the index of the entry as its log mode.
    pList->addItems({QStringLiteral("なし"), QStringLiteral("全て"), QStringLiteral("変化時")});
    return pList;
}

void SelectText(QComboBox* pList, const QString& strText) {
    pList->setCurrentIndex(pList->findText(strText));
}

QString SelectedText(const QComboBox* pList) {
    return pList->currentIndex() < 0 ? QString() : pList->currentText();
}

QLineEdit* MakeNumberEdit(QWidget* pParent) {
    auto* pEdit = new QLineEdit(pParent);
    // The validator still lets unfinished input such as an empty field or a lone "-" stand, so
    // ReadNumber has to check again. It belongs to the edit and is deleted with it.
    pEdit->setValidator(new QIntValidator(pEdit));
    return pEdit;
}

bool ReadNumber(QWidget* pDialog, QLineEdit* pEdit, int& nValue) {
    bool bOk = false;
    // Blanks around the number are accepted; an empty text or a value beyond int, such as
    // 2147483648, fails and leaves nValue untouched.
    const int n = pEdit->text().trimmed().toInt(&bOk);
    if (!bOk) {
        VirelMessageBox(pDialog, QStringLiteral("整数を入力してください。"),
                        MB_OK | MB_ICONEXCLAMATION);
        pEdit->setFocus();
        return false;
    }
    nValue = n;
    return true;
}

void ConnectDialogButtons(QDialog* pDialog, QDialogButtonBox* pButtons,
                          std::function<bool()> check) {
    QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog,
                     [pDialog, check = std::move(check)] {
                         // The button box merely emits accepted and closes nothing itself, so
                         // skipping accept() keeps the dialog open. check must hold a callable, as
                         // an empty std::function throws when called.
                         if (check())
                             pDialog->accept();
                     });
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
}

QGroupBox* MakeListGroup(QWidget* pParent, const QString& strTitle, QTreeWidget* pList,
                         QPushButton* pNew, QPushButton* pEdit, QPushButton* pDelete) {
    auto* pBox = new QGroupBox(strTitle, pParent);
    auto* pButtons = new QHBoxLayout();
    pButtons->addStretch();
    pButtons->addWidget(pNew);
    pButtons->addWidget(pEdit);
    pButtons->addWidget(pDelete);
    auto* pLayout = new QVBoxLayout(pBox);
    // Adding the list and buttons to these layouts makes the group box their parent, whatever
    // parent they were created with.
    pLayout->addWidget(pList);
    pLayout->addLayout(pButtons);
    return pBox;
}

} // namespace settings
