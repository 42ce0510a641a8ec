#pragma once
// The information lists of the host-resources and printer screens: columns "項目", "値",
// "種別", "ポーリング定義"; each row may offer a polling in its last cell.
#include "manager/mibtools/logic/DeviceMibRows.h"

#include <QString>

#include <string_view>
#include <vector>

class QTreeWidget;
class QWidget;

// A value as a list cell shows it: UTF-8 cut to kMaxCellChars characters, so an agent's huge
// string costs no more than a cell can show.
constexpr qsizetype kMaxCellChars = 1024;
QString CellText(std::string_view value);
// A report list that allows several selected rows.
QTreeWidget* NewDeviceList(QWidget* pParent);
// Appends the rows (icon by name) in one step.
void AppendInfoRows(QTreeWidget& list, const std::vector<tagDeviceRow>& rows);
// Exactly one row selected and its polling cell not empty.
bool OneRowWithPolling(const QTreeWidget& list);
// The first selected row's polling cell, split at its first TAB, to AddPollingToNode; nothing
// without a selection, with an empty cell or a cell without TAB.
void AddPollingOfSelectedRow(const QTreeWidget& list, const QString& strNode, QWidget* pParent);
// The first selected row, or nullptr.
class QTreeWidgetItem;
QTreeWidgetItem* FirstSelectedRow(const QTreeWidget& list);
