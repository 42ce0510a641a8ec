#pragma once
// Selecting a stored value in a drop-down of fixed values.
#include <QString>

class QComboBox;

// Selects strValue; a value outside the list is added and selected, so that OK keeps it.
void SelectValue(QComboBox* pList, const QString& strValue);
