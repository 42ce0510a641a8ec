// Rule lines: the reading rule of both formats, the "_NOR" suffix and the editors' escapes.
#include <gtest/gtest.h>

#include "manager/model/CRuleText.h"

using namespace rules;

// Reading takes two steps. The first tab followed by a colon ends the front part and starts the
// expression; the front part is then cut at its first two colons. Later colons stay in the
// parameters and later tab-colon pairs in the expression.
TEST(RuleTextTest, AlarmLinesSplitAtTheFirstTabColonThenAtColons) {
    struct Case {
        const char* line;
        const char* level;
        const char* action;
        const char* params;
        const char* regex;
        bool complete;
    };
    const Case cases[] = {
        {"HIGH_NOR:EXEC:cmd /x\t:.*link.*", "HIGH_NOR", "EXEC", "cmd /x", ".*link.*", true},
        // PARAMS keeps its own ":" (a path with a drive letter); REGEX may hold "\t:" again.
        {"LOW:EXEC:C:\\bin\\a.exe $IP\t:a\t:b", "LOW", "EXEC", "C:\\bin\\a.exe $IP", "a\t:b", true},
        {"LOG:MAIL:to@x\tTitle\tline1\\r\\nline2\t:.*", "LOG", "MAIL",
         "to@x\tTitle\tline1\\r\\nline2", ".*", true},
        {"OFF:MAIL:", "OFF", "MAIL", "", "", true},
        // Too few ":": the field after the last cut receives the rest.
        {"HIGH", "HIGH", "", "", "", false},
        {"HIGH:EXEC\t:x", "HIGH", "EXEC", "", "x", false},
    };
    for (const Case& c : cases) {
        tagRuleLine r = ReadAlarmLine(c.line);
        EXPECT_EQ(r.strLevel, c.level) << c.line;
        EXPECT_EQ(r.strAction, c.action) << c.line;
        EXPECT_EQ(r.strParams, c.params) << c.line;
        EXPECT_EQ(r.strRegex, c.regex) << c.line;
        EXPECT_EQ(r.bComplete, c.complete) << c.line;
        // Incomplete lines are left out because writing supplies the separators they lack, so they
        // would not come back unchanged.
        if (c.complete) {
            // Writing appends the tab and colon even when the expression is empty, so "OFF:MAIL:"
            // comes back as "OFF:MAIL:" plus that pair, while lines that had it return unchanged.
            EXPECT_EQ(WriteAlarmLine(r.strLevel, r.strAction, r.strParams, r.strRegex),
                      std::string(c.line).find("\t:") == std::string::npos
                          ? std::string(c.line) + "\t:"
                          : std::string(c.line))
                << c.line;
        }
    }
}

// Trap lines carry the trap name or OID as an extra second field, so the front part needs three
// colons to be complete. An empty OID still counts as present, and blanks around the expression
// are kept. A tab, a blank and a colon do not form the separator, so that title stays in the
// parameters.
TEST(RuleTextTest, TrapLinesCutThreeTimes) {
    struct Case {
        const char* line;
        const char* level;
        const char* oid;
        const char* action;
        const char* params;
        const char* regex;
        bool complete;
    };
    const Case cases[] = {
        {"HIGH:linkDown:EXEC:/bin/x $IP\t: .*ifIndex.* ", "HIGH", "linkDown", "EXEC", "/bin/x $IP",
         " .*ifIndex.* ", true},
        {"LOW:ANY:MAIL:a@b\t :title\tbody\t:", "LOW", "ANY", "MAIL", "a@b\t :title\tbody", "",
         true},
        {"OFF:1.3.6.1.6.3.1.1.5.3:OFF:", "OFF", "1.3.6.1.6.3.1.1.5.3", "OFF", "", "", true},
        {"LOW::EXEC:c:\\x.bat", "LOW", "", "EXEC", "c:\\x.bat", "", true},
        {"LOW:ANY\t:x", "LOW", "ANY", "", "", "x", false},
    };
    for (const Case& c : cases) {
        tagRuleLine r = ReadTrapLine(c.line);
        EXPECT_EQ(r.strLevel, c.level) << c.line;
        EXPECT_EQ(r.strTrapOid, c.oid) << c.line;
        EXPECT_EQ(r.strAction, c.action) << c.line;
        EXPECT_EQ(r.strParams, c.params) << c.line;
        EXPECT_EQ(r.strRegex, c.regex) << c.line;
        EXPECT_EQ(r.bComplete, c.complete) << c.line;
    }
    EXPECT_EQ(WriteTrapLine("HIGH", "ANY", "EXEC", "cmd", ".*"), "HIGH:ANY:EXEC:cmd\t:.*");
}

// The suffix means "no recovery", so the flag is the inverse: "HIGH_NOR" gives 0 and plain "HIGH"
// gives 1. LOG is the exception, with 0 and no suffix.
TEST(RuleTextTest, NorSuffixBeforeAndAfterEditing) {
    struct Case {
        const char* stored;
        const char* level;
        int recovery;
    };
    const Case cases[] = {
        {"HIGH_NOR", "HIGH", 0}, {"HIGH", "HIGH", 1}, {"LOW_NOR", "LOW", 0},
        {"OFF_NOR", "OFF", 0},   {"OFF", "OFF", 1},   {"LOG", "LOG", 0},
    };
    for (const Case& c : cases) {
        std::string level;
        int recovery = -1;
        SplitNorLevel(c.stored, level, recovery);
        EXPECT_EQ(level, c.level) << c.stored;
        EXPECT_EQ(recovery, c.recovery) << c.stored;
        // Joining must reproduce the stored text, otherwise opening and saving a rule without a
        // change would alter it.
        EXPECT_EQ(JoinNorLevel(level, recovery), c.stored) << c.stored;
    }
    EXPECT_EQ(JoinNorLevel("LOG", 0), "LOG");
    EXPECT_EQ(JoinNorLevel("LOW", 1), "LOW");
}

TEST(RuleTextTest, NewNotificationRuleWithTheDefaults) {
    CAddModAlarmListFields f;
    // Assembles m_strParams from address, title and body, and has to run before ToLine() puts the
    // parameters into the line.
    f.BuildParams();
    // The address is still empty, so the parameters begin with the tab that follows it.
    EXPECT_EQ(f.m_strParams, "\tORVALE通知 $NODE \t$EVENT");
    EXPECT_EQ(f.ToLine(), "OFF_NOR:MAIL:\tORVALE通知 $NODE \t$EVENT\t:");
}

TEST(RuleTextTest, EscapesOfTheEditorsAndTheWayBack) {
    CAddModAlarmListFields f;
    f.m_strLevel = "HIGH";
    f.m_bNotifyRecovery = 1;
    // Tabs separate the mail fields, so one typed inside a field would shift the others. It is
    // replaced by a dot.
    f.m_strTarget = "a\t@b";
    f.m_strTitle = "t\ti";
    // A stored rule is a single line, so the line break is written as the four characters
    // backslash r backslash n.
    f.m_strBody = "one\r\ntwo\tthree";
    f.BuildParams();
    EXPECT_EQ(f.m_strParams, "a.@b\tt.i\tone\\r\\ntwo.three");
    const std::string line = f.ToLine();
    EXPECT_EQ(line, "HIGH:MAIL:a.@b\tt.i\tone\\r\\ntwo.three\t:");

    CAddModAlarmListFields back;
    back.FromLine(line);
    // Mirrors BuildParams() and has to follow FromLine(), which supplies the parameters. The line
    // break is restored, but the dots stay dots because nothing records that they were tabs.
    back.SplitParams();
    EXPECT_EQ(back.m_strLevel, "HIGH");
    EXPECT_EQ(back.m_bNotifyRecovery, 1);
    EXPECT_EQ(back.m_strTarget, "a.@b");
    EXPECT_EQ(back.m_strTitle, "t.i");
    EXPECT_EQ(back.m_strBody, "one\r\ntwo.three");

    // MAIL parameters without TAB: all address, the defaults of the editor stay.
    CAddModAlarmListFields bare;
    bare.m_strParams = "only@addr";
    bare.SplitParams();
    EXPECT_EQ(bare.m_strTarget, "only@addr");
    EXPECT_EQ(bare.m_strTitle, "ORVALE通知 $NODE ");
    EXPECT_EQ(bare.m_strBody, "$EVENT");
    // With the trap fields the same input leaves title and body empty.
    CAddModTrapListFields bareTrap;
    bareTrap.m_strParams = "only@addr";
    bareTrap.SplitParams();
    EXPECT_EQ(bareTrap.m_strTitle, "");
    EXPECT_EQ(bareTrap.m_strBody, "");

    // EXEC: only the command.
    CAddModAlarmListFields exec;
    exec.m_strAction = "EXEC";
    exec.m_strTarget = "/bin/run\t$IP";
    // Title and body still hold their mail defaults at this point; they must not be appended to a
    // command. The tab in the command turns into a dot here too.
    exec.BuildParams();
    EXPECT_EQ(exec.m_strParams, "/bin/run.$IP");
}

// A title ":alert" placed right after the separating tab would form the pair that starts the
// expression, and reading would cut the parameters down to "a@b". BuildParams() avoids this by
// putting a blank before the colon.
TEST(RuleTextTest, ATitleStartingWithAColonNeverStartsTheExpression) {
    for (int trap = 0; trap < 2; ++trap) {
        std::string line;
        if (trap) {
            CAddModTrapListFields f;
            f.m_strLevel = "LOW";
            f.m_strAction = "MAIL";
            f.m_strTarget = "a@b";
            f.m_strTitle = ":alert";
            f.m_strBody = ":body";
            f.m_strRegex = ".*";
            f.BuildParams();
            line = f.ToLine();
            EXPECT_EQ(line, "LOW:ANY:MAIL:a@b\t :alert\t :body\t:.*");
        } else {
            // Action and body keep their defaults here, so this branch relies on MAIL being the
            // preset action.
            CAddModAlarmListFields f;
            f.m_strLevel = "LOG";
            f.m_strTarget = "a@b";
            f.m_strTitle = ":alert";
            f.m_strRegex = ".*";
            f.BuildParams();
            line = f.ToLine();
        }
        tagRuleLine r = trap ? ReadTrapLine(line) : ReadAlarmLine(line);
        EXPECT_EQ(r.strRegex, ".*") << line;
        tagMailParams m = SplitMailParams(r.strParams);
        // The inserted blank is not removed on reading, so the title comes back one character
        // longer than it was typed.
        EXPECT_EQ(m.strTitle, " :alert") << line;
    }
}
