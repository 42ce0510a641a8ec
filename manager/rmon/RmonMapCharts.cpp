/*
 * Turns each list row into one point, placed at the numbers of its two addresses. The rows are
 * read by column position in one pass that numbers the addresses, picks the series and adds the
 * point. The X scale needs the final address count and so is set after that pass. BeginRmonChart
 * has to come before the series and points, and FinishRmonChart last, because it redraws.
 */
#include "manager/rmon/RmonMapCharts.h"

#include "common/chart/CChartCtrl.h"
#include "manager/rmon/RmonReportChartFrame.h"
#include "manager/widgets/LogsDialogs.h"

#include <map>
#include <set>
#include <string>

namespace {

// Numbers in order of first occurrence.
class CNumbering {
public:
    // emplace leaves a known text untouched, and size() is read before the insertion, so "A", "B",
    // "A" give 0, 1, 0.
    size_t Number(const std::string& text) {
        return m_numbers.emplace(text, m_numbers.size()).first->second;
    }
    size_t Count() const { return m_numbers.size(); }

private:
    std::map<std::string, size_t> m_numbers;
};

// A row that is too short yields an empty text; the static string keeps the returned reference
// valid.
const std::string& Cell(const std::vector<std::string>& row, size_t c) {
    static const std::string kEmpty;
    return c < row.size() ? row[c] : kEmpty;
}

void DrawMatrixMap(CChartCtrl& chart, const RmonListCells& rows, const char* pszHeader,
                   size_t nSource) {
    BeginRmonChart(chart, CChartCtrl::kTypeMatrix, RmonChartFrame::Map);
    chart.SetHeaderText(3, pszHeader);
    chart.AddDataSeries("上り", RGB(0, 255, 255));
    chart.AddDataSeries("下り", RGB(255, 0, 0));
    // One numbering serves both axes, so an address has the same number as source and as
    // destination.
    CNumbering numbers;
    std::set<std::string> pairs;
    CDataPoint point;
    for (size_t r = 0; r < rows.size() && r < kRmonMapRowLimit; ++r) {
        const std::string& src = Cell(rows[r], nSource);
        const std::string& dst = Cell(rows[r], nSource + 1);
        const std::string& pkts = Cell(rows[r], nSource + 2);
        point.m_dX = static_cast<double>(numbers.Number(src));
        point.m_dY = static_cast<double>(numbers.Number(dst));
        point.m_strCaption = Format("%s-%s(%s)", src.c_str(), dst.c_str(), pkts.c_str());
        point.m_crColor = RGB(255, 255, 0);
        // The smaller text goes first, so A to B and B to A share the key "A-B". The first row of
        // a pair lands in series 0, later rows of that pair in series 1.
        const std::string key = src.compare(dst) < 0 ? src + "-" + dst : dst + "-" + src;
        chart.AddDataPoint(point, pairs.insert(key).second ? 0 : 1);
    }
    chart.SetAxisText(CChartCtrl::kAxisY, "宛先");
    chart.SetAxisText(CChartCtrl::kAxisX, "送信元");
    // Numbers start at 0: three addresses take 0 to 2 on a scale from 0 to 4.
    chart.SetAxisScale(CChartCtrl::kAxisX, 0, static_cast<double>(numbers.Count() + 1));
    FinishRmonChart(chart, nullptr);
}

} // namespace

void ChartRmonMatrixMap(CChartCtrl& chart, const RmonListCells& rows) {
    DrawMatrixMap(chart, rows, "MACマトリックス", 0);
}

void ChartRmonNlMatrixMap(CChartCtrl& chart, const RmonListCells& rows) {
    // Column 0 holds the protocol in the IP matrix list, so the source starts at column 1.
    DrawMatrixMap(chart, rows, "IPマトリックス", 1);
}

void ChartRmonAddressMap(CChartCtrl& chart, const RmonListCells& rows) {
    BeginRmonChart(chart, CChartCtrl::kTypeMatrix, RmonChartFrame::Map);
    chart.SetHeaderText(3, "アドレスマップ");
    chart.AddDataSeries("通常", RGB(0, 255, 255));
    chart.AddDataSeries("同一MAC", RGB(255, 255, 0));
    chart.AddDataSeries("同一IP", RGB(255, 0, 0));
    CNumbering networkNumbers;
    CNumbering macNumbers;
    std::map<std::string, std::string> networkOfMac;
    std::map<std::string, std::string> macOfNetwork;
    CDataPoint point;
    for (size_t r = 0; r < rows.size() && r < kRmonMapRowLimit; ++r) {
        const std::string& network = Cell(rows[r], 1);
        const std::string& mac = Cell(rows[r], 2);
        point.m_dX = static_cast<double>(networkNumbers.Number(network));
        point.m_dY = static_cast<double>(macNumbers.Number(mac));
        int nSeries = 0;
        // emplace keeps the first partner seen. Rows (N1,M1), (N2,M1), (N1,M2) therefore go to
        // series 0, 1 and 2.
        const auto seenMac = networkOfMac.emplace(mac, network);
        if (!seenMac.second && seenMac.first->second != network)
            nSeries = 1;
        // This check comes second and overrides the MAC one, so a row that meets both conditions
        // goes to series 2.
        const auto seenNetwork = macOfNetwork.emplace(network, mac);
        if (!seenNetwork.second && seenNetwork.first->second != mac)
            nSeries = 2;
        point.m_crColor = RGB(0, 255, 255);
        point.m_strCaption = Format("%s-%s", network.c_str(), mac.c_str());
        chart.AddDataPoint(point, nSeries);
    }
    chart.SetAxisScale(CChartCtrl::kAxisX, 0, static_cast<double>(networkNumbers.Count() + 1));
    chart.SetAxisText(CChartCtrl::kAxisY, "MACアドレス");
    chart.SetAxisText(CChartCtrl::kAxisX, "IPアドレス");
    FinishRmonChart(chart, nullptr);
}
