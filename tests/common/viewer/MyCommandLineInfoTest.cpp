/*
 * Checks how command-line arguments end up in a viewer's settings and in the name of the document
 * to open. A CMyCommandLineInfo is built on a CViewerSettings and writes the switch values into it
 * while parsing; the document, whether to open it and the switches it did not know stay in the
 * parser object. One table covers the switches, and two further tests cover paths directly under
 * the root and the two values that may come from the environment. The environment has to be
 * cleared, and set where a case needs it, before the parse.
 */
#include "common/viewer/MyCommandLineInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using viewer::CMyCommandLineInfo;
using viewer::CViewerSettings;

namespace {

// Clears the secret variables for the test and puts them back afterwards.
class EnvGuard {
public:
    // Both variables are unset at once, so values from the shell that runs the tests cannot fill
    // fields a case expects to be empty.
    EnvGuard() {
        Save("ORVALE_COMORUSER", m_user);
        Save("ORVALE_PASSWORD", m_pass);
    }
    ~EnvGuard() {
        Restore("ORVALE_COMORUSER", m_user);
        Restore("ORVALE_PASSWORD", m_pass);
    }

private:
    // The flag is separate from the text because a variable set to an empty string is not the same
    // as one that is unset.
    struct Saved {
        bool set = false;
        std::string value;
    };
    // The text is copied before unsetenv, since the pointer from getenv need not stay valid once
    // the environment changes.
    static void Save(const char* name, Saved& s) {
        if (const char* v = std::getenv(name)) {
            s.set = true;
            s.value = v;
        }
        unsetenv(name);
    }
    // A variable that was unset before is unset again, which also drops a value the test itself
    // put there.
    static void Restore(const char* name, const Saved& s) {
        if (s.set)
            setenv(name, s.value.c_str(), 1);
        else
            unsetenv(name);
    }
    Saved m_user, m_pass;
};

constexpr unsigned kIndex = CMyCommandLineInfo::kIndex;
// The optional switches are bits that a viewer adds to the common ones. With 0, "/Index=3" is
// reported as unknown; with kIndex alone it is stored, but "/LogCount=3" is still unknown.
constexpr unsigned kZanko =
    CMyCommandLineInfo::kIndex | CMyCommandLineInfo::kLogCount | CMyCommandLineInfo::kLogFile;

// The table fills these members by position, so a new member or another order here means changing
// each row. Every setting has an expected value, so a switch that also writes to a second member
// fails its row.
struct SwitchCase {
    const char* name;
    std::vector<std::string> args;
    unsigned extra;
    // expected settings
    std::string address, comOrUser, password, node, index, logFile;
    int mode, retry, pollInt, timeout, logCount;
    // expected document
    std::string fileName;
    bool openFile;
    std::vector<std::string> unknown;
};

// Starting numbers that no case sets, so a switch that lands in the wrong member shows.
constexpr int U = -7;
// The text settings keep the values the constructor gave them; the rows expect those to be empty
// when no switch sets them.
CViewerSettings Start() {
    CViewerSettings s;
    s.m_nSnmpMode = U;
    s.m_nRetry = U;
    s.m_nPollInt = U;
    s.m_nTimeout = U;
    s.m_nLogCount = U;
    return s;
}

// clang-format off
const SwitchCase kCases[] = {
    // name, arguments, extra switches; address, community/user, password, node, index, log file;
    // mode, retry, interval, timeout, log count; document, opened, unknown switches
    {"every switch with slash",
     {"/IP=10.0.0.1:1161", "/ComOrUser=pub", "/Password=secret pw", "/SnmpMode=2", "/Node=sw1", "/Retry=5", "/PollInt=20",
      "/Timeout=4", "/Index=3", "/LogCount=3", "/LogFile=/tmp/d$T.txt", "ifTable.zko"}, kZanko,
     "10.0.0.1:1161", "pub", "secret pw", "sw1", "3", "/tmp/d$T.txt", 2, 5, 20, 4, 3, "ifTable.zko", true, {}},
    {"dash and no prefix",                                     {"-IP=10.0.0.2", "Retry=2", "a.zko"},                                                    kZanko, "10.0.0.2", "", "", "", "", "", U, 2, U, U, U,            "a.zko", true, {}},
    {"numbers: sign, blanks, junk",                            {"/Retry=x", "/SnmpMode= +3", "/PollInt=-5", "/Timeout=12abc", "/LogCount=99999999999"}, kZanko, "", "", "", "", "", "",         3, 0, -5, 12, 2147483647, "", false, {}},
    {"keys are case-sensitive and include the '='",            {"/retry=5", "/Retry", "x.zko"},                                                         kZanko, "", "", "", "", "", "",         U, U, U, U, U,            "x.zko", true, {"/retry=5", "/Retry"}},
    {"a switch given twice keeps the last value",              {"/IP=1.1.1.1", "/IP=2.2.2.2", "t.zko"},                                                 kZanko, "2.2.2.2", "", "", "", "", "",  U, U, U, U, U,            "t.zko", true, {}},
    {"the path not last is not opened",                        {"sw1.zko", "/IP=10.0.0.1"},                                                             kZanko, "10.0.0.1", "", "", "", "", "", U, U, U, U, U,            "sw1.zko", false, {}},
    {"an unknown switch last still opens",                     {"sw1.zko", "/Foo=1"},                                                                   kZanko, "", "", "", "", "", "",         U, U, U, U, U,            "sw1.zko", true, {"/Foo=1"}},
    {"the first plain argument is the document",               {"first.zko", "second.zko"},                                                             kZanko, "", "", "", "", "", "",         U, U, U, U, U,            "first.zko", true, {}},
    {"an absolute path is no switch",                          {"/IP=10.0.0.1", "/home/op/ZANKO/ifTable.zko"},                                          kZanko, "10.0.0.1", "", "", "", "", "", U, U, U, U, U,            "/home/op/ZANKO/ifTable.zko", true, {}},
    {"a '=' below the first folder is a path",                 {"/home/op/a=b.zko"},                                                                    kZanko, "", "", "", "", "", "",         U, U, U, U, U,            "/home/op/a=b.zko", true, {}},
    {"the panel viewer's set has no Index, LogCount, LogFile", {"/Index=3", "/LogCount=3", "/LogFile=/tmp/d.txt", "p.trv"},                             0,      "", "", "", "", "", "",         U, U, U, U, U,            "p.trv", true, {"/Index=3", "/LogCount=3", "/LogFile=/tmp/d.txt"}},
    {"the traffic viewer's set adds Index only",               {"/Index=7", "/LogCount=3", "g.trf"},                                                    kIndex, "", "", "", "", "7", "",        U, U, U, U, U,            "g.trf", true, {"/LogCount=3"}},
    {"the panel viewer's AUTO",                                {"/IP=10.0.0.1", "AUTO"},                                                                0,      "10.0.0.1", "", "", "", "", "", U, U, U, U, U,            "AUTO", true, {}},
    {"empty values",                                           {"/IP=", "/ComOrUser=", "/Index="},                                                      kZanko, "", "", "", "", "", "",         U, U, U, U, U,            "", false, {}},
};
// clang-format on

} // namespace

TEST(MyCommandLineInfo, SwitchTable) {
    // One guard covers the whole loop, because no row sets the variables and most expect an empty
    // user and password.
    EnvGuard env;
    for (const SwitchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each row gets fresh settings and a fresh parser, so nothing a former row stored can
        // satisfy a later one.
        CViewerSettings s = Start();
        CMyCommandLineInfo cmd(s, c.extra);
        // Numbers are read leniently: " +3" gives 3, "12abc" gives 12, "x" gives 0 and 99999999999
        // stops at 2147483647. The 0 for "x" differs from the starting -7, so a value that is no
        // number still overwrites the setting.
        cmd.ParseCommandLine(c.args);
        EXPECT_EQ(s.m_strAddress, c.address);
        EXPECT_EQ(s.m_strComOrUser, c.comOrUser);
        EXPECT_EQ(s.m_strPassword, c.password);
        EXPECT_EQ(s.m_strNode, c.node);
        EXPECT_EQ(s.m_strIndex, c.index);
        EXPECT_EQ(s.m_strLogFile, c.logFile);
        EXPECT_EQ(s.m_nSnmpMode, c.mode);
        EXPECT_EQ(s.m_nRetry, c.retry);
        EXPECT_EQ(s.m_nPollInt, c.pollInt);
        EXPECT_EQ(s.m_nTimeout, c.timeout);
        EXPECT_EQ(s.m_nLogCount, c.logCount);
        EXPECT_EQ(cmd.m_strFileName, c.fileName);
        EXPECT_EQ(cmd.m_bOpenFile, c.openFile);
        // Unknown switches are kept whole, prefix and value included, in the order given.
        EXPECT_EQ(cmd.m_unknownSwitches, c.unknown);
    }
}

TEST(MyCommandLineInfo, ExistingFileAtRootLevelIsADocument) {
    // "/name" with no further "/" is a path when such a file exists, else a switch.
    EnvGuard env;
    CViewerSettings s;
    CMyCommandLineInfo cmd(s, kZanko);
    // The file does not exist, so the argument is listed as an unknown switch and no document is
    // named.
    cmd.ParseCommandLine({"/IP=1.2.3.4", "/no-such-file-here.zko"});
    EXPECT_TRUE(cmd.m_strFileName.empty());
    EXPECT_EQ(cmd.m_unknownSwitches, std::vector<std::string>{"/no-such-file-here.zko"});

    CMyCommandLineInfo cmd2(s, kZanko);
    // "/proc" exists on Linux and has no second slash. Being a folder does not matter here: it is
    // taken as the document, and opened because it comes last.
    cmd2.ParseCommandLine({"/IP=1.2.3.4", "/proc"});
    EXPECT_EQ(cmd2.m_strFileName, "/proc");
    EXPECT_TRUE(cmd2.m_bOpenFile);
}

TEST(MyCommandLineInfo, SecretsComeFromTheEnvironmentUnlessASwitchGivesThem) {
    // user and pass are what the settings hold after the parse. Switch, environment and preset use
    // different texts, so the result shows which source won.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* envUser; // nullptr: unset
        const char* envPass;
        std::string user, pass;
    };
    // The order is switch, then environment, then preset, decided for each value by itself.
    // "/Password=" with envpass in the environment gives an empty password, because the switch was
    // given, while the user stays "preset".
    const Case cases[] = {
        {"environment only", {"/IP=h", "f.zko"}, "envuser", "envpass", "envuser", "envpass"},
        {"switches win", {"/ComOrUser=sw", "/Password=swp"}, "envuser", "envpass", "sw", "swp"},
        {"one of each", {"/ComOrUser=sw"}, "envuser", "envpass", "sw", "envpass"},
        {"an empty switch still wins", {"/Password="}, nullptr, "envpass", "preset", ""},
        {"neither keeps the viewer's default", {"f.zko"}, nullptr, nullptr, "preset", "presetpw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The guard sits inside the loop, so each case starts with both variables unset and cannot
        // see those of the case before.
        EnvGuard env;
        if (c.envUser)
            setenv("ORVALE_COMORUSER", c.envUser, 1);
        if (c.envPass)
            setenv("ORVALE_PASSWORD", c.envPass, 1);
        CViewerSettings s;
        // The presets stand for a viewer's own defaults and have to be set before the parse, which
        // may overwrite them.
        s.m_strComOrUser = "preset";
        s.m_strPassword = "presetpw";
        CMyCommandLineInfo cmd(s, kZanko);
        cmd.ParseCommandLine(c.args);
        EXPECT_EQ(s.m_strComOrUser, c.user);
        EXPECT_EQ(s.m_strPassword, c.pass);
    }
}
