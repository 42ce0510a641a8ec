// A CP932 map of ten objects watched headless against real peers that the test starts: two
// snmpd agents (one SNMPv3), ICMP echo, a TCP listener, commands, and interface watches on
// virtual links of a network namespace made here. Faults are scripted phase by phase; after
// each phase the event-log file holds exactly the expected events and the states match.
//
// The phases run in order and build on each other (one map, one timer, one namespace).
// As root the whole test process moves into a fresh network namespace first, so every peer and
// every interface lives there; otherwise the interface phases are skipped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/charset/Charset.h"
#include "common/snmp/SnmpLibrary.h"
#include "manager/model/CMonitorTimer.h"
#include "platform/ProgramFolder.h"
#include "tests/manager/model/EngineTestSupport.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"

using namespace enginetest;

namespace {

// True only when the command could be run and exited with 0. The redirection binds to the last
// command in the string, so callers pass one command at a time and join the results in C++.
bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A TCP listener on 127.0.0.1 that accepts and closes every connection.
class TcpListener {
public:
    // Port 0 in the zeroed address lets the kernel pick a free port, which getsockname then reads
    // back for the map text.
    TcpListener() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        listen(m_fd, 16);
        socklen_t len = sizeof(a);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_nPort = ntohs(a.sin_port);
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            // One notification can stand for several connections, so all are accepted. The socket
            // is non-blocking: accept returns -1 once the queue is empty instead of stalling the
            // event loop.
            for (int c; (c = accept(m_fd, nullptr, nullptr)) >= 0;) {
                close(c);
            }
        });
    }
    ~TcpListener() { Close(); }
    // The notifier goes before the descriptor, as Qt must not watch a closed one. A second call
    // does nothing, so the destructor may follow the phase that closes the listener.
    void Close() {
        m_notifier.reset();
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    int Port() const { return m_nPort; }

private:
    int m_fd = -1;
    int m_nPort = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// What the phases hand on to each other. It lives outside the fixture because GoogleTest creates a
// new fixture object for every test.
struct Suite {
    bool bNamespace = false;
    bool bIcmp = false; // an ICMP socket can be opened (root, or an allowed ping group)
    std::unique_ptr<testsupport::TempDir> folder;
    std::unique_ptr<testsupport::SnmpdFixture> agentV2;
    std::unique_ptr<testsupport::SnmpdFixture> agentV3;
    std::unique_ptr<TcpListener> listener;
    std::unique_ptr<TestDoc> t;
    std::unique_ptr<CMonitorTimer> timer;
    std::string logPath;
    size_t nConsumed = 0; // event-log lines checked by earlier phases
    std::string ifA, ifB; // "ifOperStatus.<index>" of the two watched links
};

Suite* g_suite = nullptr;

class EngineHeadlessTest : public ::testing::Test {
protected:
    // Builds the scene in order: namespace, application, program folder, peers, map, timer. It may
    // return early when a peer or the map fails; the missing parts stay null and SetUp reports it
    // for each phase.
    static void SetUpTestSuite() {
        g_suite = new Suite;
        Suite& s = *g_suite;
        // Before any socket or thread: everything from here on lives in the new namespace.
        s.bNamespace = geteuid() == 0 && unshare(CLONE_NEWNET) == 0 && Shell("ip link set lo up");
        if (s.bNamespace) {
            // Virtual links whose far ends stay in this namespace (dummy links where the kernel
            // has them would do as well; veth lets us drop the carrier with the far end).
            s.bNamespace = Shell("ip link add ea type veth peer name ea-p") &&
                           Shell("ip link add eb type veth peer name eb-p") &&
                           Shell("ip link set ea up") && Shell("ip link set ea-p up") &&
                           Shell("ip link set eb up") && Shell("ip link set eb-p up");
            // The kernel assigns the interface indexes, so the object names are built from the
            // real ones.
            s.ifA = "ifOperStatus." + std::to_string(if_nametoindex("ea"));
            s.ifB = "ifOperStatus." + std::to_string(if_nametoindex("eb"));
        }
        static int argc = 1;
        static char name[] = "engine_headless_tests";
        static char* argv[] = {name, nullptr};
        // QCoreApplication keeps references to argc and argv, so these are static as well and live
        // as long as it does.
        static QCoreApplication app(argc, argv);

        {
            // A throwaway request shows whether echo works here; the block ends the probe before
            // the map's own pings start.
            CAsyncPing probe;
            s.bIcmp = probe.Request("127.0.0.1", "probe", 100, 0, 0, 128) >= 0;
        }
        s.folder = std::make_unique<testsupport::TempDir>();
        const std::string dir = s.folder->Path();
        for (const char* sub : {"log", "config", "Tmp", "wav"}) {
            mkdir((dir + sub).c_str(), 0700);
        }
        // The temporary folder serves as the program folder, so the MIB modules are linked into it
        // for the names used in the map.
        symlink((testsupport::ProgramDir() + "Mibs").c_str(), (dir + "Mibs").c_str());
        platform::SetProgramFolder(dir);
        InitSnmpLibrary(kSnmpAppManager, dir);

        s.agentV2 = std::make_unique<testsupport::SnmpdFixture>();
        s.agentV3 = std::make_unique<testsupport::SnmpdFixture>();
        s.listener = std::make_unique<TcpListener>();
        if (!s.agentV2->Ok() || !s.agentV3->Ok()) {
            return;
        }
        // The map text contains the ports of the agents and the listener, so those must be running
        // before it is built.
        const std::string map = MapText(s);
        const std::string mapPath = dir + "e2e.vrm";
        testsupport::WriteFileBytes(mapPath, charset::Utf8ToCp932(map));
        s.logPath = dir + "log/e2e.log";

        s.t = std::make_unique<TestDoc>();
        s.t->doc.OnNewDocument();
        if (!s.t->doc.OnOpenDocument(mapPath)) {
            // A null document is how SetUp learns that the map did not load.
            s.t.reset();
            return;
        }
        s.timer = std::make_unique<CMonitorTimer>(s.t->doc);
        s.timer->Start();
    }

    static void TearDownTestSuite() {
        // There is no timer when set-up returned early.
        if (g_suite->timer) {
            g_suite->timer->Stop();
        }
        // The timer works on the document and goes first. The document follows before its peers,
        // so it never polls an agent that is being taken down.
        g_suite->timer.reset();
        g_suite->t.reset();
        g_suite->listener.reset();
        g_suite->agentV3.reset();
        g_suite->agentV2.reset();
        delete g_suite;
        g_suite = nullptr;
    }

    // A fatal failure here keeps the phase's body from running, so the bodies may use the agents
    // and the document without checking them.
    void SetUp() override {
        ASSERT_TRUE(g_suite->agentV2->Ok()) << g_suite->agentV2->Error();
        ASSERT_TRUE(g_suite->agentV3->Ok()) << g_suite->agentV3->Error();
        ASSERT_TRUE(g_suite->t) << "the map did not load";
    }

    static std::string MapText(const Suite& s) {
        const std::string v2 = std::to_string(s.agentV2->Port());
        const std::string v3 = std::to_string(s.agentV3->Port());
        // Interval and timeout of 1 and no retries let a scripted fault show within a few seconds.
        std::string m = "#test map\r\n"
                        "DEFPOLLINT 1\r\nDEFTIMEOUT 1\r\nDEFRETRY 0\r\nDEFSNMPMODE 2\r\n"
                        "DEFCOMORUSER  public\r\nDEFPASSWD  \r\nLOGSIZE 1000\r\n"
                        "BEEP OFF BEEP 5\r\nTRAP_PORT 0\r\nSYSLOG_PORT 0\r\n"
                        "#Node List ----------\r\n";
        auto node = [&m](const std::string& name, const std::string& body) {
            m += "NODE " + name + " 100 100 PC\r\n{\r\nIPADDR 127.0.0.1\r\n" + body + "}\r\n";
        };
        node("agent-v2",
             "SNMP_PORT " + v2 + "\r\nPOLLING  MIBGET:sysUpTime.0>0 LOW 1 0 0000A001\tuptime\r\n");
        // Sets its own mode, user and password in place of the DEF values at the top of the map.
        node("agent-v3", "SNMP_MODE 5\r\nCOM_OR_USER " + std::string(testsupport::kUserSha) +
                             "\r\nPASSWD " + testsupport::kV3Password + "\r\nSNMP_PORT " + v3 +
                             "\r\nPOLLING  MIBGET:sysName.0=orvale-test-agent:STRCMP HIGH 0 0 "
                             "0000A002\tsysname\r\n");
        // Without ICMP the echo pollings become commands with the same names and results.
        const std::string echo = s.bIcmp ? "PING" : "EXEC:e:true=0";
        node("loop-ping", "POLLING  " + echo + " LOW 0 0 0000A003\techo\r\n");
        node("web", "POLLING  TCP:web:" + std::to_string(s.listener->Port()) +
                        " LOW 0 0 0000A004\tweb\r\n");
        // The Japanese node and polling names take the CP932 conversion through loading, state
        // changes and the log.
        node("監視サーバ", "POLLING  EXEC:ok:true=0 LOW 0 0 0000A005\t稼働確認\r\n");
        // Fails on purpose: "false" exits with 1, not 0, so one node is abnormal from the start.
        node("cmd-ng", "POLLING  EXEC:ng:false=0 LOW 0 0 0000A006\tng\r\n");
        node("mixed", "SNMP_PORT " + v2 + "\r\nPOLLING  " + echo +
                          " LOW 0 0 0000A007\techo2\r\n"
                          "POLLING  MIBGET:sysDescr.0:EXIST LOW 0 0 0000A008\tdescr\r\n");
        // With level OFF this node stays at state 0, logs nothing and is left out of the status
        // counts.
        node("quiet",
             "SNMP_PORT " + v2 + "\r\nPOLLING  MIBGET:sysUpTime.0>0 OFF 0 0 0000A009\t\r\n");
        if (s.bNamespace) {
            // The first watch pairs the operational with the administrative status of the same
            // interface: the part after the dot in "ifOperStatus.3" gives "ifAdminStatus.3". The
            // second has NONE there and depends on the operational status alone.
            node("nic", "SNMP_PORT " + v2 + "\r\nINTERFACE  " + s.ifA + " 1:2 ifAdminStatus." +
                            s.ifA.substr(s.ifA.find('.') + 1) +
                            " 1:2 127.0.0.1 HIGH 0 \tethernetCsmacd\tuplink\r\n"
                            "INTERFACE  " +
                            s.ifB + " 1:2 NONE 1:2 127.0.0.1 LOW 0 \t\t\r\n");
        }
        m += "WAN wan1 500 100 CLOUD backbone\r\n#Line List ----------\r\n";
        if (s.bNamespace) {
            // This line from the first interface to "loop-ping" is why that interface's events
            // name loop-ping(ANY) as the peer, while the second interface's list is empty.
            m += "LINE nic " + s.ifA + " loop-ping ANY 1 0\r\n";
        }
        return m;
    }

    static CNodeNetwork& Node(const std::string& name) {
        CNodeNetwork* p = g_suite->t->doc.FindObject(name);
        EXPECT_NE(p, nullptr) << name;
        return *p;
    }

    // Runs the timer until the states hold (or 40 s pass), then a little longer so that any
    // event too many would show.
    static bool RunUntilStates(const std::vector<std::pair<std::string, int>>& states) {
        // A node that is missing counts as not yet in its state, so a wrong name ends in a timeout
        // rather than a crash.
        auto done = [&] {
            return std::all_of(states.begin(), states.end(), [](const auto& s) {
                const CNodeNetwork* p = g_suite->t->doc.FindObject(s.first);
                return p && p->m_nState == s.second;
            });
        };
        const bool ok = testsupport::RunEventsUntil(done, 40000);
        // The condition is never true, so this always runs for the full 2.5 s, enough for further
        // polling rounds at an interval of 1.
        testsupport::RunEventsUntil([] { return false; }, 2500);
        // Checked again after the extra time, so a state that was reached and then lost fails.
        return ok && done();
    }

    // The log lines written since the last phase, as "level|type|node|text".
    static std::vector<std::string> NewEvents() {
        // Reads the whole file each time and uses the count of lines already checked to find the
        // new ones.
        const std::string bytes = testsupport::ReadFileBytes(g_suite->logPath);
        std::vector<std::string> lines;
        size_t at = 0;
        // Only lines ending in CR LF are taken; one still being written waits for the next call.
        // Cutting before decoding works because the second byte of a CP932 character is never CR
        // or LF.
        for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string line = charset::Cp932ToUtf8(bytes.substr(at, end - at));
            std::vector<std::string> f;
            size_t p = 0;
            // Cuts four fields at tabs and leaves the rest as the fifth, so a tab inside the text
            // survives. When a line has too few tabs, the remaining fields become empty and the
            // indexes below stay valid.
            for (int i = 0; i < 4; ++i) {
                size_t tab = line.find('\t', p);
                f.push_back(line.substr(p, tab - p));
                p = tab == std::string::npos ? line.size() : tab + 1;
            }
            f.push_back(line.substr(p));
            // The second field, f[1], is left out of the comparison.
            lines.push_back(f[0] + "|" + f[2] + "|" + f[3] + "|" + f[4]);
        }
        // The min keeps the start within the list if the file holds fewer lines than were counted
        // before.
        std::vector<std::string> fresh(lines.begin() + std::min(g_suite->nConsumed, lines.size()),
                                       lines.end());
        g_suite->nConsumed = lines.size();
        return fresh;
    }

    // Exactly the expected events; each node's in the expected order (nodes run side by side,
    // so only the order within a node is fixed).
    static void ExpectEvents(std::vector<std::string> expected) {
        std::vector<std::string> got = NewEvents();
        // Returns what stands between the second and third bar: in "2|2|web|web=正常" the bars
        // before the node are at 1 and 3, so the name starts at 4 and ends before 7.
        auto nodeOf = [](const std::string& e) {
            size_t a = e.find('|', e.find('|') + 1) + 1;
            return e.substr(a, e.find('|', a) - a);
        };
        // Collects names from both lists, so an event from a node nobody expected fails as surely
        // as a missing one.
        std::set<std::string> nodes;
        for (const auto& e : expected) {
            nodes.insert(nodeOf(e));
        }
        for (const auto& e : got) {
            nodes.insert(nodeOf(e));
        }
        for (const auto& n : nodes) {
            std::vector<std::string> g, x;
            std::copy_if(got.begin(), got.end(), std::back_inserter(g),
                         [&](const std::string& e) { return nodeOf(e) == n; });
            std::copy_if(expected.begin(), expected.end(), std::back_inserter(x),
                         [&](const std::string& e) { return nodeOf(e) == n; });
            EXPECT_EQ(g, x) << "node '" << n << "'";
        }
    }

    // Builds an interface event's text from the watched object, the state word and the peers,
    // which may be empty.
    static std::string If(const std::string& key, const std::string& state,
                          const std::string& peers) {
        return "I/F(" + key + ")=" + state + " 接続先：" + peers;
    }
};

TEST_F(EngineHeadlessTest, Phase1EverythingComesUp) {
    Suite& s = *g_suite;
    // State 1 is normal, 4 is what a failed LOW polling gives, and 0 belongs to the node whose
    // only polling is OFF.
    std::vector<std::pair<std::string, int>> states = {
        {"agent-v2", 1},   {"agent-v3", 1}, {"loop-ping", 1}, {"web", 1},
        {"監視サーバ", 1}, {"cmd-ng", 4},   {"mixed", 1},     {"quiet", 0},
    };
    if (s.bNamespace) {
        states.push_back({"nic", 1});
    }
    ASSERT_TRUE(RunUntilStates(states));
    const CNodeNetwork& v3 = Node("agent-v3");
    // Checked first because the expected events below are built from these values; empty ones
    // would make the comparison meaningless.
    ASSERT_FALSE(v3.m_strEngineId.empty());
    ASSERT_GT(v3.m_nEngineBoots, 0u);
    EXPECT_EQ(CEventLog::GetTypeName(2), "監視");

    std::vector<std::string> expected = {
        "0|0|-|ノード稼働率=0.00%", // an empty node is written as "-"
        "2|2|agent-v2|uptime=正常",
        "2|2|agent-v3|sysname=正常",
        "0|2|agent-v3|SNMPv3セキュリティエンジンＩＤが''から'" + v3.m_strEngineId +
            "'に変化しました。",
        "0|2|agent-v3|SNMPv3コンテキストエンジンＩＤが''から'" + v3.m_strContextEngineId +
            "'に変化しました。",
        "0|2|agent-v3|SNMPv3エンジンBootsが'0'から'" + std::to_string(v3.m_nEngineBoots) +
            "'に変化しました。",
        "2|2|loop-ping|echo=正常",
        "2|2|web|web=正常",
        "2|2|監視サーバ|稼働確認=正常",
        "3|2|cmd-ng|ng=軽度障害",
        "2|2|mixed|echo2=正常",
        "2|2|mixed|descr=正常",
    };
    if (s.bNamespace) {
        expected.push_back("2|2|nic|" + If(s.ifA, "正常", "loop-ping(ANY)"));
        expected.push_back("2|2|nic|" + If(s.ifB, "正常", ""));
    }
    ExpectEvents(expected);
    // Nodes are counted, not pollings: "mixed" counts once. The abnormal one is "cmd-ng", "quiet"
    // is in neither number, and "nic" makes the seventh normal node when it exists.
    EXPECT_EQ(s.t->hooks.m_strStatus, s.bNamespace ? "正常=7 異常=1" : "正常=6 異常=1");
    EXPECT_EQ(s.t->hooks.m_strTitle, "e2e.vrm");
    EXPECT_GT(Node("agent-v2").m_nSysUpTime, 0);
}

TEST_F(EngineHeadlessTest, Phase2InterfacesGoDown) {
    Suite& s = *g_suite;
    if (!s.bNamespace) {
        GTEST_SKIP() << "needs root to make a network namespace with virtual links";
    }
    // ea loses its carrier while staying enabled; eb is switched off, and without an
    // administrative-status object only its operational status counts.
    ASSERT_TRUE(Shell("ip link set ea-p down"));
    ASSERT_TRUE(Shell("ip link set eb down"));
    // The HIGH watch alone would give 5 and the LOW watch 4; the node shows the worse of the two.
    ASSERT_TRUE(RunUntilStates({{"nic", 5}}));
    ExpectEvents({"4|2|nic|" + If(s.ifA, "重度障害", "loop-ping(ANY)"),
                  "3|2|nic|" + If(s.ifB, "軽度障害", "")});
    // "nic" has moved from one count to the other: 7 and 1 become 6 and 2.
    EXPECT_EQ(s.t->hooks.m_strStatus, "正常=6 異常=2");
}

TEST_F(EngineHeadlessTest, Phase3InterfacesComeBack) {
    Suite& s = *g_suite;
    if (!s.bNamespace) {
        GTEST_SKIP() << "needs root to make a network namespace with virtual links";
    }
    ASSERT_TRUE(Shell("ip link set ea-p up"));
    ASSERT_TRUE(Shell("ip link set eb up"));
    // A node that comes back gets state 2 instead of 1, and its events say 復帰 rather than 正常.
    ASSERT_TRUE(RunUntilStates({{"nic", 2}}));
    ExpectEvents(
        {"2|2|nic|" + If(s.ifA, "復帰", "loop-ping(ANY)"), "2|2|nic|" + If(s.ifB, "復帰", "")});
    // A recovered node counts as normal again.
    EXPECT_EQ(s.t->hooks.m_strStatus, "正常=7 異常=1");
}

TEST_F(EngineHeadlessTest, Phase4AgentStoppedAndRestartedGivesTheBootsEvent) {
    Suite& s = *g_suite;
    // Kept from before the stop, because the restart changes the boots value on the node.
    const std::string engineId = Node("agent-v3").m_strEngineId;
    const unsigned boots = Node("agent-v3").m_nEngineBoots;
    s.agentV3->Stop();
    // The polling is at level HIGH, so an agent that stops answering gives 5.
    ASSERT_TRUE(RunUntilStates({{"agent-v3", 5}}));
    ExpectEvents({"4|2|agent-v3|sysname=重度障害"});

    ASSERT_TRUE(s.agentV3->Start()) << s.agentV3->Error();
    ASSERT_TRUE(RunUntilStates({{"agent-v3", 2}}));
    // An SNMPv3 engine keeps its ID over a restart and raises its boots counter. Only the boots
    // event may therefore follow the recovery, with no engine ID event.
    ASSERT_EQ(Node("agent-v3").m_strEngineId, engineId);
    ASSERT_GT(Node("agent-v3").m_nEngineBoots, boots);
    ExpectEvents({"2|2|agent-v3|sysname=復帰",
                  "0|2|agent-v3|SNMPv3エンジンBootsが'" + std::to_string(boots) + "'から'" +
                      std::to_string(Node("agent-v3").m_nEngineBoots) + "'に変化しました。"});
}

TEST_F(EngineHeadlessTest, Phase5ListenerClosed) {
    Suite& s = *g_suite;
    // With the listener gone the port refuses connections, so the LOW polling fails and the node
    // goes to 4.
    s.listener->Close();
    ASSERT_TRUE(RunUntilStates({{"web", 4}}));
    ExpectEvents({"3|2|web|web=軽度障害"});
    // One more node is abnormal beside "cmd-ng"; the agent restarted in the phase before counts as
    // normal again.
    EXPECT_EQ(s.t->hooks.m_strStatus, s.bNamespace ? "正常=6 異常=2" : "正常=5 異常=2");
}

TEST_F(EngineHeadlessTest, Phase6ClosingTheMapKeepsTheValueLogs) {
    Suite& s = *g_suite;
    // Stopped before the document closes, so no tick can run on a closed map. No later phase can
    // poll after this.
    s.timer->Stop();
    s.t->doc.OnCloseDocument();
    // The uptime polling logs every value ("1" after its level).
    const std::string log = testsupport::ReadFileBytes(s.folder->Path() + "log/e2e-0000A001.log");
    // The file is named after the map and the polling's ID. It should hold a line for each value
    // polled since the first phase, so more than three.
    EXPECT_GT(std::count(log.begin(), log.end(), '\n'), 3) << log;
    // Closing the map writes value logs but no event.
    EXPECT_TRUE(NewEvents().empty());
}

} // namespace
