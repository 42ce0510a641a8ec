#pragma once
// The point charts of who talks to whom (MAC and IP matrix maps) and which addresses belong
// together (address map): addresses are numbered in the order they first occur in the list.
#include "manager/rmon/logic/RmonReportTable.h"

class CChartCtrl;

// The maps read the list from row 0 and stop after the row numbered 501.
inline constexpr size_t kRmonMapRowLimit = 502;

void ChartRmonMatrixMap(CChartCtrl& chart, const RmonListCells& rows);
void ChartRmonNlMatrixMap(CChartCtrl& chart, const RmonListCells& rows);
void ChartRmonAddressMap(CChartCtrl& chart, const RmonListCells& rows);
