/*
 * Draws two charts from the walked event log of a probe. One counts the entries per hour over a
 * week, the other counts them per pair of event index and description. Both take the entries from
 * RmonLogIndexes and look up the columns of each in the result text.
 */
#include "manager/rmon/RmonEventLogReport.h"

#include "common/chart/CChartCtrl.h"
#include "common/snmp/SnmpResultText.h"
#include "manager/rmon/RmonReportChartFrame.h"
#include "manager/rmon/logic/RmonReportLists.h"
#include "manager/rmon/logic/RmonWalkLines.h"
#include "manager/widgets/LogsDialogs.h"

#include <map>
#include <vector>

namespace {

std::string Value(const std::string& strResult, const char* pszColumn, const std::string& index) {
    return GetValueText(strResult, RmonColumnName(pszColumn, index));
}

} // namespace

void ChartRmonLogByTime(CChartCtrl& chart, const std::string& strResult, int64_t tProbeStart,
                        int64_t tNow) {
    BeginRmonChart(chart, CChartCtrl::kTypeBar, RmonChartFrame::Category, "%.0f");
    chart.Purge();
    chart.SetAxisFormatString(CChartCtrl::kAxisX, "%m/%d %H:%M");
    // Goes back seven days and down to a full hour: tNow = 1000000 gives 395200, then 392400. The
    // 168 buckets of 3600 seconds therefore end at 997200, the start of the current hour, and
    // entries of the running hour are not counted.
    const int64_t tStart = (tNow - 604800) / 3600 * 3600;
    int counts[168] = {};
    chart.SetHeaderText(3, "時間単位ログ統計");
    chart.SetScaleStep(CChartCtrl::kAxisX, 86400, 172800);
    for (const std::string& index : RmonLogIndexes(strResult)) {
        const int64_t t = RmonTicksToTime(tProbeStart, strResult, "logTime." + index);
        // This test must come before the division, which rounds toward zero: an entry one second
        // too old would otherwise land in bucket 0.
        if (t < tStart)
            continue;
        const int64_t bucket = (t - tStart) / 3600;
        if (bucket >= 0 && bucket <= 167)
            ++counts[bucket];
    }
    chart.AddDataSeries("発生回数", RGB(0, 0, 255));
    CDataPoint point;
    // Hours without entries also get a point, with value 0, so the series has 168 points.
    for (int i = 0; i < 168; ++i) {
        const int64_t t = tStart + 3600 * static_cast<int64_t>(i);
        point.m_dX = static_cast<double>(t);
        point.m_dY = counts[i];
        point.m_crColor = RGB(0, 0, 255);
        point.m_strCaption =
            Format("%.0f回(%s)", point.m_dY, FormatLocalTime(t, "%m/%d %H:%M").c_str());
        chart.AddDataPoint(point, 0);
    }
    // The axis shows one day more on each side of the week: 691200 seconds are eight days.
    chart.SetAxisScale(CChartCtrl::kAxisX, static_cast<double>(tStart - 86400),
                       static_cast<double>(tStart + 691200));
    FinishRmonChart(chart, "回数");
}

void ChartRmonLogByKind(CChartCtrl& chart, const std::string& strResult, int nWidth, int nHeight) {
    // The legend's limits are one byte each.
    chart.SetLegendAutoHide(static_cast<std::uint8_t>(nWidth / 2),
                            static_cast<std::uint8_t>(nHeight - 20));
    BeginRmonChart(chart, CChartCtrl::kTypeShare, RmonChartFrame::Share, "%.0f");
    chart.AddDataSeries("", RGB(0, 0, 255));
    const std::vector<std::string> entries = RmonLogIndexes(strResult);
    std::map<std::string, unsigned> kinds;
    for (const std::string& index : entries) {
        // The description is part of the key, so one event index with two descriptions counts as
        // two kinds.
        const std::string kind = Value(strResult, "logEventIndex", index) + ":" +
                                 Value(strResult, "logDescription", index);
        ++kinds[kind];
    }
    // With fewer than five kinds every one is shown. Otherwise a kind needs about 2 % of the
    // entries: 230 entries give 4, so a kind with 3 is left out.
    const unsigned nThreshold = kinds.size() < 5 ? 0 : static_cast<unsigned>(entries.size() / 50);
    static const COLORREF kColors[5] = {RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 255, 0),
                                        RGB(255, 0, 255), RGB(255, 0, 0)};
    CDataPoint point;
    int n = 0;
    for (const auto& [kind, count] : kinds) {
        if (count < nThreshold)
            continue;
        // Only the kinds shown are numbered, which keeps positions and colours free of gaps. The
        // sixth one takes the first colour again.
        ++n;
        point.m_dX = n;
        point.m_dY = count;
        point.m_crColor = kColors[(n - 1) % 5];
        point.m_strCaption = Format("%s (%u回)", kind.c_str(), count);
        chart.AddDataPoint(point, 0);
    }
    chart.SetHeaderText(3, "ログ種類別統計");
    chart.SetHeaderTextColor(RGB(255, 255, 255));
    chart.SetFooterTextColor(RGB(0, 0, 0));
    chart.ShowHeader(true);
    chart.ShowFooter(false);
    chart.ShowLegend(true);
    chart.SetLegendPosition(CChartCtrl::kLegendRight);
    chart.ShowPointLegend();
    chart.RebuildChart(true);
    chart.RefreshChart();
}
