/*
 * Draws the history of one data source as time series: bytes, packets, error shares or load. Each
 * public function only describes its chart in a tagHistoryChart and hands it to ChartHistory,
 * which adds the series, turns every sample into one point per series and fits the time axis to
 * the samples.
 */
#include "manager/rmon/RmonHistoryReport.h"

#include "common/chart/CChartCtrl.h"
#include "common/snmp/SnmpResultText.h"
#include "manager/rmon/RmonReportChartFrame.h"
#include "manager/rmon/logic/RmonReportLists.h"
#include "manager/rmon/logic/RmonWalkLines.h"
#include "manager/widgets/LogsDialogs.h"

#include <algorithm>
#include <vector>

namespace {

// Selects how a column's number becomes the plotted value: unchanged, as a percentage of the
// sample's packets, or divided by 100.
enum class Value { Counter, ErrorShare, Load };

struct tagSeries {
    const char* pszName;
    const char* pszColumn;
    COLORREF crColor;
};

// pszHeader and pszLabel are format strings: the header must take one string, the source name, and
// the label one double, the plotted value. pszYFormat is handed to BeginRmonChart and pszYText to
// FinishRmonChart.
struct tagHistoryChart {
    const char* pszHeader;
    std::vector<tagSeries> series;
    const char* pszYFormat;
    Value value;
    const char* pszLabel;
    const char* pszYText;
};

void ChartHistory(CChartCtrl& chart, const std::string& strResult, int64_t tProbeStart,
                  const std::string& strSource, int64_t tNow, const tagHistoryChart& def) {
    BeginRmonChart(chart, CChartCtrl::kTypeTimeSeries, RmonChartFrame::Category, def.pszYFormat,
                   "%m/%d %H:%M");
    chart.Purge();
    chart.SetHeaderText(3, Format(def.pszHeader, strSource.c_str()));
    // Series are added in the order of def.series, since the points below address them by that
    // position.
    for (const tagSeries& s : def.series)
        chart.AddDataSeries(s.pszName, s.crColor);
    // Starting from opposite ends lets the first sample set both limits. tMin never gets later
    // than tNow.
    int64_t tMin = tNow;
    int64_t tMax = 0;
    const std::vector<std::string> indexes = RmonHistoryIndexes(strResult);
    CDataPoint point;
    for (const std::string& index : indexes) {
        const int64_t t = RmonTicksToTime(tProbeStart, strResult,
                                          RmonColumnName("etherHistoryIntervalStart", index));
        const double dPkts = RmonValue(strResult, RmonColumnName("etherHistoryPkts", index));
        for (size_t n = 0; n < def.series.size(); ++n) {
            double v = RmonValue(strResult, RmonColumnName(def.series[n].pszColumn, index));
            // 5 errors in a sample of 200 packets give 2.5. A sample without packets gives 0
            // instead of a division by zero.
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
    // Both limits are cut to the full hour and then moved out by one hour: 10000 becomes 3600 and
    // 20000 becomes 21600. Even a single sample thus gets a range of two hours, so the span and
    // the scale steps taken from it cannot be 0.
    tMin = tMin / 3600 * 3600 - 3600;
    tMax = tMax / 3600 * 3600 + 3600;
    const double dSpan = static_cast<double>(tMax - tMin);
    chart.SetScaleStep(CChartCtrl::kAxisX, dSpan / 8, dSpan / 4);
    chart.SetAxisScale(CChartCtrl::kAxisX, static_cast<double>(tMin), static_cast<double>(tMax));
    FinishRmonChart(chart, def.pszYText);
}

} // namespace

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
    // The total already includes broadcast and multicast packets, so the three curves are to be
    // compared and not added up.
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
    // Each column is divided by etherHistoryPkts of the same sample. The doubled percent sign in
    // the label prints one: 2.5 is shown as "2.50000000%". Eight decimals keep very small shares
    // from appearing as 0.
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
    // Value::Load belongs with this column because of its unit; as Counter, the curve would be a
    // hundred times too high for the percent axis.
    ChartHistory(chart, strResult, tProbeStart, strSource, tNow,
                 {"%sのネットワーク負荷履歴",
                  {{"負荷", "etherHistoryUtilization", RGB(255, 255, 255)}},
                  "%.2f",
                  Value::Load,
                  "%.2f",
                  "％"});
}
