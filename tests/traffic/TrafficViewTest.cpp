// The traffic graph viewer's window offscreen: the polling cycle against a real snmpd, the
// samples on the chart, the events, the data export, the chart image and the settings.
#include "common/charset/Charset.h"
#include "common/snmp/SnmpLibrary.h"
#include "platform/AtomicFile.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestProgramFolder.h"
#include "traffic/CPollSetupDlg.h"
#include "traffic/CTrafEventView.h"
#include "traffic/CTrafficApp.h"
#include "traffic/CTrafficView.h"
#include "traffic/MainFrame.h"
#include "traffic/TrafficMessageBox.h"
#include "traffic/res/TrafficResource.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QImage>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <unistd.h>

using testsupport::RunEventsUntil;

namespace {

// Builds the uptime line that starts a fake agent answer. The text lives in one static string, so
// a second call overwrites what the first returned; the tests copy the result into a std::string
// at once. Only the number in parentheses varies, the readable time behind it stays the same.
const char* kUpTime(unsigned ticks) {
    static std::string s;
    s = "sysUpTimeInstance=Timeticks: (" + std::to_string(ticks) + ") 0:00:01.00\n";
    return s.c_str();
}

// One QApplication, one SNMP library session and one snmpd serve the whole suite, while the
// viewer, its files and the recorded message boxes are new for each test. A test either polls the
// real agent or hands made-up answers straight to AddSamples().
class TrafficWindow : public ::testing::Test {
protected:
    // The order matters. The configuration folder is redirected before the application exists, so
    // settings and recent files land in a temporary folder and not in the user's own. The time
    // zone is fixed to UTC because the export test compares clock times as text.
    static void SetUpTestSuite() {
        s_config = std::make_unique<testsupport::TempDir>();
        setenv("XDG_CONFIG_HOME", s_config->Path().c_str(), 1);
        setenv("TZ", "UTC", 1);
        tzset();
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // are static and not locals of this function.
        static int argc = 1;
        static char name[] = "traffic_gui_test";
        static char* argv[] = {name, nullptr};
        s_app = std::make_unique<QApplication>(argc, argv);
        InitSnmpLibrary(kSnmpAppTraffic, testsupport::OwnProgramDir());
        s_agent = std::make_unique<testsupport::SnmpdFixture>();
    }
    // Releases in reverse order of creation. The QApplication has to go here and not at static
    // destruction, and the temporary configuration folder goes last because the others may still
    // use it.
    static void TearDownTestSuite() {
        s_agent.reset();
        ShutdownSnmpLibrary(kSnmpAppTraffic);
        s_app.reset();
        s_config.reset();
    }
    // A fatal failure here makes googletest skip the test body, so no test runs against an agent
    // that did not start. Each message box is recorded in m_boxes and answered with OK, so no
    // modal dialog waits for a user.
    void SetUp() override {
        ASSERT_TRUE(s_agent->Ok()) << s_agent->Error();
        SetTrafficMessageBoxAnswer([this](const QString& text, unsigned, const QString&) {
            m_boxes.push_back(text.toStdString());
            return IDOK;
        });
    }
    void TearDown() override {
        // The viewer goes first, so a box it might raise while closing still reaches the handler.
        // The handler captures this fixture and must be removed before the fixture is destroyed.
        m_app.reset();
        SetTrafficMessageBoxAnswer({});
    }

    // Starts the viewer on a graph definition file of these lines with these switches.
    void Start(const std::string& lines, std::vector<std::string> args) {
        // The name t.trf is relied on by tests that open the file a second time or check the
        // window title. A failed ASSERT in this helper ends only the helper, not the test that
        // called it.
        const std::string path = m_dir.File("t.trf");
        ASSERT_TRUE(testsupport::WriteFileBytes(path, charset::Utf8ToCp932(lines)));
        args.push_back(path);
        m_app = std::make_unique<CTrafficApp>();
        ASSERT_TRUE(m_app->InitInstance(args, false));
        // The clock is replaced only after InitInstance(), which therefore runs on the view's own
        // clock. While m_tNow is 0 the real time is used; a test that needs fixed times sets
        // m_tNow and advances it by hand.
        View().m_fnNow = [this] { return m_tNow ? m_tNow : std::time(nullptr); };
    }
    // The default interval of 0 keeps the tests that wait for several polls short.
    void StartOnAgent(const std::string& lines, const std::string& pollInt = "0") {
        Start(lines, {"/IP=" + s_agent->Host(), "/ComOrUser=public", "/SnmpMode=2", "/Timeout=2",
                      "/Retry=1", "/PollInt=" + pollInt, "/Node=router1"});
    }
    CTrafficView& View() { return *m_app->m_pMainWnd->m_pView; }
    CChartCtrl& Chart() { return *View().m_pChart; }
    viewer::CViewerEventList& Events() { return m_app->m_pMainWnd->m_pEventView->m_list; }
    // Returns -1 for a series that does not exist, so an expected count of 0 proves that the
    // series is there and empty.
    int Points(int series) {
        const CDataSeries* s = Chart().GetDataSeries(series);
        return s ? s->GetCount() : -1;
    }
    // Counts over all rows, whatever their position. Elsewhere the tests read row 0 for the latest
    // event, since the list has the newest entry on top.
    int CountEvents(const std::string& kind) {
        int n = 0;
        for (int i = 0; i < Events().Count(); ++i)
            n += Events().At(i).m_strKind == kind;
        return n;
    }

    static std::unique_ptr<testsupport::TempDir> s_config;
    static std::unique_ptr<QApplication> s_app;
    static std::unique_ptr<testsupport::SnmpdFixture> s_agent;
    testsupport::TempDir m_dir;
    std::unique_ptr<CTrafficApp> m_app;
    std::vector<std::string> m_boxes;
    std::int64_t m_tNow = 0;
};

std::unique_ptr<testsupport::TempDir> TrafficWindow::s_config;
std::unique_ptr<QApplication> TrafficWindow::s_app;
std::unique_ptr<testsupport::SnmpdFixture> TrafficWindow::s_agent;

} // namespace

TEST_F(TrafficWindow, PollCycleFetchesTheObjectsWithTheUptimeAndAddsRatePoints) {
    StartOnAgent("TITLE $NODE-$IP\r\nMODE PS\r\nifInOctets,in\r\nifOutOctets,out\r\n"
                 "ipInReceives.0,ip\r\n",
                 "0");
    // The index "1" comes from the command line: lo is interface 1.
    m_app->m_settings.m_strIndex = "1";
    // Start() has already loaded this file without an index. The index is added to the names while
    // a file is opened, so it takes a second opening to see it. Only names without an instance get
    // it: ifInOctets becomes ifInOctets.1 and ipInReceives.0 stays. The uptime is put in front
    // although the file does not list it.
    ASSERT_TRUE(m_app->OpenDocumentFile(m_dir.File("t.trf")));
    EXPECT_EQ(m_app->m_doc.JoinedNames(), "sysUpTime.0 ifInOctets.1 ifOutOctets.1 ipInReceives.0");

    std::vector<int> pointsAfterPoll;
    // The count is taken inside the signal, at the moment each poll ends. Reading the chart after
    // the loop would show only the final state and not the growth from poll to poll.
    QObject::connect(&View(), &CTrafficView::Polled, [&] { pointsAfterPoll.push_back(Points(0)); });
    ASSERT_TRUE(RunEventsUntil([&] { return pointsAfterPoll.size() >= 3; }, 20000));
    // The first answer only sets the base for the rates; each later one adds a point per series.
    EXPECT_EQ(pointsAfterPoll[0], 0);
    EXPECT_EQ(pointsAfterPoll[1], 1);
    EXPECT_EQ(pointsAfterPoll[2], 2);
    // One answer feeds all series together, so their counts stay equal.
    EXPECT_EQ(Points(1), Points(0));
    EXPECT_EQ(Points(2), Points(0));
    EXPECT_GE(CountEvents("収集成功"), 3);
    EXPECT_EQ(CountEvents("収集失敗"), 0);
    const std::string text = Events().At(0).m_strText;
    EXPECT_NE(text.find("sysUpTime"), std::string::npos) << text;
    EXPECT_NE(text.find("ifInOctets.1=Counter32: "), std::string::npos) << text;
    EXPECT_NE(text.find("ipInReceives.0="), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos); // shown as one line
    // A nonzero previous uptime means that a base for the next rate is stored.
    EXPECT_NE(m_app->m_doc.m_dwPrevUpTime, 0u);
    for (int i = 0; i < Points(0); ++i)
        EXPECT_GE(Chart().GetDataSeries(0)->GetAt(i)->m_dY, 0);
    // The title took the node and the address in place.
    EXPECT_EQ(m_app->m_doc.m_strTitle, "router1-" + s_agent->Host());
}

TEST_F(TrafficWindow, TheIntervalRunsFromTheEndOfThePreviousRequest) {
    // ABS plots the value itself, so no earlier sample is needed and each of the three polls can
    // give a point.
    StartOnAgent("MODE ABS\r\nsysServices.0\r\n", "1");
    std::vector<std::chrono::steady_clock::time_point> polls;
    QObject::connect(&View(), &CTrafficView::Polled,
                     [&] { polls.push_back(std::chrono::steady_clock::now()); });
    ASSERT_TRUE(RunEventsUntil([&] { return polls.size() >= 3; }, 20000));
    // Starts at 1 because each gap needs a predecessor. With an interval of 1 s the gap should be
    // about 1000 ms or more; 900 leaves 100 ms for timer inaccuracy.
    for (size_t i = 1; i < polls.size(); ++i)
        EXPECT_GE(
            std::chrono::duration_cast<std::chrono::milliseconds>(polls[i] - polls[i - 1]).count(),
            900);
    EXPECT_EQ(Points(0), 3); // ABS plots from the first sample
}

TEST_F(TrafficWindow, NoAnswerIsAFailureEvent) {
    // Nothing is expected to listen on a port that was just found free. With a timeout of 1 s and
    // no retry the failure arrives well within the 10 s allowed below.
    Start("MODE ABS\r\nsysServices.0\r\n",
          {"/IP=127.0.0.1:" + std::to_string(testsupport::FreeUdpPort()), "/SnmpMode=2",
           "/Timeout=1", "/Retry=0", "/PollInt=0"});
    ASSERT_TRUE(RunEventsUntil([&] { return CountEvents("収集失敗") >= 1; }, 10000));
    EXPECT_EQ(Events().At(0).m_strText, "応答なし");
    EXPECT_EQ(Events().At(0).m_nLevel, 2);
    // The series exists but stays empty: a failed poll leaves no zero point behind.
    EXPECT_EQ(Points(0), 0);
}

TEST_F(TrafficWindow, AnUnknownObjectIsAnAgentAnswerWithoutValue) {
    StartOnAgent("MODE ABS\r\nnoSuchObjectHere.0\r\n");
    // An unknown name never leaves; the request ends as a local error.
    ASSERT_TRUE(RunEventsUntil([&] { return CountEvents("収集失敗") >= 1; }, 10000));
    // The wording of the error is left open here; only the kind, the level and the missing point
    // are fixed.
    EXPECT_EQ(Events().At(0).m_nLevel, 2);
    EXPECT_EQ(Points(0), 0);
}

TEST_F(TrafficWindow, WithoutAnAddressNothingIsSent) {
    // No switch is given at all, so the settings checked at the end are the built-in defaults.
    Start("MODE ABS\r\nsysServices.0\r\n", {});
    for (int i = 0; i < 5; ++i)
        View().OnTimer();
    // OnTimer() is called by hand, so the result does not depend on timing. A request that had
    // been started would have moved the state away from idle.
    EXPECT_EQ(View().m_snmp.m_nState, CSnmpApi::kStateIdle);
    EXPECT_EQ(Events().Count(), 0);
    EXPECT_EQ(m_app->m_settings.m_strComOrUser, "public");
    EXPECT_EQ(m_app->m_settings.m_nSnmpMode, 1);
    EXPECT_EQ(m_app->m_settings.m_nRetry, 1);
    EXPECT_EQ(m_app->m_settings.m_nPollInt, 60);
    EXPECT_EQ(m_app->m_settings.m_nTimeout, 1);
}

// No address is given, so no poll interferes and the samples come only from this test. The steps
// build on each other: each relies on the base and the points left by the one before.
TEST_F(TrafficWindow, SamplesInRateModeWithResetsAndMissingValues) {
    Start("MODE PS\r\nYMUL 8\r\nifInOctets.1\r\nifOutOctets.1\r\n", {});
    // Puts the uptime first and then one line per object, in the form of a real answer.
    auto result = [](unsigned ticks, unsigned in, unsigned out) {
        return std::string(kUpTime(ticks)) + "ifInOctets.1=Counter32: " + std::to_string(in) +
               "\nifOutOctets.1=Counter32: " + std::to_string(out) + "\n";
    };
    // This time lies 30 s into a minute. The axis start expected further down is therefore
    // 1699999980, rounded down, and differs from the time of the first point, 1700000020.
    m_tNow = 1700000010;
    View().AddSamples(true, result(1000, 100, 100));
    EXPECT_EQ(Points(0), 0); // the base only
    EXPECT_EQ(CountEvents("収集成功"), 1);
    m_tNow += 10;
    View().AddSamples(true, result(2000, 1100, 600));
    ASSERT_EQ(Points(0), 1);
    EXPECT_DOUBLE_EQ(Chart().GetDataSeries(0)->GetAt(0)->m_dY, 100 * 8); // 1000 in 10 s, x8
    // From 100 to 600 in 10 s is 50 a second; YMUL 8 makes it 400.
    EXPECT_DOUBLE_EQ(Chart().GetDataSeries(1)->GetAt(0)->m_dY, 50 * 8);
    // The caption holds the multiplied value with six decimals, the same form that the data export
    // writes.
    EXPECT_EQ(Chart().GetDataSeries(0)->GetAt(0)->m_strCaption, "800.000000");
    // The X axis starts at the minute of the oldest point.
    EXPECT_DOUBLE_EQ(Chart().AxisMin(CChartCtrl::kAxisX), 1700000010 / 60 * 60);

    // The agent restarted: zero for the sample and an event of level 1.
    m_tNow += 10;
    // Both the uptime, from 2000 to 50, and the counters fall. A plain difference would be
    // negative, so the sample is plotted as zero and stays on the time axis.
    View().AddSamples(true, result(50, 5, 5));
    ASSERT_EQ(Points(0), 2);
    EXPECT_DOUBLE_EQ(Chart().GetDataSeries(0)->GetAt(1)->m_dY, 0);
    EXPECT_EQ(Events().At(0).m_strKind, "対象がリセットされた可能性があります。");
    EXPECT_EQ(Events().At(0).m_nLevel, 1);

    // A result lacking a charted object: event, and the next sample only sets the base again.
    m_tNow += 10;
    // ifOutOctets.1 is missing. The sample counts as a whole: the value for ifInOctets.1 is
    // present and yet gives no point, which keeps the series equally long.
    View().AddSamples(true, std::string(kUpTime(1050)) + "ifInOctets.1=Counter32: 505\n");
    EXPECT_EQ(Events().At(0).m_strKind, "収集失敗");
    // Searching backwards from position 0 can match only at the start of the text, so this tests
    // for a prefix and leaves the rest of the message open.
    EXPECT_EQ(Events().At(0).m_strText.rfind("ＭＩＢ ＧＥＴエラー:", 0), 0u);
    // Zero stands for "no base stored"; it is why the next complete sample adds no point.
    EXPECT_EQ(m_app->m_doc.m_dwPrevUpTime, 0u);
    EXPECT_EQ(Points(0), 2); // no point in any series for it
    EXPECT_EQ(Points(1), 2);
    m_tNow += 10;
    View().AddSamples(true, result(2050, 1505, 1005));
    EXPECT_EQ(Points(0), 2);
    m_tNow += 10;
    // The first complete sample after the gap has set the base, and this one has a predecessor
    // again.
    View().AddSamples(true, result(3050, 2505, 2005));
    EXPECT_EQ(Points(0), 3);

    // Without a usable uptime the sample is dropped; the next one plots normally.
    m_tNow += 10;
    // This answer has both objects but no uptime line, so no rate can be formed.
    View().AddSamples(true, "ifInOctets.1=Counter32: 1\nifOutOctets.1=Counter32: 1\n");
    EXPECT_EQ(Events().At(0).m_strText.rfind("sysUpTime.0アクセスエラー:", 0), 0u);
    m_tNow += 10;
    // In contrast to the missing object above, the base survives a dropped sample: the count rises
    // from 3 to 4 at once, with no extra sample to set a new base.
    View().AddSamples(true, result(4050, 3505, 3005));
    EXPECT_EQ(Points(0), 4);

    // A failed request passes its error text in place of an answer; it ends up as an event of
    // level 2.
    View().AddSamples(false, "応答なし");
    EXPECT_EQ(Events().At(0).m_strKind, "収集失敗");
    EXPECT_EQ(Events().At(0).m_nLevel, 2);
}

TEST_F(TrafficWindow, XLabelsShowTheDayAfterThirtySixHours) {
    Start("MODE ABS\r\nsysServices.0\r\n", {});
    // Being a multiple of 60, this time is left unchanged when the axis start is rounded down to
    // the minute, so the distances below are exact.
    m_tNow = 1699999980; // on a whole minute
    View().AddSamples(true, std::string(kUpTime(100)) + "sysServices.0=INTEGER: 72\n");
    // 129600 s are exactly 36 hours. The short format must still be in use here, so the limit
    // itself does not count as passed.
    m_tNow += 129600;
    View().AddSamples(true, std::string(kUpTime(200)) + "sysServices.0=INTEGER: 72\n");
    // value(0) gives a null pointer when there is no horizontal axis, which the next check turns
    // into a clean failure.
    auto* axis = Chart().Chart()->axes(Qt::Horizontal).value(0);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->property("format").toString(), "HH':'mm':'ss"); // 129600 s after the start
    // Passes the limit by more than a full minute, so rounding to minutes cannot hide the step.
    m_tNow += 61;
    View().AddSamples(true, std::string(kUpTime(300)) + "sysServices.0=INTEGER: 72\n");
    // The axis is looked up again, so the check also holds if the chart has replaced the axis
    // object in the meantime.
    axis = Chart().Chart()->axes(Qt::Horizontal).value(0);
    EXPECT_EQ(axis->property("format").toString(), "MM'/'dd' 'HH':'mm");
}

TEST_F(TrafficWindow, DataExportBytes) {
    // The quotes in the title are there to test the escaping in the export. The labels "in" and
    // "out" must not show up in it, because the header row uses the object names.
    Start("TITLE 回線\"A\"\r\nMODE ABS\r\nifInOctets.1,in\r\nifOutOctets.1,out\r\n",
          {"/IP=192.0.2.1"});
    m_tNow = 1700000000; // 2023/11/14 22:13:20 UTC
    for (int i = 0; i < 2; ++i) {
        // The first series gets 10 and 11, the second 7 twice, one minute apart.
        View().AddSamples(true, std::string(kUpTime(100 + i)) + "ifInOctets.1=Counter32: " +
                                    std::to_string(10 + i) + "\nifOutOctets.1=Gauge32: 7\n");
        m_tNow += 60;
    }
    // A third point in the second series only: the rows stop at the shorter series.
    CDataPoint extra;
    extra.m_dX = 1700000500;
    extra.m_dY = 1.5;
    // The second series now has three points and the first still two. The export must end after
    // two rows and not write a row with a gap.
    Chart().AddDataPoint(extra, 1);
    // A quote inside a field is doubled, lines end in CR LF, and an empty line separates the title
    // from the table.
    const std::string expected = "\"回線\"\"A\"\"(192.0.2.1)\"\r\n"
                                 "\r\n"
                                 "\"収集日時\",\"ifInOctets.1\",\"ifOutOctets.1\"\r\n"
                                 "\"23/11/14 22:13:20\",\"10.000000\",\"7.000000\"\r\n"
                                 "\"23/11/14 22:14:20\",\"11.000000\",\"7.000000\"\r\n";
    EXPECT_EQ(View().BuildCsv(), charset::Utf8ToCp932(expected));
    const std::string path = m_dir.File("out.csv");
    ASSERT_TRUE(View().SaveData(path));
    // The file must hold exactly the bytes of BuildCsv(), with no byte order mark and no converted
    // line ends.
    EXPECT_EQ(testsupport::ReadFileBytes(path), charset::Utf8ToCp932(expected));
    // The node name wins over the address.
    m_app->m_settings.m_strNode = "ルータ";
    EXPECT_EQ(View().BuildCsv().rfind(charset::Utf8ToCp932("\"回線\"\"A\"\"(ルータ)\"\r\n"), 0),
              0u);
}

TEST_F(TrafficWindow, TheWindowShowsTheChartAndExportsItsImage) {
    Start("TITLE $NODE\r\nYLABEL bps\r\nMODE ABS\r\nifInOctets.1,受信\r\nifOutOctets.1,送信\r\n",
          {"/Node=core-sw"});
    m_app->m_pMainWnd->resize(900, 640);
    ASSERT_TRUE(RunEventsUntil([&] { return m_app->m_pMainWnd->isVisible(); }, 2000));
    // Lets pending layout and resize events run before sizes are compared.
    s_app->processEvents();
    // Found by object name to prove that the chart on the window is the same object that the view
    // uses.
    CChartCtrl* chart = m_app->m_pMainWnd->findChild<CChartCtrl*>("chart1");
    ASSERT_EQ(chart, &Chart());
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->size(), View().size()); // fills the view
    // Three quarters of the height above the event list.
    EXPECT_GT(View().height(), 2 * m_app->m_pMainWnd->m_pEventView->height());
    EXPECT_EQ(chart->Chart()->title(), "core-sw");
    const auto series = chart->Chart()->series();
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(series[0]->name(), "受信");
    EXPECT_EQ(series[1]->name(), "送信");
    // The file gives no colours, so these are the defaults, handed out in the order of the series:
    // red, then yellow.
    EXPECT_EQ(static_cast<QLineSeries*>(series[0])->color(), QColor(255, 0, 0));
    EXPECT_EQ(static_cast<QLineSeries*>(series[1])->color(), QColor(255, 255, 0));
    EXPECT_TRUE(chart->Chart()->legend()->isVisible());

    m_tNow = 1700000000;
    for (int i = 0; i < 5; ++i) {
        // The first series climbs from 0 to 400, so its line crosses the picture; the second stays
        // flat at 50.
        View().AddSamples(true, std::string(kUpTime(100 + i)) + "ifInOctets.1=Counter32: " +
                                    std::to_string(i * 100) + "\nifOutOctets.1=Counter32: 50\n");
        m_tNow += 60;
    }
    const std::string path = m_dir.File("chart.bmp");
    ASSERT_TRUE(chart->ExportBMPToFile(path));
    QImage image(QString::fromStdString(path), "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), chart->size());
    // The red series is drawn on the black face.
    bool bRed = false;
    // Both loops also test bRed and stop at the first hit.
    for (int y = 0; y < image.height() && !bRed; ++y)
        for (int x = 0; x < image.width() && !bRed; ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave room for blended edge pixels. The yellow line cannot match because
            // its green part is high.
            bRed = c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_TRUE(bRed);
    // A point close to the left edge at half height must show the plain black background.
    EXPECT_EQ(image.pixelColor(2, image.height() / 2), QColor(0, 0, 0));
}

TEST_F(TrafficWindow, AnotherFileKeepsTheEventRowsAndSetsTheChartUpAgain) {
    Start("MODE ABS\r\nifInOctets.1\r\n", {});
    m_tNow = 1700000000;
    View().AddSamples(true, std::string(kUpTime(100)) + "ifInOctets.1=Counter32: 1\n");
    ASSERT_EQ(Events().Count(), 1);
    const std::string other = m_dir.File("u.trf");
    // The names are plain ASCII, which has the same bytes in code page 932, so no conversion is
    // needed. The three lines differ in number from the single series before, which makes the new
    // setup visible.
    testsupport::WriteFileBytes(other, "ifInOctets.2\r\nifOutOctets.2\r\nifInErrors.2\r\n");
    ASSERT_TRUE(m_app->OpenDocumentFile(other));
    // Opening a file empties the chart but not the event list: the row of the first file is still
    // there.
    EXPECT_EQ(Events().Count(), 1);
    EXPECT_EQ(Chart().GetCount(), 3);
    EXPECT_EQ(Points(0), 0);
    EXPECT_EQ(m_app->m_pMainWnd->windowTitle(), "u.trf - traffic");
}

TEST_F(TrafficWindow, AFileThatCannotBeReadLeavesTheChartAndItsPoints) {
    // A recent entry whose file has gone since.
    const std::string gone = m_dir.File("gone.trf");
    // The file has to exist at first, because it gets into the recent list by being opened
    // successfully.
    ASSERT_TRUE(testsupport::WriteFileBytes(gone, "ifInOctets.9\r\n"));
    Start("MODE ABS\r\nifInOctets.1\r\nifOutOctets.1\r\n", {});
    ASSERT_TRUE(m_app->OpenDocumentFile(gone));
    // Opening t.trf again puts it on top and moves gone.trf to position 1, the place that the menu
    // command below uses.
    ASSERT_TRUE(m_app->OpenDocumentFile(m_dir.File("t.trf")));
    ASSERT_EQ(::unlink(gone.c_str()), 0);
    ASSERT_EQ(m_app->m_recentFiles.Files().at(1), gone);
    // A folder with a matching name exists on disk but cannot be read as a file, a different
    // failure from a missing name.
    ASSERT_TRUE(platform::MakeFolder(m_dir.File("folder.trf")));

    m_tNow = 1700000000;
    View().AddSamples(true, std::string(kUpTime(100)) +
                                "ifInOctets.1=Counter32: 7\nifOutOctets.1=Counter32: 8\n");
    ASSERT_EQ(Points(0), 1);
    // The state before the failures is kept for comparison. The export covers the title, the names
    // and all points in a single string.
    const std::string csv = View().BuildCsv();
    const bool bPolling = View().m_timer.isActive();

    // The menu commands are numbered like the list, so first + 1 belongs to position 1.
    QAction* recent = m_app->m_pMainWnd->Action(trafficres::ID_FILE_MRU_FIRST + 1);
    ASSERT_NE(recent, nullptr);
    // Three ways to fail share the same checks. Triggering a menu action returns nothing, so that
    // case yields a fixed false; its failure shows in the message box and the unchanged window.
    const struct {
        const char* name;
        std::function<bool()> open;
    } cases[] = {
        {"missing.trf", [&] { return m_app->OpenDocumentFile(m_dir.File("missing.trf")); }},
        {"folder.trf", [&] { return m_app->OpenDocumentFile(m_dir.File("folder.trf")); }},
        {"gone.trf", [&] { return recent->trigger(), false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        EXPECT_FALSE(c.open());
        // Exactly one box per failure, and it has to name the file concerned. The list is cleared
        // for each case, so boxes do not add up.
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_NE(m_boxes[0].find(c.name), std::string::npos) << m_boxes[0];
        EXPECT_EQ(m_app->m_pMainWnd->windowTitle(), "t.trf - traffic");
        EXPECT_EQ(m_app->m_doc.JoinedNames(), "sysUpTime.0 ifInOctets.1 ifOutOctets.1");
        EXPECT_EQ(Chart().GetCount(), 2);
        EXPECT_EQ(Points(0), 1);
        EXPECT_EQ(Points(1), 1);
        EXPECT_EQ(View().BuildCsv(), csv);
        EXPECT_EQ(View().m_timer.isActive(), bPolling);
    }
    // The dead entry leaves the list and the menu; the others stay.
    const auto& files = m_app->m_recentFiles.Files();
    // Only the entry that failed from the menu is removed. It had been opened before, unlike the
    // other two names.
    EXPECT_EQ(std::find(files.begin(), files.end(), gone), files.end());
    EXPECT_EQ(files.at(0), m_dir.File("t.trf"));
    // Looked up anew because the menu may have been rebuilt. No action at all is fine too, if the
    // list has become shorter.
    QAction* second = m_app->m_pMainWnd->Action(trafficres::ID_FILE_MRU_FIRST + 1);
    EXPECT_TRUE(second == nullptr || !second->text().contains("gone.trf"));

    // Then a readable file still opens as before.
    ASSERT_TRUE(m_app->OpenDocumentFile(m_dir.File("t.trf")));
    // Even the same file starts with an empty chart when it is opened again.
    EXPECT_EQ(Points(0), 0);
}

TEST_F(TrafficWindow, PollSetupStoresSettingsAndAdjustsTheChart) {
    StartOnAgent("MODE ABS\r\nsysServices.0\r\n");
    tagPollSetupValues v;
    v.m_strAddress = s_agent->Host();
    v.m_strPollInt = "abc"; // not a number: 0
    v.m_strRetry = "2";
    v.m_strTimeout = "3";
    // The index counts from 0 and the stored mode from 1, so index 1 becomes mode 2.
    v.m_nSnmpModeIndex = 1;
    v.m_strComOrUser = "public";
    v.m_bPause = true;
    v.m_bAutoScale = false;
    v.m_dYMin = 10;
    v.m_dYMax = 110;
    v.m_nXMax = 100;
    // The values go in directly, without the dialog; the next test covers the dialog itself.
    View().ApplyPollSetup(v);
    EXPECT_EQ(m_app->m_settings.m_nPollInt, 0);
    EXPECT_EQ(m_app->m_settings.m_nRetry, 2);
    EXPECT_EQ(m_app->m_settings.m_nTimeout, 3);
    EXPECT_EQ(m_app->m_settings.m_nSnmpMode, 2);
    EXPECT_FALSE(m_app->m_settings.m_bPolling);
    // A fixed scale has neither of the two bits in this mask set. The automatic scale without zero
    // base, further down, has only 0x100.
    EXPECT_EQ(Chart().GetAxisStyleY() & 0x300u, 0u);
    EXPECT_DOUBLE_EQ(Chart().AxisMin(CChartCtrl::kAxisY), 10);
    EXPECT_DOUBLE_EQ(Chart().AxisMax(CChartCtrl::kAxisY), 110);
    // The number of X points limits how many points a series holds.
    EXPECT_EQ(Chart().GetDataSeries(0)->GetMaxNumDataPoints(), 100);

    // Paused: nothing is sent.
    for (int i = 0; i < 5; ++i)
        View().OnTimer();
    EXPECT_EQ(View().m_snmp.m_nState, CSnmpApi::kStateIdle);

    // Automatic scale without the zero base; polling on again.
    v.m_bPause = false;
    v.m_bAutoScale = true;
    v.m_bZeroBase = false;
    // The interval text is still "abc" and thus 0, so the first poll after the pause comes
    // quickly.
    View().ApplyPollSetup(v);
    EXPECT_EQ(Chart().GetAxisStyleY() & 0x300u, 0x100u);
    ASSERT_TRUE(RunEventsUntil([&] { return CountEvents("収集成功") >= 1; }, 10000));
}

TEST_F(TrafficWindow, PollSetupDialogEnablesScaleEditsAndRefusesXPointsOutOfRange) {
    // The dialog is never shown. UpdateData(false) and EnableScaleEdits() are the two steps that
    // DoModal() takes before it runs.
    CPollSetupDlg dlg;
    dlg.m_bAutoScale = false;
    dlg.m_nXMax = 1440;
    dlg.m_strPollInt = "60";
    dlg.UpdateData(false);
    dlg.EnableScaleEdits();
    EXPECT_TRUE(dlg.m_pYMin->isEnabled());
    EXPECT_TRUE(dlg.m_pYMax->isEnabled());
    EXPECT_FALSE(dlg.m_pZeroBase->isEnabled());
    // click() is needed because the dialog listens to clicked, which a change by setChecked() does
    // not emit.
    dlg.m_pAutoScale->click();
    EXPECT_FALSE(dlg.m_pYMin->isEnabled());
    EXPECT_TRUE(dlg.m_pZeroBase->isEnabled());

    // One below the lower limit, one above the upper limit and a text that is no number. The
    // member must keep 1440 each time.
    for (const char* bad : {"99", "3001", "x"}) {
        SCOPED_TRACE(bad);
        dlg.m_pXMax->setText(bad);
        EXPECT_FALSE(dlg.UpdateData(true));
        EXPECT_EQ(dlg.m_nXMax, 1440u);
    }
    EXPECT_EQ(m_boxes.size(), 3u);
    // The upper limit itself is allowed.
    dlg.m_pXMax->setText("3000");
    ASSERT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.m_nXMax, 3000u);
    // The member was false and follows the click only now, when the controls are read back.
    EXPECT_TRUE(dlg.m_bAutoScale);
    EXPECT_EQ(dlg.m_strPollInt, "60");
}
