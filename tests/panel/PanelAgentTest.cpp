// The polling engine, the port SET and the automatic panel against a real snmpd on 127.0.0.1.
#include "common/charset/Charset.h"
#include "common/snmp/SnmpLibrary.h"
#include "common/viewer/CViewerEventList.h"
#include "panel/AutoPanelBuilder.h"
#include "panel/TROVISDoc.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ViewerAgentSuite.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using testsupport::RunEventsUntil;
using testsupport::SnmpdFixture;

namespace {

// Fixture holding a document, its settings and its event list, all new for each test, against one
// agent shared by the suite. Tests feed panel text to the document, run poll cycles by hand and
// then look at port states, queues and logged events.
class PanelAgent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_suite =
            std::make_unique<testsupport::ViewerAgentSuite>("panel_agent_test", kSnmpAppPanelExit);
        s_agent = &s_suite->Agent();
    }
    static void TearDownTestSuite() {
        s_agent = nullptr;
        s_suite.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(s_agent->Ok()) << s_agent->Error();
        // With the long interval a second poll within a test comes only when the test sets
        // m_bRefresh or changes the interval.
        testsupport::UseAgent(m_settings, *s_agent, 3600);
        m_doc.SetEventList(&m_events);
    }

    // ReadPanelText expects CP932, while the literals in these tests are UTF-8.
    void Read(const std::string& lines) { m_doc.ReadPanelText(charset::Utf8ToCp932(lines)); }

    // Poll cycles, as the view's timer runs them, until done() or the time is up.
    bool CycleUntil(const std::function<bool()>& done, int msTimeout = 15000) {
        // done is asked after each cycle, so it sees the effect of the cycle just run; a false
        // result means that the time ran out first.
        return RunEventsUntil(
            [&] {
                m_doc.PollCycle();
                return done();
            },
            msTimeout);
    }

    int CountKind(const std::string& kind) const {
        int n = 0;
        for (int i = 0; i < m_events.Count(); ++i)
            n += m_events.At(i).m_strKind == kind;
        return n;
    }

    bool Idle() const {
        // An empty queue alone is not enough, as the last text may still await its answer. The
        // result is also true before the first poll, so a caller waiting for a new poll has to
        // combine it with an event count.
        return m_doc.m_portQueue.empty() && m_doc.m_ledQueue.empty() &&
               m_doc.m_portSnmp.m_nState == CSnmpApi::kStateIdle &&
               m_doc.m_ledSnmp.m_nState == CSnmpApi::kStateIdle;
    }

    static std::unique_ptr<testsupport::ViewerAgentSuite> s_suite;
    static SnmpdFixture* s_agent;
    // Declared before m_doc, which is built from it and follows later changes made by a test.
    CTrovisSettings m_settings;
    CTROVISDoc m_doc{m_settings};
    viewer::CViewerEventList m_events{"%y/%m/%d %H:%M:%S"};
};

std::unique_ptr<testsupport::ViewerAgentSuite> PanelAgent::s_suite;
SnmpdFixture* PanelAgent::s_agent = nullptr;

// After the admin object come its enable and disable values, and a rule like =:1:10 gives state 10
// for value 1. Port 0 therefore ends at 10.
TEST_F(PanelAgent, PollColoursPortsFromOperStatusAndLogsChanges) {
    // Interface 1 is the loopback: up(1), admin up(1).
    Read("PORT MODULER 0 0 0 18 18 ifAdminStatus.1 1 2 ifOperStatus.1 1 ABS =:1:10;=:2:12;\n"
         // Disable value 1 = admin up: the port counts as value 0.
         "PORT MODULER 0 20 0 38 18 ifAdminStatus.1 2 1 ifOperStatus.1 1 ABS =:0:9;=:1:10;\n"
         // Not in the agent: no value, the port keeps its state.
         "PORT BNC 0 40 0 58 18 NO_POLLING 1 2 ifOperStatus.999 1 ABS =:-1:14;\n"
         "PORT BNC 0 60 0 78 18 NO_POLLING 1 2 NO_POLLING 1 ABS =:0:13;\n"
         "LED 7SEGMENT 0 20 10 30 ifNumber.0 ABS =:-1:8;\n");
    // Two successes, one per channel: the port names fit into one request and the LED object goes
    // in another.
    ASSERT_TRUE(CycleUntil([&] { return CountKind("ポーリング成功") == 2 && Idle(); }))
        << m_events.Count();

    EXPECT_EQ(1, m_doc.m_ports[0]->m_nLastValue);
    EXPECT_EQ(10, m_doc.m_ports[0]->m_nState);
    EXPECT_EQ(0, m_doc.m_ports[1]->m_nLastValue);
    EXPECT_EQ(0, m_doc.m_ports[1]->m_nState); // never changed from 0, so never set
    EXPECT_EQ(0, m_doc.m_ports[2]->m_nState);
    EXPECT_EQ(13, m_doc.m_ports[3]->m_nState); // not polled: the state of value 0
    EXPECT_GT(m_doc.m_leds[0]->m_nLastValue, 0);
    // The rule =:-1:8 applies although the value is positive, so -1 in a rule is not compared as a
    // plain number.
    EXPECT_EQ(8, m_doc.m_leds[0]->m_nState);

    bool bPortChange = false;
    bool bLedChange = false;
    for (int i = 0; i < m_events.Count(); ++i) {
        const auto& ev = m_events.At(i);
        if (ev.m_strKind == "ポート状態変化") {
            // Only port 0 moved, from its starting value 0 to 1; the text gives the object, the
            // old value and the new one.
            EXPECT_EQ("ifOperStatus.1 0 => 1", ev.m_strText);
            EXPECT_EQ(1, ev.m_nLevel);
            bPortChange = true;
        }
        if (ev.m_strKind == "LED状態変化")
            bLedChange = ev.m_strText.rfind("ifNumber.0 0 => ", 0) == 0;
        if (ev.m_strKind == "ポーリング成功" && ev.m_strText.find("ifOperStatus") == 0) {
            // Reduced values, joined with " \n" and shown on one line.
            EXPECT_NE(std::string::npos, ev.m_strText.find("ifOperStatus.1= up(1)"))
                << ev.m_strText;
            EXPECT_NE(std::string::npos, ev.m_strText.find("ifAdminStatus.1= up(1)      "));
        }
    }
    EXPECT_TRUE(bPortChange);
    EXPECT_TRUE(bLedChange);
    EXPECT_EQ(1, CountKind("ポート状態変化"));

    // A second poll with the same values logs no change.
    m_settings.m_bRefresh = true;
    ASSERT_TRUE(CycleUntil([&] { return CountKind("ポーリング成功") == 4 && Idle(); }));
    EXPECT_EQ(1, CountKind("ポート状態変化"));
    EXPECT_EQ(1, CountKind("LED状態変化"));
}

// Each port asks for two names, so 30 ports give 60: eleven ports fill a text of 22 names, a
// second takes eleven more, and the remaining eight give 16.
TEST_F(PanelAgent, ThirtyPortsGoInRequestsOf22And22And16Names) {
    std::string lines;
    for (int i = 1; i <= 30; ++i)
        lines += "PORT MODULER 0 0 0 1 1 ifAdminStatus." + std::to_string(i) +
                 " 1 2 ifOperStatus." + std::to_string(i) + " 1 ABS\n";
    Read(lines);
    m_doc.QueuePortRequests();
    ASSERT_EQ(3u, m_doc.m_portQueue.size());
    auto names = [](const std::string& text) {
        std::istringstream in(text);
        std::string w;
        size_t n = 0;
        while (in >> w)
            ++n;
        return n;
    };
    EXPECT_EQ(22u, names(m_doc.m_portQueue[0]));
    EXPECT_EQ(22u, names(m_doc.m_portQueue[1]));
    EXPECT_EQ(16u, names(m_doc.m_portQueue[2]));
    EXPECT_EQ(0u, m_doc.m_portQueue[0].find("ifOperStatus.1 ifAdminStatus.1 ifOperStatus.2"));

    // A poll due while texts still wait adds nothing behind them.
    m_settings.m_nPollInt = 0;
    // Interval 0 makes a poll due in each cycle. The first cycle takes one of three texts; the
    // next adds nothing, since texts are waiting, and sends nothing, since the first request is
    // still unanswered.
    m_doc.PollCycleAt(5000); // sends the first text, the rest wait
    EXPECT_EQ(2u, m_doc.m_portQueue.size());
    m_doc.PollCycleAt(5001);
    EXPECT_EQ(2u, m_doc.m_portQueue.size());
    m_settings.m_nPollInt = 3600;
    // At least 3 and not exactly 3: once the queue is empty, the jump from the small test times to
    // the real clock can make a further poll due.
    ASSERT_TRUE(CycleUntil([&] { return CountKind("ポーリング成功") >= 3 && Idle(); }));
}

TEST_F(PanelAgent, NoPollWithoutAddressOrWhilePaused) {
    Read("PORT BNC 0 0 0 1 1 NO_POLLING 1 2 NO_POLLING 1 ABS =:0:13;\n"
         "PORT BNC 0 0 0 1 1 ifAdminStatus.1 1 2 ifOperStatus.1 1 ABS\n");
    m_settings.m_strAddress.clear();
    m_settings.m_nPollInt = 10;
    m_doc.PollCycleAt(1000);
    EXPECT_TRUE(m_doc.m_portQueue.empty());
    EXPECT_EQ(0, m_doc.m_ports[0]->m_nState); // set only when a poll starts
    // Time 1000 is recorded though nothing could be sent, so with interval 10 the next poll by
    // time would be due around 1010; the poll at 1002 starts because of m_bRefresh.
    EXPECT_EQ(1000, m_settings.m_tLastPoll);

    m_settings.m_strAddress = s_agent->Host();
    m_settings.m_bPollingEnabled = false;
    m_settings.m_bRefresh = true;
    m_doc.PollCycleAt(1001);
    EXPECT_TRUE(m_doc.m_portQueue.empty());
    EXPECT_TRUE(m_settings.m_bRefresh); // stays set while paused

    m_settings.m_bPollingEnabled = true;
    // A text queued in one cycle leaves with the next: it waits after 1002 and is gone after 1003.
    m_doc.PollCycleAt(1002);
    EXPECT_FALSE(m_settings.m_bRefresh);
    EXPECT_EQ(1u, m_doc.m_portQueue.size());
    EXPECT_EQ(13, m_doc.m_ports[0]->m_nState);
    // Not due yet: nothing more is queued.
    m_doc.PollCycleAt(1003);
    EXPECT_TRUE(m_doc.m_portQueue.empty()); // the first text has left
    EXPECT_NE(CSnmpApi::kStateIdle, m_doc.m_portSnmp.m_nState);
    ASSERT_TRUE(CycleUntil([&] { return Idle(); }));
}

TEST_F(PanelAgent, ASilentAgentIsLoggedOncePerFailedRequest) {
    // A port and an LED: one poll asks on both channels, and both requests time out.
    Read("PORT MODULER 0 0 0 1 1 ifAdminStatus.1 1 2 ifOperStatus.1 1 ABS =:0:12;=:1:10;\n"
         "LED CIRCLE 0 0 1 1 ifNumber.0 ABS =:0:0;\n");
    m_settings.m_nTimeout = 1;
    m_settings.m_nRetry = 0;
    m_settings.m_nPollInt = 3600;
    m_settings.m_bRefresh = true;
    s_agent->Pause();
    // The result is kept and asserted only after Resume, because a failing ASSERT returns at once
    // and would leave the shared agent paused for the tests that follow.
    const bool bDone = CycleUntil([&] {
        return Idle() && m_doc.m_portQueue.empty() && m_doc.m_ledQueue.empty() &&
               m_doc.m_ports[0]->m_nState == 12 && m_doc.m_leds[0]->m_nLastValue == 0 &&
               CountKind("ポーリング失敗") >= 1;
    });
    // The wait above is content with one failure; these extra cycles would bring a surplus one to
    // light before exactly 2 are expected, one for each channel.
    CycleUntil([] { return false; }, 300); // nothing more comes
    s_agent->Resume();
    ASSERT_TRUE(bDone);
    EXPECT_EQ(2, CountKind("ポーリング失敗"));
}

TEST_F(PanelAgent, NoAnswerResetsEveryPortOfTheChannel) {
    Read("PORT MODULER 0 0 0 1 1 ifAdminStatus.1 1 2 ifOperStatus.1 1 ABS =:0:12;=:1:10;\n");
    ASSERT_TRUE(CycleUntil([&] { return CountKind("ポーリング成功") == 1 && Idle(); }));
    // Starts from an answered state, so that value 0 and state 12 below are the result of a reset
    // and not left over from the beginning.
    ASSERT_EQ(10, m_doc.m_ports[0]->m_nState);

    m_settings.m_nTimeout = 1;
    m_settings.m_nRetry = 0;
    m_settings.m_bRefresh = true;
    s_agent->Pause();
    const bool bDone = CycleUntil([&] { return CountKind("ポーリング失敗") == 1 && Idle(); });
    s_agent->Resume();
    ASSERT_TRUE(bDone);
    // The newest event is at index 0.
    EXPECT_EQ("対象から応答なし", m_events.At(0).m_strText);
    EXPECT_EQ(2, m_events.At(0).m_nLevel);
    EXPECT_EQ(0, m_doc.m_ports[0]->m_nLastValue);
    EXPECT_EQ(12, m_doc.m_ports[0]->m_nState);

    // The next answer logs the change back.
    m_settings.m_bRefresh = true;
    ASSERT_TRUE(CycleUntil([&] { return CountKind("ポーリング成功") == 2 && Idle(); }));
    // Two changes in all: 0 to 1 on the first answer and again on this one. The reset to 0 after
    // the silence was not logged as a change.
    EXPECT_EQ(2, CountKind("ポート状態変化"));
    EXPECT_EQ(10, m_doc.m_ports[0]->m_nState);
}

// The SET of a port: its event text once the channel has finished.
std::string SetAndCollect(CPortItem& port, CTrovisSettings& s, bool bEnable, int& nLevel) {
    // StartSet returns false when it sends nothing; nLevel then keeps the caller's value.
    if (!port.StartSet(bEnable, s))
        return "not sent";
    std::string text;
    if (!RunEventsUntil([&] { return port.CollectSetResult(text, nLevel); }, 15000))
        return "no result";
    return text;
}

TEST_F(PanelAgent, PortSetResultsAreLogged) {
    // Never an interface that exists: snmpd runs as root here and would really take it down.
    Read("PORT MODULER 0 0 0 1 1 ifAdminStatus.2147483647 1 2 ifOperStatus.1 1 ABS\n"
         "PORT MODULER 0 0 0 1 1 sysContact.0 17 2 ifOperStatus.1 1 ABS\n"
         "PORT MODULER 0 0 0 1 1 NO_POLLING 1 2 ifOperStatus.1 1 ABS\n");
    CPortItem& admin = *m_doc.m_ports[0];
    CPortItem& writable = *m_doc.m_ports[1];
    CPortItem& none = *m_doc.m_ports[2];
    m_settings.m_strComOrUser = "private";
    int level = -1;

    // The agent refuses the SET of an interface it does not have: an SNMP error.
    m_settings.m_bRefresh = false;
    EXPECT_EQ("失敗", SetAndCollect(admin, m_settings, false, level));
    EXPECT_EQ(2, level);
    // Raised by sending and not by success, so a refused SET asks for a new poll as well.
    EXPECT_TRUE(m_settings.m_bRefresh); // the request left
    EXPECT_EQ(CSnmpApi::kStateIdle, admin.m_snmp.m_nState);

    // A writable object takes the enable value.
    EXPECT_EQ("成功", SetAndCollect(writable, m_settings, true, level));
    EXPECT_EQ(0, level);
    QProcess get;
    get.start("snmpget", {"-v2c", "-c", "public", "-Oqv", QString::fromStdString(s_agent->Host()),
                          "SNMPv2-MIB::sysContact.0"});
    ASSERT_TRUE(get.waitForFinished(10000));
    EXPECT_EQ("17", get.readAllStandardOutput().trimmed().replace("\"", "").toStdString());

    // The read-only community may not write: refused.
    m_settings.m_strComOrUser = "public";
    EXPECT_EQ("失敗", SetAndCollect(writable, m_settings, true, level));
    EXPECT_EQ(2, level);

    // A silent agent: no answer after the time-out.
    m_settings.m_strComOrUser = "private";
    m_settings.m_nTimeout = 1;
    m_settings.m_nRetry = 0;
    s_agent->Pause();
    const std::string silent = SetAndCollect(writable, m_settings, true, level);
    s_agent->Resume();
    EXPECT_EQ("対象から応答なし", silent);
    EXPECT_EQ(2, level);

    // No control for a port without admin status; nothing is sent.
    m_settings.m_bRefresh = false;
    EXPECT_EQ("not sent", SetAndCollect(none, m_settings, true, level));
    EXPECT_FALSE(m_settings.m_bRefresh);
}

TEST_F(PanelAgent, AutoPanelFromTheAgentsInterfaceTable) {
    // The agent's interfaces, read by Net-SNMP's own tool.
    QProcess walk;
    // -Oqn prints a numeric name, a blank and the value, so a usable line has two parts; the empty
    // piece after the last line break has one and is skipped.
    walk.start("snmpwalk", {"-v2c", "-c", "public", "-Oqn", QString::fromStdString(s_agent->Host()),
                            "IF-MIB::ifIndex"});
    ASSERT_TRUE(walk.waitForFinished(10000));
    std::vector<std::string> indexes;
    for (const QByteArray& line : walk.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            indexes.push_back(parts[1].toStdString());
    }
    ASSERT_FALSE(indexes.empty());

    testsupport::TempDir dir;
    const std::string path = dir.File("panel/agent.trv");
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("old.trv"), "old"));
    CAutoPanelBuilder builder(m_settings, path);
    ASSERT_EQ(CAutoPanelBuilder::kRunning, builder.Start());
    EXPECT_EQ("GETSYSTEM", builder.m_strStage);
    int result = CAutoPanelBuilder::kRunning;
    ASSERT_TRUE(RunEventsUntil(
        [&] {
            result = builder.OnTimer();
            return result != CAutoPanelBuilder::kRunning;
        },
        20000));
    ASSERT_EQ(CAutoPanelBuilder::kOk, result);

    const int n = static_cast<int>(indexes.size());
    // Integer division counts the rows below the first: 2 ports give 30 + 30 + 10 = 70, while 25
    // ports already give 30 + 2 * 30 + 10 = 100.
    const int h = 30 + (n / 25 + 1) * 30 + 10;
    std::string expected = "#This Panel is created by AUTO PANEL.\r\nPANELSIZE 520 " +
                           std::to_string(h) + " 2\r\nRECT 0 1 2 5 5 515 " + std::to_string(h - 5) +
                           " \r\nTEXT   15  1   0 10 10  510   20   :" + testsupport::kSysName +
                           "\r\n#IF\r\n";
    for (int k = 0; k < n; ++k) {
        // 25 ports to a row, 20 apart, with rows 30 apart: k = 26 lands at x = 30, y = 60. The
        // label reaches from y to y + 8 and the port from y + 10 to y + 28, so they do not
        // overlap.
        const int x = (k % 25) * 20 + 10, y = (k / 25) * 30 + 30;
        const std::string& i = indexes[static_cast<size_t>(k)];
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      "TEXT   15  1   0 %d %d %d %d  :#%s\r\nPORT   MODULER   0   %d   %d   %d   %d"
                      "   ifAdminStatus.%s   1   2   ifOperStatus.%s   1   ABS   "
                      "=:0:0;=:1:10;=:2:12;=:5:5; Port.trf PortInfo.zko\r\n",
                      x, y, x + 18, y + 8, i.c_str(), x, y + 10, x + 18, y + 28, i.c_str(),
                      i.c_str());
        expected += buf;
    }
    expected += "#HUB\r\n";
    EXPECT_EQ(expected, testsupport::ReadFileBytes(path));

    // Writing again replaces the file whole.
    ASSERT_TRUE(testsupport::WriteFileBytes(path, std::string(100000, 'x')));
    // Had the old content only been overwritten in place, x bytes left behind a shorter text would
    // fail the comparison.
    ASSERT_TRUE(builder.WritePanelFile());
    EXPECT_EQ(expected, testsupport::ReadFileBytes(path));
}

TEST_F(PanelAgent, AutoPanelEndsWithCancelWhenTheAgentIsSilent) {
    m_settings.m_nTimeout = 1;
    m_settings.m_nRetry = 0;
    testsupport::TempDir dir;
    CAutoPanelBuilder builder(m_settings, dir.File("x.trv"));
    s_agent->Pause();
    ASSERT_EQ(CAutoPanelBuilder::kRunning, builder.Start());
    int result = CAutoPanelBuilder::kRunning;
    const bool bDone = RunEventsUntil(
        [&] {
            result = builder.OnTimer();
            return result != CAutoPanelBuilder::kRunning;
        },
        15000);
    s_agent->Resume();
    ASSERT_TRUE(bDone);
    EXPECT_EQ(CAutoPanelBuilder::kCancel, result);
    EXPECT_TRUE(testsupport::ReadFileBytes(dir.File("x.trv")).empty());

    // An empty address cannot be sent at all.
    CTrovisSettings none;
    // Default settings hold no address, so Start fails at once and no timer call is needed, even
    // though the agent answers again.
    CAutoPanelBuilder nowhere(none, dir.File("y.trv"));
    EXPECT_EQ(CAutoPanelBuilder::kCannotSend, nowhere.Start());
}

} // namespace
