// The tick's index of next-visit times and its cached map state against the whole-map passes:
// one scripted map runs both ways on the same clock against the same agent and must give the
// same events, notifications, status texts and last-poll times, tick by tick.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpLibrary.h"
#include "tests/manager/model/EngineTestSupport.h"
#include "tests/support/EventLoopUtil.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestProgramFolder.h"

using namespace enginetest;

namespace {

constexpr int64_t kStart = 1'700'000'000;

// A TCP port on 127.0.0.1 that accepts connections.
class Listener {
public:
    Listener() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname reads
        // back below. The kernel completes connections in the listen queue, so clients connect
        // although nothing accepts them.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        listen(m_fd, 1024); // never accepted: room for every check of the run
        socklen_t len = sizeof(a);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_nPort = ntohs(a.sin_port);
    }
    ~Listener() { close(m_fd); }
    int Port() const { return m_nPort; }

private:
    int m_fd = -1;
    int m_nPort = 0;
};

void SetBusinessHours(CVIRELDoc& doc, uint8_t value) {
    for (auto& row : doc.m_businessHours) {
        row.fill(value);
    }
}

// Holds what both runs have in common. Build and Step depend on nothing but their arguments and
// these fields, so two documents given the same ticks get the same map and the same changes. The
// agent is held by reference and must outlive the script.
struct Script {
    const testsupport::SnmpdFixture& agent;
    int nOpenPort;
    int nClosedPort;

    CNodeNetwork& Node(CVIRELDoc& doc, const std::string& name) const {
        CNodeNetwork& node = AddNode(doc, name);
        node.m_strSnmpPort = std::to_string(agent.Port());
        return node;
    }

    void Build(CVIRELDoc& doc) const {
        doc.m_nDefSnmpMode = 2;
        doc.m_nDefTimeout = 5;
        doc.m_nDefRetry = 0;
        doc.m_nDefPollInt = 7;
        doc.m_strBeepLevel = "LOW";
        SetBusinessHours(doc, 1);
        // More MIBGET pollings due at once than the session cap lets out.
        for (int i = 0; i < 70; ++i) {
            char name[16];
            std::snprintf(name, sizeof(name), "n%03d", i);
            CNodeNetwork& node = Node(doc, name);
            CPolling& up = AddPolling(node, "MIBGET:sysUpTime.0>0", "LOW", "uptime");
            // Intervals run 5, 6, 7, 8 and start over, so n000 and n004 have 5 and n003 has 8; the
            // due times drift apart instead of falling together.
            up.m_nInterval = 5 + i % 4;
            if (i % 7 == 0) {
                AddPolling(node, "MIBGET:ifNumber.0>100", "HIGH", "ifs");
            }
            if (i % 5 == 0) {
                AddInterface(node, "ifOperStatus.1", "ifAdminStatus.1", "LOW").m_nInterval = 6;
            }
            if (i % 9 == 0) {
                AddInterface(node, "ifOperStatus.99", "NONE", "HIGH");
            }
            if (i % 11 == 0) {
                node.m_nPollInt = 4;
                AddPolling(node, "MIBGET:sysServices.0>0", "LOW");
            }
        }
        CNodeNetwork& exec = Node(doc, "exec");
        // The command true exits with 0 and false with 1, giving one passing and one failing
        // command.
        AddPolling(exec, "EXEC:a:true=0", "LOW", "true").m_nInterval = 5;
        AddPolling(exec, "EXEC:b:false=0", "HIGH", "false").m_nInterval = 6;
        CNodeNetwork& tcp = Node(doc, "tcp");
        AddPolling(tcp, "TCP:x:" + std::to_string(nOpenPort), "LOW", "open").m_nInterval = 5;
        AddPolling(tcp, "TCP:x:" + std::to_string(nClosedPort), "HIGH", "closed").m_nInterval = 8;
        CNodeNetwork& office = Node(doc, "office");
        // The one node with m_bPollBh set. Step sets the business hours to 0 at tick 260 and back
        // to 1 at tick 450, which is 38 clock seconds later.
        office.m_bPollBh = 1;
        AddPolling(office, "MIBGET:sysUpTime.0>0", "LOW").m_nInterval = 3;
        AddInterface(office, "ifOperStatus.1", "NONE", "LOW").m_nInterval = 3;
        CNodeNetwork& ack = Node(doc, "ack");
        ack.m_bAutoAck = 1;
        // Meant to fail until Step lowers the limit to 0 at tick 330; the recovery is then
        // acknowledged automatically.
        AddPolling(ack, "MIBGET:ifNumber.0>100", "LOW", "recovers").m_nInterval = 4;
        // The same polling id on two nodes.
        Node(doc, "dup1");
        // The map pass has to rename one of the two; the end of the test expects SAME-1 on dup2.
        AddPolling(*doc.FindObject("dup1"), "MIBGET:sysUpTime.0>0").m_strId = "SAME";
        Node(doc, "dup2");
        AddPolling(*doc.FindObject("dup2"), "MIBGET:sysUpTime.0>0").m_strId = "SAME";
        doc.AddSymbol("WAN", "w", 10, 10, "CLOUD", "");
    }

    // What the operator and the clock do, by tick.
    void Step(CVIRELDoc& doc, int n) const {
        // Five ticks make one clock second, so tick 200 falls 40 seconds into the run. Direct
        // edits to the fields of existing pollings and nodes are followed by SetModifiedFlag,
        // whereas the document's own calls such as PausePolling stand alone.
        switch (n) {
        case 200:
            doc.PausePolling("n003");
            break;
        case 260:
            SetBusinessHours(doc, 0);
            break;
        case 330:
            doc.FindObject("ack")->m_pollings[0]->m_strDefinition = "MIBGET:ifNumber.0>0";
            doc.SetModifiedFlag();
            break;
        case 400:
            doc.RePoll("n010");
            break;
        case 450:
            SetBusinessHours(doc, 1);
            doc.RePoll("n003");
            break;
        case 520: {
            // The polling and the interface join a node already in the document, with no
            // SetModifiedFlag after them; the tick that follows must still treat them alike in
            // both runs.
            CNodeNetwork& late = Node(doc, "late");
            AddPolling(late, "MIBGET:sysUpTime.0>0", "LOW").m_nInterval = 3;
            AddInterface(late, "ifOperStatus.1", "NONE", "LOW");
            break;
        }
        case 600:
            doc.DeleteMapObject("n020");
            break;
        case 640:
            doc.m_nDefPollInt = 3;
            doc.SetModifiedFlag();
            break;
        case 700:
            doc.FindObject("n030")->m_pollings[0]->SetLevel("OFF");
            doc.FindObject("n040")->m_bMonitor = 0;
            doc.SetModifiedFlag();
            break;
        default:
            break;
        }
    }
};

// Every request, connect and command of the tick has ended, so both runs see the same.
bool Settled(const CVIRELDoc& doc) {
    // This count is not tied to one document, which is why the runs take turns and each settles
    // before the other starts.
    if (CSnmpApi::GetRequestsInFlight() != 0) {
        return false;
    }
    for (const auto& [name, p] : doc.m_objectMap) {
        for (const auto& q : p->m_pollings) {
            if (q->m_tcp.m_bBusy || (q->m_bExecRunning && !q->CheckExec())) {
                return false;
            }
        }
    }
    return true;
}

std::vector<std::string> LastPolls(const CVIRELDoc& doc) {
    std::vector<std::string> out;
    for (const auto& [name, p] : doc.m_objectMap) {
        // One line per object, such as "n003 1 n003-0=1700000040/1": name, node state, then id or
        // key with last-poll time and state, so a renamed id shows up as a difference too.
        std::string line = name + " " + std::to_string(p->m_nState);
        for (const auto& q : p->m_pollings) {
            line += " " + q->m_strId + "=" + std::to_string(q->m_tLastPoll) + "/" +
                    std::to_string(q->m_state.GetState());
        }
        for (const auto& i : p->m_interfaces) {
            line += " " + i->m_strKey + "=" + std::to_string(i->m_tLastPoll) + "/" +
                    std::to_string(i->m_state.GetState());
        }
        out.push_back(line);
    }
    return out;
}

TEST(EngineScheduleTest, IndexedTickDoesWhatTheWholeMapPassesDo) {
    testsupport::EnsureCoreApplication("engine_schedule_tests");
    InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir());
    testsupport::SnmpdFixture agent;
    ASSERT_TRUE(agent.Ok()) << agent.Error();
    Listener open;
    int closedPort = 0;
    {
        Listener gone;
        // The listener is closed at the end of this block, which leaves a port number on which
        // nothing listens.
        closedPort = gone.Port();
    }
    const Script script{agent, open.Port(), closedPort};

    ManualClock clock(kStart);
    TestDoc indexed, whole;
    whole.doc.m_bScanWholeMap = true;
    script.Build(indexed.doc);
    script.Build(whole.doc);
    TestDoc* docs[] = {&indexed, &whole};

    // The tick counter is shared by all documents, so its value is put back after the run.
    const int32_t tickBefore = CVIRELDoc::GetTickCounter();
    for (int n = 0; n < 900; ++n) {
        for (TestDoc* t : docs) {
            // The scripted change comes before the tick, so the same tick already has to act on
            // it.
            script.Step(t->doc, n);
            // Set for each document in turn, so both see n whatever the first document's tick did
            // to the shared counter.
            CVIRELDoc::SetTickCounter(n);
            t->doc.MonitorTick();
            ASSERT_TRUE(testsupport::RunEventsUntil([&] { return Settled(t->doc); }, 10000))
                << "tick " << n;
        }
        // Compared after each tick, so a failure names the first tick at which the two runs part.
        ASSERT_EQ(indexed.Events(), whole.Events()) << "tick " << n;
        ASSERT_EQ(indexed.hooks.m_notifications, whole.hooks.m_notifications) << "tick " << n;
        ASSERT_EQ(indexed.hooks.m_strStatus, whole.hooks.m_strStatus) << "tick " << n;
        ASSERT_EQ(indexed.hooks.m_nBeeps, whole.hooks.m_nBeeps) << "tick " << n;
        // The clock moves after ticks 4, 9, 14 and so on; 900 ticks therefore cover 180 seconds.
        if (n % 5 == 4) {
            ASSERT_EQ(LastPolls(indexed.doc), LastPolls(whole.doc)) << "tick " << n;
            clock.Advance(1);
        }
    }
    CVIRELDoc::SetTickCounter(tickBefore);
    // The script did reach every path: failures, recoveries, acknowledgements, renamed ids.
    const std::vector<std::string> events = indexed.Events();
    auto count = [&](const std::string& part) {
        return std::count_if(events.begin(), events.end(), [&](const std::string& e) {
            return e.find(part) != std::string::npos;
        });
    };
    EXPECT_GT(count("uptime="), 60);
    EXPECT_GT(count("I/F(ifOperStatus.99)="), 5);
    EXPECT_GT(count("closed="), 0);
    EXPECT_GT(count("false="), 0);
    EXPECT_GT(count("自動確認"), 0);
    EXPECT_GT(count("再ポーリング"), 0);
    // Availability is logged at most once in two minutes and just on a change, so within 180
    // seconds a second entry means the figure moved.
    EXPECT_GT(count("ノード稼働率"), 1);
    EXPECT_EQ(indexed.doc.FindObject("dup2")->m_pollings[0]->m_strId, "SAME-1");
    EXPECT_GT(indexed.hooks.m_nBeeps, 0);
}

} // namespace
