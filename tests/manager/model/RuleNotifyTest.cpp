// Notification rules: which rules a state change or a new event fires, what their actions
// start or queue, and that received text substituted into a command stays one argument.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "manager/model/CRuleRegex.h"
#include "tests/manager/model/EngineTestSupport.h"
#include "tests/support/TestPaths.h"

using namespace enginetest;

namespace {

constexpr int64_t kStart = 1'700'000'000;

// "level|type|node|text" of every event, oldest first.
std::vector<std::string> TestDocEvents(const CVIRELDoc& doc) {
    std::vector<std::string> out;
    for (const auto& p : doc.m_eventList) {
        out.push_back(std::to_string(p->m_nLevel) + "|" + std::to_string(p->m_nType) + "|" +
                      p->m_strNode + "|" + p->m_strText);
    }
    return out;
}

// Records the argv of every command a rule starts.
class ActionHooks : public RecordingHooks {
public:
    // Joins the arguments with "|" so that the expectations show where one argument ends and the
    // next begins. The attempt is recorded before the result is returned, so a start that is told
    // to fail still shows up in m_started.
    bool StartActionCommand(const std::vector<std::string>& argv) override {
        std::string joined;
        for (const auto& a : argv) {
            joined += (joined.empty() ? "" : "|") + a;
        }
        m_started.push_back(joined);
        return m_bStartOk;
    }
    std::vector<std::string> m_started;
};

// Document wired to a sink and recording hooks. Both are declared before doc, so they are
// destroyed after it and remain valid while the document goes away.
struct RuleDoc {
    RuleDoc() {
        doc.SetEventSink(&sink);
        doc.SetMonitorHooks(&hooks);
        // Every half hour of every day is outside business hours.
        for (auto& row : doc.m_businessHours) {
            // Rules on ordinary nodes still fire with this table; it matters for nodes with
            // m_bNotBh set, which the business-hours test relies on.
            row.fill(0);
        }
    }
    ~RuleDoc() {
        // Closing comes before detaching, so whatever the document reports while closing still
        // reaches a live sink and live hooks.
        doc.OnCloseDocument();
        doc.SetEventSink(nullptr);
        doc.SetMonitorHooks(nullptr);
    }
    CHeadlessEventSink sink;
    ActionHooks hooks;
    CVIRELDoc doc;
};

} // namespace

TEST(RuleNotifyTest, WhichNotificationRulesFireForAStateChange) {
    struct Case {
        const char* rule;
        const char* levelText;
        int state;
        bool fires;
    };
    // A LOW rule also takes HIGH changes, but a HIGH rule ignores LOW ones. State 2 is the
    // recovery, which "_NOR" shuts out. OFF rules do not fire, and LOG rules react to events
    // instead of state changes, even with an expression that matches everything.
    const Case cases[] = {
        {"HIGH_NOR:EXEC:run", "HIGH", 5, true},
        {"HIGH_NOR:EXEC:run", "LOW", 4, false},
        {"HIGH_NOR:EXEC:run", "HIGH", 2, false}, // a recovery
        {"HIGH:EXEC:run", "HIGH", 2, true},
        {"LOW:EXEC:run", "HIGH", 5, true},
        {"LOW:EXEC:run", "LOW", 4, true},
        {"LOW:EXEC:run", "LOW", 2, true},
        {"LOW_NOR:EXEC:run", "LOW", 2, false},
        {"OFF:EXEC:run", "HIGH", 5, false},
        {"OFF_NOR:EXEC:run", "LOW", 4, false},
        {"LOG:EXEC:run\t:.*", "HIGH", 5, false},
        {"LOW", "LOW", 4, false},       // no ":"
        {"LOW:EXEC", "LOW", 4, false},  // no second ":"
        {"LOW:EXEC:", "LOW", 4, false}, // empty params
    };
    // Runs the whole table twice, first with the rule on the node and then in the map's default
    // list, because both lists must follow the same selection.
    for (int def = 0; def < 2; ++def) {
        for (const Case& c : cases) {
            // A fresh document per case keeps rules and recorded starts from adding up.
            RuleDoc t;
            CNodeNetwork& node = AddNode(t.doc, "n1", "192.0.2.1");
            (def ? t.doc.m_defAlarmList : node.m_alarmRules).push_back(c.rule);
            t.doc.NotifyPolling("n1", "text", c.levelText, c.state, nullptr);
            EXPECT_EQ(t.hooks.m_started.size(), c.fires ? 1u : 0u)
                << c.rule << " " << c.levelText << " " << c.state << " default=" << def;
        }
    }
}

TEST(RuleNotifyTest, NodeRulesThenMapRulesAllFireWithTheirVariables) {
    ManualClock clock(kStart);
    RuleDoc t;
    CNodeNetwork& node = AddNode(t.doc, "n1", "192.0.2.1");
    node.m_strMacAddr = "00-11-22-33-44-55";
    node.m_strSysLocation = "room 1";
    node.m_strSysContact = "admin";
    CPolling& polling = AddPolling(node, "PING", "LOW");
    polling.m_dwAvgRtt = 12;
    polling.m_dwLastRtt = 7;
    polling.m_nPollCount = 10;
    polling.m_nOkCount = 9;
    polling.m_dLastValue = 1.5;
    // The double quotes come out as single quotes in $SVAL, as the expected "say 'hi'" shows.
    polling.m_strPrevResult = "say \"hi\"";
    // The template is split into arguments before the values go in, so $SYSLOC stays one argument
    // although "room 1" holds a blank. The expression after the tab and colon plays no part for a
    // state change.
    node.m_alarmRules.push_back(
        "LOW:EXEC:/bin/a $NODE $IP $MAC $SYSLOC $SYSCON $TYPE $PSTATE $AVGRES $LASTRES "
        "$TOTALCOUNT $OKCOUNT $VAL $SVAL $EVENT\t:ignored");
    t.doc.m_defAlarmList.push_back("LOW:EXEC:/bin/b $IP $STATE");
    // The blanks around " ev " are trimmed before $EVENT is filled in.
    t.doc.NotifyPolling("n1", " ev ", "LOW", 4, &polling);
    ASSERT_EQ(t.hooks.m_started.size(), 2u);
    EXPECT_EQ(t.hooks.m_started[0], "/bin/a|n1|192.0.2.1|00-11-22-33-44-55|room 1|admin|POLLING|4|"
                                    "12|7|10|9|1.500000|say 'hi'|ev");
    // Node rules run first, so index 1 is the map rule. Its $STATE is the state name of the node,
    // while $PSTATE above is the number passed to NotifyPolling().
    EXPECT_EQ(t.hooks.m_started[1], std::string("/bin/b|192.0.2.1|") + node.GetStateName());
    // Both starts are logged with the command text as started.
    auto events = TestDocEvents(t.doc);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1],
              std::string("0|0||コマンド起動成功:/bin/b 192.0.2.1 ") + node.GetStateName());

    // An empty MAC is asked of the ARP table first and kept.
    CNodeNetwork& other = AddNode(t.doc, "n2", "192.0.2.2");
    t.doc.GetArpTable().Learn("192.0.2.2", "00-AA-BB-CC-DD-EE");
    other.m_alarmRules.push_back("LOW:EXEC:/bin/m $MAC");
    t.hooks.m_started.clear();
    t.doc.NotifyPolling("n2", "x", "LOW", 4, nullptr);
    // Two starts again, because the map rule from above also applies to n2.
    ASSERT_EQ(t.hooks.m_started.size(), 2u);
    EXPECT_EQ(t.hooks.m_started[0], "/bin/m|00-AA-BB-CC-DD-EE");
    // The address found is written back to the node, so it is there for later notifications.
    EXPECT_EQ(other.m_strMacAddr, "00-AA-BB-CC-DD-EE");

    // A sender that is no map object: $IP is the name itself, $STATE "不明".
    t.hooks.m_started.clear();
    t.doc.NotifyPolling("198.51.100.9", "x", "HIGH", 5, nullptr);
    // A name without a node has no rules of its own, which leaves the single map rule.
    ASSERT_EQ(t.hooks.m_started.size(), 1u);
    EXPECT_EQ(t.hooks.m_started[0], "/bin/b|198.51.100.9|不明");
}

TEST(RuleNotifyTest, FailedStartIsLoggedAndNotBhNodesStaySilentOutsideBusinessHours) {
    ManualClock clock(kStart);
    RuleDoc t;
    CNodeNetwork& node = AddNode(t.doc, "n1");
    // The quotes belong to the template. They group the argument for the split and appear again in
    // the logged command text.
    node.m_alarmRules.push_back("LOW:EXEC:/bin/x \"$EVENT\"");
    t.hooks.m_bStartOk = false;
    t.doc.NotifyPolling("n1", "down", "LOW", 4, nullptr);
    ASSERT_EQ(TestDocEvents(t.doc).size(), 1u);
    // A failed start is logged with level 1, where a successful one gets level 0.
    EXPECT_EQ(TestDocEvents(t.doc)[0], "1|0||コマンド起動失敗:/bin/x \"down\"");

    node.m_bNotBh = 1;
    t.hooks.m_started.clear();
    t.doc.NotifyPolling("n1", "down", "LOW", 4, nullptr);
    EXPECT_TRUE(t.hooks.m_started.empty());
    // The count stays at 1: a suppressed rule is not started and leaves no event either.
    EXPECT_EQ(TestDocEvents(t.doc).size(), 1u);

    // Inside business hours it runs again.
    for (auto& row : t.doc.m_businessHours) {
        // With all half hours set to 1 the m_bNotBh node is inside business hours, so the same
        // call fires.
        row.fill(1);
    }
    t.hooks.m_bStartOk = true;
    t.doc.NotifyPolling("n1", "down", "LOW", 4, nullptr);
    EXPECT_EQ(t.hooks.m_started.size(), 1u);
}

TEST(RuleNotifyTest, LogRulesMatchTheWholeEventText) {
    struct Case {
        const char* regex;
        const char* text;
        bool fires;
    };
    const Case cases[] = {
        {"link", "link", true},
        {"link", "linkDown", false},
        {"link", "a link b", false},
        {".*link.*", "a link b", true},
        {"(", "(", false},            // does not compile: never fires, nothing
                                      // reported
        {"a|ab", "ab", true},         // the whole text, also through an alternative
        {"\\u0041", "A", true},       // \u escapes of the script grammar
        {"障害.*", "障害発生", true}, // UTF-8 characters
        {"LINK", "link", false},      // case-sensitive
    };
    for (const Case& c : cases) {
        RuleDoc t;
        // The blanks around LOG, EXEC and the command are deliberate: they have to be trimmed for
        // the rule to be recognised.
        t.doc.m_defAlarmList.push_back(std::string(" LOG : EXEC :  /bin/log $PSTATE $TYPE \t:") +
                                       c.regex);
        // Level 3 and type 2 are what the rule sees: $PSTATE becomes 3, and $TYPE is LOG because
        // an event rather than a polling triggered it.
        t.doc.AddEventLog(3, 2, "", c.text);
        EXPECT_EQ(t.hooks.m_started.size(), c.fires ? 1u : 0u) << c.regex << " / " << c.text;
        if (c.fires && !t.hooks.m_started.empty()) {
            EXPECT_EQ(t.hooks.m_started[0], "/bin/log|3|LOG");
        }
        // "LOG" rules never log their own start.
        EXPECT_EQ(TestDocEvents(t.doc).size(), 1u);
    }
}

// Which events LOG rules ignore depends on type and text together. Type 1 is left out whatever it
// says, type 0 is left out when it is about mail, and type 2 is taken even then.
TEST(RuleNotifyTest, LogRulesSkipUserActionsMailEventsAndLinesWithoutExpression) {
    RuleDoc t;
    t.doc.m_defAlarmList.push_back("LOG:EXEC:/bin/log\t:.*");
    t.doc.m_defAlarmList.push_back("LOG:EXEC:/bin/never"); // no expression: skipped
    t.doc.AddEventLog(0, 1, "", "user action");            // type 1
    t.doc.AddEventLog(0, 0, "", "メール送信成功");         // system event about mail
    EXPECT_TRUE(t.hooks.m_started.empty());
    t.doc.AddEventLog(0, 2, "", "メール"); // a monitoring event about mail still counts
    t.doc.AddEventLog(0, 0, "", "other");
    // One start comes from the monitoring event and one from "other". The rule without an
    // expression adds none.
    EXPECT_EQ(t.hooks.m_started.size(), 2u);
}

// The inputs make a matcher repeat a group tens of thousands of times or backtrack heavily.
// Returning at all is part of what is checked, since a received text of this size must not exhaust
// the stack or stall the caller.
TEST(RuleNotifyTest, LongTextsDoNotBreakTheMatcher) {
    // The largest datagram a receiver takes.
    const std::string text(65535, 'a');
    EXPECT_TRUE(rules::RegexMatchesWhole("(a|b)*", text));
    EXPECT_TRUE(rules::RegexMatchesWhole(".*a", text));
    // Catastrophic backtracking ends at the match limit as "no match".
    EXPECT_FALSE(rules::RegexMatchesWhole("(a*)*b", std::string(5000, 'a')));
}

TEST(RuleNotifyTest, ExpressionErrorsReportTheirKind) {
    // The kinds as the editors report them: 2 escape, 4 brack, 5 paren, 7 badbrace, 8 range,
    // 10 badrepeat.
    const struct {
        const char* regex;
        int kind;
    } cases[] = {
        {"(", 5},   {"a)", 5},  {"[abc", 4},  {"a{3,1}", 7},
        {"*a", 10}, {"a\\", 2}, {"[z-a]", 8}, {"(a)\\2", 3},
    };
    // "(a)\2" refers to a second group although the pattern has just one; this reference error is
    // reported as kind 3.
    for (const auto& c : cases) {
        // Starting from -1 shows that RegexCompiles() really sets the code, on success too, where
        // 0 is expected.
        int code = -1;
        EXPECT_FALSE(rules::RegexCompiles(c.regex, &code)) << c.regex;
        EXPECT_EQ(code, c.kind) << c.regex;
    }
    int code = -1;
    EXPECT_TRUE(rules::RegexCompiles("a{2,3}b", &code));
    EXPECT_EQ(code, 0);
}

TEST(RuleNotifyTest, MailActionsQueueTheEntryAndKeepAtMost201) {
    ManualClock clock(kStart);
    RuleDoc t;
    CNodeNetwork& node = AddNode(t.doc, "n1", "192.0.2.1");
    // Real tabs separate address, title and body. The line break in the body is the four
    // characters backslash r backslash n and stays in that form in the queue; variables are
    // replaced at the moment of queueing.
    node.m_alarmRules.push_back("LOW:MAIL:ops@example.org\tORVALE通知 $NODE \t$EVENT\\r\\n$IP");
    t.doc.NotifyPolling("n1", "PING=障害", "LOW", 4, nullptr);
    ASSERT_EQ(t.doc.m_mailQueue.size(), 1u);
    EXPECT_EQ(t.doc.m_mailQueue.back(),
              "ops@example.org\tORVALE通知 n1 \tPING=障害\\r\\n192.0.2.1");
    EXPECT_TRUE(TestDocEvents(t.doc).empty()); // queueing logs nothing

    // 200 old entries grow to 201 and the oldest survives. 201 would become 202, so the oldest
    // goes. 230 would become 231, so 30 are dropped from the front, not just one.
    for (size_t queued : {200u, 201u, 230u}) {
        t.doc.m_mailQueue.assign(queued, "old");
        t.doc.m_mailQueue.front() = "oldest";
        t.doc.NotifyPolling("n1", "x", "LOW", 4, nullptr);
        EXPECT_EQ(t.doc.m_mailQueue.size(), 201u) << queued;
        EXPECT_EQ(t.doc.m_mailQueue.front() == "oldest", queued == 200u) << queued;
        // The address has 15 characters and the tab is the sixteenth, so this shows the new entry
        // sits at the back.
        EXPECT_EQ(t.doc.m_mailQueue.back().substr(0, 16), "ops@example.org\t");
    }
}

TEST(RuleNotifyTest, HostileEventTextStaysOneArgumentOfARealChild) {
    testsupport::TempDir dir;
    const std::string script = dir.File("argv.sh");
    const std::string out = dir.File("argv.txt");
    // The script takes the output path as its first argument and prints each further one in
    // brackets on its own line. It writes to a ".part" file and renames it at the end, so the
    // waiting loop below cannot read a half-written result.
    ASSERT_TRUE(testsupport::WriteFileBytes(
        script, "#!/bin/sh\nout=\"$1\"\nshift\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done "
                "> \"$out.part\"\nmv \"$out.part\" \"$out\"\n"));
    // The script is started directly as a program and therefore needs its execute bit.
    ASSERT_EQ(chmod(script.c_str(), 0700), 0);

    CHeadlessEventSink sink;
    CVIRELDoc doc; // default hooks: the real detached start
    doc.SetEventSink(&sink);
    // Contains separators, substitutions and quotes a shell would act on, plus a literal $NODE.
    // That $NODE must come out unchanged, which shows that inserted text is not scanned for
    // variables again.
    const std::string hostile =
        "a b; touch " + dir.File("pwned") + " $(id) `id` \"q\" 'z' $NODE\r\nnext | cat &";
    // $EVENT stands without quotes here on purpose: it must stay one argument even so.
    doc.m_defAlarmList.push_back("LOW:EXEC:" + script + " " + out + " $EVENT $NODE\t:");
    doc.NotifyPolling("node with blank", hostile, "LOW", 4, nullptr);

    std::string got;
    // The child runs detached, so its result has to be polled for: at most 100 rounds of 50 ms,
    // about five seconds, ending as soon as the file has content.
    for (int i = 0; i < 100 && got.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        got = testsupport::ReadFileBytes(out);
    }
    // Carriage return and line feed have each become a blank, hence the two blanks before "next".
    EXPECT_EQ(got, "[a b; touch " + dir.File("pwned") +
                       " $(id) `id` \"q\" 'z' $NODE  next | cat &]\n[node with blank]\n");
    // The file would exist if a shell had run the "touch" inside the text.
    EXPECT_NE(access(dir.File("pwned").c_str(), F_OK), 0);
    ASSERT_FALSE(doc.m_eventList.empty());
    EXPECT_EQ(doc.m_eventList.back()->m_nLevel, 0);
    doc.SetEventSink(nullptr);
}
