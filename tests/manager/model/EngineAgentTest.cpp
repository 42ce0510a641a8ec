// The session cap against a real snmpd: finished results that nobody takes (paused nodes,
// nodes outside their hours) keep their sockets but never hold the cap, and a channel gives its
// socket back once its result has been taken.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpLibrary.h"
#include "tests/manager/model/EngineTestSupport.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestProgramFolder.h"

using namespace enginetest;

namespace {

constexpr int64_t kStart = 1'700'000'000;

class EngineAgentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "engine_agent_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir());
        s_agent = new testsupport::SnmpdFixture();
    }
    static void TearDownTestSuite() {
        delete s_agent;
        s_agent = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_agent->Ok()) << s_agent->Error(); }
    static testsupport::SnmpdFixture* s_agent;
};

testsupport::SnmpdFixture* EngineAgentTest::s_agent = nullptr;

TEST_F(EngineAgentTest, WaitingResultsOfPausedNodesDoNotStopTheMap) {
    ManualClock clock(kStart);
    TestDoc t;
    t.doc.m_nDefSnmpMode = 2;
    t.doc.m_nDefPollInt = 3600;
    t.doc.m_nDefRetry = 0;
    std::vector<CNodeNetwork*> nodes;
    std::vector<CPolling*> pollings;
    auto add = [&](const std::string& name) {
        CNodeNetwork& node = AddNode(t.doc, name);
        node.m_strSnmpPort = std::to_string(s_agent->Port());
        node.m_tNextPoll = clock.Now();
        pollings.push_back(&AddPolling(node, "MIBGET:sysUpTime.0>0", "LOW", "uptime"));
        nodes.push_back(&node);
    };
    for (int i = 0; i < 50; ++i) {
        add("n" + std::to_string(100 + i));
    }
    const int socketsBefore = GetSnmpSocketCount();
    t.doc.PollNodes();
    auto sent = [&] {
        int n = 0;
        for (CPolling* p : pollings) {
            n += p->m_snmp.m_nState != CSnmpApi::kStateIdle;
        }
        return n;
    };
    ASSERT_EQ(sent(), CVIRELDoc::kMaxSnmpRequests + 1);
    ASSERT_TRUE(
        testsupport::RunEventsUntil([&] { return CSnmpApi::GetRequestsInFlight() == 0; }, 20000));

    // The answered nodes are paused before their results are taken.
    for (CNodeNetwork* node : nodes) {
        if (node->m_pollings[0]->m_snmp.m_nState == CSnmpApi::kStateFinished) {
            t.doc.PausePolling(node->m_strName);
        }
    }
    ASSERT_GT(GetSnmpSocketCount() - socketsBefore, CVIRELDoc::kMaxSnmpRequests);

    // The other nodes still poll.
    clock.Advance(5);
    t.doc.PollNodes();
    EXPECT_EQ(sent(), 50);
    ASSERT_TRUE(
        testsupport::RunEventsUntil([&] { return CSnmpApi::GetRequestsInFlight() == 0; }, 20000));
    clock.Advance(1);
    t.doc.PollNodes();
    EXPECT_EQ(sent(), CVIRELDoc::kMaxSnmpRequests + 1);
    EXPECT_EQ(pollings.back()->m_state.GetState(), CVIRELState::STATE_NORMAL);

    // Taking a waiting result gives its socket back.
    const int socketsWaiting = GetSnmpSocketCount();
    t.doc.RePoll(nodes[0]->m_strName);
    clock.Advance(1);
    t.doc.PollNodes();
    EXPECT_EQ(pollings[0]->m_snmp.m_nState, CSnmpApi::kStateIdle);
    EXPECT_EQ(GetSnmpSocketCount(), socketsWaiting - 1);
    EXPECT_EQ(pollings[0]->m_state.GetState(), CVIRELState::STATE_NORMAL);
}

TEST_F(EngineAgentTest, AVariableMissingFromTheAnswerIsLoggedOnce) {
    // The library prints the numeric name as "sysServices.0": the expression's variable is not
    // in the answer, which is logged once however often the polling runs.
    ManualClock clock(kStart);
    TestDoc t;
    t.doc.m_nDefSnmpMode = 2;
    t.doc.m_nDefPollInt = 10;
    t.doc.m_nDefRetry = 0;
    CNodeNetwork& node = AddNode(t.doc, "n1");
    node.m_strSnmpPort = std::to_string(s_agent->Port());
    node.m_tNextPoll = clock.Now();
    CPolling& good = AddPolling(node, "MIBGET:sysServices.0>0", "LOW", "named");
    CPolling& bad = AddPolling(node, "MIBGET:.1.3.6.1.2.1.1.7.0>0", "LOW", "numeric");
    auto missingEvents = [&] {
        int n = 0;
        for (const auto& p : t.doc.m_eventList)
            n += p->m_strText.find("が応答にありません") != std::string::npos;
        return n;
    };
    for (int round = 0; round < 3; ++round) {
        node.m_tNextPoll = clock.Now();
        t.doc.PollNodes();
        ASSERT_TRUE(testsupport::RunEventsUntil(
            [&] { return CSnmpApi::GetRequestsInFlight() == 0; }, 20000));
        clock.Advance(1);
        t.doc.PollNodes(); // takes the results
        clock.Advance(20);
    }
    EXPECT_EQ(missingEvents(), 1);
    EXPECT_FALSE(good.m_bMissingLogged);
    EXPECT_TRUE(bad.m_bMissingLogged);
}

TEST_F(EngineAgentTest, ANameThatCannotBeParsedIsNamedInOneEvent) {
    // Without the module that defines it the polling can never send: it would report nothing
    // at all, neither a state nor a failure.
    ManualClock clock(kStart);
    TestDoc t;
    t.doc.m_nDefSnmpMode = 2;
    t.doc.m_nDefPollInt = 10;
    CNodeNetwork& node = AddNode(t.doc, "n1");
    node.m_strSnmpPort = std::to_string(s_agent->Port());
    AddPolling(node, "MIBGET:nosuchObjX.0>0", "LOW", "uptime");
    for (int round = 0; round < 3; ++round) {
        node.m_tNextPoll = clock.Now();
        t.doc.PollNodes();
        clock.Advance(20);
    }
    std::vector<std::string> named;
    for (const auto& p : t.doc.m_eventList)
        if (p->m_strText.find("nosuchObjX.0") != std::string::npos)
            named.push_back(p->m_strNode + "|" + p->m_strText);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0].find("n1|"), std::string::npos) << named[0];
    EXPECT_NE(named[0].find("を解釈できません"), std::string::npos) << named[0];
}

} // namespace
