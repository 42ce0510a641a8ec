// The log statistics: the counts taken from the event log and the seven charts built from them,
// and the chart CSV file.
#include "common/charset/Charset.h"
#include "common/chart/CChartCtrl.h"
#include "manager/logs/CLogChartDlg.h"
#include "manager/logs/ChartFiles.h"
#include "manager/model/CVIRELDoc.h"
#include "tests/manager/logs/LogsTestEnv.h"

#include <QCategoryAxis>
#include <QChart>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QLineSeries>

namespace {

// One event in the argument order of AddEvent, so that tests can write a log as a table.
struct tagEv {
    int64_t t;
    int nLevel;
    int nType;
    const char* pszNode;
    const char* pszText;
};

// A series that does not exist gives an empty list, just like one without points. Where the
// difference matters, the tests check GetCount of the chart as well.
std::vector<std::pair<double, double>> Points(const CChartCtrl& chart, int nSeries) {
    std::vector<std::pair<double, double>> out;
    const CDataSeries* p = chart.GetDataSeries(nSeries);
    for (int i = 0; p && i < p->GetCount(); ++i)
        out.emplace_back(p->GetAt(i)->m_dX, p->GetAt(i)->m_dY);
    return out;
}

constexpr int64_t T0 = 1700000100; // 2023-11-14 22:15:00 UTC, a multiple of 300

} // namespace

class LogChart : public LogsTest {
protected:
    // Adds to the log without clearing it, so a test that fills it more than once must empty it
    // between.
    void Fill(const std::vector<tagEv>& events) {
        for (const tagEv& e : events)
            AddEvent(e.t, e.nLevel, e.nType, e.pszNode, e.pszText);
    }
};

TEST_F(LogChart, CountsByLevelTypeNodeBucketAndAvailability) {
    // What Collect should give for the events: counts indexed by level and by type, counts per
    // node as text, the five-minute buckets with their counts per level, and the availability
    // samples.
    struct Case {
        const char* name;
        std::vector<tagEv> events;
        std::array<int, 5> levels;
        std::array<int, 6> types;
        std::map<std::string, std::string> nodes;
        std::vector<std::pair<int64_t, std::array<int, 5>>> buckets;
        std::vector<std::pair<int64_t, double>> samples;
    };
    // In the third case T0 + 299 still falls in the bucket of T0, and T0 + 300 opens the next.
    // Level 9 and type 7 have no counter, yet the event still counts for its node and opens its
    // bucket. In the last case the type 2 event gives no sample, an empty value gives 0, and "a=1
    // ノード稼働率=88" gives 1, because the number is read after the first = of the text.
    const std::vector<Case> cases = {
        {"empty log", {}, {}, {}, {}, {}, {}},
        {"one event",
         {{T0 + 17, 3, 2, "sv", "x"}},
         {0, 0, 0, 1, 0},
         {0, 0, 1, 0, 0, 0},
         {{"sv", "1"}},
         {{T0, {0, 0, 0, 1, 0}}},
         {}},
        {"300 s apart, bucket start inclusive, bad level and type left out",
         {{T0, 0, 0, "a", ""}, {T0 + 299, 4, 5, "a", ""}, {T0 + 300, 9, 7, "", ""}},
         {1, 0, 0, 0, 1},
         {1, 0, 0, 0, 0, 1},
         {{"a", "2"}, {"", "1"}},
         {{T0, {1, 0, 0, 0, 1}}, {T0 + 300, {0, 0, 0, 0, 0}}},
         {}},
        {"availability from system events only",
         {{T0, 0, 0, "", "ノード稼働率=97.50%"},
          {T0 + 10, 0, 0, "", "ノード稼働率="},
          {T0 + 20, 0, 2, "n", "ノード稼働率=50%"},
          {T0 + 30, 0, 0, "", "a=1 ノード稼働率=88"}},
         {4, 0, 0, 0, 0},
         {3, 0, 1, 0, 0, 0},
         {{"", "3"}, {"n", "1"}},
         {{T0, {4, 0, 0, 0, 0}}},
         {{T0, 97.5}, {T0 + 10, 0}, {T0 + 30, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one document, so the events of the case before have to go first.
        Doc().m_eventList.clear();
        Fill(c.events);
        CLogStatistics s;
        s.Collect(Doc().m_eventList);
        EXPECT_EQ(s.m_levelCounts, c.levels);
        EXPECT_EQ(s.m_typeCounts, c.types);
        EXPECT_EQ(s.m_nodeCounts, c.nodes);
        // The sizes are asserted before the loops because these index both lists.
        ASSERT_EQ(s.m_buckets.size(), c.buckets.size());
        for (size_t i = 0; i < c.buckets.size(); ++i) {
            EXPECT_EQ(s.m_buckets[i].tStart, c.buckets[i].first);
            EXPECT_EQ(s.m_buckets[i].counts, c.buckets[i].second);
        }
        ASSERT_EQ(s.m_actLogs.size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i) {
            EXPECT_EQ(s.m_actLogs[i].tTime, c.samples[i].first);
            EXPECT_DOUBLE_EQ(s.m_actLogs[i].dValue, c.samples[i].second);
        }
    }
}

TEST_F(LogChart, ShareAndNodeChartsOfAnEmptyAndAFilledLog) {
    {
        // A dialog over the empty log, in a block of its own so that it is gone before the log is
        // filled. A second dialog then counts the new events.
        CLogChartDlg dlg;
        dlg.OnInitDialog();
        ASSERT_EQ(dlg.m_pChart->GetCount(), 1);
        EXPECT_EQ(dlg.m_strChartTitle, "状態別ログ統計");
        auto points = Points(*dlg.m_pChart, 0);
        ASSERT_EQ(points.size(), 5u);
        // The five levels stay on the chart with a count of 0, at X 2 to 6.
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(points[i], std::make_pair(double(i + 2), 0.0));
        dlg.m_pKind->setCurrentIndex(2);
        dlg.ShowSelectedChart();
        EXPECT_EQ(Points(*dlg.m_pChart, 0).size(), 0u);
        // The time charts are built from buckets. Without events there are none, so no series is
        // added, unlike the level chart with its five zeros.
        for (int kind : {3, 4, 5}) {
            dlg.m_pKind->setCurrentIndex(kind);
            dlg.ShowSelectedChart();
            EXPECT_EQ(dlg.m_pChart->GetCount(), 0) << kind;
        }
    }
    Fill({{T0, 4, 3, "web", ""},
          {T0 + 1, 4, 3, "web", ""},
          {T0 + 2, 1, 1, "db", ""},
          {T0 + 3, 0, 0, "", ""}});
    CLogChartDlg dlg;
    dlg.OnInitDialog();
    const CDataSeries* pLevels = dlg.m_pChart->GetDataSeries(0);
    ASSERT_EQ(pLevels->GetCount(), 5);
    // The caption joins the level name and its count. Two of the four events have level 4.
    EXPECT_EQ(pLevels->GetAt(4)->m_strCaption, "重度 (2回)");
    EXPECT_EQ(pLevels->GetAt(4)->m_crColor, 0x0000FFu);
    dlg.m_pKind->setCurrentIndex(1);
    dlg.ShowSelectedChart();
    const CDataSeries* pTypes = dlg.m_pChart->GetDataSeries(0);
    ASSERT_EQ(pTypes->GetCount(), 6);
    EXPECT_EQ(pTypes->GetAt(3)->m_strCaption, "TRAP (2回)");
    const unsigned colours[6] = {0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pTypes->GetAt(i)->m_crColor, colours[i]) << i;
    dlg.m_pKind->setCurrentIndex(2);
    dlg.ShowSelectedChart();
    const CDataSeries* pNodes = dlg.m_pChart->GetDataSeries(0);
    ASSERT_EQ(pNodes->GetCount(), 2) << "the event without a node is not charted";
    EXPECT_EQ(pNodes->GetAt(0)->m_strCaption, "db(1回)");
    // Nodes stand in name order, db before web, whichever was logged first.
    EXPECT_EQ(pNodes->GetAt(1)->m_strCaption, "web(2回)");
    EXPECT_EQ(pNodes->GetAt(1)->m_dX, 2);
}

TEST_F(LogChart, TimeStepsSumTheBucketsOfEachWindow) {
    // Level 2 events: two in the first hour, one 3 h later, one 40 days earlier.
    const int64_t h0 = 1700002800; // a whole hour
    // Level 2 falls into the buckets h0, h0 + 1800 and h0 + 10800, and into one 40 days back. The
    // level 4 event shares the bucket at h0 + 10800.
    Fill({{h0 - 40 * 86400, 2, 0, "n", ""},
          {h0 + 60, 2, 0, "n", ""},
          {h0 + 1900, 2, 0, "n", ""},
          {h0 + 3 * 3600 + 5, 2, 0, "n", ""},
          {h0 + 3 * 3600 + 6, 4, 0, "n", ""}});
    CLogChartDlg dlg;
    dlg.OnInitDialog();
    dlg.m_pKind->setCurrentIndex(4);
    dlg.ShowSelectedChart();
    ASSERT_EQ(dlg.m_pChart->GetCount(), 5);
    EXPECT_EQ(dlg.m_strChartTitle, "時間単位のログ数集計");
    // The bucket older than 30 days is left out; no bucket lies in the first hour after S,
    // so every series starts with 0 at S.
    const double S = double(h0 + 10800 - 2592000);
    // The events at h0 + 60 and h0 + 1900 add up to 2 for the first hour. The two hours after it
    // hold no bucket and get no point, so the next one is at h0 + 10800.
    EXPECT_EQ(Points(*dlg.m_pChart, 2), (std::vector<std::pair<double, double>>{
                                            {S, 0}, {double(h0), 2}, {double(h0 + 10800), 1}}));
    // Level 4 has nothing at h0 but still gets a point with 0 there, because a bucket counts the
    // five levels together and its hour is charted for each of them.
    EXPECT_EQ(Points(*dlg.m_pChart, 4), (std::vector<std::pair<double, double>>{
                                            {S, 0}, {double(h0), 0}, {double(h0 + 10800), 1}}));
    EXPECT_EQ(dlg.m_pChart->GetDataSeries(2)->GetAt(1)->m_strCaption, "正常2回(11/14)");
    // The axis begins one step of an hour before the first point.
    EXPECT_EQ(dlg.m_pChart->AxisMin(CChartCtrl::kAxisX), S - 3600);

    // Days: every bucket counts from the UTC+9 midnight on or before the first.
    dlg.m_pKind->setCurrentIndex(5);
    dlg.ShowSelectedChart();
    auto days = Points(*dlg.m_pChart, 2);
    ASSERT_EQ(days.size(), 2u);
    // Adding 32400 moves the time to UTC+9, the division cuts it to a whole day, and the
    // subtraction moves it back. The first event is at 08:00 in UTC+9, so its midnight lies 8
    // hours earlier.
    const int64_t firstMidnight = ((h0 - 40 * 86400 + 32400) / 86400) * 86400 - 32400;
    EXPECT_EQ(days[0], std::make_pair(double(firstMidnight), 1.0));
    // The three later level 2 events fall on one UTC+9 day, so they make a single point. The event
    // 40 days back has its own, as this chart does not cut off after 30 days.
    EXPECT_EQ(days[1].second, 3);
    EXPECT_EQ((int64_t(days[1].first) + 32400) % 86400, 0);

    // Five minutes: only the last 36 hours.
    dlg.m_pKind->setCurrentIndex(3);
    dlg.ShowSelectedChart();
    auto fives = Points(*dlg.m_pChart, 2);
    // 129600 seconds are the 36 hours before the newest bucket. The step is now as long as a
    // bucket, so the two events that shared an hour above stand apart, with 1 each.
    ASSERT_EQ(fives.size(), 4u);
    EXPECT_EQ(fives[0], std::make_pair(double(h0 + 10800 - 129600), 0.0));
    EXPECT_EQ(fives[1], std::make_pair(double(h0), 1.0));
    EXPECT_EQ(fives[2], std::make_pair(double(h0 + 1800), 1.0));
    EXPECT_EQ(fives[3], std::make_pair(double(h0 + 10800), 1.0));
}

TEST_F(LogChart, AvailabilityTrendAndCsvExport) {
    Fill({{T0, 0, 0, "", "ノード稼働率=90.00%"}, {T0 + 7200, 0, 0, "", "ノード稼働率=100.00%"}});
    CLogChartDlg dlg;
    dlg.OnInitDialog();
    dlg.m_pKind->setCurrentIndex(6);
    dlg.ShowSelectedChart();
    EXPECT_EQ(Points(*dlg.m_pChart, 0),
              (std::vector<std::pair<double, double>>{{double(T0), 90}, {double(T0 + 7200), 100}}));
    // The axis runs over the full 0 to 100 although the samples lie between 90 and 100.
    EXPECT_EQ(dlg.m_pChart->AxisMin(CChartCtrl::kAxisY), 0);
    EXPECT_EQ(dlg.m_pChart->AxisMax(CChartCtrl::kAxisY), 100);

    m_strSavePath = QString::fromStdString(m_folder->File("out.csv"));
    dlg.OnExportCsv();
    EXPECT_EQ(m_saveInitial.back(), "CHARTEXPORT.CSV");
    // The saving time in the head line comes from the test clock, 1700000000, and the values lose
    // their trailing zeros: 90.00% is written as "90". The second sample, two hours later, falls
    // on the next date.
    EXPECT_EQ(testsupport::ReadFileBytes(m_folder->File("out.csv")),
              charset::Utf8ToCp932("\"ノード稼働率グラフ\",\"2023/11/14 22:13:20に保存\"\r\n"
                                   "\"日時\",\"稼働率\"\r\n"
                                   "\"2023/11/14 22:15:00\",\"90\"\r\n"
                                   "\"2023/11/15 00:15:00\",\"100\"\r\n"));

    // A cell holding a quote keeps the line's cells; shorter series give empty cells.
    EXPECT_EQ(ChartCsvBytes("a\"b", T0, {{{"項目", "値"}, {"x", "1"}}, {{"項目", "値"}}}),
              charset::Utf8ToCp932("\"a\"\"b\",\"2023/11/14 22:15:00に保存\"\r\n"
                                   "\"項目\",\"値\",\"項目\",\"値\"\r\n"
                                   "\"x\",\"1\",\"\",\"\"\r\n"));

    // A file that cannot be created is reported.
    m_strSavePath = QString::fromStdString(m_folder->File("missing/dir/out.csv"));
    dlg.OnExportCsv();
    // Exactly one message in total, so the successful export before it showed none.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "ファイルを作成できません。");
}

TEST_F(LogChart, ChartImageIsSavedAsABitmapAndCopied) {
    AddEvent(T0, 2, 2, "n", "");
    CLogChartDlg dlg;
    dlg.OnInitDialog();
    dlg.resize(640, 480);
    m_strSavePath = QString::fromStdString(m_folder->File("chart.bmp"));
    SaveChartImage(*dlg.m_pChart);
    EXPECT_EQ(m_saveInitial.back(), "無題");
    // A bitmap file starts with the letters BM, so this checks the format written and not just the
    // file name.
    EXPECT_EQ(testsupport::ReadFileBytes(m_folder->File("chart.bmp")).substr(0, 2), "BM");
    m_strSavePath.clear();
    SaveChartImage(*dlg.m_pChart); // cancelled: nothing happens

    CopyChartImage(*dlg.m_pChart);
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), dlg.m_pChart->size());
}

TEST_F(LogChart, ALogOfOneDayShowsOnePointPerLevelOnItsDates) {
    const int64_t h0 = 1700002800; // a whole hour
    // Both events lie in the same five minutes and so on the same day, which leaves one point in
    // the day chart.
    Fill({{h0 + 60, 2, 0, "n", ""}, {h0 + 120, 4, 0, "n", ""}});
    CLogChartDlg dlg;
    dlg.OnInitDialog();
    dlg.m_pKind->setCurrentIndex(5);
    dlg.ShowSelectedChart();
    ASSERT_EQ(dlg.m_pChart->GetCount(), 5);
    const QList<QAbstractSeries*> series = dlg.m_pChart->Chart()->series();
    ASSERT_EQ(series.size(), 5);
    for (QAbstractSeries* p : series) {
        auto* line = qobject_cast<QLineSeries*>(p);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->count(), 1);
        // A line through a single point has no length and would not be seen, so the point itself
        // has to be drawn.
        EXPECT_TRUE(line->pointsVisible()) << line->name().toStdString();
    }
    EXPECT_EQ(Points(*dlg.m_pChart, 2).at(0).second, 1);
    // A range shorter than the two-day step: dates on even steps from the start, each the date
    // of its place.
    auto* pX = qobject_cast<QCategoryAxis*>(dlg.m_pChart->Chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(pX, nullptr);
    // The step below is taken from the first two labels, so there must be at least two.
    ASSERT_GE(pX->count(), 2);
    const QStringList labels = pX->categoriesLabels();
    const double x0 = dlg.m_pChart->AxisMin(CChartCtrl::kAxisX);
    const double step = pX->endValue(labels[1]) - pX->endValue(labels[0]);
    for (int i = 0; i < pX->count(); ++i) {
        const double at = pX->endValue(labels[i]);
        // With the step measured from the first pair, this checks that the later labels keep the
        // same distance and that the first one lies on the start of the axis.
        EXPECT_DOUBLE_EQ(at, x0 + step * i);
        // QCategoryAxis needs labels that differ from each other, so the comparison uses the text
        // as shown and not the stored label. The dates are formatted in local time, which the
        // suite sets to UTC.
        EXPECT_EQ(CChartCtrl::ShownLabel(labels[i]),
                  QDateTime::fromSecsSinceEpoch(qint64(at)).toString("MM/dd"));
    }
}
