#pragma once
// Small pieces the settings dialogs share: the level and log-mode lists, whole-number fields,
// the OK/cancel wiring and the list-with-buttons group.
#include <QString>

#include <functional>

class QComboBox;
class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QLineEdit;
class QWidget;

namespace settings {

// Sorted drop-down "HIGH", "LOW", "OFF".
QComboBox* MakeLevelList(QWidget* pParent);
// Drop-down "なし", "全て", "変化時" (log modes 0, 1, 2).
QComboBox* MakeLogModeList(QWidget* pParent);
// Selects the entry of that text; no entry when the list lacks it.
void SelectText(QComboBox* pList, const QString& strText);
// The selected entry's text, empty when none is selected.
QString SelectedText(const QComboBox* pList);
// An edit for whole numbers.
QLineEdit* MakeNumberEdit(QWidget* pParent);
// Reads a whole number from an edit; false (after the message) when it holds none.
bool ReadNumber(QWidget* pDialog, QLineEdit* pEdit, int& nValue);
// Accept closes the dialog only when check() agrees; reject always closes it.
void ConnectDialogButtons(QDialog* pDialog, QDialogButtonBox* pButtons,
                          std::function<bool()> check);
// A titled group: the list above, the three buttons right-aligned below it.
QGroupBox* MakeListGroup(QWidget* pParent, const QString& strTitle, QTreeWidget* pList,
                         QPushButton* pNew, QPushButton* pEdit, QPushButton* pDelete);
} // namespace settings
