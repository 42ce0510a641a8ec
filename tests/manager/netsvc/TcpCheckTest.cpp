// TCP connect check: open, closed and silent ports with their results and times, the text
// the check is started with, and a check that is already busy.
#include "manager/netsvc/CCheckTCP.h"
#include "tests/manager/netsvc/NetnsLab.h"
#include "tests/manager/netsvc/ProbeTestUtil.h"
#include "tests/manager/netsvc/StubResolver.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace probetest;

namespace {

// A TCP socket bound to address on a free port; listening when asked. Closed with the object.
class Port {
public:
    Port(const char* address, bool listening) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, address, &a.sin_addr);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        if (listening)
            listen(m_fd, 4);
    }
    ~Port() { Close(); }
    void Close() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    int Number() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

bool WaitIdle(CCheckTCP& tcp, int timeoutMs) {
    return RunUntil([&] { return !tcp.m_bBusy; }, timeoutMs);
}

TEST(TcpCheck, LoopbackOpenAndClosedPorts) {
    EnsureApp();
    Port open("127.0.0.1", true);
    Port closed("127.0.0.1", false);
    const int closedPort = closed.Number();
    closed.Close();
    struct Case {
        std::string text;
        int result;
    } cases[] = {
        {"127.0.0.1 TCP " + std::to_string(open.Number()), 0},
        {"localhost WEB " + std::to_string(open.Number()), 0},
        {"127.0.0.1 TCP " + std::to_string(closedPort), ECONNREFUSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCheckTCP tcp;
        ASSERT_TRUE(tcp.Start(c.text));
        EXPECT_TRUE(tcp.m_bBusy);
        ASSERT_TRUE(WaitIdle(tcp, 3000));
        EXPECT_EQ(tcp.m_nResult, c.result);
        EXPECT_LT(tcp.m_dwTime, 1000u);
    }
}

TEST(TcpCheck, StartTextAndBusy) {
    EnsureApp();
    Port open("127.0.0.1", true);
    CCheckTCP tcp;
    // Two fields: refused, nothing pending, host and port cleared.
    EXPECT_FALSE(tcp.Start("127.0.0.1 " + std::to_string(open.Number())));
    EXPECT_FALSE(tcp.m_bBusy);
    EXPECT_EQ(tcp.m_nResult, -1);
    EXPECT_EQ(tcp.GetHost(), "");
    EXPECT_EQ(tcp.GetPort(), 0);
    EXPECT_FALSE(tcp.Start(""));
    EXPECT_FALSE(tcp.Start("127.0.0.1 TCP http")); // the port must be a number

    ASSERT_TRUE(tcp.Start("127.0.0.1 TCP " + std::to_string(open.Number())));
    EXPECT_EQ(tcp.GetPort(), open.Number());
    // A second start while the first is pending changes nothing.
    EXPECT_FALSE(tcp.Start("127.0.0.2 TCP 1"));
    EXPECT_EQ(tcp.GetHost(), "127.0.0.1");
    ASSERT_TRUE(WaitIdle(tcp, 3000));
    EXPECT_EQ(tcp.m_nResult, 0);
    // And it can be started again once idle.
    ASSERT_TRUE(tcp.Start("127.0.0.1 TCP " + std::to_string(open.Number())));
    ASSERT_TRUE(WaitIdle(tcp, 3000));
    EXPECT_EQ(tcp.m_nResult, 0);
}

// A host name goes to the resolver in a child. One it does not know ends the check as an
// unknown host; one it never answers leaves the loop turning until the check's time-out,
// and a check closed meanwhile kills the lookup, whose end then changes nothing.
TEST(TcpCheck, NameLookupsThatFailOrNeverAnswer) {
    EnsureApp();
    {
        svctest::CStubResolver resolver(svctest::CStubResolver::kNotFound);
        CCheckTCP tcp;
        ASSERT_TRUE(tcp.Start("unknown.test TCP 25"));
        EXPECT_TRUE(tcp.m_bBusy);
        ASSERT_TRUE(WaitIdle(tcp, 5000));
        EXPECT_EQ(tcp.m_nResult, EHOSTUNREACH);
    }
    svctest::CStubResolver resolver;
    CCheckTCP tcp;
    tcp.SetConnectTimeout(2000);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    ASSERT_TRUE(tcp.Start("silent.test TCP 25"));
    pid_t child = resolver.WaitForChild(5000);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitIdle(tcp, 5000));
    EXPECT_EQ(tcp.m_nResult, ETIMEDOUT);
    EXPECT_GE(tcp.m_dwTime, 1900u); // a coarse timer may fire a little early
    EXPECT_GE(ticks, 10);           // timers ran all along
    EXPECT_TRUE(resolver.WaitGone(child, 5000));

    tcp.SetConnectTimeout(60000);
    ASSERT_TRUE(tcp.Start("silent.test TCP 25"));
    child = resolver.WaitForChild(5000);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(tcp.m_bBusy);
    EXPECT_FALSE(tcp.Start("127.0.0.1 TCP 1")); // busy while looking up, as while connecting
    const uint64_t ended = CCheckTCP::GetEndCount();
    tcp.OnClose(0);
    EXPECT_FALSE(tcp.m_bBusy);
    EXPECT_TRUE(resolver.WaitGone(child, 5000));
    EXPECT_EQ(tcp.m_nResult, -1);
    EXPECT_EQ(CCheckTCP::GetEndCount(), ended + 1);
}

// client c 192.0.2.1 --- 192.0.2.2 target t, whose nftables drop every SYN to port 9.
TEST(TcpCheck, NamespacesOpenClosedDroppedAndNoRoute) {
    EnsureApp();
    const std::string why = NetnsLab::WhyNot();
    if (!why.empty())
        GTEST_SKIP() << why;
    NetnsLab lab;
    testsupport::TempDir tmp;
    const std::string rules = tmp.File("drop.nft");
    ASSERT_TRUE(
        testsupport::WriteFileBytes(rules, "table inet probe {\n"
                                           "  chain input {\n"
                                           "    type filter hook input priority 0; policy accept;\n"
                                           "    tcp dport 9 tcp flags & (syn | ack) == syn drop\n"
                                           "  }\n"
                                           "}\n"));
    ASSERT_TRUE(lab.Add("c") && lab.Add("t") &&
                lab.Link("c", "ct", "192.0.2.1/24", "t", "tc", "192.0.2.2/24") &&
                lab.Exec("t", "nft -f " + rules))
        << lab.Error();

    ASSERT_TRUE(lab.Enter("t"));
    Port open("192.0.2.2", true);
    ASSERT_TRUE(lab.Enter("c"));

    struct Case {
        std::string text;
        int result;
        unsigned minMs, maxMs;
    } cases[] = {
        // Answers come before the 1.5 s time-out; the silent port waits it out.
        {"192.0.2.2 TCP " + std::to_string(open.Number()), 0, 0, 1400},
        {"192.0.2.2 TCP 10", ECONNREFUSED, 0, 1400},
        {"192.0.2.2 TCP 9", ETIMEDOUT, 1400, 5000},
        {"203.0.113.5 TCP 80", ENETUNREACH, 0, 1400}, // the client has no route there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCheckTCP tcp;
        tcp.SetConnectTimeout(1500);
        ASSERT_TRUE(tcp.Start(c.text));
        ASSERT_TRUE(WaitIdle(tcp, 5000));
        EXPECT_EQ(tcp.m_nResult, c.result);
        EXPECT_GE(tcp.m_dwTime, c.minMs);
        EXPECT_LE(tcp.m_dwTime, c.maxMs);
    }
    lab.Leave();
}

} // namespace
