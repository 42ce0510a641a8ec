#pragma once
// Report kind 0: one row per etherStatsTable row and four bar charts comparing the data
// sources (octets, packets by cast, error kinds and size classes as shares of all packets).
#include "manager/rmon/logic/RmonReportLists.h"

#include <string>

class CChartCtrl;

void ChartRmonStatsBytes(CChartCtrl& chart, const std::string& strResult);
void ChartRmonStatsPackets(CChartCtrl& chart, const std::string& strResult);
void ChartRmonStatsErrors(CChartCtrl& chart, const std::string& strResult);
void ChartRmonStatsSizes(CChartCtrl& chart, const std::string& strResult);
