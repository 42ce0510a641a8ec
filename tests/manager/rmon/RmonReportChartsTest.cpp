// The report chart builders on a chart control offscreen: series, points, labels, headers,
// axis texts and scales as the builders set them.
#include "common/chart/CChartCtrl.h"
#include "manager/rmon/RmonEventLogReport.h"
#include "manager/rmon/RmonHistoryReport.h"
#include "manager/rmon/RmonMapCharts.h"
#include "manager/rmon/RmonStatisticsReport.h"
#include "manager/rmon/RmonTopCharts.h"
#include "tests/manager/rmon/RmonReportTestEnv.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Feeds small hand-made SNMP walk texts and table rows to the RMON chart builders and reads back
// what they left in one chart control: captions, points, header, axis texts and scales. Most
// checks go through the fixture's helpers and the control's own data; the last test goes further
// and looks at the Qt series and axis behind it. Several builders run in turn on the same chart
// within a test, so exact series and point counts after a second call also show that the earlier
// content was replaced.
constexpr int X = CChartCtrl::kAxisX;
constexpr int Y = CChartCtrl::kAxisY;

// GoogleTest makes a new fixture for each test, so no chart content passes from one test to the
// next, only from one builder call to the next inside a test.
class RmonReportCharts : public ::testing::Test {
protected:
    // Runs once before the first fixture is constructed. That order matters because m_chart is a
    // widget built with the fixture, and Qt needs its application object before any widget.
    static void SetUpTestSuite() { StartRmonReportTestApp(); }
    void SetUp() override { m_chart.resize(600, 400); }

    // Gives the captions in series order, so comparing the whole vector checks the number and
    // order of the series as well as their names.
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (int i = 0; i < m_chart.GetCount(); ++i)
            out.push_back(m_chart.GetDataSeriesCaption(i));
        return out;
    }
    // The series must exist, as its pointer is used unchecked; only a missing point is handled, by
    // recording a failure and going on with a default point.
    const CDataPoint& Point(int nSeries, int nIndex) const {
        const CDataPoint* p = m_chart.GetDataSeries(nSeries)->GetAt(nIndex);
        EXPECT_NE(p, nullptr);
        // Static because the function returns a reference, which must stay valid after the call.
        static const CDataPoint none;
        return p ? *p : none;
    }
    int Points(int nSeries) const { return m_chart.GetDataSeries(nSeries)->GetCount(); }
    std::pair<double, double> Scale(int nAxis) const {
        // The -1 start values do not match the ranges expected here, so a scale that was never
        // filled in does not pass by chance.
        double a = -1, b = -1;
        EXPECT_TRUE(m_chart.GetAxisScale(nAxis, a, b));
        return {a, b};
    }

    CChartCtrl m_chart;
};

using Range = std::pair<double, double>;
using Strings = std::vector<std::string>;

// Row 1 has packet counters, row 2 only octets and row 3 nothing but its data source. All three
// still get a place, which is why absent counters have to read as 0.
TEST_F(RmonReportCharts, StatisticsBarsAndShares) {
    const std::string text = "etherStatsDataSource.1=ifIndex.1\n"
                             "etherStatsDataSource.2=ifIndex.2\n"
                             "etherStatsDataSource.3=ifIndex.3\n"
                             "etherStatsPkts.1=Counter32: 200\n"
                             "etherStatsBroadcastPkts.1=Counter32: 20\n"
                             "etherStatsCRCAlignErrors.1=Counter32: 1\n"
                             "etherStatsOversizePkts.1=Counter32: 4\n"
                             "etherStatsOctets.2=Counter32: 1500\n";
    ChartRmonStatsPackets(m_chart, text);
    EXPECT_EQ(Captions(), (Strings{"総パケット数", "ブロードキャスト", "マルチキャスト"}));
    EXPECT_EQ(m_chart.GetHeaderText(), "データソース別パケット数");
    EXPECT_EQ(m_chart.GetAxisText(Y), "パケット");
    // Three rows give 0..4: the upper end is the row count plus one, while the points themselves
    // sit at 0, 1 and 2.
    EXPECT_EQ(Scale(X), Range(0, 4));
    ASSERT_EQ(Points(1), 3);
    EXPECT_EQ(Point(1, 2).m_dX, 2);
    EXPECT_EQ(Point(1, 0).m_dY, 20);
    EXPECT_EQ(Point(1, 0).m_strCaption, "ifIndex.1のブロードキャスト(20パケット)");
    EXPECT_EQ(Point(0, 0).m_crColor, RGB(0, 0, 255));

    ChartRmonStatsErrors(m_chart, text);
    ASSERT_EQ(m_chart.GetCount(), 6);
    EXPECT_EQ(m_chart.GetDataSeriesCaption(1), "超過サイズ");
    EXPECT_DOUBLE_EQ(Point(1, 0).m_dY, 2.0); // 100 * 4 / 200
    // 100 * 1 / 200 = 0.5, written with eight decimals so that very small error shares remain
    // visible.
    EXPECT_EQ(Point(0, 0).m_strCaption, "ifIndex.1のCRCエラー(0.50000000%)");
    // No packets: every share is 0, not a division by zero.
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(Point(s, 1).m_dY, 0) << s;
    EXPECT_EQ(m_chart.GetAxisText(Y), "％");

    ChartRmonStatsBytes(m_chart, text);
    EXPECT_EQ(Point(0, 1).m_strCaption, "ifIndex.2(1500バイト)");
    // Empty input still creates the series, just without points, and the row count plus one leaves
    // a usable scale of 0..1.
    ChartRmonStatsSizes(m_chart, "");
    EXPECT_EQ(Points(0), 0);
    EXPECT_EQ(Scale(X), Range(0, 1));
}

// Sample times are Timeticks, hundredths of a second since the probe started: 3630000 / 100 =
// 36300 s, which is 10:05 after tStart. The builders add this to tStart to get absolute X values.
TEST_F(RmonReportCharts, HistoryOverTime) {
    // Probe started 2026-12-27 00:00 UTC; samples at 10:05 and 12:40.
    const int64_t tStart = 1798329600;
    const std::string text = "etherHistoryIntervalStart.1.1=Timeticks: (3630000) 10:05:00.00\n"
                             "etherHistoryIntervalStart.1.2=Timeticks: (4560000) 12:40:00.00\n"
                             "etherHistoryPkts.1.1=Counter32: 0\n"
                             "etherHistoryCRCAlignErrors.1.1=Counter32: 3\n"
                             "etherHistoryPkts.1.2=Counter32: 50\n"
                             "etherHistoryCRCAlignErrors.1.2=Counter32: 5\n"
                             "etherHistoryUtilization.1.2=INTEGER: 1234\n";
    ChartRmonHistoryLoad(m_chart, text, tStart, "ifIndex.1", tStart + 86400);
    EXPECT_EQ(m_chart.GetHeaderText(), "ifIndex.1のネットワーク負荷履歴");
    // The scale lies on whole hours around the samples: 10:05 leads to a start at 9:00 and 12:40
    // to an end at 13:00.
    EXPECT_EQ(Scale(X), Range(tStart + 9 * 3600, tStart + 13 * 3600));
    ASSERT_EQ(Points(0), 2);
    EXPECT_EQ(Point(0, 0).m_dX, tStart + 10 * 3600 + 300);
    // Utilization arrives in hundredths of a percent, so 1234 is plotted as 12.34.
    EXPECT_DOUBLE_EQ(Point(0, 1).m_dY, 12.34);
    EXPECT_EQ(Point(0, 1).m_strCaption, "12.34");

    ChartRmonHistoryErrors(m_chart, text, tStart, "ifIndex.1", tStart + 86400);
    ASSERT_EQ(m_chart.GetCount(), 6);
    EXPECT_EQ(m_chart.GetDataSeriesCaption(1), "過小サイズ");
    // Three errors against zero packets must give 0 rather than a division by zero; the second
    // sample gives 100 * 5 / 50 = 10.
    EXPECT_EQ(Point(0, 0).m_dY, 0); // no packets in the interval
    EXPECT_DOUBLE_EQ(Point(0, 1).m_dY, 10.0);
    EXPECT_EQ(Point(0, 1).m_strCaption, "10.00000000%");

    // No sample: a sound range around now instead of a reversed one.
    ChartRmonHistoryBytes(m_chart, "", tStart, "ifIndex.1", tStart + 1800);
    EXPECT_EQ(Scale(X), Range(tStart - 3600, tStart + 3600));
}

// The chart covers the 168 full hours before the current one. The four entries probe the edges:
// half an hour before tHour is in the last bar, a minute after it is in the unfinished hour and
// left out, exactly 168 hours before is in the first bar, and one second earlier is out.
TEST_F(RmonReportCharts, LogPerHourOfTheLastWeek) {
    const int64_t tStart = 1798329600;               // probe start, on an hour
    // The probe has to be up for more than 168 hours, otherwise the oldest entries would need
    // negative ticks.
    const int64_t tNow = tStart + 200 * 3600 + 1200; // 20 minutes into the current hour
    const int64_t tHour = tNow / 3600 * 3600;
    // Turns an absolute time back into the hundredths of a second since probe start that logTime
    // carries.
    auto ticks = [&](int64_t t) { return std::to_string((t - tStart) * 100); };
    const std::string text =
        "logEventIndex.1.1=INTEGER: 1\nlogTime.1.1=Timeticks: (" + ticks(tHour - 1800) + ")\n" +
        "logEventIndex.1.2=INTEGER: 1\nlogTime.1.2=Timeticks: (" + ticks(tHour + 60) + ")\n" +
        "logEventIndex.1.3=INTEGER: 1\nlogTime.1.3=Timeticks: (" + ticks(tHour - 168 * 3600) +
        ")\n" + "logEventIndex.1.4=INTEGER: 1\nlogTime.1.4=Timeticks: (" +
        ticks(tHour - 168 * 3600 - 1) + ")\n";
    ChartRmonLogByTime(m_chart, text, tStart, tNow);
    EXPECT_EQ(m_chart.GetHeaderText(), "時間単位ログ統計");
    ASSERT_EQ(Points(0), 168);
    const int64_t tFirst = tHour - 168 * 3600;
    EXPECT_EQ(Point(0, 0).m_dX, tFirst);
    EXPECT_EQ(Point(0, 0).m_dY, 1);
    EXPECT_EQ(Point(0, 167).m_dY, 1);
    double dSum = 0;
    for (int i = 0; i < 168; ++i)
        dSum += Point(0, i).m_dY;
    // Only the two entries inside the window are counted; a sum over all bars also catches one
    // that landed in a wrong hour.
    EXPECT_EQ(dSum, 2);
    // The window is 7 days long, so 691200 s (8 days) after tFirst leaves one day of margin on
    // each side.
    EXPECT_EQ(Scale(X), Range(tFirst - 86400, tFirst + 691200));
    EXPECT_EQ(m_chart.GetAxisText(Y), "回数");
    // tHour is 200 hours after 12-27 00:00, that is 01-04 08:00, so the last full hour begins at
    // 07:00.
    EXPECT_EQ(Point(0, 167).m_strCaption, "1回(" + std::string("01/04 07:00") + ")");
}

TEST_F(RmonReportCharts, LogKindsLeaveRareOnesOutOfTheShare) {
    // Builds counts[k] log entries for event k + 1. The second index part runs on across the
    // events, so no two entries share an index.
    auto entries = [](const std::vector<int>& counts) {
        std::string text;
        int n = 0;
        for (size_t k = 0; k < counts.size(); ++k)
            for (int i = 0; i < counts[k]; ++i) {
                const std::string index = std::to_string(k + 1) + "." + std::to_string(++n);
                text += "logEventIndex." + index + "=INTEGER: " + std::to_string(k + 1) + "\n";
                text += "logDescription." + index + "=STRING: \"d\"\n";
            }
        return text;
    };
    ChartRmonLogByKind(m_chart, entries({60, 30, 7, 1, 1, 1}), 600, 400);
    EXPECT_EQ(m_chart.GetHeaderText(), "ログ種類別統計");
    ASSERT_EQ(Points(0), 3); // threshold 100 / 50 = 2
    EXPECT_EQ(Point(0, 0).m_strCaption, "1:d (60回)");
    EXPECT_EQ(Point(0, 1).m_crColor, RGB(255, 255, 0));
    // The total is 100 again, yet the three single entries stay with only four kinds present, so
    // the threshold does not depend on the total alone.
    ChartRmonLogByKind(m_chart, entries({97, 1, 1, 1}), 600, 400);
    EXPECT_EQ(Points(0), 4);
}

// Ranking uses the sum of the plotted columns: H0 has 0 + 0 + 1001, ahead of H24 with 24 + 24 + 1
// = 49, although H0 received and sent no packets in those two columns.
TEST_F(RmonReportCharts, TopHostsRankByTheSumOfTheListColumns) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 25; ++i) {
        // in, out, ..., broadcast, multicast: host 0 is busiest by its broadcasts.
        const int b = i == 0 ? 1000 : 0;
        rows.push_back({"H" + std::to_string(i), "1", std::to_string(i), std::to_string(i), "10",
                        "20", "0", std::to_string(b), "1", ""});
    }
    ChartRmonTopHosts(m_chart, rows, 0);
    EXPECT_EQ(m_chart.GetHeaderText(), "ホスト別パケット数 TOP20");
    EXPECT_EQ(Captions(), (Strings{"受信パケット", "送信パケット", "送信マルチキャスト"}));
    ASSERT_EQ(Points(0), 20);
    // The third series adds broadcast and multicast: 1000 + 1.
    EXPECT_EQ(Point(2, 0).m_strCaption, "H0の送信マルチキャスト(1001パケット)");
    EXPECT_EQ(Point(0, 1).m_strCaption, "H24の受信パケット(24パケット)");
    // After H0 come H24, H23 and so on, so place n holds H(25 - n) and the twentieth bar, n = 19,
    // is H6. H5 to H1 fall outside the top 20.
    EXPECT_EQ(Point(0, 19).m_strCaption, "H6の受信パケット(6パケット)");
    EXPECT_EQ(Scale(X), Range(0, 21));

    ChartRmonTopHosts(m_chart, rows, 1);
    EXPECT_EQ(Captions(), (Strings{"受信バイト", "送信バイト"}));
    EXPECT_EQ(m_chart.GetAxisText(Y), "バイト");

    ChartRmonTopHosts(m_chart, {}, 0);
    EXPECT_EQ(Points(0), 0);
    // Without rows there is no maximum to scale by, so Y falls back to a fixed 0..10.
    EXPECT_EQ(Scale(Y), Range(0, 10));
    EXPECT_EQ(Scale(X), Range(0, 1));
}

TEST_F(RmonReportCharts, TopMatrixAndProtocols) {
    const std::vector<std::vector<std::string>> matrix = {
        {"A", "B", "5", "500", ""}, {"B", "A", "x", "9000", ""}, {"C", "A", "7", "1", ""}};
    // The last argument selects the column to rank and plot: 1 takes the bytes, 0 the packets. B-A
    // therefore moves from first place with 9000 to last when its packet text is not a number.
    ChartRmonTopMatrix(m_chart, matrix, 1);
    EXPECT_EQ(m_chart.GetHeaderText(), "マトリックス別バイト数 TOP50");
    ASSERT_EQ(Points(0), 3);
    EXPECT_EQ(Point(0, 0).m_strCaption, "B-Aのバイト(9000バイト)");
    EXPECT_EQ(Scale(X), Range(0, 4));
    ChartRmonTopMatrix(m_chart, matrix, 0);
    EXPECT_EQ(Point(0, 2).m_strCaption, "B-Aのパケット(0パケット)"); // "x" counts 0

    const std::vector<std::vector<std::string>> protocols = {{"ether2.ip", "100", "1"},
                                                             {"ether2.tcp", "5", "50"},
                                                             {"ether2.ip.tcp.http", "7", "70"},
                                                             {"ether2.udp.x", "9", "90"},
                                                             {"ether2.arp", "3", "30"}};
    // Mode 0 plots packets and keeps only ether2.tcp and ether2.arp. ether2.ip with 100 and the
    // deeper names with 7 and 9 would otherwise rank above the 5 expected first.
    ChartRmonTopProtocols(m_chart, protocols, 0);
    EXPECT_EQ(m_chart.GetHeaderText(), "プロトコル別パケット数 TOP50");
    ASSERT_EQ(Points(0), 2);
    EXPECT_EQ(Point(0, 0).m_strCaption, "ether2.tcpのパケット(5パケット)");
    // Mode 3 switches to the byte column and to the deeper names, so 90 and 70 are plotted while
    // ether2.tcp with 50 is left out.
    ChartRmonTopProtocols(m_chart, protocols, 3);
    EXPECT_EQ(m_chart.GetHeaderText(), "プロトコル別バイト数 TOP50");
    ASSERT_EQ(Points(0), 2);
    EXPECT_EQ(Point(0, 0).m_strCaption, "ether2.udp.xのバイト(90バイト)");
    EXPECT_EQ(Point(0, 1).m_strCaption, "ether2.ip.tcp.httpのバイト(70バイト)");
    // The one row is a protocol this mode leaves out, so the chart ends up like one without input.
    ChartRmonTopProtocols(m_chart, {{"ether2.ip", "1", "1"}}, 0);
    EXPECT_EQ(Points(0), 0);
    EXPECT_EQ(Scale(Y), Range(0, 10));
}

// Source and destination share one numbering, A = 0, B = 1, C = 2, used on both axes. B to A goes
// to the second series because A to B came before it, and the repeated A to B follows it there
// once B to A has been seen.
TEST_F(RmonReportCharts, MatrixMapNumbersInFirstSeenOrderAndMarksDirections) {
    std::vector<std::vector<std::string>> rows = {
        {"A", "B", "1"}, {"B", "A", "2"}, {"A", "C", "3"}, {"A", "B", "4"}};
    ChartRmonMatrixMap(m_chart, rows);
    EXPECT_EQ(m_chart.GetHeaderText(), "MACマトリックス");
    EXPECT_EQ(Captions(), (Strings{"上り", "下り"}));
    ASSERT_EQ(Points(0), 2);
    ASSERT_EQ(Points(1), 2);
    EXPECT_EQ(Point(0, 0).m_dX, 0);
    EXPECT_EQ(Point(0, 0).m_dY, 1);
    EXPECT_EQ(Point(1, 0).m_dX, 1); // B -> A
    EXPECT_EQ(Point(1, 0).m_dY, 0);
    EXPECT_EQ(Point(0, 1).m_dY, 2); // C
    EXPECT_EQ(Point(1, 1).m_strCaption, "A-B(4)");
    EXPECT_EQ(m_chart.GetAxisText(X), "送信元");
    EXPECT_EQ(m_chart.GetAxisText(Y), "宛先");
    EXPECT_EQ(Scale(X), Range(0, 4));

    rows.clear();
    // 600 different destinations, more than the map takes: numbering stops at 503 addresses, and
    // rows that would need a new number after that add no point.
    for (int i = 0; i < 600; ++i)
        rows.push_back(
            {"x", "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256), "9", "1"});
    ChartRmonNlMatrixMap(m_chart, rows);
    EXPECT_EQ(Points(0) + Points(1), 502);
    EXPECT_EQ(Scale(X), Range(0, 504)); // "x" and 502 destinations
}

TEST_F(RmonReportCharts, AddressMapMarksSharedAddresses) {
    ChartRmonAddressMap(
        m_chart, {{"ip", "10.0.0.1", "M1"}, {"ip", "10.0.0.2", "M1"}, {"ip", "10.0.0.1", "M2"}});
    EXPECT_EQ(Captions(), (Strings{"通常", "同一MAC", "同一IP"}));
    ASSERT_EQ(Points(0), 1);
    ASSERT_EQ(Points(1), 1);
    ASSERT_EQ(Points(2), 1);
    EXPECT_EQ(Point(1, 0).m_dX, 1);
    EXPECT_EQ(Point(1, 0).m_dY, 0);
    EXPECT_EQ(Point(2, 0).m_dX, 0);
    EXPECT_EQ(Point(2, 0).m_dY, 1);
    EXPECT_EQ(Point(2, 0).m_strCaption, "10.0.0.1-M2");
    EXPECT_EQ(Scale(X), Range(0, 3));
    EXPECT_EQ(m_chart.GetAxisText(X), "IPアドレス");
    ChartRmonAddressMap(m_chart, {});
    EXPECT_EQ(Points(0), 0);
    EXPECT_EQ(Scale(X), Range(0, 1));
}

} // namespace

TEST_F(RmonReportCharts, RowsOfOneDataSourceKeepABarEachOnTheChart) {
    // Four etherStats rows on ifIndex.6: four places named ifIndex.6 on the X scale 0..5, and
    // the 64-octet row's 100 % bar among them.
    std::string text;
    for (int i = 1; i <= 4; ++i)
        text += "etherStatsDataSource." + std::to_string(i) + "=ifIndex.6\n" + "etherStatsPkts." +
                std::to_string(i) + "=Counter32: 10\n";
    text += "etherStatsPkts64Octets.3=Counter32: 10\n"
            "etherStatsCRCAlignErrors.2=Counter32: 5\n";
    // Pairs a builder with the one bar to check: row index 1 has 5 errors in 10 packets, 50 %, and
    // row index 2 has all 10 packets in the 64-octet class, 100 %.
    struct Case {
        void (*build)(CChartCtrl&, const std::string&);
        int nSeries, nRow;
        double dValue;
    };
    for (const Case& k :
         {Case{ChartRmonStatsErrors, 0, 1, 50.0}, Case{ChartRmonStatsSizes, 0, 2, 100.0}}) {
        k.build(m_chart, text);
        m_chart.show();
        auto* bars = qobject_cast<QBarSeries*>(m_chart.Chart()->series().value(0));
        ASSERT_NE(bars, nullptr);
        EXPECT_DOUBLE_EQ(bars->barSets()[k.nSeries]->at(k.nRow), k.dValue);
        auto* pX = qobject_cast<QCategoryAxis*>(m_chart.Chart()->axes(Qt::Horizontal).value(0));
        ASSERT_NE(pX, nullptr);
        // QCategoryAxis ignores a label it already holds, so four equal names would shrink to one
        // category. The control has to store distinct labels, and ShownLabel gives back the text
        // the user sees.
        ASSERT_EQ(pX->count(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(CChartCtrl::ShownLabel(pX->categoriesLabels()[i]), "ifIndex.6");
            // Each category ends at its row's own X value, which keeps the four equal names under
            // their own bars.
            EXPECT_DOUBLE_EQ(pX->endValue(pX->categoriesLabels()[i]), i);
        }
        EXPECT_DOUBLE_EQ(m_chart.AxisMax(X), 5);
    }
}
