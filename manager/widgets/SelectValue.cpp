/*
 * Finds the value by its text, or appends it and selects the new last index.
 */
#include "manager/widgets/SelectValue.h"

#include <QComboBox>

void SelectValue(QComboBox* pList, const QString& strValue) {
    int n = pList->findText(strValue);
    if (n < 0) {
        pList->addItem(strValue);
        n = pList->count() - 1;
    }
    pList->setCurrentIndex(n);
}
