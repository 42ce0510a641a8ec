// Sweeps of the discovery lab (DiscoveryLab.h) by the real window, run in the lab's client
// namespace: which addresses are found and identified, how the nodes are named and typed,
// stopping mid-sweep, a list source, and a walk cut at its bound.
#include "tests/manager/discovery/DiscoveryLab.h"
#include "common/snmp/WalkBounds.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"
#include "tests/support/TableSnmpAgent.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace discoverylab;

namespace {

// The lab is built once and shared by the tests of the suite, while each test runs its own sweep
// in it. When it cannot be built the pointer stays null and g_why gives the reason shown for the
// skip.
std::unique_ptr<DiscoveryLab> g_lab;
std::string g_why;

} // namespace

class DiscoveryLabTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { g_lab = MakeDiscoveryLab(g_why); }
    static void TearDownTestSuite() { g_lab.reset(); }
    // Gives each test a fresh folder, so a map or event log from one sweep cannot reach the next.
    // The ini is the type table: the words after the key are icon, panel and traffic graph, so
    // kAgent2Oid yields a HUB with no graph, and NONESNMP serves addresses without SNMP data.
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once, so m_folder stays null; the test body is not run
        // then.
        if (!g_lab)
            GTEST_SKIP() << g_why;
        m_folder = std::make_unique<testsupport::TempDir>();
        std::filesystem::create_directories(m_folder->File("config"));
        std::filesystem::create_directories(m_folder->File("log"));
        testsupport::WriteFileBytes(m_folder->File("config/orvale.ini"),
                                    std::string("[DISCOVER]\r\n") + kAgent1Oid +
                                        "=ROUTER AUTO if.trf\r\n" + kAgent2Oid +
                                        "=HUB AUTO \r\nNONESNMP=PC2_PC\r\n");
        m_strMap = m_folder->File("found.map");
    }
    // One sweep by the helper inside the client namespace.
    tagSweep Sweep(const std::string& strArgs) {
        return g_lab->Sweep(DISCOVER_LAB_RUN,
                            "--folder " + m_folder->Path() + " --out " + m_strMap + " " + strArgs);
    }
    // Rows are keyed by address. Comparing the whole set makes an unexpected host fail a test as
    // surely as a missing one, whatever order the answers came in.
    static std::set<std::string> Addresses(const tagSweep& run) {
        std::set<std::string> out;
        for (const auto& [address, row] : run.rows)
            out.insert(address);
        return out;
    }
    std::unique_ptr<testsupport::TempDir> m_folder;
    std::string m_strMap;
};

TEST_F(DiscoveryLabTest, SweepOfTheLanFindsIdentifiesAndBuildsTheAnsweringHosts) {
    // The --mode value is an index one below the mode the node stores: 1 here becomes m_nSnmpMode
    // 2 in the saved map, and 5 becomes 6 in the SNMPv3 test.
    const tagSweep run = Sweep("--range 192.0.2.1 192.0.2.254 --speed 4 --mode 1");
    ASSERT_EQ(run.nExit, 0) << run.strOutput;
    EXPECT_EQ(Addresses(run),
              (std::set<std::string>{kClient, kAgent1, kAgent2, kPingOnly, kPingOnly2, kTcpHost}))
        << run.strOutput;
    // The client's own address counts as one of the six.
    EXPECT_EQ(run.nFound, 6);
    // The SNMPv3-only agent does not answer the v2c probe.
    EXPECT_EQ(run.nSnmp, 1);
    const tagSweepRow& a1 = run.rows.at(kAgent1);
    EXPECT_EQ(a1.strName, kAgent1Dns);
    EXPECT_EQ(a1.strSysName, kAgent1Name);
    EXPECT_FALSE(a1.strSysOid.empty());
    EXPECT_EQ(a1.nIfLines, 12) << "lo, eth0, eth1, eth2: type, description, status";
    EXPECT_EQ(run.rows.at(kPingOnly).strName, kPingOnlyDns);
    // Listed because it answers the ping, but with no sysObjectID to choose a type by.
    EXPECT_TRUE(run.rows.at(kAgent2).strSysOid.empty());
    // A /24 at one address per 100 ms tick, plus the last time-out.
    EXPECT_GE(run.nSweepMs, 25000);
    // back() on an empty vector is undefined, so this has to be an ASSERT. The time check above is
    // 254 addresses at 100 ms, about 25.4 s, rounded down.
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back(), "自動発見終了(192.0.2.1-192.0.2.254:Found=6:SNMP=1 NewNode = 6)");

    // Checks from here on use the map file reopened in this process, so they cover building the
    // nodes, saving and loading together.
    CVIRELDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(m_strMap));
    // The DNS name wins although the agent also gave a sysName.
    const CNodeNetwork* pAgent = doc.FindObject(kAgent1Dns);
    ASSERT_NE(pAgent, nullptr);
    EXPECT_EQ(pAgent->m_strIcon, "ROUTER");
    EXPECT_EQ(pAgent->m_strPanel, "AUTO");
    EXPECT_EQ(pAgent->m_strTraffic, "if.trf");
    EXPECT_EQ(pAgent->m_strSysContact, "lab-ops");
    EXPECT_EQ(pAgent->m_strSysLocation, "rack-1");
    EXPECT_EQ(pAgent->m_nSnmpMode, 2);
    EXPECT_EQ(pAgent->m_strComOrUser, "public");
    // Keyed by description, so the comparison does not depend on the order of the interface table.
    std::map<std::string, std::string> levels; // description -> level address
    for (const auto& pIf : pAgent->m_interfaces)
        levels[pIf->m_strDescription] = pIf->m_strLevel + " " + pIf->m_strAddress;
    EXPECT_EQ(levels, (std::map<std::string, std::string>{{"lo", "OFF 127.0.0.1"},
                                                          {"eth0", "LOW 192.0.2.10"},
                                                          {"eth1", "LOW 10.127.0.1"},
                                                          {"eth2", "OFF 0.0.0.0"}}));
    const CNodeNetwork* pPinger = doc.FindObject(kPingOnlyDns);
    ASSERT_NE(pPinger, nullptr);
    // No SNMP answer, so the type comes from the NONESNMP entry of the ini.
    EXPECT_EQ(pPinger->m_strIcon, "PC2_PC");
    EXPECT_TRUE(pPinger->m_interfaces.empty());
    ASSERT_NE(doc.FindObject(kPingOnly2), nullptr) << "named by its address";
    EXPECT_EQ(doc.FindObject(kSilent), nullptr);
    EXPECT_EQ(doc.FindNodeByIP(kSilent), nullptr);
}

TEST_F(DiscoveryLabTest, Snmpv3SweepIdentifiesBothAgentsAndNamesBySysName) {
    // In this mode --community carries the SNMPv3 user name. The range covers both agents but ends
    // before the TCP-only host and starts after the client.
    const tagSweep run = Sweep(std::string("--range 192.0.2.10 192.0.2.31 --speed 4 --mode 5 ") +
                               "--community " + kV3User + " --password " + kV3Password);
    ASSERT_EQ(run.nExit, 0) << run.strOutput;
    EXPECT_EQ(Addresses(run), (std::set<std::string>{kAgent1, kAgent2, kPingOnly, kPingOnly2}));
    EXPECT_EQ(run.nSnmp, 2);
    EXPECT_EQ(run.rows.at(kAgent2).strSysName, kAgent2Name);
    CVIRELDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(m_strMap));
    // The second agent is named from its sysName, with characters a map name cannot hold turned
    // into underscores.
    const CNodeNetwork* pAgent = doc.FindObject("core_sw_1");
    ASSERT_NE(pAgent, nullptr) << run.strOutput;
    EXPECT_EQ(pAgent->m_strIcon, "HUB");
    EXPECT_EQ(pAgent->m_strPanel, "AUTO");
    // The HUB entry has no third word, hence no graph.
    EXPECT_TRUE(pAgent->m_strTraffic.empty());
    EXPECT_EQ(pAgent->m_nSnmpMode, 6);
    EXPECT_EQ(pAgent->m_strComOrUser, kV3User);
    EXPECT_EQ(pAgent->m_strPasswd, kV3Password);
    EXPECT_NE(doc.FindObject(kAgent1Dns), nullptr);
}

TEST_F(DiscoveryLabTest, StoppingMidSweepKeepsWhatWasFound) {
    const tagSweep run = Sweep("--range 192.0.2.1 192.0.2.254 --speed 4 --stop-after 2");
    ASSERT_EQ(run.nExit, 0) << run.strOutput;
    // A full sweep of this range takes over 25 s, so ending below 15 s shows that the stop cut it
    // short.
    EXPECT_LT(run.nSweepMs, 15000);
    // At least two, not exactly two: another host may still be listed around the moment of the
    // stop.
    ASSERT_GE(run.rows.size(), 2u);
    EXPECT_EQ(run.rows.count(kTcpHost), 0u) << "stopped before the sweep got there";
    CVIRELDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(m_strMap));
    for (const auto& [address, row] : run.rows)
        EXPECT_NE(doc.FindNodeByIP(address), nullptr) << address;
    ASSERT_FALSE(run.events.empty());
    // The end event has to count the same nodes as there are rows, so three rows need "NewNode =
    // 3".
    EXPECT_NE(run.events.back().find("NewNode = " + std::to_string(run.rows.size())),
              std::string::npos)
        << run.events.back();
}

TEST_F(DiscoveryLabTest, WithTheSnmpSocketsTakenAnsweringHostsWaitAndStayUnprobed) {
    const tagSweep run = Sweep(std::string("--range 192.0.2.10 192.0.2.20 --speed 4 --mode 1 ") +
                               "--hold-sockets 33 --hold-host " + kSilent);
    ASSERT_EQ(run.nExit, 0) << run.strOutput;
    // The ping still finds both hosts; what the taken sockets prevent is the SNMP identification,
    // so nSnmp is 0 below.
    EXPECT_EQ(Addresses(run), (std::set<std::string>{kAgent1, kAgent2}));
    EXPECT_EQ(run.nSnmp, 0);
    CVIRELDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(m_strMap));
    // Looked up by address, so the check does not depend on how the node was named.
    const CNodeNetwork* pAgent = doc.FindNodeByIP(kAgent1);
    ASSERT_NE(pAgent, nullptr);
    EXPECT_EQ(pAgent->m_strIcon, "PC2_PC") << "a node without SNMP data";
    EXPECT_TRUE(pAgent->m_interfaces.empty());
}

TEST_F(DiscoveryLabTest, ListSourceSweepsOnlyItsAddresses) {
    // The list mixes a comment line, an address followed by a blank and a word, a bare address and
    // one followed by a tab. The silent host is swept too but does not answer, which leaves two of
    // three.
    testsupport::WriteFileBytes(m_folder->File("config/lab.hst"),
                                std::string("# the ping-only hosts\n") + kPingOnly + " pinger\n" +
                                    kSilent + "\n" + kTcpHost + "\tservice\n");
    const tagSweep run = Sweep("--list lab.hst --speed 4");
    ASSERT_EQ(run.nExit, 0) << run.strOutput;
    EXPECT_EQ(Addresses(run), (std::set<std::string>{kPingOnly, kTcpHost}));
    ASSERT_FALSE(run.events.empty());
    // rfind with position 0 is a prefix test; the SNMP settings later in the event are not
    // compared here.
    EXPECT_EQ(run.events.front().rfind("自動発見開始(lab.hstリストから:SnmpMode=0;", 0), 0u)
        << run.events.front();
    EXPECT_EQ(run.events.back(), "自動発見終了(lab.hstリストから:Found=2:SNMP=0 NewNode = 2)");
}

// An agent whose interface table is longer than discovery walks for one node: the walk stops at
// its bound, the window says so, and the node keeps the lines walked.
TEST_F(DiscoveryLabTest, InterfaceWalkOfAHugeTableStopsAtItsBound) {
    using testsupport::TableSnmpAgent;
    ASSERT_TRUE(g_lab->AddOuterHost("w", kOuterAgent)) << g_lab->Error();
    TableSnmpAgent agent;
    agent.AddScalar("1.3.6.1.2.1.1.5.0", TableSnmpAgent::Text("wide"));
    // One column with ten rows more than the bound. Each row gives one line, so the count of lines
    // below equals the count of rows walked.
    agent.AddTable("1.3.6.1.2.1.2.2.1", {2}, walkbound::kDiscovery + 10, [](uint32_t, uint32_t r) {
        return TableSnmpAgent::Text("port" + std::to_string(r)); // ifDescr
    });
    // The agent's socket lives in the host's namespace; its thread serves from here.
    ASSERT_TRUE(g_lab->Netns().Enter("w")) << g_lab->Netns().Error();
    // A socket keeps the namespace it was opened in, so Start has to run between Enter and Leave.
    // The result is checked after Leave because a failing ASSERT returns at once and would leave
    // this thread in the host's namespace.
    const bool bStarted = agent.Start(kOuterAgent, 161);
    g_lab->Netns().Leave();
    ASSERT_TRUE(bStarted);

    const tagSweep run =
        Sweep(std::string("--range ") + kOuterAgent + " " + kOuterAgent + " --speed 4 --mode 1");
    ASSERT_EQ(run.nExit, 0) << run.strOutput;
    EXPECT_EQ(run.nSnmp, 1);
    ASSERT_EQ(run.rows.count(kOuterAgent), 1u) << run.strOutput;
    // Ten rows were left unread, yet the node is still built and counted as an SNMP device.
    EXPECT_EQ(run.rows.at(kOuterAgent).nIfLines, static_cast<int>(walkbound::kDiscovery));
    EXPECT_NE(run.strStatus.find(walkbound::CutText(walkbound::kDiscovery)), std::string::npos)
        << run.strStatus;
}
