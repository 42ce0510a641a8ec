#pragma once
// The list helpers of the manager's report lists (QTreeWidgets without root decoration) and
// their CSV export.
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// Empties the list and gives it its columns (full-row selection, grid lines), sized to fit.
void InitListView(QTreeWidget& list, const std::vector<std::string>& titles);
// Columns to the wider of title and content, the last one taking the rest.
void AutoSizeColumns(QTreeWidget& list);
// Sorts the rows by the texts of a column, read as nKind says (0 text, 1 integer, 2 real,
// 3 IPv4 address, 'c' decided from the column); with 0x80 in nKind ascending, else the reverse
// of the previous sort (one direction for all lists).
bool SortListColumn(QTreeWidget& list, int nColumn, int nKind);
// The row an edit command works on: the current row when it is selected, else the first
// selected row in list order; nullptr when nothing is selected.
QTreeWidgetItem* RowToEdit(QTreeWidget& list);
// The CSV bytes of a list (CP932, CR LF): the title, the column titles, then the rows.
std::string ListCsvBytes(const std::string& strTitle, QTreeWidget& list);
// Tests: the file name the save dialog would return (empty: cancelled).
using CsvFileChooser = std::function<QString(const QString& defaultName)>;
// Asks for a file (the dialog starting in strFolder, or chooser when set) and writes the list
// there as CSV; an empty list writes nothing.
void SaveListAsCsv(const std::string& strTitle, const std::string& strFileName, QTreeWidget& list,
                   const QString& strFolder, const CsvFileChooser& chooser);
