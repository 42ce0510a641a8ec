// Start-up and exit of the manager: the order of the steps, the map chosen, the switches and
// the shared files a sub-map manager leaves alone; opening the manual and the web pages.
#include "manager/res/VirelResource.h"
#include "manager/shell/CMainFrame.h"
#include "manager/shell/CMapListView.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/DesktopOpen.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/UserProfile.h"
#include "tests/manager/shell/ShellTestSupport.h"
#include "tests/support/EventLoopUtil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A small map with one node. Tests look up host1 to prove that the file was really read, and its
// loopback address keeps polling on this machine.
const char* kMap = "DEFPOLLINT 60\nNODE host1 100 100 PC\n{\nIPADDR 127.0.0.1\n}\n";

// Binds to port 0, lets the system pick a free port and reads the number back. The socket is
// closed before returning so that the listener under test can bind the port itself. Returns -1 if
// binding or reading fails.
int FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

std::vector<std::string> Steps(const CVIRELApp& app) {
    return app.m_steps;
}

} // namespace

class ShellStartup : public ShellTest {
protected:
    // Creates the folders on the way, so relative may name subfolders, with blanks too, and
    // returns the full path to hand to InitInstance.
    std::string WriteMap(const std::string& relative) {
        fs::create_directories(fs::path(Program(relative)).parent_path());
        WriteCp932(relative, kMap);
        return Program(relative);
    }
    // Leaves the SNMP start out for tests that are about the map, the switches or the window. The
    // step-order test uses the default options instead, since it expects the "snmp" and "mibs"
    // steps.
    CVIRELApp::tagStartOptions Quick() const {
        CVIRELApp::tagStartOptions options;
        options.bStartSnmp = false;
        return options;
    }
    // True as soon as one of the four files exists, so a test that expects false requires that
    // none of them was written.
    bool SharedFilesWritten() const {
        for (const char* f :
             {"config/upolling.txt", "log/dhcpsv.smp", "log/dhcpcl.smp", "log/arp.smp"})
            if (fs::exists(Program(f)))
                return true;
        return false;
    }
};

TEST_F(ShellStartup, StartAndExitRunTheirStepsInOrder) {
    const int nTrapPort = FreeUdpPort();
    ASSERT_GT(nTrapPort, 0);
    fs::create_directories(Program("maps"));
    // The port line is added to the common map, so that opening the document is what makes the
    // trap listener start.
    WriteCp932("maps/net.vrm", std::string(kMap) + "TRAP_PORT " + std::to_string(nTrapPort) + "\n");
    const std::string map = Program("maps/net.vrm");
    {
        CVIRELApp app;
        ASSERT_TRUE(app.InitInstance({map}));
        // The whole list is compared, so a step that is added, dropped or moved shows up here. The
        // window is shown after the map has been opened, and the vendor list and DHCP maps follow
        // it.
        EXPECT_EQ(Steps(app),
                  (std::vector<std::string>{"folder", "snmp", "mibs", "arp table", "profile",
                                            "icons", "catalog", "template", "commandline", "open",
                                            "shown", "vendor list", "dhcp maps"}));
        EXPECT_EQ(app.GetAppDir(), m_folder->Path());
        EXPECT_EQ(app.GetDocument().GetPathName(), map);
        EXPECT_NE(app.GetDocument().FindObject("host1"), nullptr);
        EXPECT_TRUE(app.GetMainFrame()->isVisible());
        // Loading the map opened the trap listener on its port; port 0 closes it.
        EXPECT_TRUE(app.GetTrapListener().IsOpen());
        EXPECT_EQ(app.GetTrapListener().GetPort(), nTrapPort);
        // Closing by port 0 counts as success, although no listener is open afterwards.
        EXPECT_TRUE(app.RestartTrapListener(0));
        EXPECT_FALSE(app.GetTrapListener().IsOpen());
        // Opened again so that the exit below finds a running listener to close.
        EXPECT_TRUE(app.RestartTrapListener(static_cast<uint32_t>(nTrapPort)));
        // Start-up and exit write to the same list; clearing it leaves the exit steps alone for
        // the comparison.
        app.m_steps.clear();
        EXPECT_EQ(app.ExitInstance(), 0);
        EXPECT_EQ(Steps(app), (std::vector<std::string>{"exit icons", "exit trap listener",
                                                        "exit snmp", "exit save"}));
    }
    // These files come from the exit, so they are checked after ExitInstance has run and app is
    // gone.
    EXPECT_TRUE(fs::exists(Program("config/upolling.txt")));
    EXPECT_TRUE(fs::exists(Program("log/dhcpsv.smp")));
    EXPECT_TRUE(fs::exists(Program("log/dhcpcl.smp")));
    EXPECT_TRUE(fs::exists(Program("log/arp.smp")));
    EXPECT_TRUE(fs::exists(Program("log/MIBLOG.txt"))) << "the parse log of the MIB loading";
    platform::CUserProfile profile("VIREL");
    // Opening the map also put it at the head of the recent files, which a start without arguments
    // reads.
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), map);
}

TEST_F(ShellStartup, WithoutIconsStartUpEndsSilently) {
    // The fixture supplies icon files; with the folder emptied, loading them has nothing to find.
    for (const auto& entry : fs::directory_iterator(Program("ICON")))
        fs::remove(entry.path());
    CVIRELApp app;
    // The fixture fails the test on any message box.
    EXPECT_FALSE(app.InitInstance({WriteMap("a.vrm")}, Quick()));
    // Start-up stops at this step: the catalog and the map are not reached, and no main window
    // exists.
    EXPECT_EQ(Steps(app).back(), "icons failed");
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    // ExitInstance has to cope with a start that ended halfway, with a null main frame and no map
    // open.
    app.ExitInstance();
    EXPECT_FALSE(SharedFilesWritten()) << "a start that failed saves nothing";
}

TEST_F(ShellStartup, SubnetManagerOpensItsMapAndWritesNoSharedFiles) {
    // The blanks in the folder and file name check that the path is taken as one whole argument.
    const std::string map = WriteMap("sub maps/floor 2.vrm");
    CVIRELApp app;
    ASSERT_TRUE(app.InitInstance({"/Subnet", map}, Quick()));
    EXPECT_TRUE(app.IsSubMapMode());
    EXPECT_EQ(app.GetDocument().GetPathName(), map);
    // The step is looked for anywhere in the list, so this test does not depend on the steps
    // around it.
    EXPECT_NE(std::find(app.m_steps.begin(), app.m_steps.end(), "commandline submap"),
              app.m_steps.end());
    // Gives the exit a catalog entry that saving would write to config/upolling.txt. The file must
    // still be missing, which shows that sub-map mode skips the saving and not merely that there
    // was nothing to save.
    app.m_pollingCatalog["PING"] = "x";
    app.ExitInstance();
    EXPECT_FALSE(SharedFilesWritten());
}

TEST_F(ShellStartup, SwitchesAreWholeArgumentsNeverPartsOfAPath) {
    // "/Min" hides the window to the tray; without one (offscreen) it starts minimised.
    struct {
        // Folders named Min and Subnet put "/Min/" and "/Subnet/" into the path. A search through
        // the joined command line would take them for switches; comparing whole arguments does
        // not.
        std::vector<std::string> args;
        bool bSubMap;
        bool bMin;
    } cases[] = {
        {{"/Min", WriteMap("a.vrm")}, false, true},
        {{WriteMap("a.vrm"), "/Min"}, false, true},
        {{WriteMap("Min/x.vrm")}, false, false},
        {{WriteMap("x/Subnet/y.vrm")}, false, false},
        {{"/Subnet", "/Min", WriteMap("a.vrm")}, true, true},
    };
    for (const auto& c : cases) {
        CVIRELApp app;
        ASSERT_TRUE(app.InitInstance(c.args, Quick())) << c.args.back();
        EXPECT_EQ(app.IsSubMapMode(), c.bSubMap) << c.args.back();
        const CMainFrame& frame = *app.GetMainFrame();
        if (CSysTrayIcon::IsTrayAvailable())
            EXPECT_EQ(!frame.isVisible(), c.bMin) << c.args.back();
        else
            EXPECT_EQ(frame.isVisible() && frame.isMinimized(), c.bMin) << c.args.back();
        // The map is the argument that is no switch. In the second case "/Min" comes last, so the
        // path is args[0]; in the others it is the last argument.
        EXPECT_EQ(app.GetDocument().GetPathName(),
                  c.args.back() == "/Min" ? c.args[0] : c.args.back());
        app.ExitInstance();
    }
}

TEST_F(ShellStartup, WithoutAnArgumentTheMostRecentMapOrANewOneOpens) {
    {
        CVIRELApp app;
        ASSERT_TRUE(app.InitInstance({}, Quick()));
        EXPECT_TRUE(app.GetDocument().GetPathName().empty()) << "an empty list: a new map";
        // Three steps follow the choice of the map: "shown", "vendor list" and "dhcp maps". The
        // fourth from the end is therefore "new" here, where a start with a path has "open".
        EXPECT_EQ(app.m_steps[app.m_steps.size() - 4], "new");
        EXPECT_EQ(app.GetMainFrame()->windowTitle().toStdString(), "無題 - ORVALE");
        app.ExitInstance();
    }
    const std::string map = WriteMap("recent.vrm");
    // Writes the entry that an earlier run would have left, after the first application has exited
    // and can no longer change the list.
    platform::CUserProfile("VIREL").WriteProfileString("Recent File List", "File1", map);
    {
        CVIRELApp app;
        ASSERT_TRUE(app.InitInstance({}, Quick()));
        EXPECT_EQ(app.GetDocument().GetPathName(), map);
        EXPECT_EQ(app.GetMainFrame()->windowTitle().toStdString(), "recent.vrm - ORVALE");
        app.ExitInstance();
    }
    // The file goes but its entry in the recent list stays, which sets up the next case.
    fs::remove(map);
    {
        // A most-recent map that is gone: its message, then a new map.
        std::vector<std::string> messages;
        SetVirelMessageBoxAnswer([&](const QString& text, unsigned, const QString&) {
            messages.push_back(text.toStdString());
            return IDOK;
        });
        CVIRELApp app;
        // A recent map that cannot be opened does not end the start: the user sees one message and
        // gets an untitled map. A path given on the command line is treated differently, as the
        // next test shows.
        ASSERT_TRUE(app.InitInstance({}, Quick()));
        EXPECT_TRUE(app.GetDocument().GetPathName().empty());
        EXPECT_EQ(messages, std::vector<std::string>{"ドキュメントを開くことができませんでした。"});
        app.ExitInstance();
    }
}

TEST_F(ShellStartup, AMapOnTheCommandLineThatCannotBeOpenedEndsStartUp) {
    std::vector<std::string> messages;
    SetVirelMessageBoxAnswer([&](const QString& text, unsigned, const QString&) {
        messages.push_back(text.toStdString());
        return IDOK;
    });
    CVIRELApp app;
    // The user asked for this file by name, so start-up returns false after its message instead of
    // going on with a new map.
    EXPECT_FALSE(app.InitInstance({Program("missing.vrm")}, Quick()));
    EXPECT_EQ(app.m_steps.back(), "open failed");
    EXPECT_EQ(messages.size(), 1u);
    app.ExitInstance();
}

TEST_F(ShellStartup, ManualCopyrightAndHomePageSayWhyTheyDoNotOpen) {
    CVIRELApp app;
    ASSERT_TRUE(app.InitInstance({WriteMap("a.vrm")}, Quick()));
    std::vector<std::string> messages;
    SetVirelMessageBoxAnswer([&](const QString& text, unsigned, const QString&) {
        messages.push_back(text.toStdString());
        return IDOK;
    });
    // Openers that stand for a desktop without xdg-open, one without an application for the
    // file, and one that opens it (and records what it was given).
    const std::string noApp = Program("no-app.sh"), opens = Program("opens.sh");
    const std::string record = Program("opened.txt");
    // Writes a shell script and makes it executable, since the application starts the opener as a
    // program.
    auto script = [](const std::string& path, const std::string& body) {
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
    };
    // Exit code 3 is what the application turns into the message that no application is there for
    // the file.
    script(noApp, "exit 3");
    // Saves its first argument to the record file; the appearance of that file proves that the
    // opener was really started.
    script(opens, "echo \"$1\" > '" + record + "'");
    const std::string pdf = Program("ORVALE.pdf"), copying = Program("COPYING.txt");

    // The cases follow the ways an opening can end. A missing PDF is reported as such, an opener
    // that cannot be started leads to the hint about xdg-utils, and a failing one to the missing
    // application. A page has no file to check, so its message names the address. The last case
    // succeeds and says nothing.
    const struct {
        int nId;
        std::string opener;
        bool bFileThere;
        std::vector<std::string> said; // parts of the one message; empty: none
    } cases[] = {
        {ID_HELP_INDEX, "xdg-open", false, {"マニュアル", pdf, "ファイルがありません"}},
        {ID_HELP, Program("missing-opener"), true, {"マニュアル", pdf, "xdg-utils"}},
        {ID_COPYING, noApp, true, {"著作権表示", copying, "アプリケーションがありません"}},
        {ID_HOMEPAGE, noApp, true, {"ホームページ", "https://"}},
        {ID_HELP_INDEX, opens, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nId);
        SCOPED_TRACE(c.opener);
        messages.clear();
        // A record left by an earlier case would end the wait below at once, and a PDF left behind
        // would spoil a case that needs it missing.
        fs::remove(record);
        fs::remove(pdf);
        if (c.bFileThere) {
            WriteCp932("ORVALE.pdf", "%PDF-1.4\n");
            WriteCp932("COPYING.txt", "notice\n");
        }
        SetDesktopOpenerProgram(QString::fromStdString(c.opener));
        // The command returns before the opener has finished, so its outcome is awaited with the
        // event loop running, for up to 10 seconds.
        app.GetMainFrame()->OnCommand(c.nId);
        if (c.said.empty()) {
            ASSERT_TRUE(testsupport::RunUntil([&] { return fs::exists(record); }, 10000));
            // The record is written while the script still runs. The extra 100 ms leave time for a
            // late message to arrive, which would then fail the check.
            PumpEvents(100);
            EXPECT_TRUE(messages.empty()) << messages.front();
            continue;
        }
        ASSERT_TRUE(testsupport::RunUntil([&] { return !messages.empty(); }, 10000));
        ASSERT_EQ(messages.size(), 1u);
        for (const std::string& part : c.said)
            EXPECT_NE(messages[0].find(part), std::string::npos) << messages[0];
    }
    // Both settings are shared by the process, and the answer captures the local messages by
    // reference, so they are taken back before the test ends.
    SetDesktopOpenerProgram({});
    SetVirelMessageBoxAnswer({});
    app.ExitInstance();
}
