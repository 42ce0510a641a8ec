#pragma once
// The lists of report kinds 0-2 (statistics, history, event log): one row per row of the
// walked table. Their charts over the same walks are drawn by the screen library.
#include "manager/rmon/logic/RmonReportTable.h"

#include <cstdint>
#include <string>
#include <vector>

// "column.index", the name of one value in a walk's result.
std::string RmonColumnName(const char* pszColumn, const std::string& strIndex);
// The row indexes of the etherStatsTable, the etherHistoryTable and the logTable in a result.
std::vector<std::string> RmonStatisticsIndexes(const std::string& strResult);
std::vector<std::string> RmonHistoryIndexes(const std::string& strResult);
std::vector<std::string> RmonLogIndexes(const std::string& strResult);

tagRmonReportTable ListRmonStatistics(const std::string& strResult);
tagRmonReportTable ListRmonHistory(const std::string& strResult, int64_t tProbeStart);
tagRmonReportTable ListRmonEventLog(const std::string& strResult, int64_t tProbeStart);
