#pragma once
// Report kind 1: the samples of one historyControl row, one list row per interval, and four
// charts over time (octets, packets by cast, error shares, network load).
#include "manager/rmon/logic/RmonReportLists.h"

#include <cstdint>
#include <string>

class CChartCtrl;

// strSource names the data source in the header; tNow starts the axis bounds.
void ChartRmonHistoryBytes(CChartCtrl& chart, const std::string& strResult, int64_t tProbeStart,
                           const std::string& strSource, int64_t tNow);
void ChartRmonHistoryPackets(CChartCtrl& chart, const std::string& strResult, int64_t tProbeStart,
                             const std::string& strSource, int64_t tNow);
void ChartRmonHistoryErrors(CChartCtrl& chart, const std::string& strResult, int64_t tProbeStart,
                            const std::string& strSource, int64_t tNow);
void ChartRmonHistoryLoad(CChartCtrl& chart, const std::string& strResult, int64_t tProbeStart,
                          const std::string& strSource, int64_t tNow);
