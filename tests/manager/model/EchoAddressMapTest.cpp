// Address-map pollings against a real snmpd whose RMON address map is served by overrides, so
// the walk holds exactly the rows the test sets.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpLibrary.h"
#include "manager/model/CVIRELDoc.h"
#include "tests/manager/model/EngineTestSupport.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestProgramFolder.h"

using enginetest::AddNode;
using enginetest::AddPolling;

namespace {

// addressMapPhysicalAddress.<time mark 0>.<protocol 1>.4.<address>.2.0.0
std::string Row(const std::string& address, const std::string& mac) {
    return "override .1.3.6.1.2.1.16.13.5.1.4.0.1.4." + address + ".2.0.0 octet_str \"" + mac +
           "\"";
}

// The application and the agent are made once for the suite, while each test gets its own clock,
// document and ARP table.
class EchoAddressMapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps references to argc and argv, so they must live as long as it
        // does; hence they are static too.
        static int argc = 1;
        static char name[] = "echo_address_map_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir());
        s_agent = new testsupport::SnmpdFixture({Row("10.60.0.1", "00:11:22:33:44:01"),
                                                 Row("10.60.0.2", "00:11:22:33:44:02"),
                                                 Row("10.60.0.3", "00:11:22:33:44:03")});
    }
    static void TearDownTestSuite() {
        delete s_agent;
        s_agent = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_agent->Ok()) << s_agent->Error();
        d.doc.SetArpTable(&arp);
        d.doc.m_nDefSnmpMode = 2;
        d.doc.m_nDefRetry = 0;
        d.doc.m_nDefTimeout = 2;
    }
    // Drops pings that are still waiting, such as the one a newly found address sets off.
    void TearDown() override { d.doc.m_ping.RemoveAll(); }
    // One visit that starts the walk, then visits until the result was taken.
    void Walk(CNodeNetwork& node, CPolling& polling) {
        // Both times are set so that node and polling are due at once, whatever an earlier walk
        // left in them.
        node.m_tNextPoll = clock.Now();
        polling.m_tLastPoll = 0;
        d.doc.PollNodes();
        // Finished means only that the answer has arrived; the document takes it in during the
        // next PollNodes. A failure here leaves Walk but not the test that called it.
        ASSERT_TRUE(testsupport::RunEventsUntil(
            [&] { return polling.m_snmp.m_nState == CSnmpApi::kStateFinished; }, 10000));
        clock.Advance(2);
        polling.m_strLevel = "OFF"; // collect only, start nothing new
        d.doc.PollNodes();
        // Put back so that the next Walk can start this polling again.
        polling.m_strLevel = "LOW";
    }
    static testsupport::SnmpdFixture* s_agent;
    enginetest::ManualClock clock{1709287200};
    enginetest::TestDoc d;
    CArpTable arp;
};

testsupport::SnmpdFixture* EchoAddressMapTest::s_agent = nullptr;

} // namespace

TEST_F(EchoAddressMapTest, WalkTeachesMacsAndFindsNewNodesInTheFinderRange) {
    CNodeNetwork& probe = AddNode(d.doc, "probe", "127.0.0.1");
    probe.m_strSnmpPort = std::to_string(s_agent->Port());
    CPolling& amap = AddPolling(probe, "MIBGET:addressMapPhysicalAddress:AMAP");
    CNodeNetwork& known = AddNode(d.doc, "known", "10.60.0.1");
    CNodeNetwork& bound = AddNode(d.doc, "bound", "10.60.0.2");
    // This node already has a MAC address that differs from the one the agent reports, so an
    // overwrite would show.
    bound.m_nAddrMode = 1;
    bound.m_strMacAddr = "AA:AA:AA:AA:AA:AA";
    d.doc.m_bUseAmap = 1;
    d.doc.m_strFinderFrom = "10.60.0.1";
    d.doc.m_strFinderTo = "10.60.0.9";
    d.doc.StartNodeFinder();

    Walk(probe, amap);
    // One for each of the three override rows.
    EXPECT_EQ(amap.m_dLastValue, 3);
    EXPECT_EQ(amap.m_state.GetState(), CVIRELState::STATE_NORMAL);
    EXPECT_EQ(amap.m_nOkCount, 1u);
    EXPECT_EQ(known.m_strMacAddr, "00:11:22:33:44:01");
    EXPECT_EQ(bound.m_strMacAddr, "AA:AA:AA:AA:AA:AA"); // MAC-bound: its own MAC stays
    EXPECT_EQ(arp.GetMacAddress("10.60.0.3"), "00:11:22:33:44:03");
    // The events follow the order of the rows. The bound node gets its event too, although its
    // stored MAC address stays unchanged.
    EXPECT_EQ(
        d.Events(),
        (std::vector<std::string>{
            "0|0|probe|ノードprobe上のアドレス検索で、ノードknown(10.60.0.1)のMACアドレスを00:"
            "11:22:33:44:01と認識しました。",
            "0|0|probe|ノードprobe上のアドレス検索で、ノードbound(10.60.0.2)のMACアドレスを00:"
            "11:22:33:44:02と認識しました。",
            "0|0|probe|ノードprobe上のアドレス検索で、新規ノード10.60.0.3(00:11:22:33:44:03)"
            "を発見しました。"}));
    // The probe of the new address adds it even without an answer: the ARP table knows it.
    ASSERT_TRUE(testsupport::RunEventsUntil(
        [&] {
            // Nothing else in this test collects the ping results, so each round has to do it.
            d.doc.ProcessPingResults();
            return d.doc.ObjectExists("10.60.0.3");
        },
        8000));

    // A second walk: the RMON column never reports a difference.
    arp.Learn("10.60.0.1", "00:00:00:00:00:99");
    const size_t nEvents = d.doc.m_eventList.size();
    Walk(probe, amap);
    EXPECT_EQ(d.doc.m_eventList.size(), nEvents);
    EXPECT_EQ(amap.m_nPollCount, 2u);
}

TEST_F(EchoAddressMapTest, EmptyWalkIsAFaultWithValueZero) {
    CNodeNetwork& probe = AddNode(d.doc, "probe", "127.0.0.1");
    probe.m_strSnmpPort = std::to_string(s_agent->Port());
    // The agent has no rows below this index, so the walk ends without a single address.
    CPolling& amap = AddPolling(probe, "MIBGET:atPhysAddress.999:AMAP");
    Walk(probe, amap);
    EXPECT_EQ(amap.m_dLastValue, 0);
    // The visit counts as a poll but not as a good one, which is what separates an empty walk from
    // one that never ran.
    EXPECT_EQ(amap.m_nPollCount, 1u);
    EXPECT_EQ(amap.m_nOkCount, 0u);
    EXPECT_TRUE(d.doc.m_eventList.empty()); // the flags are not used
    EXPECT_NE(amap.m_state.GetState(), CVIRELState::STATE_NORMAL);
}
