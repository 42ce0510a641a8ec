// Value-to-state mapping, button macros and arguments, the viewer launches of a port, the
// automatic panel's text and the event list rows.
#include "common/viewer/CViewerEventList.h"
#include "panel/AutoPanelBuilder.h"
#include "panel/BtnCommand.h"
#include "panel/PanelItems.h"
#include "panel/PanelPalette.h"
#include "panel/PortLaunch.h"
#include "panel/TrovisSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the panel logic that needs neither a window nor an agent, by giving plain values in and
// comparing exact results. A polled value becomes a state through the mapping text, and the state
// becomes a palette colour. Settings flow into button commands and into the argument lists and
// environment of the viewers started for a port. The automatic panel is made from SNMP result text
// set directly on the builder. Several expected texts rest on the default settings, so a changed
// default shows up here.
TEST(MapValueToState, Table) {
    struct Case {
        const char* mapping;
        int value;
        int state;
    };
    // An entry is operator:threshold:state, closed by ";". Entries are tried from the left and a
    // match returns at once: with "=:1:10;=:2:12" the value 1 gives 10 before the unclosed rest is
    // reached, while 2 reaches it and gives 0. A negative threshold sets the state used when
    // nothing matches, so "=:1:10;=:-1:7;" turns 42 into 7. Without such an entry the result is 0.
    const Case cases[] = {
        {"", 1, 0},
        {"=:1:10;=:2:12;", 1, 10},
        {"=:1:10;=:2:12;", 2, 12},
        {"=:1:10;=:2:12;", 3, 0},
        {"=:1:10;=:-1:7;", 1, 10},
        {"=:1:10;=:-1:7;", 42, 7},
        {"=:-1:7;=:-2:9;", 5, 9}, // a later negative threshold replaces the fallback
        {"=:1:10;=:2:12", 1, 10}, // no final ";"
        {"=:1:10;=:2:12", 2, 0},
        {"=:-1:7;=:2:12", 3, 0}, // a rest without ";" gives 0, not the fallback
        {">:5:12;=:5:3;", 6, 12},
        {">:5:12;=:5:3;", 5, 3},
        {"<:1:4;>:0:10;", 0, 4},
        {"<:1:4;>:0:10;", 1, 10},
        {"x:1:4;", 1, 4},       // any other operator compares for equality
        {"=:a:4;=:1:5;", 1, 5}, // an unreadable entry is skipped
        {"=:1:99;", 1, 99},     // no range test
        {"=:0:0;=:1:10;=:2:12;=:5:5;", 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mapping) + " value " + std::to_string(c.value));
        EXPECT_EQ(c.state, MapValueToState(c.value, c.mapping));
    }
}

TEST(PanelPalette, EightIsBlackAgain) {
    const tagPanelRgb c8 = PanelColor(8);
    EXPECT_EQ(0, c8.r + c8.g + c8.b);
    // 10 and 12 are the states that the automatic panel's mapping gives for the status values 1
    // and 2, so a port that is up shows green and one that is down shows red.
    const tagPanelRgb c10 = PanelColor(10);
    EXPECT_EQ(255, c10.g);
    EXPECT_EQ(0, c10.r);
    const tagPanelRgb c12 = PanelColor(12);
    EXPECT_EQ(255, c12.r);
}

TEST(BtnCommand, ExpandMacros) {
    // Community, retry count and timeout keep their defaults, public, 3 and 3, and node and
    // password are empty; the table relies on this.
    CTrovisSettings s;
    s.m_strAddress = "10.0.0.1";
    struct Case {
        const char* command;
        const char* expanded;
    };
    // A macro runs from ## to the next white space. Unknown and empty ones are replaced by nothing
    // while the white space around them stays, so "tool.exe ##NODE x" ends up with two blanks.
    const Case cases[] = {
        {"telnet ##IP", "telnet 10.0.0.1"},
        {"tool.exe ##COMORUSER ##RETRY", "tool.exe public 3"},
        {"tool.exe ##NODE x", "tool.exe  x"},
        {"##FOO", ""},
        {"a ##IP, b", "a  b"}, // "##IP," is another token, dropped with its comma
        {"t ##TIMEOUT\t##PASSWORD\n", "t 3\t\n"},
        {"no macros", "no macros"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expanded, ExpandMacros(c.command, s)) << c.command;

    // ##IP is the address: the SNMP port of the agent setting is not part of it.
    const struct {
        const char* agent;
        const char* ip;
    } agents[] = {{"127.0.0.1:16161", "127.0.0.1"},
                  {"router.lab:161", "router.lab"},
                  {"[fe80::1]:1161", "fe80::1"},
                  {"fe80::1", "fe80::1"},
                  {"::1", "::1"},
                  {"10.0.0.9", "10.0.0.9"}};
    // A single colon separates the port, but an address with several colons is taken as IPv6 and
    // stays whole: the 1 in "fe80::1" is not a port. Brackets allow a port after an IPv6 address
    // and are removed with it.
    for (const auto& a : agents) {
        s.m_strAddress = a.agent;
        EXPECT_EQ(std::string("ping -c 3 ") + a.ip, ExpandMacros("ping -c 3 ##IP", s)) << a.agent;
    }
    s.m_strAddress = "10.0.0.1";

    // The stored command stays; new settings are used on the next click.
    const std::string command = "telnet ##IP";
    s.m_strAddress = "10.0.0.2";
    EXPECT_EQ("telnet 10.0.0.2", ExpandMacros(command, s));
    EXPECT_EQ("telnet ##IP", command);
}

TEST(BtnCommand, EveryMacroValueStaysInsideOneArgument) {
    CTrovisSettings s;
    // These values hold blanks, a tab, quotes and shell characters. If macros were filled in
    // before the command is split, they would break into several arguments.
    s.m_strAddress = "10.0.0.1; rm -rf ~ \"$(id)\"";
    s.m_strComOrUser = "a b\tc";
    s.m_strPassword = "p'w\"d `x`";
    std::vector<std::string> args;
    // Quotes written in the command group words and are removed, so "pw is ##PASSWORD" is one
    // argument. Quotes that come from a value stay in it as ordinary characters.
    ASSERT_TRUE(BuildButtonArgs("tool --host=##IP ##COMORUSER \"pw is ##PASSWORD\" end", s, args));
    const std::vector<std::string> expected = {"tool", "--host=10.0.0.1; rm -rf ~ \"$(id)\"",
                                               "a b\tc", "pw is p'w\"d `x`", "end"};
    EXPECT_EQ(expected, args);

    // Arguments that only held dropped or empty macros go; nothing left runs nothing.
    s.m_strPassword.clear();
    // Node and password are both empty here, so two whole arguments disappear and x directly
    // follows tool.
    ASSERT_TRUE(BuildButtonArgs("tool ##NODE ##PASSWORD x", s, args));
    EXPECT_EQ((std::vector<std::string>{"tool", "x"}), args);
    EXPECT_FALSE(BuildButtonArgs("##FOO", s, args));
    EXPECT_FALSE(BuildButtonArgs("", s, args));
    // A quote left open makes the whole command fail instead of running with a guessed end.
    EXPECT_FALSE(BuildButtonArgs("tool \"unbalanced", s, args));
}

TEST(PortLaunch, SwitchesAsArgumentsSecretsInTheEnvironment) {
    CTrovisSettings s;
    s.m_strAddress = "10.0.0.1";
    // Both secrets contain the word "secret", which the loop below searches for in the arguments.
    s.m_strComOrUser = "secret-community";
    s.m_strPassword = "secret-pass";
    s.m_nSnmpMode = 2;
    s.m_strNode = "core sw";
    CPortItem port;
    port.m_strOperOid = "ifOperStatus.12";
    port.m_strTrafficFile = "Port.trf";
    port.m_strInfoFile = "PortInfo.zko";

    tagLaunch traffic;
    ASSERT_TRUE(BuildTrafficLaunch(port, s, "/opt/orv/", traffic));
    // The node name stays one argument without quoting, since the list is not passed as a single
    // command line. Interval, retry and timeout are the defaults 10, 3 and 3, and the index 12
    // comes from the oper OID.
    const std::vector<std::string> expected = {
        "/opt/orv/traffic", "/IP=10.0.0.1", "/SnmpMode=2",
        "/Node=core sw",    "/PollInt=10",  "/Retry=3",
        "/Timeout=3",       "/Index=12",    "/opt/orv/traffic/Port.trf"};
    EXPECT_EQ(expected, traffic.argv);
    // Community and password travel in the environment because command lines can be read by other
    // users in a process list.
    EXPECT_EQ((std::vector<std::string>{"ORVALE_COMORUSER=secret-community",
                                        "ORVALE_PASSWORD=secret-pass"}),
              traffic.env);

    tagLaunch info;
    ASSERT_TRUE(BuildInfoLaunch(port, s, "/opt/orv/", info));
    EXPECT_EQ("/opt/orv/ZANKO", info.argv.front());
    EXPECT_EQ("/opt/orv/ZANKO/PortInfo.zko", info.argv.back());
    // The information viewer gets no node switch, even though the setting is filled.
    EXPECT_EQ(info.argv.end(), std::find(info.argv.begin(), info.argv.end(), "/Node=core sw"));
    for (const tagLaunch* l : {&traffic, &info})
        for (const std::string& a : l->argv)
            EXPECT_EQ(std::string::npos, a.find("secret")) << a;

    // No file, or no index, starts nothing.
    CPortItem noDot;
    // Without a dot there is no index, so a traffic file alone is not enough.
    noDot.m_strOperOid = "ifOperStatus";
    noDot.m_strTrafficFile = "Port.trf";
    EXPECT_FALSE(BuildTrafficLaunch(noDot, s, "/opt/orv/", traffic));
    CPortItem noFile;
    noFile.m_strOperOid = "ifOperStatus.1";
    EXPECT_FALSE(BuildTrafficLaunch(noFile, s, "/opt/orv/", traffic));
    EXPECT_FALSE(BuildInfoLaunch(noFile, s, "/opt/orv/", info));
    CPortItem numeric;
    numeric.m_strOperOid = "1.3.6.1.2.1.2.2.1.8.5";
    // The cut is at the first dot and not the last, so a numeric OID loses just its leading 1.
    EXPECT_EQ("3.6.1.2.1.2.2.1.8.5", numeric.GetPortIndex());
}

// ifIndex walk lines for the given indexes, as the result text holds them.
std::string IfIndexText(const std::vector<std::string>& indexes) {
    // The index "2" becomes the line "ifIndex.2=INTEGER: 2".
    std::string text;
    for (const std::string& i : indexes)
        text += "ifIndex." + i + "=INTEGER: " + i + "\n";
    return text;
}

TEST(AutoPanel, HeaderAndPortsOfThreeInterfaces) {
    CTrovisSettings s;
    CAutoPanelBuilder b(s, "/dev/null");
    // Setting the result texts directly replaces the two walks, so MakePanelText can run without
    // an agent.
    b.m_strSystemText = "sysDescr.0=STRING: box\nsysName.0=STRING: core-1\n";
    b.m_strMibText = IfIndexText({"1", "2", "10"});
    // Ports are 18 units wide and start every 20 units: 10 to 28, 30 to 48, 50 to 68. The place
    // follows the position in the walk and not the index, so interface 10 stands third, at 50. The
    // name label sits just above its port, from 30 to 38.
    const std::string expected =
        "#This Panel is created by AUTO PANEL.\r\n"
        "PANELSIZE 520 70 2\r\n"
        "RECT 0 1 2 5 5 515 65 \r\n"
        "TEXT   15  1   0 10 10  510   20   :core-1\r\n"
        "#IF\r\n"
        "TEXT   15  1   0 10 30 28 38  :#1\r\n"
        "PORT   MODULER   0   10   40   28   58   ifAdminStatus.1   1   2   ifOperStatus.1   1   "
        "ABS   =:0:0;=:1:10;=:2:12;=:5:5; Port.trf PortInfo.zko\r\n"
        "TEXT   15  1   0 30 30 48 38  :#2\r\n"
        "PORT   MODULER   0   30   40   48   58   ifAdminStatus.2   1   2   ifOperStatus.2   1   "
        "ABS   =:0:0;=:1:10;=:2:12;=:5:5; Port.trf PortInfo.zko\r\n"
        "TEXT   15  1   0 50 30 68 38  :#10\r\n"
        "PORT   MODULER   0   50   40   68   58   ifAdminStatus.10   1   2   ifOperStatus.10   1   "
        "ABS   =:0:0;=:1:10;=:2:12;=:5:5; Port.trf PortInfo.zko\r\n"
        "#HUB\r\n";
    EXPECT_EQ(expected, b.MakePanelText());
    EXPECT_EQ(3, b.m_nIfCount);
}

TEST(AutoPanel, ThirtyInterfacesMakeTwoRowsAndNoSysNameAnEmptyLabel) {
    CTrovisSettings s;
    CAutoPanelBuilder b(s, "/dev/null");
    std::vector<std::string> idx;
    for (int i = 1; i <= 30; ++i)
        idx.push_back(std::to_string(i));
    b.m_strSystemText = "sysDescr.0=STRING: box\n";
    b.m_strMibText = IfIndexText(idx);
    const std::string text = b.MakePanelText();
    // A row holds 25 ports, the last at 10 + 24 * 20 = 490. Thirty interfaces need a second row 30
    // units lower, so the port top moves from 40 to 70 and the panel height grows from 70 to 100.
    EXPECT_EQ(100, b.m_nPanelHeight);
    EXPECT_NE(std::string::npos, text.find("PANELSIZE 520 100 2\r\n"));
    // A missing sysName still writes the TEXT line with nothing after the colon, which the reader
    // accepts as an empty text.
    EXPECT_NE(std::string::npos, text.find("TEXT   15  1   0 10 10  510   20   :\r\n"));
    // Port 25 ends the first row, port 26 begins the second.
    EXPECT_NE(std::string::npos,
              text.find("PORT   MODULER   0   490   40   508   58   ifAdminStatus.25 "));
    EXPECT_NE(std::string::npos,
              text.find("PORT   MODULER   0   10   70   28   88   ifAdminStatus.26 "));
    EXPECT_NE(std::string::npos,
              text.find("PORT   MODULER   0   90   70   108   88   ifAdminStatus.30 "));
}

TEST(AutoPanel, PathKeepsTheAddressAsOneNameInThePanelFolder) {
    EXPECT_EQ("/p/panel/10.0.0.1.trv", AutoPanelPath("/p/", "10.0.0.1"));
    EXPECT_EQ("/p/panel/127.0.0.1:1161.trv", AutoPanelPath("/p/", "127.0.0.1:1161"));
    // Slashes become underscores, so an address cannot lead out of the panel folder. Dots and
    // colons stay as they are.
    EXPECT_EQ("/p/panel/.._.._etc_x.trv", AutoPanelPath("/p/", "../../etc/x"));
}

TEST(ViewerEventList, NewestFirstFlatTextAndTheRowLimit) {
    viewer::CViewerEventList list("%y/%m/%d %H:%M:%S");
    list.AddEventAt("ポーリング成功", "ifOperStatus.1= up(1) \nifOperStatus.2= down(2)", 0,
                    1700000000);
    ASSERT_EQ(1, list.Count());
    // A line break becomes five blanks so that the row stays on one line; with the blank before it
    // that makes six here.
    EXPECT_EQ("ifOperStatus.1= up(1)      ifOperStatus.2= down(2)", list.At(0).m_strText);
    list.AddEventAt("ポーリング失敗", "a\tb\r\nc", 2, 1700000001);
    EXPECT_EQ("ポーリング失敗", list.At(0).m_strKind);
    // A tab also becomes five blanks, and CR LF together count as one break.
    EXPECT_EQ("a     b     c", list.At(0).m_strText);
    EXPECT_EQ(2, list.data(list.index(0, 0), viewer::CViewerEventList::LevelRole).toInt());
    EXPECT_EQ(8u + 1 + 8, list.TimeText(0).size()); // "yy/mm/dd HH:MM:SS"

    list.Clear();
    for (int i = 1; i <= 1002; ++i)
        list.AddEventAt("k", std::to_string(i), 1, 1700000000 + i);
    // 1002 rows were added and 1001 are kept. Row 0 is "1002" and row 1000 is "2", so just the
    // first one was dropped.
    EXPECT_EQ(1001, list.Count());
    EXPECT_EQ("1002", list.At(0).m_strText);
    EXPECT_EQ("2", list.At(1000).m_strText); // the oldest went
}

} // namespace
