#pragma once
// What the chart screens share: the bitmap save and copy of a chart and the chart CSV file.
#include <string>
#include <utility>
#include <vector>

class CChartCtrl;
class QWidget;

// One series of the chart CSV: its lines of two cells, the head line first.
using ChartCsvLines = std::vector<std::pair<std::string, std::string>>;

// The file's bytes (CP932, CR LF): the title and "<time>に保存", then the series side by side,
// a series that has run out giving two empty cells. Cells are quoted, quotes doubled.
std::string ChartCsvBytes(const std::string& strTitle, long long tNow,
                          const std::vector<ChartCsvLines>& series);

// Asks for the file name ("CHARTEXPORT.CSV") and writes it; a file that cannot be written is
// reported. False when cancelled or failed.
bool ExportChartCsv(QWidget* pParent, const std::string& strTitle,
                    const std::vector<ChartCsvLines>& series);

// Asks for a file name and writes the chart as a bitmap; nothing is reported.
void SaveChartImage(CChartCtrl& chart);
// Puts the chart, as shown, on the clipboard as a bitmap.
void CopyChartImage(CChartCtrl& chart);
