// Trap processing: trap lines as the listener queues them against the node's and the map's
// trap rules, the one "TRAP" event with its level, the alarm count, the SNMPv3
// authentication-failure drop, "packetAlert" texts, and one trap from a real sender.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpLibrary.h"
#include "manager/model/CDocView.h"
#include "tests/manager/model/EngineTestSupport.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestProgramFolder.h"

#include <QCoreApplication>

using namespace enginetest;

namespace {

// Stands in for the program starter: it keeps each command instead of running it, so rules can
// name programs such as /bin/h that don't exist. Returning true tells the model that the start
// succeeded.
class TrapHooks : public RecordingHooks {
public:
    bool StartActionCommand(const std::vector<std::string>& argv) override {
        std::string joined;
        for (const auto& a : argv) {
            // The arguments are joined with a bar, so {"/bin/h", "local"} is stored as
            // "/bin/h|local". An argument that holds blanks can thus be told from two arguments.
            joined += (joined.empty() ? "" : "|") + a;
        }
        m_started.push_back(joined);
        return true;
    }
    std::vector<std::string> m_started;
};

// Keeps the hint of each view update, so a test can check both how many updates came and which
// kind they were.
class CountingView : public CDocView {
public:
    void OnUpdate(int32_t nHint) override { m_hints.push_back(nHint); }
    std::vector<int32_t> m_hints;
};

// A document wired to its sink, hooks and view. The document is declared last, so it is built
// after them and destroyed before them, and its pointers to them stay valid for its whole life.
struct TrapDoc {
    TrapDoc() {
        doc.SetEventSink(&sink);
        doc.SetMonitorHooks(&hooks);
        doc.AddView(&view);
    }
    // The view goes first, so closing the document can't add hints to it. The sink and hooks stay
    // attached until OnCloseDocument has returned, because closing may still use them.
    ~TrapDoc() {
        doc.RemoveView(&view);
        doc.OnCloseDocument();
        doc.SetEventSink(nullptr);
        doc.SetMonitorHooks(nullptr);
    }
    // Turns the event list into comparable text, level|type|node|text in list order. A trap from
    // sw1 that a HIGH rule matched gives "4|3|sw1|sysUpTime.0 = ...". An event without a node has
    // an empty third part, as in "0|0||".
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& p : doc.m_eventList) {
            out.push_back(std::to_string(p->m_nLevel) + "|" + std::to_string(p->m_nType) + "|" +
                          p->m_strNode + "|" + p->m_strText);
        }
        return out;
    }
    CHeadlessEventSink sink;
    TrapHooks hooks;
    CountingView view;
    CVIRELDoc doc;
};

// Lines in the listener's form.
const std::string kLinkDown = "192.0.2.1\t sysUpTime.0 =  7\t  snmpTrapOID.0 = linkDown\t  "
                              "ifIndex.3 = INTEGER: 3";
// The sender's address ends at the first tab. The variables after it are parted by a tab and two
// blanks, and the number after sysUpTime has two blanks before it; the expected event texts below
// depend on this exact spacing.
const std::string kColdStart = "192.0.2.1\t sysUpTime.0 =  5\t  snmpTrapOID.0 = coldStart";

class TrapProcessTest : public ::testing::Test {
protected:
    // gtest calls this once before the first test of the suite, so the application object and the
    // MIB are set up a single time.
    static void SetUpTestSuite() {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // both are static like the application itself.
        static int argc = 1;
        static char name[] = "trap_process_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        // Names such as linkDown are read through the loaded MIB.
        InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir());
    }
};

} // namespace

// Each row sends one line through a new document and checks everything the trap may change: the
// event, the started commands, the node's alarm count and the view updates.
TEST_F(TrapProcessTest, RulesOfTheNodeThenTheMapSetTheLevelOfTheOneEvent) {
    // A rule reads LEVEL:trap:action:argument, with an optional tab, colon and regular expression
    // at the end. An empty trap field acts like ANY, as "HIGH::EXEC:/bin/h" shows.
    struct Case {
        const char* name;
        std::vector<std::string> nodeRules;
        std::vector<std::string> defRules;
        std::string line;
        // 1 when no rule applies, 3 when LOW is the highest that applied, 4 when a HIGH rule
        // applied.
        int level;
        // Expected commands in the order they start: the node's rules first, then the map's.
        std::vector<std::string> started;
    };
    // Matching rules add up and the highest level wins, whatever the order: HIGH on the node
    // followed by LOW on the map starts both commands and stays at 4. A matching OFF ends only the
    // list it stands in, so in the node OFF row /bin/nodehigh is not started but /bin/defhigh is.
    // The pattern "linkDown" fails because it covers only part of the text, while " .*linkDown.* "
    // matches, since the blanks around a pattern don't count.
    const Case cases[] = {
        {"no rules", {}, {}, kLinkDown, 1, {}},
        {"low only", {"LOW:linkDown:EXEC:/bin/l\t:"}, {}, kLinkDown, 3, {"/bin/l"}},
        {"low then high",
         {"LOW:ANY:EXEC:/bin/l", "HIGH::EXEC:/bin/h"},
         {},
         kLinkDown,
         4,
         {"/bin/l", "/bin/h"}},
        {"high then low",
         {"HIGH:ANY:EXEC:/bin/h"},
         {"LOW:ANY:EXEC:/bin/l"},
         kLinkDown,
         4,
         {"/bin/h", "/bin/l"}},
        {"numeric trap oid",
         {"HIGH:1.3.6.1.6.3.1.1.5.3:EXEC:/bin/h"},
         {},
         kLinkDown,
         4,
         {"/bin/h"}},
        {"other trap oid", {"HIGH:coldStart:EXEC:/bin/h"}, {}, kLinkDown, 1, {}},
        {"unreadable trap oid", {"HIGH:noSuchTrapName:EXEC:/bin/h"}, {}, kLinkDown, 1, {}},
        {"node OFF silences the node's list only",
         {"OFF:linkDown:EXEC:/bin/off", "HIGH:ANY:EXEC:/bin/nodehigh"},
         {"HIGH:ANY:EXEC:/bin/defhigh"},
         kLinkDown,
         4,
         {"/bin/defhigh"}},
        {"OFF for another trap is passed",
         {"OFF:coldStart:EXEC:/bin/off", "LOW:ANY:EXEC:/bin/l"},
         {},
         kLinkDown,
         3,
         {"/bin/l"}},
        {"OFF with ANY is ignored",
         {"OFF:ANY:EXEC:/bin/off", "LOW:ANY:EXEC:/bin/l"},
         {},
         kLinkDown,
         3,
         {"/bin/l"}},
        {"default OFF stops the default list",
         {},
         {"OFF:linkDown:EXEC:/bin/off", "HIGH:ANY:EXEC:/bin/h"},
         kLinkDown,
         1,
         {}},
        {"regex must match the whole text",
         {"HIGH:ANY:EXEC:/bin/h\t:linkDown"},
         {"LOW:ANY:EXEC:/bin/l\t: .*linkDown.* "},
         kLinkDown,
         3,
         {"/bin/l"}},
        {"bad regex never applies", {"HIGH:ANY:EXEC:/bin/h\t:("}, {}, kLinkDown, 1, {}},
        {"too few colons", {"HIGH:ANY\t:.*"}, {}, kLinkDown, 1, {}},
        {"no trap oid: only ANY rules",
         {"HIGH:linkDown:EXEC:/bin/h", "LOW::EXEC:/bin/l"},
         {},
         "192.0.2.1\t  ifIndex.3 = INTEGER: 3",
         3,
         {"/bin/l"}},
    };
    for (const Case& c : cases) {
        // A new document for each row, so alarm counts, events and hints start from nothing and
        // one row can't change the next.
        TrapDoc t;
        CNodeNetwork& node = AddNode(t.doc, "sw1", "192.0.2.1");
        node.m_trapRules = c.nodeRules;
        t.doc.m_defTrapList = c.defRules;
        t.doc.ProcessTrapLine(c.line);
        // Builds the expected event text from the input: all that follows the first tab, without
        // its leading blanks. The tabs and double blanks further in stay as they are.
        const std::string text = c.line.substr(c.line.find('\t') + 1);
        const std::string trimmed = text.substr(text.find_first_not_of(" \t"));
        // The command starts are logged first; the trap event is the last and only "TRAP".
        const auto events = t.Events();
        // One log event for each started command plus the trap event. A mismatch ends the whole
        // test here, before back() could be called on an empty list.
        ASSERT_EQ(events.size(), c.started.size() + 1) << c.name;
        EXPECT_EQ(events.back(), std::to_string(c.level) + "|3|sw1|" + trimmed) << c.name;
        EXPECT_EQ(t.hooks.m_started, c.started) << c.name;
        // Only levels 3 and 4 count as an alarm. A trap that no rule matched is logged at level 1
        // and leaves the count at 0.
        EXPECT_EQ(node.m_nAlarmCount, c.level >= 3 ? 1 : 0) << c.name;
        // The views are told once for each alarm, however many rules matched: the rows that start
        // two commands still expect a single hint.
        EXPECT_EQ(t.view.m_hints, c.level >= 3 ? std::vector<int32_t>{112} : std::vector<int32_t>{})
            << c.name;
    }
}

// Both map rules match the same trap, one with a command and one with a mail, so the variables are
// checked in both kinds of action.
TEST_F(TrapProcessTest, ActionsGetTheTrapVariables) {
    TrapDoc t;
    AddNode(t.doc, "sw1", "192.0.2.1");
    // In a MAIL rule, tabs part the recipient, the subject and the body. $EVENT itself puts a tab
    // into the queued text, so the queue entry below has more tabs than the rule.
    t.doc.m_defTrapList = {"HIGH:ANY:EXEC:/bin/h $NODE $IP $TYPE $EVENT",
                           "LOW:ANY:MAIL:ops@x\tTRAP $NODE\t$EVENT"};
    t.doc.ProcessTrapLine(kColdStart);
    ASSERT_EQ(t.hooks.m_started.size(), 1u);
    // The whole trap text arrives as one argument although it holds blanks and a tab. If the
    // command were split after the variables are filled in, more bars would show up here.
    EXPECT_EQ(t.hooks.m_started[0],
              "/bin/h|sw1|192.0.2.1|TRAP受信|sysUpTime.0 =  5\t  snmpTrapOID.0 = coldStart");
    ASSERT_EQ(t.doc.m_mailQueue.size(), 1u);
    EXPECT_EQ(t.doc.m_mailQueue[0],
              "ops@x\tTRAP sw1\tsysUpTime.0 =  5\t  snmpTrapOID.0 = coldStart");
    // The start is logged before the trap event.
    auto events = t.Events();
    ASSERT_EQ(events.size(), 2u);
    // Only the start of the log entry is compared, which fixes level 0, type 0 and an empty node
    // but leaves its wording free.
    EXPECT_EQ(events[0].substr(0, 5), "0|0||");
    // The LOW mail rule comes after the HIGH rule and doesn't lower the level.
    EXPECT_EQ(events[1].substr(0, 8), "4|3|sw1|");
}

// No node has the sender's address, so only the map's list is used. The rule on sw1 is there to
// show that another node's rules are not borrowed.
TEST_F(TrapProcessTest, UnknownSenderKeepsItsAddressAndChangesNoCount) {
    TrapDoc t;
    CNodeNetwork& node = AddNode(t.doc, "sw1", "192.0.2.1");
    node.m_trapRules = {"HIGH:ANY:EXEC:/bin/node"};
    t.doc.m_defTrapList = {"HIGH:ANY:EXEC:/bin/def $IP $STATE"};
    t.doc.ProcessTrapLine("198.51.100.3\t sysUpTime.0 =  5\t  snmpTrapOID.0 = coldStart");
    // $IP still gives the sender's address, and $STATE falls back to the text for an unknown state
    // because there is no node to ask.
    EXPECT_EQ(t.hooks.m_started, std::vector<std::string>{"/bin/def|198.51.100.3|不明"});
    ASSERT_EQ(t.Events().size(), 2u);
    // The 19 characters are "4|3|" (4), the address (12), a bar (1) and "sy" (2): the address
    // takes the place of the node name.
    EXPECT_EQ(t.Events()[1].substr(0, 19), "4|3|198.51.100.3|sy");
    EXPECT_EQ(node.m_nAlarmCount, 0);
    // With no node there is no alarm count to raise, so the views get no update even at level 4.
    EXPECT_TRUE(t.view.m_hints.empty());
}

TEST_F(TrapProcessTest, AuthenticationFailuresAreDroppedWhenTheMapIgnoresThem) {
    // This line has only a text after the tab and no variables, so no trap name can be read from
    // it; the rule below uses ANY to match it.
    const std::string line = "192.0.2.1\tSNMPv3認証エラー";
    // Runs the same line with the flag off and on. Without the first pass, an empty result could
    // also mean that the line was never understood.
    for (int ign = 0; ign < 2; ++ign) {
        TrapDoc t;
        CNodeNetwork& node = AddNode(t.doc, "sw1", "192.0.2.1");
        t.doc.m_bIgnTrapAf = ign;
        t.doc.m_defTrapList = {"LOW:ANY:EXEC:/bin/l"};
        t.doc.ProcessTrapLine(line);
        if (ign) {
            // The drop comes before the rules: no event, no command and no alarm, although the LOW
            // rule would match.
            EXPECT_TRUE(t.Events().empty());
            EXPECT_TRUE(t.hooks.m_started.empty());
            EXPECT_EQ(node.m_nAlarmCount, 0);
        } else {
            // With the flag off it is treated like other traps: the logged start, then the event
            // at level 3, and one alarm.
            ASSERT_EQ(t.Events().size(), 2u);
            EXPECT_EQ(t.Events()[1], "3|3|sw1|SNMPv3認証エラー");
            EXPECT_EQ(node.m_nAlarmCount, 1);
        }
    }
}

TEST_F(TrapProcessTest, PacketAlertTextsCarryTheDecodedPacketOrItsRawData) {
    // IPv4 + UDP 10.0.0.1:1234 -> 10.0.0.2:53, 28 bytes.
    const std::string packet = "45 00 00 1C 00 01 00 00 40 11 66 CD 0A 00 00 01 0A 00 00 02 04 D2 "
                               "00 35 00 08 00 00";
    // decoded tells which text to expect. "zz 01" can't be read as hex bytes and must come back as
    // it was sent; the second row is a complete packet.
    struct Case {
        std::string data;
        bool decoded;
    };
    const Case cases[] = {{"zz 01", false}, {packet, true}};
    for (const Case& c : cases) {
        TrapDoc t;
        const std::string line = "192.0.2.9\t sysUpTime.0 =  1\t  snmpTrapOID.0 = packetAlert\t  "
                                 "interfaceName = STRING: eth0\t  errorReason = STRING: drop\t  "
                                 "packetLength = INTEGER: 60\t  lengthLogged = INTEGER: 40\t  "
                                 "packetData = STRING: " +
                                 c.data;
        t.doc.ProcessTrapLine(line);
        // No rules are set, so no start is logged and the trap event is the only one.
        ASSERT_EQ(t.Events().size(), 1u);
        const std::string text = t.doc.m_eventList[0]->m_strText;
        // The interface name and the reason appear as bare values, the two lengths with their
        // names, parted by " ; ".
        const std::string head = "eth0 ; drop ; packetLength=60 ; lengthLogged=40 ; ";
        ASSERT_EQ(text.substr(0, head.size()), head) << text;
        if (c.decoded) {
            // Only the source address is looked for, so the layout of the decoded packet may
            // change without breaking the test.
            EXPECT_NE(text.find("10.0.0.1"), std::string::npos) << text;
            EXPECT_EQ(text.find("packetData"), std::string::npos) << text;
        } else {
            // The head already ends in a blank and the raw part begins with another, so two blanks
            // stand before "packetData".
            EXPECT_EQ(text, head + " packetData = " + c.data);
        }
    }
}

// A trap sent by Net-SNMP's own sender to the real listener on 127.0.0.1, through the trap
// line, to the rule and the event.
TEST_F(TrapProcessTest, RealTrapFromTheSenderReachesTheRules) {
    const int nPort = testsupport::FreeUdpPort();
    CSnmpApi listener;
    // The listener must be open before the sender starts. An SNMPv2c trap is one unacknowledged
    // UDP datagram, and nothing sends it again if no one is listening.
    ASSERT_TRUE(listener.OpenTrapListener(nPort, "127.0.0.1"));
    TrapDoc t;
    AddNode(t.doc, "local", "127.0.0.1");
    // The pattern must match the whole text, hence ".*" at both ends. The doubled backslash is C++
    // quoting for one, which makes the dot in ifIndex.3 literal.
    t.doc.m_defTrapList = {"HIGH:linkDown:EXEC:/bin/h $NODE\t:.*ifIndex\\.3 = INTEGER: 3.*"};

    testsupport::TempDir dir;
    // After the address come the uptime, the trap OID (linkDown) and one variable as OID, type and
    // value: ifIndex.3, integer, 3. All OIDs are numeric, so the sender needs no MIB, and the
    // names in the rule must come from the listener's side.
    std::vector<std::string> args = {"snmptrap",
                                     "-v",
                                     "2c",
                                     "-c",
                                     "public",
                                     "127.0.0.1:" + std::to_string(nPort),
                                     "1",
                                     "1.3.6.1.6.3.1.1.5.3",
                                     "1.3.6.1.2.1.2.2.1.1.3",
                                     "i",
                                     "3"};
    // The spawn call takes arrays of char pointers that end in a null pointer. They point into the
    // strings of args, which must therefore stay unchanged until the call is done.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // A complete environment in place of the inherited one. Home, configuration and persistent
    // data all lie in the temporary folder, so the sender ignores this machine's SNMP settings and
    // writes nothing outside it.
    std::vector<std::string> env = {"HOME=" + dir.Path(), "SNMPCONFPATH=" + dir.Path(),
                                    "SNMP_PERSISTENT_DIR=" + dir.Path(),
                                    "MIBS=", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, so success is 0 and errno is not consulted.
    ASSERT_EQ(posix_spawnp(&pid, "snmptrap", &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);

    std::string line;
    testsupport::RunEventsUntil(
        [&] {
            // Polled while events run; an empty line means that nothing has arrived yet. The
            // captured string keeps the line after the wait ends.
            line = listener.GetTrapLine();
            return !line.empty();
        },
        10000);
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child is running and its pid once it has ended, so
    // the wait never blocks the event loop.
    const bool bEnded =
        testsupport::RunEventsUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 5000);
    if (!bEnded) {
        // A sender that hangs is killed and then waited for, so neither a running process nor a
        // zombie is left.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    // Checked only after the child is gone, because a failed ASSERT returns from the test at once.
    ASSERT_FALSE(line.empty());
    t.doc.ProcessTrapLine(line);
    EXPECT_EQ(t.hooks.m_started, std::vector<std::string>{"/bin/h|local"});
    ASSERT_EQ(t.Events().size(), 2u);
    EXPECT_EQ(t.Events()[1].substr(0, 10), "4|3|local|");
    listener.Reset();
}
