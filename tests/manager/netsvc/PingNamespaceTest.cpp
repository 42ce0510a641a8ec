// Echo engine against hosts in namespaces the test builds: replies, unreachable and
// time-exceeded answers, silent hosts, unrelated ICMP errors, a concurrent system ping, with
// both socket kinds, and as an unprivileged user.
#include "manager/netsvc/CAsyncPing.h"
#include "manager/netsvc/IcmpSocket.h"
#include "tests/manager/netsvc/PingLab.h"
#include "tests/manager/netsvc/ProbeTestUtil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace probetest;

namespace {

// Both fixtures use this one lab, each building it for its own suite and releasing it at the end.
// Two labs at once would clash, since their names carry the same process id.
std::unique_ptr<NetnsLab> g_lab;
std::string g_why;

class PingNamespaces : public ::testing::TestWithParam<bool> {
protected:
    // Built once per suite because it takes many commands. If that fails, g_lab stays null and
    // each test skips with g_why.
    static void SetUpTestSuite() {
        EnsureApp();
        g_lab = MakePingLab(g_why);
    }
    static void TearDownTestSuite() { g_lab.reset(); }

    void SetUp() override {
        if (!g_lab)
            GTEST_SKIP() << g_why;
        // A socket belongs to the namespace in which it is created, so the thread enters the
        // client before an engine opens one. The preferred kind must be set before that moment
        // too.
        ASSERT_TRUE(g_lab->Enter("c")) << g_lab->Error();
        IcmpSocket::SetPreferDatagram(GetParam());
    }
    // Runs after a skipped SetUp as well, hence the check for a lab. The preference is static and
    // would otherwise reach later tests.
    void TearDown() override {
        IcmpSocket::SetPreferDatagram(false);
        if (g_lab)
            g_lab->Leave();
    }

    // Checks that the socket the engine opened is of the kind this run asked for.
    void ExpectKind() {
        // Meaningful only while an engine holds the socket, so that Acquire returns the shared
        // one; tests call this after their first request.
        std::string error;
        auto s = IcmpSocket::Acquire(error);
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(s->GetKind(), GetParam() ? IcmpSocket::Kind::Datagram : IcmpSocket::Kind::Raw);
    }

    static std::map<std::string, std::unique_ptr<tagPingEntry>>
    CollectByTag(CAsyncPing& ping, size_t count, int timeoutMs) {
        // Counts different tags: a second result with the same tag would replace the first, so
        // each request needs a tag of its own.
        std::map<std::string, std::unique_ptr<tagPingEntry>> out;
        RunUntil(
            [&] {
                while (auto e = ping.GetResult())
                    out[e->m_strTag] = std::move(e);
                return out.size() >= count;
            },
            timeoutMs);
        return out;
    }
};

TEST_P(PingNamespaces, EachKindOfAnswerFinishesItsRequest) {
    // With a TTL of 1 the packet ends at the router, which reports it. The silent host costs 2
    // retries after the first try, so 3 x 300 = 900 ms pass before its time-out, well inside the
    // 5000 ms of the collection.
    struct Case {
        const char* tag;
        const char* address;
        int ttl;
        int retries;
        int timeout;
        int result;
        const char* replySource;
        unsigned tries;
    } cases[] = {
        {"host", kHost, 128, 0, 2000, PING_REPLY, "", 1},
        {"router", kRouter, 128, 0, 2000, PING_REPLY, "", 1},
        {"unreach", kUnreachable, 128, 0, 2000, PING_UNREACHABLE, kRouter, 1},
        {"ttl1", kHost, 1, 0, 2000, PING_TIMEEXCEEDED, kRouter, 1},
        {"silent", kSilent, 128, 2, 300, PING_TIMEOUT, "", 3},
    };
    CAsyncPing ping;
    for (const Case& c : cases)
        ASSERT_GE(ping.Request(c.address, c.tag, c.timeout, c.retries, 32, c.ttl), 0) << c.tag;
    ExpectKind();
    auto results = CollectByTag(ping, std::size(cases), 5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(results.count(c.tag)) << "no result";
        const tagPingEntry& e = *results[c.tag];
        EXPECT_EQ(e.m_nResult, c.result);
        // The source is filled in only when somebody reports an error; an echo reply and a
        // time-out leave it empty.
        EXPECT_EQ(e.m_strReplySource, c.replySource);
        EXPECT_EQ(e.m_dwTries, c.tries);
        EXPECT_EQ(e.m_strAddress, c.address);
        // Without any answer there is no time to measure, and -1 marks that.
        if (c.result == PING_TIMEOUT)
            EXPECT_EQ(e.m_nRoundTrip, -1);
        else
            EXPECT_GE(e.m_nRoundTrip, 0);
    }
}

TEST_P(PingNamespaces, EveryRequestToAnUnreachableAddressGetsItsOwnError) {
    CAsyncPing ping;
    ASSERT_GE(ping.Request(kUnreachable, "one", 2000, 0, 32, 128), 0);
    // Both requests go to the same address, so the address alone cannot tell their errors apart.
    // The router's rate limit is off, or the second error could be held back.
    ASSERT_GE(ping.Request(kUnreachable, "two", 2000, 0, 32, 128), 0);
    auto results = CollectByTag(ping, 2, 3000);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results["one"]->m_nResult, PING_UNREACHABLE);
    EXPECT_EQ(results["two"]->m_nResult, PING_UNREACHABLE);
}

// A port-unreachable that answers some other datagram to the same address (our own SNMP
// poll, say) must not end a pending echo request.
TEST_P(PingNamespaces, AnUnrelatedErrorFromTheTargetFailsNoEcho) {
    CAsyncPing ping;
    // The 1200 ms leave room for the three datagrams below, sent about 50 ms apart, to draw their
    // errors while this request is still pending.
    ASSERT_GE(ping.Request(kSilent, "silent", 1200, 0, 32, 128), 0);

    int udp = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(udp, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(161);
    inet_pton(AF_INET, kSilent, &to.sin_addr);
    // Nothing listens on the port in that namespace, so the host answers with port-unreachable.
    // RunFor keeps the event loop going, which gives the engine the chance to see it.
    for (int i = 0; i < 3; ++i) {
        sendto(udp, "x", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        RunFor(50);
    }
    close(udp);

    auto results = CollectByTag(ping, 1, 3000);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results["silent"]->m_nResult, PING_TIMEOUT);
    // An error wrongly matched to the echo would show here as a source address.
    EXPECT_EQ(results["silent"]->m_strReplySource, "");
}

TEST_P(PingNamespaces, AConcurrentSystemPingNeitherTakesNorGivesReplies) {
    // The system ping runs in this namespace too: children inherit the thread's namespace.
    FILE* sys = popen("ping -n -c 10 -i 0.2 -w 8 198.51.100.1 2>&1", "r");
    ASSERT_TRUE(sys);
    CAsyncPing ping;
    // Ten requests 150 ms apart take about 1.5 s and the system ping sends for about 1.8 s, so the
    // two overlap for most of the time.
    for (int i = 0; i < 10; ++i) {
        ASSERT_GE(ping.Request(kHost, "ours" + std::to_string(i), 3000, 0, 32, 128), 0);
        RunFor(150);
        ping.HasResult();
    }
    auto results = CollectByTag(ping, 10, 4000);
    std::string out;
    char buf[4096];
    size_t n;
    // Reading to the end of the pipe comes before pclose, which waits for the process and yields
    // its exit status.
    while ((n = fread(buf, 1, sizeof buf, sys)) > 0)
        out.append(buf, n);
    const int status = pclose(sys);

    ASSERT_EQ(results.size(), 10u);
    for (auto& [tag, e] : results) {
        EXPECT_EQ(e->m_nResult, PING_REPLY) << tag;
        EXPECT_EQ(e->m_dwTries, 1u) << tag;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("10 received"), std::string::npos) << out;
    // The system ping marks a second reply to the same request with "DUP!".
    EXPECT_EQ(out.find("DUP!"), std::string::npos) << out;
}

// Every test of the fixture runs twice, with false for the raw and true for the datagram socket;
// the function turns the value into the last part of the test name.
INSTANTIATE_TEST_SUITE_P(SocketKinds, PingNamespaces, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Datagram" : "Raw";
                         });

// The engine run by an ordinary user, through the probe program.
class PingAsOtherUser : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        g_lab = MakePingLab(g_why);
        // This extra namespace does not get the group range that the client has. The reason is
        // copied before reset, because it lives inside the lab.
        if (g_lab && !g_lab->Add("closed")) {
            g_why = g_lab->Error();
            g_lab.reset();
        }
    }
    static void TearDownTestSuite() { g_lab.reset(); }
    void SetUp() override {
        if (!g_lab)
            GTEST_SKIP() << g_why;
    }

    // Runs the probe program as nobody in the namespace; its lines by first word.
    std::vector<std::string> RunProbe(const std::string& ns, const std::string& args) {
        std::string out;
        // Entering a namespace needs root, so setpriv drops the user, the group and the extra
        // groups only after "ip netns exec" has done so. The exit code is not looked at here;
        // tests judge the printed lines.
        g_lab->Exec(ns,
                    "env ASAN_OPTIONS=detect_leaks=0 setpriv --reuid=65534 --regid=65534 "
                    "--clear-groups " NETSVC_PING_PROBE " " +
                        args,
                    &out);
        std::vector<std::string> lines;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }
};

// Compares the start of each line. A space at the end of text closes the last field, so "RESULT
// ttl1 11 " does not match a code of 110.
bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.rfind(text, 0) == 0)
            return true;
    return false;
}

TEST_F(PingAsOtherUser, UsesTheDatagramSocketWithTheSameResults) {
    // Each argument is a tag, then address, TTL, retries and time-out. One retry for the silent
    // host means two tries, the 2 at the end of its line.
    auto lines = RunProbe(
        "c", std::string("host=") + kHost + ",128,0,2000 unreach=" + kUnreachable +
                 ",128,0,2000 ttl1=" + kHost + ",1,0,2000 silent=" + kSilent + ",128,1,300");
    std::string all;
    for (auto& l : lines)
        all += l + "\n";
    // The codes are the ICMP types: 0 for a reply, 3 for unreachable and 11 for time exceeded,
    // with -1 for a time-out.
    EXPECT_TRUE(Has(lines, "KIND datagram")) << all;
    EXPECT_TRUE(Has(lines, "RESULT host 0 ")) << all;
    EXPECT_TRUE(Has(lines, std::string("RESULT unreach 3 ")) &&
                all.find(std::string(" ") + kRouter + " 1") != std::string::npos)
        << all;
    EXPECT_TRUE(Has(lines, "RESULT ttl1 11 ")) << all;
    EXPECT_TRUE(Has(lines, "RESULT silent -1 -1 - 2")) << all;
    EXPECT_TRUE(Has(lines, "DONE 0")) << all;
}

TEST_F(PingAsOtherUser, WithoutAnySocketOneErrorAndEveryRequestRefused) {
    // The new namespace keeps the kernel's default: datagram sockets for no group.
    auto lines = RunProbe("closed", "a=127.0.0.1,64,0,500 b=127.0.0.1,64,0,500 "
                                    "c=127.0.0.1,64,0,500");
    std::string all;
    int errors = 0;
    for (auto& l : lines) {
        all += l + "\n";
        if (l.rfind("ERROR ", 0) == 0)
            ++errors;
    }
    // Three requests must give a single error line, while each of them is still refused with -1.
    EXPECT_EQ(errors, 1) << all;
    EXPECT_TRUE(Has(lines, "ERROR WSASocket() failed: ")) << all;
    EXPECT_TRUE(Has(lines, "REQUEST a -1") && Has(lines, "REQUEST b -1") &&
                Has(lines, "REQUEST c -1"))
        << all;
    EXPECT_FALSE(Has(lines, "KIND")) << all;
}

} // namespace
