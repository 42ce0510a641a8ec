// The trap and inform listener with Net-SNMP's own senders (snmptrap, snmpinform) on
// 127.0.0.1: the exact trap lines per SNMP version, answered informs, the SNMPv3
// authentication-failure mark, and a flood that must not hold back a request's time-out.
#include "common/snmp/CSnmpTrapListener.h"
#include "common/snmp/MibTree.h"
#include "common/snmp/SnmpResultText.h"
#include "tests/common/snmp/SnmpTestEnv.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/UdpFlood.h"

#include <QElapsedTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Starts a sender with its own config and persistent folder. Returns its pid, -1 on failure.
pid_t Spawn(const TempDir& dir, const std::vector<std::string>& args) {
    return SpawnWithOutput(args, dir.File("sender.log"), SnmpSenderEnv(dir.Path()));
}

// Runs a sender to its end while the pump keeps serving the listener (an inform waits for
// its answer). The exit code, -1 when it did not end in time (it is then killed by pid).
int RunSender(const std::vector<std::string>& args, bool bMustSucceed = true,
              int msTimeout = 15000) {
    TempDir dir;
    pid_t pid = Spawn(dir, args);
    if (pid < 0)
        return -1;
    int status = 0;
    bool ended = RunEventsUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, msTimeout);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    if (bMustSucceed && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
        ADD_FAILURE() << "sender failed: " << ReadFileBytes(dir.File("sender.log"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The engine ID the SNMPv3 trap senders claim; the listener knows their users under it.
constexpr const char* kSenderEngine = "0x80001F8804545241505445535431";

class TrapListenerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        snmptest::StartLibrary();
        for (int mode = 3; mode <= 6; ++mode) {
            std::string user = UserForMode(mode);
            std::string auth = std::string(mode >= 5 ? "SHA " : "MD5 ") + kV3Password;
            std::string priv = mode == 4   ? std::string("DES ") + kV3Password
                               : mode == 6 ? std::string("AES ") + kV3Password
                                           : std::string();
            // Traps come from the sender's engine, informs go to ours.
            ASSERT_TRUE(CreateUsmUser(kSenderEngine, user, auth, priv)) << user;
            ASSERT_TRUE(CreateUsmUser("", user, auth, priv)) << user;
        }
    }

    void SetUp() override {
        m_nPort = FreeUdpPort();
        ASSERT_TRUE(m_api.OpenTrapListener(m_nPort, "127.0.0.1"));
        EXPECT_EQ(m_api.m_nState, CSnmpApi::kStateListening);
        EXPECT_EQ(m_api.GetTrapPort(), m_nPort);
    }

    std::string Target() const { return "127.0.0.1:" + std::to_string(m_nPort); }

    // The next trap line, waiting for it up to ms.
    std::string NextLine(int ms = 5000) {
        std::string line;
        RunEventsUntil(
            [&] {
                line = m_api.GetTrapLine();
                return !line.empty();
            },
            ms);
        return line;
    }

    static std::vector<std::string> V3Args(int nMode, const char* program, const char* password) {
        std::vector<std::string> a = {program, "-v", "3", "-u", UserForMode(nMode)};
        bool priv = nMode == 4 || nMode == 6;
        a.insert(a.end(), {"-l", priv ? "authPriv" : "authNoPriv", "-a", nMode >= 5 ? "SHA" : "MD5",
                           "-A", password});
        if (priv)
            a.insert(a.end(), {"-x", nMode == 4 ? "DES" : "AES", "-X", password});
        if (std::string(program) == "snmptrap")
            a.insert(a.end(), {"-e", kSenderEngine});
        return a;
    }

    CSnmpApi m_api;
    int m_nPort = 0;
};

} // namespace

TEST_F(TrapListenerTest, V1TrapsGetTheHeadWithTheTrapOidAfterRfc3584) {
    struct Case {
        std::vector<std::string> args; // after the address: enterprise, agent, generic, ...
        std::string line;
    };
    const Case cases[] = {
        {{"1.3.6.1.4.1.8072", "10.0.0.1", "0", "0", "500"},
         "10.0.0.1\t sysUpTime.0 =  500\t  snmpTrapOID.0 = coldStart"},
        {{"1.3.6.1.4.1.8072", "10.0.0.2", "2", "0", "7", "1.3.6.1.2.1.2.2.1.1.3", "i", "3"},
         "10.0.0.2\t sysUpTime.0 =  7\t  snmpTrapOID.0 = linkDown\t  ifIndex.3 = INTEGER: 3"},
        {{"1.3.6.1.4.1.99999", "10.0.0.3", "6", "17", "1"},
         "10.0.0.3\t sysUpTime.0 =  1\t  snmpTrapOID.0 = enterprises.99999.0.17"},
        {{"1.3.6.1.4.1.99999.0", "10.0.0.3", "6", "3", "1"},
         "10.0.0.3\t sysUpTime.0 =  1\t  snmpTrapOID.0 = enterprises.99999.0.3"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"snmptrap", "-v", "1", "-c", "public", Target()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(RunSender(args), 0);
        EXPECT_EQ(NextLine(), c.line);
    }
    EXPECT_EQ(m_api.GetTrapLine(), "");
}

TEST_F(TrapListenerTest, V2cTrapCarriesTheSourceAndEveryVariable) {
    ASSERT_EQ(
        RunSender({"snmptrap", "-v", "2c", "-c", "public", Target(), "12345", "1.3.6.1.6.3.1.1.5.3",
                   "1.3.6.1.2.1.2.2.1.1.2", "i", "2", "1.3.6.1.2.1.1.5.0", "s", "core switch"}),
        0);
    EXPECT_EQ(NextLine(), "127.0.0.1\t  sysUpTimeInstance = Timeticks: (12345) 0:02:03.45"
                          "\t  snmpTrapOID.0 = OID: linkDown\t  ifIndex.2 = INTEGER: 2"
                          "\t  sysName.0 = STRING: \"core switch\"");
}

TEST_F(TrapListenerTest, V3TrapsOfEveryModeAreReadWithTheKnownUsers) {
    for (int mode = 3; mode <= 6; ++mode) {
        auto args = V3Args(mode, "snmptrap", kV3Password);
        args.insert(args.end(), {Target(), "42", "1.3.6.1.6.3.1.1.5.1"});
        ASSERT_EQ(RunSender(args), 0) << mode;
        EXPECT_EQ(NextLine(), "127.0.0.1\t  sysUpTimeInstance = Timeticks: (42) 0:00:00.42"
                              "\t  snmpTrapOID.0 = OID: coldStart")
            << "mode " << mode;
    }
}

TEST_F(TrapListenerTest, InformsAreAnsweredAndQueued) {
    ASSERT_EQ(RunSender({"snmpinform", "-v", "2c", "-c", "public", "-t", "3", "-r", "0", Target(),
                         "77", "1.3.6.1.6.3.1.1.5.4", "1.3.6.1.2.1.2.2.1.1.1", "i", "1"}),
              0);
    EXPECT_EQ(NextLine(), "127.0.0.1\t  sysUpTimeInstance = Timeticks: (77) 0:00:00.77"
                          "\t  snmpTrapOID.0 = OID: linkUp\t  ifIndex.1 = INTEGER: 1");
    for (int mode = 3; mode <= 6; ++mode) {
        auto args = V3Args(mode, "snmpinform", kV3Password);
        args.insert(args.end(), {"-t", "3", "-r", "0", Target(), "78", "1.3.6.1.6.3.1.1.5.2"});
        ASSERT_EQ(RunSender(args), 0) << "mode " << mode;
        EXPECT_EQ(NextLine(), "127.0.0.1\t  sysUpTimeInstance = Timeticks: (78) 0:00:00.78"
                              "\t  snmpTrapOID.0 = OID: warmStart")
            << "mode " << mode;
    }
}

TEST_F(TrapListenerTest, V3TrapWithAWrongPasswordCarriesTheAuthenticationMark) {
    auto args = V3Args(5, "snmptrap", "wrong-password-9");
    args.insert(args.end(), {Target(), "43", "1.3.6.1.6.3.1.1.5.1"});
    ASSERT_EQ(RunSender(args), 0);
    EXPECT_EQ(NextLine(), std::string("127.0.0.1") + kTrapAuthErrorMark +
                              "\t  sysUpTimeInstance = Timeticks: (43) 0:00:00.43"
                              "\t  snmpTrapOID.0 = OID: coldStart");
    // An encrypted one cannot be read at all: no line.
    args = V3Args(6, "snmptrap", "wrong-password-9");
    args.insert(args.end(), {Target(), "45", "1.3.6.1.6.3.1.1.5.1"});
    ASSERT_EQ(RunSender(args), 0);
    // The next good trap is not marked.
    args = V3Args(5, "snmptrap", kV3Password);
    args.insert(args.end(), {Target(), "44", "1.3.6.1.6.3.1.1.5.1"});
    ASSERT_EQ(RunSender(args), 0);
    EXPECT_EQ(NextLine(), "127.0.0.1\t  sysUpTimeInstance = Timeticks: (44) 0:00:00.44"
                          "\t  snmpTrapOID.0 = OID: coldStart");

    // An inform that fails authentication is queued with the mark but not answered.
    args = V3Args(5, "snmpinform", "wrong-password-9");
    args.insert(args.end(), {"-t", "1", "-r", "0", Target(), "46", "1.3.6.1.6.3.1.1.5.1"});
    EXPECT_NE(RunSender(args, false), 0);
    EXPECT_EQ(NextLine(), std::string("127.0.0.1") + kTrapAuthErrorMark +
                              "\t  sysUpTimeInstance = Timeticks: (46) 0:00:00.46"
                              "\t  snmpTrapOID.0 = OID: coldStart");
}

namespace {

std::string Tlv(unsigned char tag, const std::string& content) {
    std::string s(1, static_cast<char>(tag));
    if (content.size() < 128) {
        s += static_cast<char>(content.size());
    } else {
        s += static_cast<char>(0x82);
        s += static_cast<char>(content.size() >> 8);
        s += static_cast<char>(content.size() & 0xFF);
    }
    return s + content;
}

// One SNMPv2c coldStart trap, encoded by hand so a child can send it at full speed.
std::string ColdStartDatagram() {
    const std::string upTime("\x2B\x06\x01\x02\x01\x01\x03\x00", 8);
    const std::string trapOid("\x2B\x06\x01\x06\x03\x01\x01\x04\x01\x00", 10);
    const std::string coldStart("\x2B\x06\x01\x06\x03\x01\x01\x05\x01", 9);
    std::string vbs = Tlv(0x30, Tlv(0x06, upTime) + Tlv(0x43, "\x05")) +
                      Tlv(0x30, Tlv(0x06, trapOid) + Tlv(0x06, coldStart));
    std::string pdu = Tlv(0x02, "\x11") + Tlv(0x02, std::string(1, '\0')) +
                      Tlv(0x02, std::string(1, '\0')) + Tlv(0x30, vbs);
    return Tlv(0x30, Tlv(0x02, "\x01") + Tlv(0x04, "public") + Tlv(0xA7, pdu));
}

} // namespace

TEST_F(TrapListenerTest, AFloodOfTrapsDoesNotHoldBackARequestsTimeOut) {
    // A request to a port that never answers, with a 1 s time-out and no retry.
    int dead = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(dead, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    socklen_t len = sizeof(addr);
    getsockname(dead, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string deadHost = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

    // The sender runs flat out for 2.5 s, more than the listener can read: its socket stays
    // readable the whole time.
    const std::string datagram = ColdStartDatagram();
    pid_t flood = fork();
    if (flood == 0) {
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(m_nPort));
        QElapsedTimer sending;
        sending.start();
        while (sending.elapsed() < 2500)
            sendto(s, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
                   sizeof(to));
        _exit(0);
    }
    ASSERT_GT(flood, 0);

    CSnmpApi request;
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(request.Get(2, deadHost, "public", "", "sysName.0", 1, 0));
    size_t lines = 0;
    std::string line;
    ASSERT_TRUE(
        RunEventsUntil([&] { return request.m_nState == CSnmpApi::kStateFinished; }, 10000));
    qint64 ms = t.elapsed();
    EXPECT_EQ(request.m_nError, CSnmpApi::kErrorNoAnswer);
    EXPECT_GE(ms, 950);
    // The flood lasts 2.5 s: a time-out held back by it would come after that.
    EXPECT_LT(ms, 2300) << "the time-out was held back by the flood";

    int status = 0;
    bool ended = RunEventsUntil([&] { return waitpid(flood, &status, WNOHANG) == flood; }, 20000);
    if (!ended) {
        kill(flood, SIGKILL);
        waitpid(flood, &status, 0);
    }
    RunEventsUntil([] { return false; }, 300); // what is still in the socket buffer
    const std::string expected = "127.0.0.1\t  sysUpTimeInstance = Timeticks: (5) 0:00:00.05"
                                 "\t  snmpTrapOID.0 = OID: coldStart";
    while (!(line = m_api.GetTrapLine()).empty()) {
        ++lines;
        if (line != expected) {
            ADD_FAILURE() << line;
            break;
        }
    }
    // What the socket could hold is all queued, each line whole.
    EXPECT_GT(lines, 2000u);
    std::printf("flood: time-out after %lld ms, %zu trap lines\n", static_cast<long long>(ms),
                lines);
    close(dead);
}

TEST_F(TrapListenerTest, OctetStringsEndOnOneLineAsText) {
    std::string hex;
    for (int i = 0; i < 40; ++i)
        hex += "FF";
    ASSERT_EQ(
        RunSender({"snmptrap", "-v", "2c", "-c", "public", Target(), "1", "1.3.6.1.6.3.1.1.5.1",
                   "1.3.6.1.2.1.1.4.0", "x", hex, "1.3.6.1.2.1.1.5.0", "s", "東京本社",
                   "1.3.6.1.2.1.1.6.0", "s", "rack 1\t  snmpTrapOID.0 = x\nend"}),
        0);
    std::string line = NextLine();
    // The library breaks the hex after every 16 bytes; the breaks become blanks.
    std::string ff;
    for (int i = 0; i < 40; ++i)
        ff += i % 16 == 15 ? "FF  " : "FF ";
    EXPECT_EQ(line, "127.0.0.1\t  sysUpTimeInstance = Timeticks: (1) 0:00:00.01"
                    "\t  snmpTrapOID.0 = OID: coldStart\t  sysContact.0 = Hex-STRING: " +
                        ff +
                        "\t  sysName.0 = STRING: 東京本社"
                        "\t  sysLocation.0 = STRING: \"rack 1   snmpTrapOID.0 = x end\"");
    // A value cannot bring its own variables into the line: one tab per variable.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 5);
}

TEST_F(TrapListenerTest, OpenCloseResetAndABusyPort) {
    EXPECT_EQ(m_api.GetTrapLine(), "");
    int before = GetSnmpSocketCount();
    ASSERT_EQ(
        RunSender({"snmptrap", "-v", "2c", "-c", "public", Target(), "1", "1.3.6.1.6.3.1.1.5.1"}),
        0);
    ASSERT_TRUE(RunEventsUntil([] { return false; }, 100) || true);

    // A second listener on the same port cannot bind it.
    CSnmpApi other;
    EXPECT_FALSE(other.OpenTrapListener(m_nPort, "127.0.0.1"));
    EXPECT_EQ(other.m_nState, CSnmpApi::kStateFinished);
    EXPECT_EQ(other.m_nError, CSnmpApi::kErrorLocal);
    EXPECT_EQ(other.GetTrapPort(), 0);
    EXPECT_EQ(GetSnmpSocketCount(), before);

    // Closing keeps what was queued; reopening empties it.
    m_api.CloseTrapListener();
    EXPECT_EQ(m_api.m_nState, CSnmpApi::kStateFinished);
    EXPECT_EQ(m_api.GetTrapPort(), 0);
    EXPECT_EQ(GetSnmpSocketCount(), before - 1);
    EXPECT_EQ(m_api.GetSocket(), -1);
    EXPECT_FALSE(m_api.GetTrapLine().empty());
    ASSERT_EQ(
        RunSender({"snmptrap", "-v", "2c", "-c", "public", Target(), "1", "1.3.6.1.6.3.1.1.5.1"}),
        0);
    ASSERT_TRUE(m_api.OpenTrapListener(m_nPort, "127.0.0.1"));
    EXPECT_GE(m_api.GetSocket(), 0);
    RunEventsUntil([] { return false; }, 100);
    EXPECT_EQ(m_api.GetTrapLine(), "");

    // Reset closes and drops the queue.
    ASSERT_EQ(
        RunSender({"snmptrap", "-v", "2c", "-c", "public", Target(), "1", "1.3.6.1.6.3.1.1.5.1"}),
        0);
    ASSERT_FALSE(NextLine().empty());
    ASSERT_EQ(
        RunSender({"snmptrap", "-v", "2c", "-c", "public", Target(), "1", "1.3.6.1.6.3.1.1.5.1"}),
        0);
    RunEventsUntil([] { return false; }, 100);
    m_api.Reset();
    EXPECT_EQ(m_api.m_nState, CSnmpApi::kStateIdle);
    EXPECT_EQ(m_api.GetTrapLine(), "");
    EXPECT_EQ(GetSnmpSocketCount(), before - 1);
    // The port is free again.
    EXPECT_TRUE(other.OpenTrapListener(m_nPort, "127.0.0.1"));
}

TEST_F(TrapListenerTest, WhatTheKernelDropsInAFloodIsCounted) {
    CSnmpTrapListener listener;
    const int nPort = FreeUdpPort();
    ASSERT_TRUE(listener.Open(nPort, "127.0.0.1"));
    EXPECT_EQ(listener.GetQueueDrops(), 0u);
    // Nothing reads meanwhile: the socket's queue overflows.
    ASSERT_GT(FloodUdp(nPort, std::string(1000, 'x'), 20000), 0);
    EXPECT_GT(listener.GetQueueDrops(), 0u);
    EXPECT_EQ(listener.GetQueueFullDrops(), 0u);
    const uint64_t nDrops = listener.GetQueueDrops();
    listener.Close();
    EXPECT_EQ(listener.GetQueueDrops(), nDrops);
}
