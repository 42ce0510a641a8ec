// Command lines, environment and event texts of the launchers; one real child records what it
// was given.
#include "manager/model/CEventSink.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/shell/CLauncher.h"
#include "manager/shell/SetupValues.h"
#include "tests/manager/shell/ShellTestSupport.h"

#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using Args = std::vector<std::string>;

// Runs a CLauncher against a document with known map defaults. The starter hook records each
// command in m_started and returns m_bStartResult, so tests inspect argument lists and simulate a
// failed start without creating a process.
class LauncherTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_doc.SetEventSink(&m_sink);
        m_strDir = m_folder->Path();
        // The expected paths are built by plain concatenation, so the directory has to end in
        // exactly one slash.
        if (m_strDir.back() != '/')
            m_strDir += '/';
        m_pLauncher = std::make_unique<CLauncher>(m_doc, m_strDir);
        m_pLauncher->SetStarter([this](const CLauncher::tagCommand& c) {
            m_started.push_back(c);
            return m_bStartResult;
        });
        // Map-wide defaults, with values distinct from those the nodes use, so that an expected
        // switch shows which side it came from.
        m_doc.m_strDefComOrUser = "mapcom";
        m_doc.m_strDefPasswd = "mappw";
        m_doc.m_nDefSnmpMode = 2;
        m_doc.m_nDefRetry = 4;
        m_doc.m_nDefTimeout = 7;
        m_doc.m_nDefPollInt = 90;
    }
    void TearDown() override {
        // m_sink is declared after m_doc and is therefore destroyed before it; detaching it here
        // keeps the document from holding a dangling pointer.
        m_doc.SetEventSink(nullptr);
        ShellTest::TearDown();
    }
    // Adds a node of kind NODE and returns a reference to it. The nodes are held through
    // unique_ptr, so earlier references stay valid when the vector grows.
    CNodeNetwork& Node(const std::string& strName, const std::string& strAddress) {
        auto p = std::make_unique<CNodeNetwork>();
        p->m_strKind = "NODE";
        p->m_strName = strName;
        p->m_strAddress = strAddress;
        CNodeNetwork& node = *p;
        m_nodes.push_back(std::move(p));
        return node;
    }
    // Flattens the event list to "node|text" in list order, and checks on the way that the
    // launcher's events carry level 0 and type 1.
    std::vector<std::string> EventTexts() const {
        std::vector<std::string> out;
        for (const auto& p : m_doc.m_eventList) {
            EXPECT_EQ(p->m_nLevel, 0);
            EXPECT_EQ(p->m_nType, 1);
            out.push_back(p->m_strNode + "|" + p->m_strText);
        }
        return out;
    }

    CVIRELDoc m_doc;
    CHeadlessEventSink m_sink;
    std::string m_strDir;
    std::unique_ptr<CLauncher> m_pLauncher;
    std::vector<CLauncher::tagCommand> m_started;
    bool m_bStartResult = true;
    std::vector<std::unique_ptr<CNodeNetwork>> m_nodes;
};

// Checks how node and map settings combine. Mode 0 takes mode, user and password from the map,
// while retry, timeout and poll interval fall back one by one when they are -1, whatever the mode
// is. In the second case retry -1 becomes the map's 4, timeout 5 stays, and poll interval 0 stays
// 0 because zero is a real value and not a request for the default.
TEST_F(LauncherTest, CompanionCommandLinesTakeTheEffectiveSettings) {
    struct Case {
        const char* name;
        int mode;
        int retry;
        int timeout;
        int pollInt;
        const char* port;
        Args switches; // after the program, before the file
        Args env;
    };
    const Case cases[] = {
        {"mode 0 takes the map's three",
         0,
         -1,
         -1,
         -1,
         "",
         {"/IP=10.1.1.1", "/SnmpMode=2", "/Node=n", "/PollInt=90", "/Retry=4", "/Timeout=7"},
         {"ORVALE_COMORUSER=mapcom", "ORVALE_PASSWORD=mappw"}},
        {"mode 3 takes the node's own",
         3,
         -1,
         5,
         0,
         "161",
         {"/IP=10.1.1.1", "/SnmpMode=3", "/Node=n", "/PollInt=0", "/Retry=4", "/Timeout=5"},
         {"ORVALE_COMORUSER=v3user", "ORVALE_PASSWORD=v3pass"}},
        {"a port other than 161 joins the host",
         1,
         2,
         3,
         30,
         "1161",
         {"/IP=10.1.1.1:1161", "/SnmpMode=1", "/Node=n", "/PollInt=30", "/Retry=2", "/Timeout=3"},
         {"ORVALE_COMORUSER=v3user", "ORVALE_PASSWORD=v3pass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNodeNetwork& node = Node("n", "10.1.1.1");
        node.m_nSnmpMode = c.mode;
        node.m_strComOrUser = "v3user";
        node.m_strPasswd = "v3pass";
        node.m_nRetry = c.retry;
        node.m_nTimeout = c.timeout;
        node.m_nPollInt = c.pollInt;
        node.m_strSnmpPort = c.port;
        node.m_strPanel = "p.trv";

        // Expected order for a graph: program, common switches, the index, and the file last. The
        // user and password appear only in env, not among the arguments.
        Args graph = {m_strDir + "traffic"};
        graph.insert(graph.end(), c.switches.begin(), c.switches.end());
        graph.push_back("/Index=2");
        graph.push_back(m_strDir + "traffic/g.trf");
        const auto g = m_pLauncher->MakeViewerCommand(node, true, "g.trf", "2");
        EXPECT_EQ(g.argv, graph);
        EXPECT_EQ(g.env, c.env);

        // The same node with false as the second argument selects the table viewer, whose files
        // are looked up under zanko/.
        Args table = {m_strDir + "ZANKO"};
        table.insert(table.end(), c.switches.begin(), c.switches.end());
        table.push_back(m_strDir + "zanko/t.zko");
        EXPECT_EQ(m_pLauncher->MakeViewerCommand(node, false, "t.zko", "").argv, table);

        // The panel viewer has no poll interval.
        Args panel = {m_strDir + "TROVIS"};
        for (const std::string& s : c.switches)
            if (s.rfind("/PollInt=", 0) != 0)
                panel.push_back(s);
        panel.push_back(m_strDir + "panel/p.trv");
        const auto p = m_pLauncher->MakePanelCommand(node);
        EXPECT_EQ(p.argv, panel);
        EXPECT_EQ(p.env, c.env);
    }
}

// A node without a panel file is given AUTO, and this is written back to the node. The second call
// finds AUTO already there and only changes the outcome of the start, so the two events differ in
// their last word alone.
TEST_F(LauncherTest, PanelWithoutFileGetsAutoAndLogsTheOutcome) {
    CNodeNetwork& node = Node("sw 1", "10.0.0.1");
    EXPECT_TRUE(m_pLauncher->PanelView(&node));
    EXPECT_EQ(node.m_strPanel, "AUTO");
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].argv.back(), m_strDir + "panel/AUTO");
    // Filling in AUTO must not mark the map as changed, or merely viewing a panel would leave the
    // document modified.
    EXPECT_FALSE(m_doc.IsModified());
    m_bStartResult = false;
    EXPECT_FALSE(m_pLauncher->PanelView(&node));
    EXPECT_EQ(EventTexts(),
              (std::vector<std::string>{"sw 1|PANEL起動=成功", "sw 1|PANEL起動=失敗"}));
}

TEST_F(LauncherTest, ViewerFileChoiceDecidesWhetherAnythingRuns) {
    CNodeNetwork& node = Node("n", "10.0.0.1");
    node.m_strTraffic = "preset.trf";
    struct Choice {
        bool ok;
        std::string file;
        std::string index;
    } choice;
    std::vector<int> modes;
    std::string preset;
    // Stands in for the file dialog: it notes the mode and the file name offered as preset, then
    // hands back whatever the test put in choice.
    m_pLauncher->SetFileChooser([&](int nMode, std::string& file, std::string& index) {
        modes.push_back(nMode);
        preset = file;
        file = choice.file;
        index = choice.index;
        return choice.ok;
    });
    // A refusal wins even though a file name came back with it.
    choice = {false, "x.trf", ""};
    EXPECT_FALSE(m_pLauncher->GraphView(&node));
    // A name of blanks only counts as no file, so nothing is started or logged although the
    // chooser returned true.
    choice = {true, "   ", ""};
    EXPECT_FALSE(m_pLauncher->GraphView(&node));
    EXPECT_TRUE(m_started.empty());
    EXPECT_TRUE(EventTexts().empty());
    EXPECT_EQ(preset, "preset.trf");

    // Outer blanks are trimmed but the inner one stays: "  if 1.trf " becomes traffic/if 1.trf,
    // passed as a single argument.
    choice = {true, "  if 1.trf ", ""};
    EXPECT_TRUE(m_pLauncher->GraphView(&node));
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].argv.back(), m_strDir + "traffic/if 1.trf");
    // The argument just before the file is the timeout switch, which shows that no /Index switch
    // was added.
    EXPECT_EQ(m_started[0].argv[m_started[0].argv.size() - 2], "/Timeout=7");
    choice = {true, "t.zko", "3"};
    EXPECT_TRUE(m_pLauncher->MibTableView(&node));
    EXPECT_EQ(preset, "");
    EXPECT_EQ(m_started.back().argv.front(), m_strDir + "ZANKO");
    // Three GraphView calls ask with mode 1 and the MIB table with mode 0, including the two calls
    // that ended without a start.
    EXPECT_EQ(modes, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{"n|TRAFFIC起動=成功", "n|MIB取得起動=成功"}));
}

TEST_F(LauncherTest, SecretsReachTheChildOnlyThroughItsEnvironment) {
    // A stand-in viewer that records its arguments and its environment.
    const std::string out = m_folder->File("child.txt");
    // The script takes the panel viewer's own name and place, so PanelView starts it as if it were
    // the real program.
    const std::string script = m_strDir + "TROVIS";
    {
        // The script writes to a .tmp file and renames it at the end. The rename is atomic within
        // one folder, so once the final name exists its content is complete.
        std::ofstream f(script);
        f << "#!/bin/sh\n"
             "for a in \"$@\"; do printf 'ARG[%s]\\n' \"$a\"; done > '"
          << out
          << ".tmp'\n"
             "printf 'USER[%s]\\nPASS[%s]\\n' \"$ORVALE_COMORUSER\" \"$ORVALE_PASSWORD\" >> '"
          << out
          << ".tmp'\n"
             "mv '"
          << out << ".tmp' '" << out << "'\n";
    }
    // A file made by ofstream has no execute permission, and without it the script could not be
    // started.
    chmod(script.c_str(), 0755);
    // A separate launcher without the recording starter, so that a real child process is created.
    CLauncher real(m_doc, m_strDir);
    // The name, user, password and file hold quotes, blanks and shell syntax. They must arrive
    // character for character, which only works if no shell parses the command line.
    CNodeNetwork& node = Node("x\"; touch /tmp/pwned #", "10.0.0.9");
    node.m_nSnmpMode = 1;
    node.m_strComOrUser = "c0m $(id)";
    node.m_strPasswd = "p@ss word";
    node.m_strPanel = "a b.trv";
    ASSERT_TRUE(real.PanelView(&node));
    QElapsedTimer t;
    t.start();
    // Waits up to ten seconds while events are pumped. On a timeout the loop just ends and the
    // comparison below reports the failure.
    while (!std::filesystem::exists(out) && t.elapsed() < 10000)
        PumpEvents(20);
    const std::string text = testsupport::ReadFileBytes(out);
    // The whole record is compared, so an extra argument would fail too. The password appears only
    // in the PASS line, which comes from the environment; retry 4 and timeout 7 are the map's
    // defaults.
    EXPECT_EQ(text, "ARG[/IP=10.0.0.9]\nARG[/SnmpMode=1]\nARG[/Node=x\"; touch /tmp/pwned #]\n"
                    "ARG[/Retry=4]\nARG[/Timeout=7]\nARG[" +
                        m_strDir +
                        "panel/a b.trv]\n"
                        "USER[c0m $(id)]\nPASS[p@ss word]\n");
    EXPECT_EQ(text.find("p@ss word]\nARG"), std::string::npos);
}

// The stored command is split into arguments first and the placeholders are filled in afterwards.
// A user "u ser" therefore stays one argument, and ;id is an ordinary word. Inserted text is not
// scanned again: the node's name contains $PASSWORD, and it comes out literally instead of as
// SECRET.
TEST_F(LauncherTest, TerminalCommandsSubstituteInsideOneArgument) {
    CNodeNetwork& node = Node("r1 $PASSWORD", "10.0.0.5");
    node.m_strComOrUser = "u ser";
    node.m_strPasswd = "SECRET";
    node.m_nSnmpMode = 0; // the node's own values are used all the same
    struct Case {
        const char* stored;
        bool ftp;
        Args argv;
    };
    const Case cases[] = {
        {"", false, {"x-terminal-emulator", "-e", "telnet", "10.0.0.5"}},
        {"", true, {"x-terminal-emulator", "-e", "ftp", "10.0.0.5"}},
        {"tn -l $USER \"$NODE@$IP\" ;id",
         false,
         {"tn", "-l", "u ser", "r1 $PASSWORD@10.0.0.5", ";id"}},
        {"ftpc $USER:$PASSWORD@$IP", true, {"ftpc", "u ser:SECRET@10.0.0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        setup::WriteString(c.ftp ? "FTP" : "TELNET", c.stored);
        EXPECT_TRUE(c.ftp ? m_pLauncher->Ftp(&node) : m_pLauncher->Telnet(&node));
        ASSERT_FALSE(m_started.empty());
        EXPECT_EQ(m_started.back().argv, c.argv);
    }
    // A command with an open quote cannot be split, so the call fails, and this failure is logged
    // like a start that did not succeed.
    setup::WriteString("TELNET", "tn \"unterminated");
    EXPECT_FALSE(m_pLauncher->Telnet(&node));
    EXPECT_EQ(EventTexts().back(), "r1 $PASSWORD|TELNET起動=失敗");
    // Index 1 is the second case of the loop, the first one that went through Ftp.
    EXPECT_EQ(EventTexts()[1], "r1 $PASSWORD|FTP起動=成功");
}

// A user tool is stored as name, tab, command. The confirm hook sees the command before the
// placeholders are filled and may change it; the event names the tool and not its command.
TEST_F(LauncherTest, UserToolsConfirmFillTheMacAndLogTheirName) {
    CNodeNetwork& node = Node("h", "192.168.0.7");
    // The node has no MAC address of its own here, so $MAC has to be resolved through the ARP
    // table by IP address.
    m_doc.GetArpTable().Learn("192.168.0.7", "00:11:22:33:44:55");
    std::string shown;
    std::string edited;
    bool confirm = true;
    m_pLauncher->SetCommandConfirm([&](std::string& cmd) {
        shown = cmd;
        if (!edited.empty())
            cmd = edited;
        return confirm;
    });
    setup::WriteString("CON_CMD1", "wake\twol $WAIT $MAC  ");
    EXPECT_TRUE(m_pLauncher->UserTool(&node, 1));
    // $WAIT is dropped before confirmation, leaving the two blanks that stood around it, and the
    // trailing blanks are trimmed. $MAC is still a placeholder at this point.
    EXPECT_EQ(shown, "wol  $MAC");
    EXPECT_EQ(m_started.back().argv, (Args{"wol", "00:11:22:33:44:55"}));
    // The address found in the table is also stored in the node.
    EXPECT_EQ(node.m_strMacAddr, "00:11:22:33:44:55");

    // The edited text replaces the stored command, and its placeholders are filled afterwards: $IP
    // becomes 192.168.0.7.
    edited = "ping -c1 $IP";
    EXPECT_TRUE(m_pLauncher->UserTool(&node, 1));
    EXPECT_EQ(m_started.back().argv, (Args{"ping", "-c1", "192.168.0.7"}));
    // Taken before the four refused calls below: confirmation denied, command cleared, entry
    // without a tab, and tool 3, which has no entry written here.
    const size_t nStarted = m_started.size();
    confirm = false;
    EXPECT_FALSE(m_pLauncher->UserTool(&node, 1));
    confirm = true;
    edited = " ";
    m_pLauncher->SetCommandConfirm([](std::string& cmd) {
        cmd.clear();
        return true;
    });
    EXPECT_FALSE(m_pLauncher->UserTool(&node, 1));
    setup::WriteString("CON_CMD2", "no tab here");
    EXPECT_FALSE(m_pLauncher->UserTool(&node, 2));
    EXPECT_FALSE(m_pLauncher->UserTool(&node, 3));
    EXPECT_EQ(m_started.size(), nStarted);

    setup::WriteString("CON_CMD2", "wake\techo $NODE");
    EXPECT_TRUE(m_pLauncher->UserTool(&node, 2));
    // Three successful starts give three events; the refused calls leave no trace in the log. Both
    // tools are named wake, so the texts are equal.
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{"h|'wake'実行=成功", "h|'wake'実行=成功",
                                                      "h|'wake'実行=成功"}));
}

TEST_F(LauncherTest, WebSubMapAndObjectsOfOtherKinds) {
    std::vector<std::string> urls;
    // The opener reports failure on purpose: the Web event is logged all the same and, unlike the
    // others, carries no outcome.
    m_pLauncher->SetUrlOpener([&](const std::string& u) {
        urls.push_back(u);
        return false;
    });
    CNodeNetwork& node = Node("w", "10.0.0.3");
    m_pLauncher->Web(&node);
    node.m_strUrl = "https://dev.example/x?a=1&b=2";
    m_pLauncher->Web(&node);
    EXPECT_EQ(urls, (std::vector<std::string>{"http://10.0.0.3", "https://dev.example/x?a=1&b=2"}));

    // A WAN object has no panel, terminal or sub map to open, and a null node is refused as well.
    // None of these calls starts or logs anything.
    CNodeNetwork& wan = Node("cloud", "0.0.0.0/32");
    wan.m_strKind = "WAN";
    EXPECT_FALSE(m_pLauncher->PanelView(&wan));
    EXPECT_FALSE(m_pLauncher->Telnet(&wan));
    EXPECT_FALSE(m_pLauncher->Web(nullptr));
    EXPECT_FALSE(m_pLauncher->OpenSubMap(&wan));

    const std::string map = m_folder->File("maps/sub net.vrm");
    std::filesystem::create_directories(m_folder->File("maps"));
    testsupport::WriteFileBytes(map, "");
    // For a SUBNET object the address field holds the path of the map file.
    CNodeNetwork& sub = Node("sub", map);
    sub.m_strKind = "SUBNET";
    EXPECT_TRUE(m_pLauncher->OpenSubMap(&sub));
    // The child gets the canonical path as one argument, blank included, so the expected value is
    // resolved the same way in case the temporary folder lies behind a symbolic link.
    EXPECT_EQ(m_started.back().argv,
              (Args{m_strDir + "VIREL", "/Subnet", std::filesystem::canonical(map).string()}));
    EXPECT_EQ(m_started.size(), 1u);
    // Only the two Web calls are logged; opening the sub map adds no event even when it succeeds.
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{"w|Web起動", "w|Web起動"}));
}

} // namespace
