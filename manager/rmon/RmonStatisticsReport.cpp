/*
 * Draws bar charts from the walked etherStats text, with one group of bars per table row.
 * RmonStatisticsIndexes finds the rows, each counter is then looked up by column name and index,
 * and the bar's label names the data source. Three of the charts differ just in their series
 * table, formats and share flag and run through ChartSeries; the byte chart has its own loop of
 * the same shape.
 */
#include "manager/rmon/RmonStatisticsReport.h"

#include "common/chart/CChartCtrl.h"
#include "common/snmp/SnmpResultText.h"
#include "manager/rmon/RmonReportChartFrame.h"
#include "manager/rmon/logic/RmonReportLists.h"
#include "manager/rmon/logic/RmonWalkLines.h"
#include "manager/widgets/LogsDialogs.h"

#include <vector>

namespace {

// One bar colour of a chart. The position in its vector is also the series number given to
// AddDataPoint, so reordering a table reorders bars and legend together.
struct tagSeries {
    const char* pszName;
    const char* pszColumn;
    COLORREF crColor;
};

const std::vector<tagSeries> kPackets = {
    {"総パケット数", "etherStatsPkts", RGB(0, 0, 255)},
    {"ブロードキャスト", "etherStatsBroadcastPkts", RGB(0, 255, 0)},
    {"マルチキャスト", "etherStatsMulticastPkts", RGB(255, 255, 255)},
};
// These counters are drawn as percent of etherStatsPkts, as are the size classes below.
const std::vector<tagSeries> kErrors = {
    {"CRCエラー", "etherStatsCRCAlignErrors", RGB(255, 0, 0)},
    {"超過サイズ", "etherStatsOversizePkts", RGB(0, 255, 0)},
    {"過小サイズ", "etherStatsUndersizePkts", RGB(0, 0, 255)},
    {"フラグメント", "etherStatsFragments", RGB(255, 255, 0)},
    {"ジャバー", "etherStatsJabbers", RGB(255, 0, 255)},
    {"コリジョン", "etherStatsCollisions", RGB(255, 255, 255)},
};
const std::vector<tagSeries> kSizes = {
    {"64", "etherStatsPkts64Octets", RGB(0, 0, 255)},
    {"65-127", "etherStatsPkts65to127Octets", RGB(0, 255, 0)},
    {"128-255", "etherStatsPkts128to255Octets", RGB(255, 255, 255)},
    {"256-511", "etherStatsPkts256to511Octets", RGB(255, 255, 0)},
    {"512-1023", "etherStatsPkts512to1023Octets", RGB(255, 0, 255)},
    {"1024-1518", "etherStatsPkts1024to1518Octets", RGB(255, 0, 0)},
};

// One group of bars per data source; with bShare the values are percent of all packets.
void ChartSeries(CChartCtrl& chart, const std::string& strResult, const char* pszYFormat,
                 const char* pszHeader, const std::vector<tagSeries>& series, bool bShare,
                 const char* pszLabel, const char* pszYText) {
    BeginRmonChart(chart, CChartCtrl::kTypeBar, RmonChartFrame::Category, pszYFormat);
    chart.SetHeaderText(3, pszHeader);
    // The series are added in table order first, so that number n in the loop below means the same
    // entry.
    for (const tagSeries& s : series)
        chart.AddDataSeries(s.pszName, s.crColor);
    const std::vector<std::string> indexes = RmonStatisticsIndexes(strResult);
    CDataPoint point;
    for (size_t i = 0; i < indexes.size(); ++i) {
        const std::string source =
            GetValueText(strResult, RmonColumnName("etherStatsDataSource", indexes[i]));
        // Read once per source as the base for the shares; it does not affect the values when
        // bShare is false.
        const double dPkts = RmonValue(strResult, RmonColumnName("etherStatsPkts", indexes[i]));
        for (size_t n = 0; n < series.size(); ++n) {
            double v = RmonValue(strResult, RmonColumnName(series[n].pszColumn, indexes[i]));
            // A source without packets shows 0 instead of dividing by zero. With 5 errors in 2000
            // packets the value is 100 * 5 / 2000 = 0.25.
            if (bShare)
                v = dPkts > 0 ? 100.0 * v / dPkts : 0.0;
            // X is the position in the list, not the table index, so gaps in the indexes leave no
            // gaps in the chart. Bars of one source share the same X.
            point.m_dX = static_cast<double>(i);
            point.m_dY = v;
            point.m_crColor = series[n].crColor;
            // pszLabel has to take two texts and a double in this order: source, series name,
            // value.
            point.m_strCaption = Format(pszLabel, source.c_str(), series[n].pszName, v);
            chart.AddDataPoint(point, static_cast<int>(n));
        }
    }
    // Two more than the last position: three sources at 0 to 2 get a scale from 0 to 4.
    chart.SetAxisScale(CChartCtrl::kAxisX, 0, static_cast<double>(indexes.size() + 1));
    FinishRmonChart(chart, pszYText);
}

} // namespace

// Does not use ChartSeries, which passes a series name to its label format; the label here takes
// just source and value.
void ChartRmonStatsBytes(CChartCtrl& chart, const std::string& strResult) {
    // One series: the label carries no series name.
    BeginRmonChart(chart, CChartCtrl::kTypeBar, RmonChartFrame::Category);
    chart.SetHeaderText(3, "データソース別バイト数");
    chart.AddDataSeries("バイト数", RGB(0, 0, 255));
    const std::vector<std::string> indexes = RmonStatisticsIndexes(strResult);
    CDataPoint point;
    for (size_t i = 0; i < indexes.size(); ++i) {
        const std::string source =
            GetValueText(strResult, RmonColumnName("etherStatsDataSource", indexes[i]));
        point.m_dX = static_cast<double>(i);
        // The counter is drawn as it was read, with no rate or difference worked out.
        point.m_dY = RmonValue(strResult, RmonColumnName("etherStatsOctets", indexes[i]));
        point.m_crColor = RGB(0, 0, 255);
        point.m_strCaption = Format("%s(%.0fバイト)", source.c_str(), point.m_dY);
        chart.AddDataPoint(point, 0);
    }
    chart.SetAxisScale(CChartCtrl::kAxisX, 0, static_cast<double>(indexes.size() + 1));
    FinishRmonChart(chart, "バイト");
}

void ChartRmonStatsPackets(CChartCtrl& chart, const std::string& strResult) {
    ChartSeries(chart, strResult, "%.0f", "データソース別パケット数", kPackets, false,
                "%sの%s(%.0fパケット)", "パケット");
}

void ChartRmonStatsErrors(CChartCtrl& chart, const std::string& strResult) {
    // Eight decimals keep rare errors visible: 1 error in 10,000,000 packets is 0.00001 percent,
    // which two decimals would show as 0.00.
    ChartSeries(chart, strResult, "%.8f", "エラー種類別割合", kErrors, true, "%sの%s(%.8f%%)",
                "％");
}

void ChartRmonStatsSizes(CChartCtrl& chart, const std::string& strResult) {
    // In the label format "%%" prints the percent sign itself and takes no argument.
    ChartSeries(chart, strResult, "%.2f", "パケットサイズ別割合", kSizes, true, "%sの%s(%.2f%%)",
                "％");
}
