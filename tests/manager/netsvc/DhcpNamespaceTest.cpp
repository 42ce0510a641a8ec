// Both DHCP monitors on the real ports, watching a real exchange: dnsmasq serves a dhclient
// across a bridge in network namespaces the test builds, and the monitors listen in a third
// namespace on the same bridge. Also: the server-side monitor refuses to start where the
// machine has no network adapter. Needs root (namespaces, ports 67 and 68).
#include "manager/netsvc/CDHCPMonitor.h"
#include "tests/manager/netsvc/NetnsLab.h"
#include "tests/manager/netsvc/ProbeTestUtil.h"
#include "tests/manager/netsvc/ReceiverTestUtil.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

using namespace probetest;
using receivertest::Child;

namespace {

// One lab serves the whole suite. When it can't be built this stays null, g_why holds the reason
// and each test is skipped.
std::unique_ptr<NetnsLab> g_lab;
std::string g_why;

// Builds the network, or returns null with the reason in why. Namespace sw holds the bridge, and
// srv, cli and mon each hang on it by a virtual cable; bare gets no link at all, which makes it
// the case without an adapter.
std::unique_ptr<NetnsLab> MakeLab(std::string& why) {
    why = NetnsLab::WhyNot();
    if (!why.empty())
        return nullptr;
    for (const char* tool : {"dnsmasq", "dhclient"})
        if (Shell(std::string("command -v ") + tool) != 0) {
            why = std::string(tool) + " is not installed (tools/install-deps.sh)";
            return nullptr;
        }
    auto lab = std::make_unique<NetnsLab>();
    bool ok = lab->Add("sw") && lab->Add("srv") && lab->Add("cli") && lab->Add("mon") &&
              lab->Add("bare") && lab->Link("srv", "vsrv", "10.77.0.1/24", "sw", "bsrv", "") &&
              lab->Link("cli", "vcli", "", "sw", "bcli", "") &&
              lab->Link("mon", "vmon", "10.77.0.3/24", "sw", "bmon", "") &&
              lab->Exec("sw", "ip link add br0 type bridge") &&
              lab->Exec("sw", "ip link set bsrv master br0") &&
              lab->Exec("sw", "ip link set bcli master br0") &&
              lab->Exec("sw", "ip link set bmon master br0") &&
              lab->Exec("sw", "ip link set br0 up");
    if (!ok) {
        why = lab->Error();
        return nullptr;
    }
    return lab;
}

class DhcpNamespaces : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        g_lab = MakeLab(g_why);
    }
    static void TearDownTestSuite() { g_lab.reset(); }
    void SetUp() override {
        if (!g_lab)
            GTEST_SKIP() << g_why;
    }
    // Returns to the original namespace even when a test ended early on a failed assertion.
    void TearDown() override {
        if (g_lab)
            g_lab->Leave();
    }

    // Starts a monitor of the mode on its real port inside the namespace.
    static bool StartIn(const std::string& ns, CDHCPMonitor& monitor, int mode) {
        if (!g_lab->Enter(ns))
            return false;
        const bool ok = monitor.Start(mode);
        // A socket stays in the namespace it was created in, so the monitor keeps listening there
        // after the test has left.
        g_lab->Leave();
        return ok;
    }

    // Returns the oldest queued entry of the DHCP message type (1 DISCOVER, 2 OFFER, 3 REQUEST, 5
    // ACK), or null. The queue keeps ownership, so the pointer is good only while the entry stays
    // queued.
    static const CDHCPRecvEntry* Find(const CDHCPMonitor& monitor, int type) {
        for (const auto& e : monitor.m_entryList)
            if (e->m_nMessageType == type)
                return e.get();
        return nullptr;
    }
};

TEST_F(DhcpNamespaces, ServerSideNeedsAnAdapter) {
    CDHCPMonitor serverSide;
    EXPECT_FALSE(StartIn("bare", serverSide, CDHCPMonitor::kModeServerSide));
    EXPECT_NE(serverSide.GetError().find("adapter"), std::string::npos) << serverSide.GetError();
    EXPECT_FALSE(serverSide.IsOpen());
    // The client-side monitor needs none.
    CDHCPMonitor clientSide;
    ASSERT_TRUE(StartIn("bare", clientSide, CDHCPMonitor::kModeClientSide))
        << clientSide.GetError();
    EXPECT_EQ(clientSide.GetPort(), CDHCPMonitor::ServicePort(CDHCPMonitor::kModeClientSide));
    // The same port twice in one namespace does not bind.
    CDHCPMonitor again;
    EXPECT_FALSE(StartIn("bare", again, CDHCPMonitor::kModeClientSide));
    EXPECT_FALSE(again.GetError().empty());
}

TEST_F(DhcpNamespaces, RealExchangeIsDecoded) {
    CDHCPMonitor clientSide, serverSide;
    // Both monitors start before the server and the client, so the first DISCOVER can't slip by.
    // They share a namespace without conflict because each mode has its own port.
    ASSERT_TRUE(StartIn("mon", clientSide, CDHCPMonitor::kModeClientSide)) << clientSide.GetError();
    ASSERT_TRUE(StartIn("mon", serverSide, CDHCPMonitor::kModeServerSide)) << serverSide.GetError();

    testsupport::TempDir dir;
    Child dnsmasq;
    // --dhcp-broadcast matters most: a reply sent only to the client's hardware address need not
    // reach mon across the bridge. --port=0 turns off DNS, and /dev/null keeps the machine's own
    // configuration out.
    ASSERT_TRUE(
        dnsmasq.Start({"ip", "netns", "exec", g_lab->Name("srv"), "dnsmasq", "--no-daemon",
                       "--conf-file=/dev/null", "--port=0", "--interface=vsrv", "--user=root",
                       "--pid-file=", "--no-ping", "--dhcp-broadcast", "--log-dhcp",
                       "--dhcp-range=10.77.0.100,10.77.0.150,255.255.255.0,1h",
                       "--dhcp-option=option:router,10.77.0.1",
                       "--dhcp-option=option:dns-server,10.77.0.1,10.77.0.2",
                       "--dhcp-leasefile=" + dir.File("dnsmasq.leases")},
                      dir.File("dnsmasq.out")));
    // The client starts only after dnsmasq has logged its address range, so its first DISCOVER
    // finds a server ready to answer.
    ASSERT_TRUE(RunUntil(
        [&] {
            return testsupport::ReadFileBytes(dir.File("dnsmasq.out")).find("DHCP, IP range") !=
                   std::string::npos;
        },
        10000))
        << testsupport::ReadFileBytes(dir.File("dnsmasq.out"));

    ASSERT_TRUE(testsupport::WriteFileBytes(
        dir.File("dhclient.conf"),
        "send host-name \"orvcli\";\nrequest subnet-mask, routers, domain-name-servers;\n"));
    Child dhclient;
    // /bin/true replaces the script that would configure the interface, so the lease is negotiated
    // but vcli is left as it was. -d keeps dhclient in the foreground, where Child can stop it.
    ASSERT_TRUE(
        dhclient.Start({"ip", "netns", "exec", g_lab->Name("cli"), "dhclient", "-4", "-d", "-1",
                        "-v", "-cf", dir.File("dhclient.conf"), "-lf", dir.File("dhclient.leases"),
                        "-pf", dir.File("dhclient.pid"), "-sf", "/bin/true", "vcli"},
                       dir.File("dhclient.out")));

    // The client's messages go to the server port and the replies to the client port, so each
    // monitor is expected to hold its own half of the exchange.
    const bool seen = RunUntil(
        [&] {
            return Find(clientSide, 1) && Find(clientSide, 3) && Find(serverSide, 2) &&
                   Find(serverSide, 5);
        },
        30000);
    // Both programs are stopped before the assertion, which may leave the test and prints their
    // logs.
    dhclient.Stop();
    dnsmasq.Stop();
    ASSERT_TRUE(seen) << "dnsmasq:\n"
                      << testsupport::ReadFileBytes(dir.File("dnsmasq.out")) << "dhclient:\n"
                      << testsupport::ReadFileBytes(dir.File("dhclient.out"));

    std::string mac;
    ASSERT_TRUE(g_lab->Exec("cli", "cat /sys/class/net/vcli/address", &mac));
    // Cuts the newline that ends the file: six pairs of digits and five colons make 17 characters.
    mac = mac.substr(0, 17);
    std::string macText = mac;
    // Brings the address into the monitor's form, so 0a:1b becomes 0A-1B. The lowercase original
    // is kept for the lease file.
    for (char& c : macText)
        c = c == ':' ? '-' : char(std::toupper(static_cast<unsigned char>(c)));

    const CDHCPRecvEntry* discover = Find(clientSide, 1);
    const CDHCPRecvEntry* request = Find(clientSide, 3);
    const CDHCPRecvEntry* offer = Find(serverSide, 2);
    const CDHCPRecvEntry* ack = Find(serverSide, 5);
    // Only the start is compared, because a suffix such as " (BCAST)" may follow the name.
    EXPECT_EQ(discover->GetMessageType().rfind("DISCOVER", 0), 0u);
    EXPECT_EQ(discover->GetMacAddress(), macText);
    EXPECT_EQ(request->GetMacAddress(), macText);
    char xid[16];
    std::snprintf(xid, sizeof xid, "%08X", request->GetTransactionId());
    EXPECT_EQ(request->GetKey(), "03:" + std::string(xid) + ":" + macText);
    EXPECT_EQ(request->m_options.at("12"), "orvcli");
    // Option 54 in a REQUEST names the server whose offer the client accepted.
    EXPECT_EQ(request->m_options.at("54"), "10.77.0.1");

    // The address the server gave is the one the client asked for and dnsmasq recorded.
    const std::string address = ack->GetClientAddress();
    EXPECT_EQ(address.rfind("10.77.0.1", 0), 0u) << address;
    EXPECT_EQ(request->GetClientAddress(), address);
    EXPECT_EQ(offer->GetClientAddress(), address);
    const std::string leases = testsupport::ReadFileBytes(dir.File("dnsmasq.leases"));
    EXPECT_NE(leases.find(mac + " " + address), std::string::npos) << leases;

    for (const CDHCPRecvEntry* reply : {offer, ack}) {
        EXPECT_EQ(reply->GetServerAddress(), "10.77.0.1");
        EXPECT_EQ(reply->GetMacAddress(), macText);
        // The client keeps one transaction id from the offer through to the acknowledgement, which
        // ties the replies to its request.
        EXPECT_EQ(reply->GetTransactionId(), request->GetTransactionId());
        EXPECT_EQ(reply->m_options.at("1"), "255.255.255.0");
        EXPECT_EQ(reply->m_options.at("3"), "10.77.0.1");
        EXPECT_EQ(reply->m_options.at("6"), "10.77.0.1,10.77.0.2");
        // The one-hour lease from --dhcp-range, in seconds.
        EXPECT_EQ(reply->m_options.at("51"), "3600");
        EXPECT_EQ(reply->m_options.at("54"), "10.77.0.1");
        EXPECT_EQ(reply->m_options.count("-1"), 0u);
    }
    EXPECT_EQ(ack->GetMessageType().rfind("ACK", 0), 0u);
}

} // namespace
