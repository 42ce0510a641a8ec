// The monitoring tick and the polling scheduler on a clock the test moves: which jobs run on
// which tick, first-visit spreading, intervals, the SNMP and command caps, and the interface
// watch without an administrative-status object.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpLibrary.h"
#include "tests/manager/model/EngineTestSupport.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestProgramFolder.h"

using namespace enginetest;

namespace {

// Every manual clock starts here, and expected times are written as offsets from it, such as
// kStart - 55, so the schedule under test does not depend on the wall clock.
constexpr int64_t kStart = 1'700'000'000;

class EngineTickTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps references to argc and argv for its whole life, so these are
        // static like the application object itself. Locals would dangle as soon as this function
        // returned.
        static int argc = 1;
        static char name[] = "engine_tick_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir());
    }
};

// A UDP port on 127.0.0.1 that takes requests and never answers.
class SilentAgent {
public:
    SilentAgent() {
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port was left at 0 by the value initialisation, so the kernel picks a free one here
        // and getsockname reads it back. The socket stays bound but unread, so a request gets
        // neither a reply nor a port-unreachable error.
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        socklen_t len = sizeof(a);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_nPort = ntohs(a.sin_port);
    }
    ~SilentAgent() { close(m_fd); }
    int Port() const { return m_nPort; }

private:
    int m_fd = -1;
    int m_nPort = 0;
};

TEST_F(EngineTickTest, EachJobRunsOnItsOwnMultipleFromTickZero) {
    ManualClock clock(kStart);
    TestDoc t;
    CNodeNetwork& node = AddNode(t.doc, "n");
    AddPolling(node, "PING", "OFF");
    AddInterface(node, "ifOperStatus.1", "NONE", "OFF");
    // The tick counter is static and shared by all documents of the process, so it must be set
    // back here or ticks run by another test would shift every index below.
    CVIRELDoc::SetTickCounter(0);

    std::vector<std::vector<std::string>> perTick;
    // The clock stands still for all 601 ticks, so which jobs run depends on the counter alone.
    // perTick[n] holds the jobs of tick n in the order they ran, and the vector comparisons below
    // check that order too.
    for (int n = 0; n <= 600; ++n) {
        t.hooks.m_jobs.clear();
        t.doc.MonitorTick();
        perTick.push_back(t.hooks.m_jobs);
        if (n == 0) {
            // Tick 0 is even: interfaces were visited, pollings not yet.
            EXPECT_NE(node.m_tNextIfPoll, 0);
            EXPECT_EQ(node.m_tNextPoll, 0);
        } else if (n == 1) {
            EXPECT_NE(node.m_tNextPoll, 0);
        }
    }
    using V = std::vector<std::string>;
    // Tick 0 is a multiple of every job's period, so all seven run. Tick 20 adds mail and arp to
    // finder, syslog and dhcp, tick 300 adds mac, and daily is back at tick 600.
    const V all = {"mail", "arp", "mac", "daily", "finder", "syslog", "dhcp"};
    EXPECT_EQ(perTick[0], all);
    EXPECT_EQ(perTick[1], (V{"syslog", "dhcp"}));
    EXPECT_EQ(perTick[5], (V{"finder", "syslog", "dhcp"}));
    EXPECT_EQ(perTick[20], (V{"mail", "arp", "finder", "syslog", "dhcp"}));
    EXPECT_EQ(perTick[300], (V{"mail", "arp", "mac", "finder", "syslog", "dhcp"}));
    EXPECT_EQ(perTick[600], all);
    EXPECT_EQ(CVIRELDoc::GetTickCounter(), 601);
}

TEST_F(EngineTickTest, FirstVisitsAreSpreadByOneSecondPerFiveObjects) {
    ManualClock clock(kStart);
    TestDoc t;
    for (int i = 0; i < 11; ++i) {
        char name[8];
        // Two digits with a leading zero make the names sort in the order of creation, n02 before
        // n10.
        snprintf(name, sizeof(name), "n%02d", i);
        AddPolling(AddNode(t.doc, name), "PING", "LOW");
    }
    // A symbol counts as an object; a node that is not watched does not.
    t.doc.AddSymbol("WAN", "w", 10, 10, "CLOUD", "");
    AddNode(t.doc, "m-paused").m_bMonitor = 0;
    // Counts the pollings whose last poll happened exactly at the given second. The symbol has no
    // polling, so it takes a place in the spreading without showing up in the count.
    auto started = [&](int64_t at) {
        int n = 0;
        for (const auto& [name, p] : t.doc.m_objectMap) {
            for (const auto& q : p->m_pollings) {
                n += q->m_tLastPoll == at;
            }
        }
        return n;
    };
    // With five objects to a second, n00 to n04 start at once, n05 to n09 one second later, and
    // n10 shares the third second with the symbol. A paused node that took a place ahead of n00
    // would turn the counts 5, 5, 1 into 4, 5, 2.
    t.doc.PollNodes();
    EXPECT_EQ(started(kStart), 5);
    clock.Advance(1);
    t.doc.PollNodes();
    EXPECT_EQ(started(kStart + 1), 5);
    clock.Advance(1);
    t.doc.PollNodes();
    EXPECT_EQ(started(kStart + 2), 1); // n10; the twelfth object is the symbol
    EXPECT_EQ(t.doc.FindObject("m-paused")->m_tNextPoll, 0);
}

TEST_F(EngineTickTest, IntervalIsOwnElseNodeElseMapDefault) {
    struct {
        // Zero means "not set" for the polling's own interval; for the node both 0 and -1 do. The
        // last row has all three set, and the polling's own 10 wins over 20 and 30.
        int32_t own, nodeInt, def, expected;
    } cases[] = {{0, -1, 30, 30}, {0, 0, 30, 30}, {0, 20, 30, 20}, {10, 20, 30, 10}};
    for (const auto& c : cases) {
        ManualClock clock(kStart);
        TestDoc t;
        t.doc.m_nDefPollInt = c.def;
        CNodeNetwork& node = AddNode(t.doc, "n");
        node.m_nPollInt = c.nodeInt;
        CPolling& p = AddPolling(node, "PING");
        p.m_nInterval = c.own;
        t.doc.PollNodes();
        // A single object has no spreading delay, so its first poll falls on kStart and the
        // interval can be measured from there.
        ASSERT_EQ(p.m_tLastPoll, kStart);
        // Checks both sides of the boundary. For an expected interval of 20 the visit at 19
        // seconds leaves the last poll time alone, and the one at 20 seconds sets it to kStart +
        // 20.
        clock.Advance(c.expected - 1);
        t.doc.PollNodes();
        EXPECT_EQ(p.m_tLastPoll, kStart) << c.expected;
        clock.Advance(1);
        t.doc.PollNodes();
        EXPECT_EQ(p.m_tLastPoll, kStart + c.expected) << c.expected;
    }
}

TEST_F(EngineTickTest, RequestsInFlightCapDelaysMibgetByFiveSecondsAndSkipsInterfaces) {
    SilentAgent agent;
    ManualClock clock(kStart);
    TestDoc t;
    t.doc.m_nDefSnmpMode = 2;
    t.doc.m_nDefTimeout = 30;
    t.doc.m_nDefRetry = 0;
    std::vector<CPolling*> pollings;
    for (int i = 0; i < 45; ++i) {
        CNodeNetwork& node = AddNode(t.doc, "n" + std::to_string(100 + i));
        node.m_strSnmpPort = std::to_string(agent.Port());
        // A preset visit time bypasses the first-visit spreading, so all 45 nodes are due in the
        // same call and run into the cap together.
        node.m_tNextPoll = kStart;
        CPolling& p = AddPolling(node, "MIBGET:sysUpTime.0>0");
        p.m_tLastPoll = kStart - 60;
        pollings.push_back(&p);
    }
    // The number of requests in flight is kept for the whole process, so the test compares
    // differences from this value instead of absolute counts.
    const int before = CSnmpApi::GetRequestsInFlight();
    t.doc.PollNodes();
    int sent = 0, delayed = 0;
    for (CPolling* p : pollings) {
        sent += p->m_snmp.m_nState == CSnmpApi::kStateSent;
        // A polling held back by the cap is marked by moving its last poll time on by five
        // seconds, from kStart - 60 to kStart - 55, and not by setting it to the current time.
        delayed += p->m_tLastPoll == kStart - 55;
    }
    // Sending stops only after the count has passed the constant, so one request more than the
    // constant goes out. The 45 nodes must stay above that number, or the last polling would not
    // be delayed.
    EXPECT_EQ(CSnmpApi::GetRequestsInFlight() - before, CVIRELDoc::kMaxSnmpRequests + 1);
    EXPECT_EQ(sent, CVIRELDoc::kMaxSnmpRequests + 1);
    EXPECT_EQ(delayed, 45 - sent);

    // Not due again until five seconds after the time it was due; then delayed once more.
    clock.Advance(4);
    t.doc.PollNodes();
    EXPECT_EQ(pollings.back()->m_tLastPoll, kStart - 55);
    clock.Advance(1);
    t.doc.PollNodes();
    EXPECT_EQ(pollings.back()->m_tLastPoll, kStart - 50);

    // Interface polls wait for the next visit without any back-off.
    CNodeNetwork& node = *t.doc.FindObject("n100");
    CInterface& iface = AddInterface(node, "ifOperStatus.1", "NONE", "LOW");
    // Makes the node due in this very second, so an idle interface afterwards is the work of the
    // cap and not of the schedule.
    node.m_tNextIfPoll = clock.Now();
    t.doc.PollInterfaces();
    EXPECT_EQ(iface.m_snmp.m_nState, CSnmpApi::kStateIdle);
    EXPECT_EQ(iface.m_tLastPoll, 0);

    // The agent does not answer, so the requests have to be ended by hand. Each Reset gives its
    // place back, which brings the count down to where it began and lets the interface poll
    // through.
    for (CPolling* p : pollings) {
        p->m_snmp.Reset();
    }
    EXPECT_EQ(CSnmpApi::GetRequestsInFlight(), before);
    node.m_tNextIfPoll = clock.Now();
    t.doc.PollInterfaces();
    EXPECT_EQ(iface.m_snmp.m_nState, CSnmpApi::kStateSent);
    iface.m_snmp.Reset();
}

TEST_F(EngineTickTest, CommandCapCountsOnlyCommandsThatStillExist) {
    ManualClock clock(kStart);
    auto t = std::make_unique<TestDoc>();
    // With a default interval of one second, each Advance(1) makes every polling due again.
    t->doc.m_nDefPollInt = 1;
    std::vector<CPolling*> pollings;
    for (int i = 0; i < 21; ++i) {
        CNodeNetwork& node = AddNode(t->doc, "n" + std::to_string(100 + i));
        node.m_tNextPoll = kStart;
        pollings.push_back(&AddPolling(node, "EXEC:w:sleep<sp>30=0"));
    }
    auto running = [&] {
        int n = 0;
        for (CPolling* p : pollings) {
            n += p->m_bExecRunning;
        }
        return n;
    };
    t->doc.PollNodes();
    EXPECT_EQ(running(), CVIRELDoc::kMaxExecCommands);
    EXPECT_EQ(t->doc.m_nExecCount, CVIRELDoc::kMaxExecCommands);
    EXPECT_FALSE(pollings.back()->m_bExecRunning);

    // Due every second, still running: neither started again nor counted twice.
    clock.Advance(1);
    t->doc.PollNodes();
    EXPECT_EQ(t->doc.m_nExecCount, CVIRELDoc::kMaxExecCommands);
    EXPECT_FALSE(pollings.back()->m_bExecRunning);

    // Deleting nodes whose commands run frees their places.
    for (int i = 0; i < 5; ++i) {
        t->doc.DeleteMapObject("n" + std::to_string(100 + i));
    }
    // The pollings belong to the deleted nodes, so the first five pointers now dangle and must go
    // before the vector is used again.
    pollings.erase(pollings.begin(), pollings.begin() + 5);
    clock.Advance(1);
    t->doc.PollNodes();
    EXPECT_TRUE(pollings.back()->m_bExecRunning);
    // Twenty commands ran, five went with their nodes, and the waiting twenty-first took a free
    // place: 20 - 5 + 1 = 16.
    EXPECT_EQ(t->doc.m_nExecCount, 16);

    // Closing the map stops every command and frees every place.
    t->doc.OnCloseDocument();
    EXPECT_EQ(CPolling::GetRunningExecCount(), 0);
    CNodeNetwork& node = AddNode(t->doc, "fresh");
    CPolling& p = AddPolling(node, "EXEC:w:sleep<sp>30=0");
    node.m_tNextPoll = clock.Now();
    t->doc.PollNodes();
    EXPECT_TRUE(p.m_bExecRunning);
    EXPECT_EQ(t->doc.m_nExecCount, 1);
}

TEST_F(EngineTickTest, ExecResultIsEvaluatedWithEventAndNotification) {
    ManualClock clock(kStart);
    TestDoc t;
    // The loop below moves the clock by a second on each pass. A long interval keeps the finished
    // commands from being started again meanwhile.
    t.doc.m_nDefPollInt = 3600;
    CNodeNetwork& node = AddNode(t.doc, "srv");
    node.m_tNextPoll = kStart;
    CPolling& ok = AddPolling(node, "EXEC:a:true=0", "LOW", "alive");
    CPolling& ng = AddPolling(node, "EXEC:b:false=0", "HIGH");
    t.doc.m_bUnalarm = 1;
    t.doc.ApplyUnalarm(1);
    t.doc.PollNodes();
    ASSERT_EQ(t.doc.m_nExecCount, 2);
    ASSERT_TRUE(testsupport::RunEventsUntil(
        [&] {
            clock.Advance(1);
            t.doc.PollNodes();
            return !ok.m_bExecRunning && !ng.m_bExecRunning;
        },
        10000));
    EXPECT_EQ(t.doc.m_nExecCount, 0);
    // The two commands end in either order, and each is evaluated on the visit after its end.
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // true exits with 0 and meets its condition, giving level 2; false exits with 1, so its HIGH
    // setting gives level 4. A polling without a name appears as its own text in parentheses.
    EXPECT_EQ(sorted(t.Events()), (std::vector<std::string>{"2|2|srv|alive=正常",
                                                            "4|2|srv|(EXEC:b:false=0)=重度障害"}));
    EXPECT_EQ(sorted(t.hooks.m_notifications),
              (std::vector<std::string>{"srv|NODE=srv (EXEC:b:false=0)=重度障害|HIGH|5",
                                        "srv|NODE=srv alive=正常|LOW|1"}));
}

TEST_F(EngineTickTest, InterfaceWithoutAdminObjectIsJudgedByOperationalStatus) {
    struct {
        const char* admin;
        const char* result;
        int state;
    } cases[] = {
        {"NONE", "ifOperStatus.2=INTEGER: up(1)\n", CVIRELState::STATE_NORMAL},
        {"NONE", "ifOperStatus.2=INTEGER: down(2)\n", CVIRELState::STATE_HIGH},
        {"ifAdminStatus.2", "ifAdminStatus.2=INTEGER: up(1)\nifOperStatus.2=INTEGER: up(1)\n",
         CVIRELState::STATE_NORMAL},
        {"ifAdminStatus.2", "ifAdminStatus.2=INTEGER: up(1)\nifOperStatus.2=INTEGER: down(2)\n",
         CVIRELState::STATE_HIGH},
        // Switched off on purpose: no decision.
        {"ifAdminStatus.2", "ifAdminStatus.2=INTEGER: down(2)\nifOperStatus.2=INTEGER: down(2)\n",
         CVIRELState::STATE_UNKNOWN},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh node, so no state is carried over from the case before. The
        // result text is handed in directly, without any SNMP request.
        CNodeNetwork node;
        CInterface& iface = AddInterface(node, "ifOperStatus.2", c.admin, "HIGH");
        iface.OnPollResult(0, c.result);
        EXPECT_EQ(iface.m_state.GetState(), c.state) << c.admin << " " << c.result;
    }
}

} // namespace
