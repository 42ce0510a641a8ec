#include "manager/settings/DialogControls.h"

#include "manager/shell/VirelMessageBox.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>

namespace settings {

QComboBox* MakeLevelList(QWidget* pParent) {
    auto* pList = new QComboBox(pParent);
    pList->addItems({QStringLiteral("HIGH"), QStringLiteral("LOW"), QStringLiteral("OFF")});
    return pList;
}

QComboBox* MakeLogModeList(QWidget* pParent) {
    auto* pList = new QComboBox(pParent);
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
    pEdit->setValidator(new QIntValidator(pEdit));
    return pEdit;
}

bool ReadNumber(QWidget* pDialog, QLineEdit* pEdit, int& nValue) {
    bool bOk = false;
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

} // namespace settings
