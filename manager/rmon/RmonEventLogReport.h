#pragma once
// Report kind 2: the probe's event log as a list, as entries per hour over the last week and
// as a share of entries per event and description.
#include "manager/rmon/logic/RmonReportLists.h"

#include <cstdint>
#include <string>

class CChartCtrl;

void ChartRmonLogByTime(CChartCtrl& chart, const std::string& strResult, int64_t tProbeStart,
                        int64_t tNow);
// nWidth, nHeight: the report window's size, for the legend's auto-hide.
void ChartRmonLogByKind(CChartCtrl& chart, const std::string& strResult, int nWidth, int nHeight);
