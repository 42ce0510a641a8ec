#include "manager/rmon/RmonHistoryReport.h"

#include "common/chart/CChartCtrl.h"
#include "common/snmp/SnmpResultText.h"
#include "manager/rmon/RmonReportChartFrame.h"
#include "manager/rmon/RmonWalkLines.h"
#include "manager/widgets/LogsDialogs.h"

#include <algorithm>
#include <vector>

namespace {

const char* const kCounters[10] = {
    "etherHistoryOctets",        "etherHistoryPkts",           "etherHistoryBroadcastPkts",
    "etherHistoryMulticastPkts", "etherHistoryCRCAlignErrors", "etherHistoryOversizePkts",
    "etherHistoryUndersizePkts", "etherHistoryFragments",      "etherHistoryJabbers",
    "etherHistoryCollisions",
};

enum class Value { Counter, ErrorShare, Load };

struct tagSeries {
    const char* pszName;
    const char* pszColumn;
    COLORREF crColor;
};

struct tagHistoryChart {
    const char* pszHeader;
    std::vector<tagSeries> series;
    const char* pszYFormat;
    Value value;
    const char* pszLabel;
    const char* pszYText;
};

std::string Name(const char* pszColumn, const std::string& strIndex) {
    return std::string(pszColumn) + "." + strIndex;
}

std::vector<std::string> RowIndexes(const std::string& strResult) {
    std::vector<std::string> indexes;
    GetIndexList(strResult, "etherHistoryIntervalStart", indexes);
    return indexes;
}

void ChartHistory(CChartCtrl& chart, const std::string& strResult, int64_t tProbeStart,
                  const std::string& strSource, int64_t tNow, const tagHistoryChart& def) {
    BeginRmonChart(chart, CChartCtrl::kTypeTimeSeries, RmonChartFrame::Category, def.pszYFormat,
                   "%m/%d %H:%M");
    chart.Purge();
    chart.SetHeaderText(3, Format(def.pszHeader, strSource.c_str()));
    for (const tagSeries& s : def.series)
        chart.AddDataSeries(s.pszName, s.crColor);
    int64_t tMin = tNow;
    int64_t tMax = 0;
    const std::vector<std::string> indexes = RowIndexes(strResult);
    CDataPoint point;
    for (const std::string& index : indexes) {
        const int64_t t =
            RmonTicksToTime(tProbeStart, strResult, Name("etherHistoryIntervalStart", index));
        const double dPkts = RmonValue(strResult, Name("etherHistoryPkts", index));
        for (size_t n = 0; n < def.series.size(); ++n) {
            double v = RmonValue(strResult, Name(def.series[n].pszColumn, index));
            if (def.value == Value::ErrorShare)
                v = dPkts > 0 ? 100.0 * v / dPkts : 0.0;
            else if (def.value == Value::Load)
                v /= 100.0;
            point.m_dX = static_cast<double>(t);
            point.m_dY = v;
            point.m_crColor = def.series[n].crColor;
            point.m_strCaption = Format(def.pszLabel, v);
            chart.AddDataPoint(point, static_cast<int>(n));
        }
        tMax = std::max(tMax, t);
        tMin = std::min(tMin, t);
    }
    if (indexes.empty()) {
        // No sample: the hours around now, rather than a reversed range.
        tMin = tNow;
        tMax = tNow;
    }
    tMin = tMin / 3600 * 3600 - 3600;
    tMax = tMax / 3600 * 3600 + 3600;
    const double dSpan = static_cast<double>(tMax - tMin);
    chart.SetScaleStep(CChartCtrl::kAxisX, dSpan / 8, dSpan / 4);
    chart.SetAxisScale(CChartCtrl::kAxisX, static_cast<double>(tMin), static_cast<double>(tMax));
    FinishRmonChart(chart, def.pszYText);
}

} // namespace

tagRmonReportTable ListRmonHistory(const std::string& strResult, int64_t tProbeStart) {
    tagRmonReportTable table;
    table.titles = {"記録日時",     "バイト",    "パケット",   "B.Cas",
                    "M.Cas",        "CRCエラー", "超過サイズ", "過小サイズ",
                    "フラグメント", "ジャバー",  "コリジョン", "負荷"};
    for (const std::string& index : RowIndexes(strResult)) {
        tagRmonReportRow row;
        row.cells.push_back(FormatRmonTime(
            RmonTicksToTime(tProbeStart, strResult, Name("etherHistoryIntervalStart", index))));
        double dErrors = 0;
        for (int i = 0; i < 10; ++i) {
            const double v = RmonValue(strResult, Name(kCounters[i], index));
            if (i >= 4)
                dErrors += v;
            row.cells.push_back(Format("%.0f", v));
        }
        row.cells.push_back(
            Format("%.2f", RmonValue(strResult, Name("etherHistoryUtilization", index)) / 100.0));
        row.strIcon = dErrors > 0 ? "HIGH" : "NORMAL";
        table.rows.push_back(std::move(row));
    }
    return table;
}

void ChartRmonHistoryBytes(CChartCtrl& chart, const std::string& strResult, int64_t tProbeStart,
                           const std::string& strSource, int64_t tNow) {
    ChartHistory(chart, strResult, tProbeStart, strSource, tNow,
                 {"%sのバイト数履歴",
                  {{"バイト数", "etherHistoryOctets", RGB(255, 255, 255)}},
                  "%.0f",
                  Value::Counter,
                  "%f",
                  "バイト"});
}

void ChartRmonHistoryPackets(CChartCtrl& chart, const std::string& strResult, int64_t tProbeStart,
                             const std::string& strSource, int64_t tNow) {
    ChartHistory(chart, strResult, tProbeStart, strSource, tNow,
                 {"%sのパケット数履歴",
                  {{"総パケット数", "etherHistoryPkts", RGB(0, 0, 255)},
                   {"ブロードキャスト", "etherHistoryBroadcastPkts", RGB(0, 255, 0)},
                   {"マルチキャスト", "etherHistoryMulticastPkts", RGB(255, 255, 255)}},
                  "%.0f",
                  Value::Counter,
                  "%.0f",
                  "パケット"});
}

void ChartRmonHistoryErrors(CChartCtrl& chart, const std::string& strResult, int64_t tProbeStart,
                            const std::string& strSource, int64_t tNow) {
    ChartHistory(chart, strResult, tProbeStart, strSource, tNow,
                 {"%sのエラー割合履歴",
                  {{"CRCエラー", "etherHistoryCRCAlignErrors", RGB(255, 0, 0)},
                   {"過小サイズ", "etherHistoryUndersizePkts", RGB(0, 255, 0)},
                   {"超過サイズ", "etherHistoryOversizePkts", RGB(0, 0, 255)},
                   {"フラグメント", "etherHistoryFragments", RGB(255, 255, 0)},
                   {"ジャバー", "etherHistoryJabbers", RGB(255, 0, 255)},
                   {"コリジョン", "etherHistoryCollisions", RGB(255, 255, 255)}},
                  "%.8f",
                  Value::ErrorShare,
                  "%.8f%%",
                  "％"});
}

void ChartRmonHistoryLoad(CChartCtrl& chart, const std::string& strResult, int64_t tProbeStart,
                          const std::string& strSource, int64_t tNow) {
    ChartHistory(chart, strResult, tProbeStart, strSource, tNow,
                 {"%sのネットワーク負荷履歴",
                  {{"負荷", "etherHistoryUtilization", RGB(255, 255, 255)}},
                  "%.2f",
                  Value::Load,
                  "%.2f",
                  "％"});
}
