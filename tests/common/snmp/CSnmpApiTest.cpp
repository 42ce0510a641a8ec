// The request channel against the real snmpd: every mode and request kind, the exact result
// lines of each value type, the error codes, SNMPv3 passwords and silent agents.
#include "tests/common/snmp/SnmpTestEnv.h"

#include "common/charset/Charset.h"
#include "common/snmp/SnmpResultText.h"
#include "tests/support/FakeSnmpAgent.h"
#include "tests/support/UdpDelayRelay.h"

#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace testsupport;
using Clock = std::chrono::steady_clock;

namespace {

// Values of every type the result text has to show, under a private subtree.
const std::vector<std::string> kAgentExtras = {
    "override .1.3.6.1.4.1.99999.1.0 octet_str 0x00FC00000001",   // binary: stays hex
    "override .1.3.6.1.4.1.99999.2.0 octet_str 0x8AC48E8B",       // Shift-JIS 監視
    "override .1.3.6.1.4.1.99999.3.0 octet_str 0xE79BA3E8A696",   // UTF-8 監視
    "override .1.3.6.1.4.1.99999.4.0 octet_str 0xB4C6BBEB",       // EUC-JP 監視
    "override -rw .1.3.6.1.4.1.99999.5.0 octet_str \"writable\"", // SET target
};

class SnmpAgentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        snmptest::StartLibrary();
        s_agent = new SnmpdFixture(kAgentExtras);
    }
    static void TearDownTestSuite() {
        delete s_agent;
        s_agent = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_agent->Ok()) << s_agent->Error(); }

    // Runs one request to the end; returns the channel's error.
    static int Run(CSnmpApi& api) {
        EXPECT_TRUE(snmptest::WaitFinished(api)) << "request did not finish";
        return api.m_nError;
    }

    static SnmpdFixture* s_agent;
};
SnmpdFixture* SnmpAgentTest::s_agent = nullptr;

std::vector<std::string> Lines(const CSnmpApi& api) {
    return api.GetResultLines();
}

// One request of the table: run in every mode 1 to 6 against the same agent.
struct ModeCase {
    const char* what;
    int kind; // CSnmpApi::kRequest...
    bool bulk;
    bool write;          // the read-write community or user
    std::string objects; // "{mode}" stands for the mode number
    int error;           // modes 2 to 6
    int errorV1;
    std::vector<std::string> lines; // each result line matches its pattern, "{mode}" as above
};

std::string WithMode(std::string s, int mode) {
    for (size_t at; (at = s.find("{mode}")) != std::string::npos;)
        s.replace(at, 6, std::to_string(mode));
    return s;
}

const std::string kPrivateWalk[] = {
    R"(enterprises\.99999\.1\.0=Hex-STRING: 00 FC 00 00 00 01)",
    R"(enterprises\.99999\.2\.0=STRING: 監視)",
    R"(enterprises\.99999\.3\.0=STRING: 監視)",
    R"(enterprises\.99999\.4\.0=STRING: 監視)",
    R"(enterprises\.99999\.5\.0=STRING: .*)",
};

const std::vector<ModeCase>& ModeCases() {
    static const std::vector<ModeCase> cases = {
        {"GET of every value type",
         CSnmpApi::kRequestGet,
         false,
         false,
         " sysName.0\tsysServices.0\r\nsysUpTime.0 snmpInPkts.0 ipAdEntAddr.127.0.0.1 "
         "sysObjectID.0 .1.3.6.1.4.1.99999.1.0 ",
         0,
         0,
         {std::string(R"(sysName\.0=STRING: ")") + kSysName + "\"", R"(sysServices\.0=INTEGER: 72)",
          R"(sysUpTimeInstance=Timeticks: \(\d+\) \d+:\d\d:\d\d\.\d\d)",
          R"(snmpInPkts\.0=Counter32: \d+)", R"(ipAdEntAddr\.127\.0\.0\.1=IpAddress: 127\.0\.0\.1)",
          R"(sysObjectID\.0=linux)", kPrivateWalk[0]}},
        {"GETNEXT",
         CSnmpApi::kRequestGetNext,
         false,
         false,
         "sysName sysObjectID",
         0,
         0,
         {std::string(R"(sysName\.0=STRING: ")") + kSysName + "\"", R"(sysObjectID\.0=linux)"}},
        {"walk",
         CSnmpApi::kRequestWalk,
         false,
         false,
         ".1.3.6.1.4.1.99999",
         0,
         0,
         {std::begin(kPrivateWalk), std::end(kPrivateWalk)}},
        {"bulk walk",
         CSnmpApi::kRequestWalk,
         true,
         false,
         ".1.3.6.1.4.1.99999",
         0,
         0,
         {std::begin(kPrivateWalk), std::end(kPrivateWalk)}},
        {"walk of a missing subtree",
         CSnmpApi::kRequestWalk,
         false,
         false,
         ".1.3.6.1.4.1.99998",
         2,
         2,
         {}},
        {"bulk walk of a missing subtree",
         CSnmpApi::kRequestWalk,
         true,
         false,
         ".1.3.6.1.4.1.99998",
         2,
         2,
         {}},
        // Typed from the MIB; the text goes out as CP932 and comes back as UTF-8.
        {"SET of a writable object",
         CSnmpApi::kRequestSet,
         false,
         true,
         "sysContact.0=管理者 {mode}",
         0,
         0,
         {"sysContact\\.0=STRING: 管理者 {mode}"}},
        {"GET of what was set",
         CSnmpApi::kRequestGet,
         false,
         false,
         "sysContact.0",
         0,
         0,
         {"sysContact\\.0=STRING: 管理者 {mode}"}},
        // v1 reports noSuchName, v2c and v3 notWritable (17), which becomes 5.
        {"SET of a read-only object",
         CSnmpApi::kRequestSet,
         false,
         true,
         "sysDescr.0=changed",
         5,
         2,
         {}},
    };
    return cases;
}

} // namespace

TEST_F(SnmpAgentTest, EveryModeAndRequestKind) {
    const std::string host = s_agent->Host();
    for (int mode = 1; mode <= 6; ++mode) {
        for (const auto& c : ModeCases()) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ": " + c.what);
            const std::string user = UserForMode(mode, c.write);
            const std::string objects = WithMode(c.objects, mode);
            CSnmpApi api;
            bool sent = false;
            switch (c.kind) {
            case CSnmpApi::kRequestGet:
                sent = api.Get(mode, host, user, kV3Password, objects, 2, 1);
                break;
            case CSnmpApi::kRequestGetNext:
                sent = api.GetNext(mode, host, user, kV3Password, objects, 2, 1);
                break;
            case CSnmpApi::kRequestWalk:
                sent = api.Walk(mode, host, user, kV3Password, objects, c.bulk, 2, 1);
                break;
            default:
                sent = api.Set(mode, host, user, kV3Password, objects, 2, 1);
                break;
            }
            ASSERT_TRUE(sent);
            EXPECT_EQ(Run(api), mode == 1 ? c.errorV1 : c.error);
            EXPECT_EQ(api.m_nRequest, c.kind);
            const auto& lines = api.GetResultLines();
            ASSERT_EQ(lines.size(), c.lines.size()) << api.GetResultText();
            for (size_t i = 0; i < lines.size(); ++i)
                EXPECT_TRUE(std::regex_match(lines[i], std::regex(WithMode(c.lines[i], mode))))
                    << lines[i];
            // The engine fields follow an SNMPv3 request that ended without an error status
            // (an empty walk's last step has none).
            const bool status = c.error != 0 && c.kind != CSnmpApi::kRequestWalk;
            if (mode >= 3 && !status) {
                EXPECT_EQ(api.m_strSecurityEngineID.rfind("0x80001F88", 0), 0u)
                    << api.m_strSecurityEngineID;
                EXPECT_EQ(api.m_strContextEngineID, api.m_strSecurityEngineID);
                EXPECT_GE(api.m_nEngineBoots, 1u);
            } else {
                EXPECT_TRUE(api.m_strSecurityEngineID.empty());
            }
        }
    }
}

TEST_F(SnmpAgentTest, RawOctetsAndAccessorsBesideTheText) {
    CSnmpApi set;
    ASSERT_TRUE(set.Set(2, s_agent->Host(), kWriteCommunity, "", "sysContact.0=管理者", 2, 1));
    ASSERT_EQ(Run(set), 0);
    CSnmpApi api;
    ASSERT_TRUE(api.Get(2, s_agent->Host(), kReadCommunity, "",
                        "sysUpTime.0 ipAdEntAddr.127.0.0.1 sysDescr.0 sysContact.0 "
                        ".1.3.6.1.4.1.99999.1.0 .1.3.6.1.4.1.99999.2.0 sysORID.1 sysName.1",
                        2, 1));
    ASSERT_EQ(Run(api), 0);
    const auto& lines = api.GetResultLines();
    ASSERT_EQ(lines.size(), 8u) << api.GetResultText();
    EXPECT_EQ(lines[2], std::string("sysDescr.0=STRING: \"") + kSysDescr + "\"");
    EXPECT_EQ(lines[6].rfind("sysORID.1=", 0), 0u) << lines[6]; // an OID value, short name
    EXPECT_EQ(lines[6].find("OID:"), std::string::npos) << lines[6];
    EXPECT_EQ(lines[7], "sysName.1=No Such Instance currently exists at this OID");

    // The raw octets stay available beside the text (MAC addresses need the bytes).
    const auto& values = api.GetResultValues();
    ASSERT_EQ(values.size(), lines.size());
    EXPECT_EQ(values[1].strOctets, std::string("\x7F\x00\x00\x01", 4));
    EXPECT_EQ(values[3].strOctets, charset::Utf8ToCp932("管理者"));
    EXPECT_EQ(values[3].strOid, "1.3.6.1.2.1.1.4.0");
    EXPECT_EQ(values[4].strOctets, std::string("\x00\xFC\x00\x00\x00\x01", 6));
    EXPECT_EQ(values[5].strOctets, "\x8A\xC4\x8E\x8B");

    // Accessors on the result text.
    const std::string text = api.GetResultText();
    EXPECT_GT(GetValueInt(text, "sysUpTime.0"), 0); // found through sysUpTimeInstance
    EXPECT_EQ(GetValueText(text, "ipAdEntAddr.127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(GetValueText(text, "sysContact.0"), "管理者");

    // A reset channel has given its request data back: no lines, no socket.
    api.Reset();
    EXPECT_TRUE(api.GetResultLines().empty());
    EXPECT_TRUE(api.GetResultValues().empty());
    EXPECT_EQ(api.GetResultText(), "");
    EXPECT_EQ(api.GetSocket(), -1);
}

TEST_F(SnmpAgentTest, WalksOfSeveralColumnsAndEmptySubtrees) {
    // GETNEXT walk of two columns: one line of each per row, ending with ifDescr's subtree.
    CSnmpApi two;
    ASSERT_TRUE(two.Walk(2, s_agent->Host(), kReadCommunity, "", "ifDescr ifType", false, 2, 1));
    ASSERT_EQ(Run(two), 0);
    auto lines = Lines(two);
    ASSERT_GE(lines.size(), 2u);
    ASSERT_EQ(lines.size() % 2, 0u);
    for (size_t i = 0; i < lines.size(); i += 2) {
        EXPECT_EQ(lines[i].rfind("ifDescr.", 0), 0u) << lines[i];
        EXPECT_EQ(lines[i + 1].rfind("ifType.", 0), 0u) << lines[i + 1];
    }
    std::vector<std::string> index;
    EXPECT_EQ(GetIndexList(two.GetResultText(), "ifDescr", index),
              static_cast<int>(lines.size() / 2));
    EXPECT_EQ(index[0], "1");
    EXPECT_EQ(FindIndexByValue(two.GetResultText(), "24"), "1"); // lo is softwareLoopback(24)

    // The response time of a walk covers all its steps.
    CSnmpApi sys;
    auto t0 = Clock::now();
    ASSERT_TRUE(sys.Walk(2, s_agent->Host(), kReadCommunity, "", "system", true, 2, 1));
    ASSERT_EQ(Run(sys), 0);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    EXPECT_LE(sys.m_dwResponseTime, static_cast<uint32_t>(ms) + 1);
    EXPECT_GT(Lines(sys).size(), 8u);
}

TEST_F(SnmpAgentTest, SetItemsTypedFromTheMibOrByLetter) {
    // Two items: the first typed from the MIB with a blank kept in its value, the second by its
    // letter; an item without "=" is skipped.
    CSnmpApi set;
    ASSERT_TRUE(set.Set(2, s_agent->Host(), kWriteCommunity, "",
                        "SNMPv2-MIB::sysContact.0=ops team\tno equals sign\n"
                        "SNMPv2-SMI::enterprises.99999.5.0:s=場所 A",
                        2, 1));
    ASSERT_EQ(Run(set), 0);
    EXPECT_EQ(set.GetResultText(),
              "sysContact.0=STRING: \"ops team\"\nenterprises.99999.5.0=STRING: 場所 A\n");

    // An instance the MIB declares as a node of its own (sysUpTime.0 is sysUpTimeInstance)
    // takes the type of its label: the request leaves, and the agent refuses the write.
    CSnmpApi upTime;
    ASSERT_TRUE(upTime.Set(2, s_agent->Host(), kWriteCommunity, "", "sysUpTime.0=100", 2, 1));
    EXPECT_EQ(Run(upTime), 5);

    // No valid item at all, an unknown object, a wrong type letter: local error 6 at once.
    for (const char* items : {"no equals sign", "noSuchObjectAnywhere.0=1", "sysContact.0:i=x"}) {
        CSnmpApi bad;
        EXPECT_FALSE(bad.Set(2, s_agent->Host(), kWriteCommunity, "", items, 2, 1)) << items;
        EXPECT_EQ(bad.m_nState, CSnmpApi::kStateFinished) << items;
        EXPECT_EQ(bad.m_nError, 6) << items;
    }
}

TEST_F(SnmpAgentTest, ErrorCodes) {
    const std::string host = s_agent->Host();
    // The agent's error status: v1 noSuchName (2) and badValue (3).
    CSnmpApi noSuch;
    ASSERT_TRUE(noSuch.Get(1, host, kReadCommunity, "", "sysDescr.1", 2, 1));
    EXPECT_EQ(Run(noSuch), 2);
    CSnmpApi badValue;
    ASSERT_TRUE(badValue.Set(1, host, kWriteCommunity, "", ".1.3.6.1.4.1.99999.5.0:i=5", 2, 1));
    EXPECT_EQ(Run(badValue), 3);
    // Every status from a scripted agent: 1 to 4 as they are, 5 and above (notWritable 17) as 5.
    FakeSnmpAgent fake;
    const std::string fakeHost = "127.0.0.1:" + std::to_string(fake.Port());
    for (int status : {1, 2, 3, 4, 5, 17}) {
        fake.SetErrorStatus(status);
        CSnmpApi api;
        ASSERT_TRUE(api.Get(2, fakeHost, kReadCommunity, "", "sysDescr.0", 2, 0));
        EXPECT_EQ(Run(api), status < 5 ? status : 5) << status;
    }

    // No answer: -1 after the time-out and retries.
    CSnmpApi silent;
    const std::string dead = "127.0.0.1:" + std::to_string(FreeUdpPort());
    ASSERT_TRUE(silent.Get(2, dead, kReadCommunity, "", "sysDescr.0", 1, 0));
    EXPECT_EQ(Run(silent), -1);

    // Local errors: 6 at once, the call says nothing was sent.
    struct Local {
        int mode;
        std::string objects;
        std::string password;
    } locals[] = {
        {7, "sysDescr.0", ""},                  // unknown mode
        {0, "sysDescr.0", ""},                  // unknown mode
        {2, "  \t\r\n ", ""},                   // blanks only
        {2, "sysDescr.0 noSuchThing.0", ""},    // a name that cannot be parsed
        {3, "sysDescr.0", "seven77"},           // pass phrase shorter than 8
        {2, std::string(1100, 'a') + ".0", ""}, // a name longer than the library takes
    };
    for (const auto& l : locals) {
        CSnmpApi api;
        EXPECT_FALSE(api.Get(l.mode, host, UserForMode(3), l.password, l.objects, 2, 1));
        EXPECT_EQ(api.m_nState, CSnmpApi::kStateFinished) << l.objects.substr(0, 20);
        EXPECT_EQ(api.m_nError, 6) << l.objects.substr(0, 20);
    }
    // The name that cannot be parsed is the reason the screens show.
    CSnmpApi unparsed;
    EXPECT_FALSE(unparsed.Walk(2, host, kReadCommunity, "", "noSuchTable", false, 2, 1));
    EXPECT_EQ(unparsed.m_strErrorText, "MIBオブジェクト noSuchTable を解釈できません");
    // Nothing to send at all: false and no change.
    CSnmpApi idle;
    EXPECT_FALSE(idle.Get(2, "", kReadCommunity, "", "sysDescr.0", 2, 1));
    EXPECT_FALSE(idle.Get(2, host, kReadCommunity, "", "", 2, 1));
    EXPECT_FALSE(idle.Walk(2, host, kReadCommunity, "", " ", true, 2, 1));
    EXPECT_EQ(idle.m_nState, CSnmpApi::kStateIdle);
}

TEST_F(SnmpAgentTest, TheTestAgentRefusesWritesOutsideItsOwnObjects) {
    // snmpd acts on the real interface table (as root it would take an interface down): the
    // fixture lets writes reach only the system group and the test's own subtree. ifAlias is
    // harmless should the guard ever fail.
    for (int mode : {1, 2, 3}) {
        CSnmpApi api;
        const std::string user = mode == 3 ? kUserMd5 : kWriteCommunity;
        ASSERT_TRUE(api.Set(mode, s_agent->Host(), user, mode == 3 ? kV3Password : "",
                            "ifAlias.1:s=not-here", 2, 1));
        EXPECT_EQ(Run(api), mode == 1 ? 2 : 5) << mode;
    }
}

TEST_F(SnmpAgentTest, WalkStopsWhenTheAgentDoesNotMoveForward) {
    // The scripted agent answers a GETNEXT with the OID it was asked for.
    FakeSnmpAgent fake;
    const std::string fakeHost = "127.0.0.1:" + std::to_string(fake.Port());
    for (bool bulk : {false, true}) {
        CSnmpApi api;
        ASSERT_TRUE(api.Walk(2, fakeHost, kReadCommunity, "", "ifDescr.1", bulk, 1, 0));
        EXPECT_EQ(Run(api), 2);
        EXPECT_LE(fake.Requests(), 2 * (bulk ? 2 : 1));
    }
}

TEST_F(SnmpAgentTest, WrongPasswordThenRightOneInOneProcess) {
    for (int mode : {3, 4, 5, 6}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const std::string user = UserForMode(mode);
        for (const char* password :
             {"a-wrong-password", kV3Password, "another-wrong-one", kV3Password}) {
            CSnmpApi api;
            auto t0 = Clock::now();
            ASSERT_TRUE(api.Get(mode, s_agent->Host(), user, password, "sysName.0", 5, 1));
            EXPECT_TRUE(snmptest::WaitFinished(api, 10000));
            bool right = std::string(password) == kV3Password;
            if (right) {
                EXPECT_EQ(api.m_nError, 0) << password;
                EXPECT_EQ(api.GetResultText(),
                          std::string("sysName.0=STRING: \"") + kSysName + "\"\n");
            } else {
                EXPECT_NE(api.m_nError, 0) << password;
                // A wrong digest is reported at once, without waiting out the 5 s time-out.
                EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(4000));
            }
        }
    }
    // An unknown user: a report, not a hang.
    CSnmpApi unknown;
    ASSERT_TRUE(unknown.Get(5, s_agent->Host(), "nobody-here", kV3Password, "sysName.0", 2, 1));
    ASSERT_TRUE(snmptest::WaitFinished(unknown, 10000));
    EXPECT_NE(unknown.m_nError, 0);
}

// Time this thread spent ready to run while the kernel ran others (the run-queue wait of
// /proc/thread-self/schedstat): on a loaded machine it comes on top of any stall of our own.
Clock::duration RunQueueWait() {
    std::ifstream in("/proc/thread-self/schedstat");
    long long cpu = 0, wait = 0;
    in >> cpu >> wait;
    return std::chrono::nanoseconds(wait);
}

// Wall time since t0 less the run-queue wait since w0: how long the thread was held by its own
// work or by waiting on something.
std::chrono::milliseconds OwnTime(Clock::time_point t0, Clock::duration w0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0 -
                                                                 (RunQueueWait() - w0));
}

// Runs the event loop until the channel finishes, with a timer of the test firing every 2 ms
// beside it; returns the longest time between two of its ticks (the loop's longest stall) less
// what the machine's load took from the thread meanwhile.
std::chrono::milliseconds WaitWatchingTheLoop(const CSnmpApi& api, int msTimeout) {
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    auto last = Clock::now();
    auto lastWait = RunQueueWait();
    std::chrono::milliseconds longest{};
    auto step = [&] {
        longest = std::max(longest, OwnTime(last, lastWait));
        last = Clock::now();
        lastWait = RunQueueWait();
    };
    QObject::connect(&tick, &QTimer::timeout, step);
    tick.start(2);
    EXPECT_TRUE(snmptest::WaitFinished(api, msTimeout)) << "request did not finish";
    step();
    return longest;
}

TEST_F(SnmpAgentTest, SilentSnmpv3AgentEndsAfterTheRequestTimeOutWhileTheLoopTurns) {
    const int base = GetSnmpSocketCount();
    const int inFlight = CSnmpApi::GetRequestsInFlight();
    s_agent->Pause();
    for (int mode : {3, 6}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        CSnmpApi api;
        int calls = 0;
        api.m_onFinished = [&] { ++calls; };
        auto t0 = Clock::now();
        auto w0 = RunQueueWait();
        ASSERT_TRUE(
            api.Get(mode, s_agent->Host(), UserForMode(mode), kV3Password, "sysName.0", 1, 1));
        // The call only sends: the engine discovery runs in the pump.
        EXPECT_LT(OwnTime(t0, w0).count(), 20);
        EXPECT_EQ(api.m_nState, CSnmpApi::kStateSent);
        EXPECT_EQ(calls, 0);
        // The discovery's socket counts against the engine's cap, its request as in flight.
        EXPECT_EQ(GetSnmpSocketCount(), base + 1);
        EXPECT_EQ(CSnmpApi::GetRequestsInFlight(), inFlight + 1);
        auto stall = WaitWatchingTheLoop(api, 10000);
        auto took = Clock::now() - t0;
        EXPECT_EQ(api.m_nError, CSnmpApi::kErrorNoAnswer);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(CSnmpApi::GetRequestsInFlight(), inFlight);
        // The request's own time-out and retry: two tries of 1 s.
        EXPECT_GE(took, std::chrono::milliseconds(1900));
        EXPECT_LT(took, std::chrono::milliseconds(3500));
        // Nothing of ours waits on the network (a waiting discovery would hold the loop for
        // its whole time-out); the machine's load is already taken out of the figure.
        EXPECT_LE(stall.count(), 20);
    }
    s_agent->Resume();
}

// The agent 150 ms away in each direction: farther than any short probe of its own would reach,
// well inside the request's time-out of 2 s.
TEST_F(SnmpAgentTest, Snmpv3AgentBehindADelayAnswersGetWalkAndSet) {
    UdpDelayRelay relay(s_agent->Port(), 150);
    ASSERT_TRUE(relay.Ok());
    for (int mode : {3, 6}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const std::string user = UserForMode(mode);
        CSnmpApi get;
        ASSERT_TRUE(get.Get(mode, relay.Host(), user, kV3Password, "sysName.0", 2, 0));
        ASSERT_EQ(Run(get), 0);
        EXPECT_EQ(get.GetResultText(), std::string("sysName.0=STRING: \"") + kSysName + "\"\n");
        EXPECT_GE(get.m_dwResponseTime, 600u); // the discovery's round trip and the request's
        EXPECT_EQ(get.m_strSecurityEngineID.rfind("0x80001F88", 0), 0u);
        EXPECT_GE(get.m_nEngineBoots, 1u);

        CSnmpApi walk;
        ASSERT_TRUE(
            walk.Walk(mode, relay.Host(), user, kV3Password, ".1.3.6.1.4.1.99999", true, 2, 0));
        ASSERT_EQ(Run(walk), 0);
        EXPECT_EQ(walk.GetResultLines().size(), 5u) << walk.GetResultText();

        const std::string value = "far-" + std::to_string(mode);
        CSnmpApi set;
        ASSERT_TRUE(set.Set(mode, relay.Host(), user, kV3Password,
                            ".1.3.6.1.4.1.99999.5.0:s=" + value, 2, 0));
        ASSERT_EQ(Run(set), 0) << set.GetResultText();
        CSnmpApi check;
        ASSERT_TRUE(
            check.Get(2, s_agent->Host(), kReadCommunity, "", ".1.3.6.1.4.1.99999.5.0", 2, 0));
        ASSERT_EQ(Run(check), 0);
        EXPECT_NE(check.GetResultText().find(value), std::string::npos) << check.GetResultText();
    }
}

TEST_F(SnmpAgentTest, ResetDropsThePendingRequestAndSocketsAreCounted) {
    int base = GetSnmpSocketCount();
    s_agent->Pause();
    {
        CSnmpApi a, b;
        ASSERT_TRUE(a.Get(2, s_agent->Host(), kReadCommunity, "", "sysName.0", 1, 0));
        ASSERT_TRUE(b.Get(2, s_agent->Host(), kReadCommunity, "", "sysName.0", 1, 0));
        EXPECT_EQ(GetSnmpSocketCount(), base + 2);
        EXPECT_GE(a.GetSocket(), 0);
        a.Reset();
        EXPECT_EQ(a.GetSocket(), -1);
        EXPECT_EQ(GetSnmpSocketCount(), base + 1);
        // b runs into its time-out; a stays idle throughout.
        EXPECT_TRUE(snmptest::WaitFinished(b, 5000));
        EXPECT_EQ(b.m_nError, -1);
        EXPECT_EQ(a.m_nState, CSnmpApi::kStateIdle);
    }
    s_agent->Resume();
    EXPECT_EQ(GetSnmpSocketCount(), base);
}

TEST_F(SnmpAgentTest, TimeOutsAreHandledWhileSocketsStayBusy) {
    // One channel waits for a silent agent while another channel's socket is flooded.
    CSnmpApi waiting, flooded;
    const std::string dead = "127.0.0.1:" + std::to_string(FreeUdpPort());
    FakeSnmpAgent fake;
    ASSERT_TRUE(flooded.Get(2, "127.0.0.1:" + std::to_string(fake.Port()), kReadCommunity, "",
                            "sysDescr.0", 30, 0));
    ASSERT_TRUE(snmptest::WaitFinished(flooded, 5000));
    sockaddr_in target{};
    socklen_t len = sizeof(target);
    ASSERT_EQ(getsockname(flooded.GetSocket(), reinterpret_cast<sockaddr*>(&target), &len), 0);

    std::atomic<bool> stop{false};
    std::thread flood([&] {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        const char junk[] = "not an snmp message";
        while (!stop)
            sendto(fd, junk, sizeof(junk), 0, reinterpret_cast<sockaddr*>(&target), len);
        close(fd);
    });
    auto t0 = Clock::now();
    ASSERT_TRUE(waiting.Get(2, dead, kReadCommunity, "", "sysDescr.0", 1, 0));
    bool finished = snmptest::WaitFinished(waiting, 5000);
    auto took = Clock::now() - t0;
    stop = true;
    flood.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(waiting.m_nError, -1);
    EXPECT_LT(took, std::chrono::milliseconds(4000)); // a 1 s time-out, not one the flood holds
}

TEST_F(SnmpAgentTest, AFailedSendStillFinishes) {
    // A SET far beyond what one datagram carries: the library cannot send it.
    std::string items;
    for (int i = 0; i < 40; ++i)
        items += "sysContact.0=" + std::string(2000, 'x') + "\t";
    CSnmpApi api;
    bool sent = api.Set(2, s_agent->Host(), kWriteCommunity, "", items, 2, 1);
    if (sent) {
        EXPECT_TRUE(snmptest::WaitFinished(api, 10000));
    }
    EXPECT_EQ(api.m_nState, CSnmpApi::kStateFinished);
    EXPECT_NE(api.m_nError, 0);
}
