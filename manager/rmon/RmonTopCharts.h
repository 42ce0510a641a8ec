#pragma once
// The TOP20 and TOP50 bar charts of hosts, conversations and protocols, drawn from the
// report list's cells so that they rank exactly what the list shows.
#include "manager/rmon/logic/RmonReportTable.h"

class CChartCtrl;

void ChartRmonTopHosts(CChartCtrl& chart, const RmonListCells& rows, int nChoice);
void ChartRmonTopNlHosts(CChartCtrl& chart, const RmonListCells& rows, int nChoice);
void ChartRmonTopAlHosts(CChartCtrl& chart, const RmonListCells& rows, int nChoice);
void ChartRmonTopMatrix(CChartCtrl& chart, const RmonListCells& rows, int nChoice);
void ChartRmonTopNlMatrix(CChartCtrl& chart, const RmonListCells& rows, int nChoice);
void ChartRmonTopAlMatrix(CChartCtrl& chart, const RmonListCells& rows, int nChoice);
void ChartRmonTopProtocols(CChartCtrl& chart, const RmonListCells& rows, int nChoice);
