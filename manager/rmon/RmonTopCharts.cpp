/*
 * Ranks list rows by a sum of counter columns and draws the largest as bars. The public functions
 * know the column layout of their list and pass it on as numbers; DrawHosts and DrawMatrix turn
 * these into a chart definition, and DrawTop filters, ranks, cuts and draws. Values are parsed
 * back from the cell texts. The column numbers must therefore follow any change to the lists,
 * since a wrong one quietly draws zeros or another counter.
 */
#include "manager/rmon/RmonTopCharts.h"

#include "common/chart/CChartCtrl.h"
#include "manager/rmon/RmonReportChartFrame.h"
#include "manager/rmon/logic/RmonWalkLines.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One bar per ranked row. Its height is the sum of the given columns, so several counters can
// share a single bar.
struct tagTopSeries {
    const char* pszName;
    std::vector<int> columns; // summed
    COLORREF crColor;
    const char* pszLabel; // label columns' texts, then the value
};

// In the definitions built below, key holds the columns of all the series together, so a row's
// rank follows the total height of its bars.
struct tagTopChart {
    const char* pszHeader;
    std::vector<tagTopSeries> series;
    std::vector<int> key; // columns summed for the rank
    const char* pszYText;
};

// Applied to the text in column 0, which matters for the protocol list; host and matrix charts use
// All.
enum class RowRule { All, NetworkLayer, AppLayer };

constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// r must be a valid row number. A column outside the row gives an empty text, which RmonNumber
// turns into 0.
const std::string& Cell(const RmonListCells& rows, size_t r, int c) {
    static const std::string kEmpty;
    const std::vector<std::string>& row = rows[r];
    return c >= 0 && static_cast<size_t>(c) < row.size() ? row[static_cast<size_t>(c)] : kEmpty;
}

// Missing or unreadable cells add 0, so one bad cell does not spoil the sum.
double Sum(const RmonListCells& rows, size_t r, const std::vector<int>& columns) {
    double d = 0;
    for (int c : columns)
        d += RmonNumber(Cell(rows, r, c));
    return d;
}

bool Passes(const std::string& name, RowRule rule) {
    switch (rule) {
    case RowRule::NetworkLayer:
        // Whole names are compared here, whereas the application rule looks for a part with dots
        // on both sides. "ether2.tcp" passes just this rule, and "ether2.tcp.http" just the other.
        return name == "ether2.arp" || name == "ether2.udp" || name == "ether2.tcp" ||
               name == "ether2.icmp";
    case RowRule::AppLayer:
        return name.find(".tcp.") != std::string::npos || name.find(".udp.") != std::string::npos;
    default:
        return true;
    }
}

// The label: the label columns' texts in order, then the value.
std::string Label(const char* pszFormat, const RmonListCells& rows, size_t r,
                  const std::vector<int>& labelColumns, double v) {
    // Declared before the references below so that it outlives them; they bind to it when there
    // are fewer than three label columns.
    const std::string none;
    const std::string& a = labelColumns.size() > 0 ? Cell(rows, r, labelColumns[0]) : none;
    const std::string& b = labelColumns.size() > 1 ? Cell(rows, r, labelColumns[1]) : none;
    const std::string& c = labelColumns.size() > 2 ? Cell(rows, r, labelColumns[2]) : none;
    // A label longer than 1023 bytes is cut there, as snprintf stays within the buffer and ends it
    // with a zero.
    char buf[1024];
    // The number of label columns decides how many texts are passed, so pszFormat needs exactly
    // that many %s before its %.0f. A mismatch is undefined behaviour, and the compiler cannot
    // check it here.
    switch (labelColumns.size()) {
    case 1:
        std::snprintf(buf, sizeof buf, pszFormat, a.c_str(), v);
        break;
    case 2:
        std::snprintf(buf, sizeof buf, pszFormat, a.c_str(), b.c_str(), v);
        break;
    default:
        std::snprintf(buf, sizeof buf, pszFormat, a.c_str(), b.c_str(), c.c_str(), v);
        break;
    }
    return buf;
}

// Labels and values are read from the original rows through the stored row numbers, so the list
// itself is never reordered.
void DrawTop(CChartCtrl& chart, const RmonListCells& rows, const tagTopChart& def, size_t nTop,
             const std::vector<int>& labelColumns, RowRule rule) {
    BeginRmonChart(chart, CChartCtrl::kTypeBar, RmonChartFrame::Category);
    chart.SetHeaderText(3, def.pszHeader);
    for (const tagTopSeries& s : def.series)
        chart.AddDataSeries(s.pszName, s.crColor);
    // Row numbers with their keys, the largest first; equal keys keep list order.
    std::vector<std::pair<size_t, double>> ranked;
    for (size_t r = 0; r < rows.size(); ++r)
        if (Passes(Cell(rows, r, 0), rule))
            ranked.emplace_back(r, Sum(rows, r, def.key));
    // With no row left there is no value to scale the axis by, so it gets a fixed range.
    if (ranked.empty())
        chart.SetAxisScale(CChartCtrl::kAxisY, 0, 10);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // The cut has to follow the sort, otherwise the first rows of the list would remain instead of
    // the largest.
    if (ranked.size() > nTop)
        ranked.resize(nTop);
    CDataPoint point;
    for (size_t p = 0; p < ranked.size(); ++p) {
        const size_t r = ranked[p].first;
        for (size_t n = 0; n < def.series.size(); ++n) {
            const tagTopSeries& s = def.series[n];
            // X is the rank, so the largest row stands at 0 and all its series share that place.
            point.m_dX = static_cast<double>(p);
            point.m_dY = Sum(rows, r, s.columns);
            point.m_crColor = s.crColor;
            point.m_strCaption = Label(s.pszLabel, rows, r, labelColumns, point.m_dY);
            chart.AddDataPoint(point, static_cast<int>(n));
        }
    }
    chart.SetAxisScale(CChartCtrl::kAxisX, 0, static_cast<double>(ranked.size() + 1));
    FinishRmonChart(chart, def.pszYText);
}

// Host charts: choice 0 packets, any other bytes.
void DrawHosts(CChartCtrl& chart, const RmonListCells& rows, int nChoice, const char* pszPackets,
               const char* pszBytes, int nMulticast, int nFirst, const std::vector<int>& labels,
               bool bMulticast, bool bTwoLabels) {
    // The host formats come in pairs, and bTwoLabels must agree with the size of labels: true for
    // two columns, false for one.
    const char* pszIn =
        bTwoLabels ? "%s:%sの受信パケット(%.0fパケット)" : "%sの受信パケット(%.0fパケット)";
    const char* pszOut =
        bTwoLabels ? "%s:%sの送信パケット(%.0fパケット)" : "%sの送信パケット(%.0fパケット)";
    const char* pszInB =
        bTwoLabels ? "%s:%sの受信バイト(%.0fバイト)" : "%sの受信バイト(%.0fバイト)";
    const char* pszOutB =
        bTwoLabels ? "%s:%sの送信バイト(%.0fバイト)" : "%sの送信バイト(%.0fバイト)";
    tagTopChart def;
    if (nChoice == 0) {
        def = {pszPackets,
               {{"受信パケット", {nFirst}, kCyan, pszIn},
                {"送信パケット", {nFirst + 1}, kWhite, pszOut}},
               {nFirst, nFirst + 1},
               "パケット"};
        if (bMulticast) {
            // 7 stands for a list that splits this count over columns 7 and 8, which are added up;
            // any other number is a single column.
            std::vector<int> multi =
                nMulticast == 7 ? std::vector<int>{7, 8} : std::vector<int>{nMulticast};
            // This format takes one text, so bMulticast must go with a single label column, as it
            // does in the callers below.
            def.series.push_back(
                {"送信マルチキャスト", multi, kYellow, "%sの送信マルチキャスト(%.0fパケット)"});
            // The count joins the rank too: 100 received, 50 sent and 10 multicast give a key of
            // 160.
            def.key.insert(def.key.end(), multi.begin(), multi.end());
        }
    } else {
        // Relies on the four counters being neighbours from nFirst on: packets in, packets out,
        // bytes in, bytes out.
        def = {pszBytes,
               {{"受信バイト", {nFirst + 2}, kCyan, pszInB},
                {"送信バイト", {nFirst + 3}, kWhite, pszOutB}},
               {nFirst + 2, nFirst + 3},
               "バイト"};
    }
    DrawTop(chart, rows, def, 20, labels, RowRule::All);
}

// Expects packets in column nFirst and bytes in the next one. Choice 0 draws packets, any other
// bytes.
void DrawMatrix(CChartCtrl& chart, const RmonListCells& rows, int nChoice, const char* pszPackets,
                const char* pszBytes, int nFirst, const std::vector<int>& labels) {
    // Three label columns mean source, destination and protocol, and need the format with a third
    // %s.
    const bool bThree = labels.size() == 3;
    tagTopChart def;
    if (nChoice == 0)
        def = {pszPackets,
               {{"パケット",
                 {nFirst},
                 kCyan,
                 bThree ? "%s-%s:%sのパケット(%.0fパケット)" : "%s-%sのパケット(%.0fパケット)"}},
               {nFirst},
               "パケット"};
    else
        def = {pszBytes,
               {{"バイト",
                 {nFirst + 1},
                 kCyan,
                 bThree ? "%s-%s:%sのバイト(%.0fバイト)" : "%s-%sのバイト(%.0fバイト)"}},
               {nFirst + 1},
               "バイト"};
    DrawTop(chart, rows, def, 50, labels, RowRule::All);
}

} // namespace

// Label in column 0, counters in columns 2 to 5, multicast from columns 7 and 8.
void ChartRmonTopHosts(CChartCtrl& chart, const RmonListCells& rows, int nChoice) {
    DrawHosts(chart, rows, nChoice, "ホスト別パケット数 TOP20", "ホスト別バイト数 TOP20", 7, 2, {0},
              true, false);
}

// The protocol fills column 0 in this list, so the address label is in column 1; multicast is the
// single column 6.
void ChartRmonTopNlHosts(CChartCtrl& chart, const RmonListCells& rows, int nChoice) {
    DrawHosts(chart, rows, nChoice, "IPホスト別パケット数 TOP20", "IPホスト別バイト数 TOP20", 6, 2,
              {1}, true, false);
}

// Here nMulticast is 0 and not used, because bMulticast is false. Address and second protocol form
// the label.
void ChartRmonTopAlHosts(CChartCtrl& chart, const RmonListCells& rows, int nChoice) {
    DrawHosts(chart, rows, nChoice, "APホスト別パケット数 TOP20", "APホスト別バイト数 TOP20", 0, 3,
              {1, 2}, false, true);
}

void ChartRmonTopMatrix(CChartCtrl& chart, const RmonListCells& rows, int nChoice) {
    DrawMatrix(chart, rows, nChoice, "マトリックス別パケット数 TOP50",
               "マトリックス別バイト数 TOP50", 2, {0, 1});
}

void ChartRmonTopNlMatrix(CChartCtrl& chart, const RmonListCells& rows, int nChoice) {
    DrawMatrix(chart, rows, nChoice, "IPマトリックス別パケット数 TOP50",
               "IPマトリックス別バイト数 TOP50", 3, {1, 2});
}

// The labels skip column 0: source, destination and second protocol are in columns 1 to 3.
void ChartRmonTopAlMatrix(CChartCtrl& chart, const RmonListCells& rows, int nChoice) {
    DrawMatrix(chart, rows, nChoice, "APマトリックス別パケット数 TOP50",
               "APマトリックス別バイト数 TOP50", 4, {1, 2, 3});
}

// nChoice holds two settings: odd means bytes, and 2 or more means application protocols. So 0 and
// 1 are packets and bytes of the network layer, 2 and 3 the same for the application layer.
void ChartRmonTopProtocols(CChartCtrl& chart, const RmonListCells& rows, int nChoice) {
    const bool bBytes = nChoice % 2 != 0;
    const tagTopChart def =
        bBytes ? tagTopChart{"プロトコル別バイト数 TOP50",
                             {{"バイト", {2}, kCyan, "%sのバイト(%.0fバイト)"}},
                             {2},
                             "バイト"}
               : tagTopChart{"プロトコル別パケット数 TOP50",
                             {{"パケット", {1}, kCyan, "%sのパケット(%.0fパケット)"}},
                             {1},
                             "パケット"};
    DrawTop(chart, rows, def, 50, {0}, nChoice >= 2 ? RowRule::AppLayer : RowRule::NetworkLayer);
}
