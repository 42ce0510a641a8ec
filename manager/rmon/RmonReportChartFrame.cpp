/*
 * Gives the report charts one common look in two steps: the caller begins the chart, adds its
 * series, points and scales, then finishes it. Axis styles are changed bit by bit on what the
 * control already holds, so bits that a frame does not name survive from the chart drawn before.
 */
#include "manager/rmon/RmonReportChartFrame.h"

#include "common/chart/CChartCtrl.h"

namespace {

// Automatic scaling is cleared here because callers set the X range themselves with SetAxisScale.
constexpr unsigned kCategoryXClear = 0x1 | 0x2 | 0x40 | CChartCtrl::kAxisAutoScale;
constexpr unsigned kMapClear = 0x1 | 0x2 | 0x10 | 0x40;

} // namespace

void BeginRmonChart(CChartCtrl& chart, int nType, RmonChartFrame frame, const char* pszYFormat,
                    const char* pszXFormat) {
    chart.Purge();
    chart.SetChartType(nType);
    chart.SetLineColor(RGB(0, 192, 0));
    chart.SetChartFillColor(RGB(0, 0, 0));
    chart.SetWindowColor(RGB(0, 0, 0));
    chart.SetStyle(chart.GetStyle() | CChartCtrl::kStyleGrid);
    switch (frame) {
    case RmonChartFrame::Category:
        chart.SetAxisStyleX((chart.GetAxisStyleX() & ~kCategoryXClear) | 0x10);
        chart.SetAxisStyleY(chart.GetAxisStyleY() | CChartCtrl::kAxisAutoScale |
                            CChartCtrl::kAxisZeroBase);
        break;
    case RmonChartFrame::Map:
        // 0x10 is cleared here and set by the other two frames, so a control can change between
        // frames without keeping it.
        chart.SetAxisStyleX((chart.GetAxisStyleX() | CChartCtrl::kAxisAutoScale) & ~kMapClear);
        chart.SetAxisStyleY((chart.GetAxisStyleY() | CChartCtrl::kAxisAutoScale) & ~kMapClear);
        break;
    case RmonChartFrame::Share:
        chart.SetAxisStyleY(chart.GetAxisStyleY() | CChartCtrl::kAxisAutoScale);
        chart.SetAxisStyleX((chart.GetAxisStyleX() & ~kCategoryXClear) | 0x10);
        break;
    }
    chart.SetAxisFormatString(CChartCtrl::kAxisY, pszYFormat);
    chart.SetAxisFormatString(CChartCtrl::kAxisX, pszXFormat);
}

void FinishRmonChart(CChartCtrl& chart, const char* pszYText) {
    chart.SetHeaderTextColor(RGB(255, 255, 255));
    chart.SetFooterTextColor(RGB(0, 0, 0));
    chart.ShowHeader(true);
    chart.ShowFooter(false);
    chart.ShowLegend(true);
    chart.ShowSeriesLegend();
    chart.SetLegendPosition(CChartCtrl::kLegendBottom);
    chart.SetLegendAutoHide(50, 80);
    // With null the axis text stays as it is; the map charts set their own before this call.
    if (pszYText)
        chart.SetAxisText(CChartCtrl::kAxisY, pszYText);
    // The rebuild follows the texts and legend settings so that it takes them in.
    chart.RebuildChart(true);
    chart.RefreshChart();
}
