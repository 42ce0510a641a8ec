// DHCP monitor on live sockets: hand-built packets over loopback (queued, dropped when too
// long or not DHCP, the queue emptied by a restart, a stop and a close), the ports of the
// services list, and a busy port.
#include "manager/netsvc/CDHCPMonitor.h"
#include "platform/LocalAdapter.h"
#include "tests/manager/netsvc/DhcpTestPacket.h"
#include "tests/manager/netsvc/ProbeTestUtil.h"
#include "tests/manager/netsvc/ReceiverTestUtil.h"

#include <gtest/gtest.h>

#include <ctime>
#include <netdb.h>
#include <netinet/in.h>

using probetest::EnsureApp;
using probetest::RunFor;
using probetest::RunUntil;
using receivertest::DhcpPacket;
using receivertest::SendUdp;

namespace {

// Expected ports come from the machine's own services list, with 67 and 68 as fallbacks when an
// entry is absent. The list holds ports in network byte order, hence ntohs. Each lookup is used
// before the next one, because getservbyname may reuse the same static record.
TEST(DhcpMonitorPorts, FromTheServicesList) {
    const servent* s = getservbyname("bootps", "udp");
    EXPECT_EQ(CDHCPMonitor::ServicePort(CDHCPMonitor::kModeClientSide),
              s ? ntohs(uint16_t(s->s_port)) : 67);
    s = getservbyname("bootpc", "udp");
    EXPECT_EQ(CDHCPMonitor::ServicePort(CDHCPMonitor::kModeServerSide),
              s ? ntohs(uint16_t(s->s_port)) : 68);
    EXPECT_EQ(CDHCPMonitor::ServicePort(0), CDHCPMonitor::ServicePort(2));
}

class DhcpMonitorLoopback : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so the tests need no root and don't collide with a
    // DHCP service. The port really bound is read back from the monitor for the senders.
    void SetUp() override {
        EnsureApp();
        ASSERT_TRUE(m_monitor.StartOnPort(CDHCPMonitor::kModeClientSide, 0))
            << m_monitor.GetError();
        m_nPort = m_monitor.GetPort();
    }
    // Waits for at least n entries, for up to 5 seconds. A surplus entry also ends the wait, so a
    // test that needs an exact count must check it afterwards.
    bool WaitEntries(size_t n) {
        return RunUntil([&] { return m_monitor.m_entryList.size() >= n; }, 5000);
    }
    CDHCPMonitor m_monitor;
    int m_nPort = 0;
};

TEST_F(DhcpMonitorLoopback, PacketsAreQueuedAndOthersDropped) {
    const time_t before = time(nullptr);
    // Option 53 ends at byte 243. The rest up to kFrameSize is zero, which DHCP reads as padding,
    // so this packet is valid at the largest accepted length.
    DhcpPacket longest = DhcpPacket().Xid(3).Opt(53, {3});
    longest.Raw({0}).Length(CDHCPRecvEntry::kFrameSize);
    DhcpPacket tooLong = DhcpPacket().Xid(4).Opt(53, {3});
    tooLong.Length(CDHCPRecvEntry::kFrameSize + 1);
    DhcpPacket noCookie = DhcpPacket().Xid(5).Opt(53, {1});
    // Byte 236 is the first byte of the magic cookie; clearing it leaves a packet that is no
    // longer DHCP.
    noCookie[236] = 0;
    // Of the eight datagrams only the first and the last two are valid. The bad ones lie between
    // them, so the third entry can only arrive once those have been handled.
    const std::string datagrams[] = {
        DhcpPacket().Xid(1).Broadcast().Mac({1, 2, 3, 4, 5, 6}).Opt(53, {1}).Bytes(),
        noCookie.Bytes(),
        tooLong.Bytes(),
        DhcpPacket().Xid(6).Opt(3, {1, 2, 3}).Bytes(), // bad address list
        "x",
        std::string(),
        longest.Bytes(),
        DhcpPacket().Xid(7).Opt(53, {7}).Bytes(),
    };
    for (const std::string& d : datagrams)
        ASSERT_TRUE(SendUdp("127.0.0.1", m_nPort, d));
    ASSERT_TRUE(WaitEntries(3));
    // Gives a wrongly accepted datagram time to show up before the exact count is checked.
    RunFor(100);
    ASSERT_EQ(m_monitor.m_entryList.size(), 3u);
    auto it = m_monitor.m_entryList.begin();
    EXPECT_EQ((*it)->GetKey(), "01:00000001:01-02-03-04-05-06");
    EXPECT_EQ((*it)->GetMessageType(), "DISCOVER (BCAST)");
    // 240 bytes up to the end of the cookie plus three for option 53 (code, length, value).
    EXPECT_EQ((*it)->m_nLength, 243);
    EXPECT_GE((*it)->m_tReceiveTime, int64_t(before));
    EXPECT_LE((*it)->m_tReceiveTime, int64_t(time(nullptr)));
    ++it;
    EXPECT_EQ((*it)->GetTransactionId(), 3u);
    EXPECT_EQ((*it)->m_nLength, int(CDHCPRecvEntry::kFrameSize));
    ++it;
    EXPECT_EQ((*it)->GetMessageType(), "RELEASE");
}

TEST_F(DhcpMonitorLoopback, RestartStopAndCloseEmptyTheQueue) {
    ASSERT_TRUE(SendUdp("127.0.0.1", m_nPort, DhcpPacket().Opt(53, {1}).Bytes()));
    ASSERT_TRUE(WaitEntries(1));
    // OnClose empties the queue but leaves the socket listening: the next datagram to the same
    // port is queued again.
    m_monitor.OnClose(0);
    EXPECT_TRUE(m_monitor.m_entryList.empty());
    ASSERT_TRUE(SendUdp("127.0.0.1", m_nPort, DhcpPacket().Opt(53, {1}).Bytes()));
    ASSERT_TRUE(WaitEntries(1));
    const int port = m_nPort;
    // Restarting on the port the monitor itself holds works only if the old socket is released
    // before the new bind.
    ASSERT_TRUE(m_monitor.StartOnPort(CDHCPMonitor::kModeClientSide, port));
    EXPECT_TRUE(m_monitor.m_entryList.empty());
    ASSERT_TRUE(SendUdp("127.0.0.1", port, DhcpPacket().Opt(53, {2}).Bytes()));
    ASSERT_TRUE(WaitEntries(1));
    m_monitor.Stop();
    EXPECT_TRUE(m_monitor.m_entryList.empty());
    EXPECT_FALSE(m_monitor.IsOpen());
    // The result is ignored because nothing listens on the port now; only the queue staying empty
    // counts.
    SendUdp("127.0.0.1", port, DhcpPacket().Opt(53, {2}).Bytes());
    RunFor(200);
    EXPECT_TRUE(m_monitor.m_entryList.empty());
}

TEST_F(DhcpMonitorLoopback, BusyPortFailsWithAReason) {
    CDHCPMonitor other;
    EXPECT_FALSE(other.StartOnPort(CDHCPMonitor::kModeClientSide, m_nPort));
    EXPECT_FALSE(other.IsOpen());
    EXPECT_NE(other.GetError().find(std::to_string(m_nPort)), std::string::npos)
        << other.GetError();
}

TEST(DhcpMonitorServerSide, StartsWhereALocalAdapterExists) {
    EnsureApp();
    CDHCPMonitor monitor;
    // The machine decides the expected outcome, so the test holds with and without an adapter.
    const bool adapter = platform::GetLocalAdapterMac(nullptr);
    EXPECT_EQ(monitor.StartOnPort(CDHCPMonitor::kModeServerSide, 0), adapter) << monitor.GetError();
    if (!adapter)
        EXPECT_NE(monitor.GetError().find("adapter"), std::string::npos);
}

} // namespace
