/*
 * Builds the statistics, history and event log lists straight from a walk's result text. One
 * column of the walked table supplies the row indexes, and the other cells are then fetched by the
 * name "column.index". Statistics and history rows also add up their error counters to choose the
 * row icon. The counter arrays fix both the cell order and which positions count as errors, so
 * titles, arrays and loop limits have to change together.
 */
#include "manager/rmon/logic/RmonReportLists.h"

#include "common/snmp/SnmpResultText.h"
#include "manager/rmon/logic/RmonFormat.h"
#include "manager/rmon/logic/RmonWalkLines.h"

namespace {

// Positions 0 to 3 are traffic, 4 to 9 errors and 10 to 15 packet sizes; the error sum in
// ListRmonStatistics depends on these positions.
const char* const kStatsCounters[16] = {
    "etherStatsOctets",
    "etherStatsPkts",
    "etherStatsBroadcastPkts",
    "etherStatsMulticastPkts",
    "etherStatsCRCAlignErrors",
    "etherStatsOversizePkts",
    "etherStatsUndersizePkts",
    "etherStatsFragments",
    "etherStatsJabbers",
    "etherStatsCollisions",
    "etherStatsPkts64Octets",
    "etherStatsPkts65to127Octets",
    "etherStatsPkts128to255Octets",
    "etherStatsPkts256to511Octets",
    "etherStatsPkts512to1023Octets",
    "etherStatsPkts1024to1518Octets",
};

// The same order as the first ten statistics counters, so errors again begin at position 4, here
// running to the end.
const char* const kHistoryCounters[10] = {
    "etherHistoryOctets",        "etherHistoryPkts",           "etherHistoryBroadcastPkts",
    "etherHistoryMulticastPkts", "etherHistoryCRCAlignErrors", "etherHistoryOversizePkts",
    "etherHistoryUndersizePkts", "etherHistoryFragments",      "etherHistoryJabbers",
    "etherHistoryCollisions",
};

std::vector<std::string> Indexes(const std::string& strResult, const char* pszColumn) {
    std::vector<std::string> indexes;
    GetIndexList(strResult, pszColumn, indexes);
    return indexes;
}

} // namespace

std::string RmonColumnName(const char* pszColumn, const std::string& strIndex) {
    return std::string(pszColumn) + "." + strIndex;
}

// The data source column decides which rows exist: a row whose walk lacks it is not listed, even
// if its counters are there.
std::vector<std::string> RmonStatisticsIndexes(const std::string& strResult) {
    return Indexes(strResult, "etherStatsDataSource");
}

// The interval start plays the same part here; it is also the value the row's time is worked out
// from.
std::vector<std::string> RmonHistoryIndexes(const std::string& strResult) {
    return Indexes(strResult, "etherHistoryIntervalStart");
}

std::vector<std::string> RmonLogIndexes(const std::string& strResult) {
    return Indexes(strResult, "logEventIndex");
}

tagRmonReportTable ListRmonStatistics(const std::string& strResult) {
    tagRmonReportTable table;
    table.titles = {"Index",    "データソース", "バイト",     "パケット",   "B.Cas",
                    "M.Cas",    "CRCエラー",    "超過サイズ", "過小サイズ", "フラグメント",
                    "ジャバー", "コリジョン",   "64",         "65-127",     "128-255",
                    "256-511",  "512-1023",     "1024-1518"};
    for (const std::string& index : RmonStatisticsIndexes(strResult)) {
        tagRmonReportRow row;
        row.cells.push_back(index);
        row.cells.push_back(GetValueText(strResult, RmonColumnName("etherStatsDataSource", index)));
        double dErrors = 0;
        for (int i = 0; i < 16; ++i) {
            const double v = RmonValue(strResult, RmonColumnName(kStatsCounters[i], index));
            // CRC errors up to collisions. The size counters that follow are ordinary packets and
            // must not turn the icon to HIGH.
            if (i >= 4 && i <= 9)
                dErrors += v;
            // Printed without decimals or exponent. Text that is no finite number has already
            // become 0, so such a cell shows 0.
            row.cells.push_back(RmonFormat("%.0f", v));
        }
        row.strIcon = dErrors > 0 ? "HIGH" : "NORMAL";
        table.rows.push_back(std::move(row));
    }
    return table;
}

tagRmonReportTable ListRmonHistory(const std::string& strResult, int64_t tProbeStart) {
    tagRmonReportTable table;
    table.titles = {"記録日時",     "バイト",    "パケット",   "B.Cas",
                    "M.Cas",        "CRCエラー", "超過サイズ", "過小サイズ",
                    "フラグメント", "ジャバー",  "コリジョン", "負荷"};
    for (const std::string& index : RmonHistoryIndexes(strResult)) {
        tagRmonReportRow row;
        // The interval start is in hundredths of a second on the probe's clock: 12300 ticks put
        // the row 123 seconds after tProbeStart.
        row.cells.push_back(FormatRmonTime(RmonTicksToTime(
            tProbeStart, strResult, RmonColumnName("etherHistoryIntervalStart", index))));
        double dErrors = 0;
        for (int i = 0; i < 10; ++i) {
            const double v = RmonValue(strResult, RmonColumnName(kHistoryCounters[i], index));
            if (i >= 4)
                dErrors += v;
            row.cells.push_back(RmonFormat("%.0f", v));
        }
        // The utilization counter is in hundredths of a percent, so 1234 is shown as 12.34. It is
        // not part of the error sum.
        row.cells.push_back(RmonFormat(
            "%.2f",
            RmonValue(strResult, RmonColumnName("etherHistoryUtilization", index)) / 100.0));
        row.strIcon = dErrors > 0 ? "HIGH" : "NORMAL";
        table.rows.push_back(std::move(row));
    }
    return table;
}

tagRmonReportTable ListRmonEventLog(const std::string& strResult, int64_t tProbeStart) {
    tagRmonReportTable table;
    table.titles = {"イベント番号", "Index", "発生日時", "詳細"};
    for (const std::string& index : RmonLogIndexes(strResult)) {
        tagRmonReportRow row;
        row.strIcon = "TAP";
        // Cells in title order. The log time is converted from ticks like the history's interval
        // start, while the other three stay as the text found in the walk.
        row.cells = {GetValueText(strResult, RmonColumnName("logEventIndex", index)),
                     GetValueText(strResult, RmonColumnName("logIndex", index)),
                     FormatRmonTime(RmonTicksToTime(tProbeStart, strResult, "logTime." + index)),
                     GetValueText(strResult, RmonColumnName("logDescription", index))};
        table.rows.push_back(std::move(row));
    }
    return table;
}
