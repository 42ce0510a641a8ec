// The ZANKO window offscreen: the list, the commands, the settings dialog and the MIB help.
#include "common/snmp/SnmpLibrary.h"
#include "mibtable/MainFrame.h"
#include "mibtable/SetupDlg.h"
#include "mibtable/ZANKOApp.h"
#include "mibtable/ZANKOView.h"
#include "mibtable/ZankoMessageBox.h"
#include "mibtable/res/ZankoResource.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>

using testsupport::RunEventsUntil;
using namespace zankores;

namespace {

// Fixture around one QApplication and one running agent for the whole suite; each test gets its
// own folder and its own list of recorded message boxes. Tests build a CZANKOApp themselves and
// drive it through the Qt event loop.
class ZankoWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_config = std::make_unique<testsupport::TempDir>();
        // Set before the application exists, so that configuration looked up through this variable
        // lands in the temporary folder and not in the user's own.
        setenv("XDG_CONFIG_HOME", s_config->Path().c_str(), 1);
        // Static because QApplication keeps a reference to argc and uses argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "zanko_gui_test";
        static char* argv[] = {name, nullptr};
        s_app = std::make_unique<QApplication>(argc, argv);
        InitSnmpLibrary(kSnmpAppZanko, testsupport::OwnProgramDir());
        s_agent = std::make_unique<testsupport::SnmpdFixture>();
    }
    static void TearDownTestSuite() {
        // Reverse order of the set-up: the agent and the SNMP library go while the application
        // still exists, and the configuration folder goes last.
        s_agent.reset();
        ShutdownSnmpLibrary(kSnmpAppZanko);
        s_app.reset();
        s_config.reset();
    }
    void SetUp() override {
        // A fatal failure here makes Google Test skip the body of the test, so no test runs
        // against an agent that did not start.
        ASSERT_TRUE(s_agent->Ok()) << s_agent->Error();
        // The community name travels in the environment, since AgentArgs passes no switch for it.
        setenv("ORVALE_COMORUSER", "public", 1);
        // Takes the place of the message box: caption and text are kept as caption|text and IDOK
        // is returned, so no test waits for a click.
        SetZankoMessageBoxAnswer([this](const QString& text, unsigned, const QString& caption) {
            m_boxes.push_back(caption + "|" + text);
            return IDOK;
        });
    }
    void TearDown() override {
        // The answer captured this fixture, which is destroyed after the test, so it must not stay
        // installed.
        SetZankoMessageBoxAnswer({});
        unsetenv("ORVALE_COMORUSER");
    }
    std::vector<std::string> AgentArgs(const std::string& file) const {
        return {"/IP=" + s_agent->Host(), "/SnmpMode=2", "/Timeout=2", "/Retry=1", file};
    }
    // The name is the same on each call, so a second call within a test overwrites the first file.
    std::string WriteSetting(const std::string& lines) {
        const std::string path = m_dir.File("w.zko");
        testsupport::WriteFileBytes(path, lines);
        return path;
    }

    // Static since Google Test creates a new fixture object for each test, while m_dir and m_boxes
    // below start out fresh.
    static std::unique_ptr<testsupport::TempDir> s_config;
    static std::unique_ptr<QApplication> s_app;
    static std::unique_ptr<testsupport::SnmpdFixture> s_agent;
    testsupport::TempDir m_dir;
    std::vector<QString> m_boxes;
};

std::unique_ptr<testsupport::TempDir> ZankoWindow::s_config;
std::unique_ptr<QApplication> ZankoWindow::s_app;
std::unique_ptr<testsupport::SnmpdFixture> ZankoWindow::s_agent;

} // namespace

TEST_F(ZankoWindow, TheListShowsTheTableRowsAndCopiesThem) {
    CZANKOApp app;
    const std::string sample = testsupport::SourceDir() + "dist/zanko/ifTable.zko";
    ASSERT_TRUE(app.InitInstance(AgentArgs(sample), false));
    CZANKOView* view = app.m_pMainWnd->m_pView;
    ASSERT_TRUE(RunEventsUntil([&] { return view->rowCount() > 0; }, 15000));
    const std::regex stamp(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)");
    auto* pStatus = app.m_pMainWnd->m_pStatusPane;
    // The status pane shows the time of the fetch on the next tick.
    RunEventsUntil([&] { return std::regex_match(pStatus->text().toStdString(), stamp); }, 15000);

    const CZankoTable& t = app.m_doc.m_table;
    // Fatal on purpose: the loop below indexes m_rows with the view's counts, which would run out
    // of bounds if the sizes differed.
    ASSERT_EQ(view->columnCount(), static_cast<int>(t.m_columns.size()));
    EXPECT_EQ(view->horizontalHeaderItem(0)->text(), "ifIndex");
    EXPECT_EQ(view->horizontalHeaderItem(1)->text(), "ifDescr");
    ASSERT_EQ(view->rowCount(), static_cast<int>(t.m_rows.size()));
    for (int r = 0; r < view->rowCount(); ++r)
        for (int c = 0; c < view->columnCount(); ++c)
            EXPECT_EQ(view->item(r, c)->text().toStdString(), t.m_rows[r][c]);
    EXPECT_EQ(view->item(0, 0)->text(), "1");
    EXPECT_EQ(app.m_pMainWnd->windowTitle().toStdString(),
              s_agent->Host() + "-インタフェース一覧 - ZANKO");
    EXPECT_TRUE(std::regex_match(pStatus->text().toStdString(), stamp))
        << pStatus->text().toStdString();

    QAction* copy = app.m_pMainWnd->Action(ID_EDIT_COPY);
    app.m_pMainWnd->UpdateCommandUI();
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), t.CopyText());
    // A table is fetched once: periodic update is off after reading it.
    EXPECT_FALSE(app.m_pMainWnd->Action(ID_PERIODIC)->isChecked());
    EXPECT_EQ(platform::CRecentFileList(app.m_profile, 4).Files().front(), sample);

    // The MIB help of a table column: its description from the loaded MIB modules.
    view->OnColumnClick(1);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].startsWith("MIB解説|ifDescr\n\n")) << m_boxes[0].toStdString();
    // The caption, the name and the two line breaks take 15 characters, so more than 40 means that
    // at least 26 characters of description follow.
    EXPECT_GT(m_boxes[0].size(), 40);
}

TEST_F(ZankoWindow, NormalRowsAndTheMibHelpOfTheFocusedRow) {
    CZANKOApp app;
    ASSERT_TRUE(app.InitInstance(AgentArgs(WriteSetting("sysName.0\nsysLocation.0\n")), false));
    CZANKOView* view = app.m_pMainWnd->m_pView;
    ASSERT_TRUE(RunEventsUntil([&] { return view->rowCount() == 2; }, 15000));
    EXPECT_EQ(view->horizontalHeaderItem(0)->text(), "ｵﾌﾞｼﾞｪｸﾄ名");
    EXPECT_EQ(view->item(0, 0)->text(), "sysName.0");
    EXPECT_EQ(view->item(0, 1)->text(), testsupport::kSysName);
    // Unlike a table, a NORMAL list is meant to be fetched repeatedly, so reading it leaves
    // periodic update on.
    EXPECT_TRUE(app.m_pMainWnd->Action(ID_PERIODIC)->isChecked());

    app.m_pMainWnd->UpdateCommandUI();
    EXPECT_FALSE(app.m_pMainWnd->Action(ID_MIB_HELP)->isEnabled()); // no row has the focus
    view->setCurrentCell(0, 0);
    app.m_pMainWnd->UpdateCommandUI();
    ASSERT_TRUE(app.m_pMainWnd->Action(ID_MIB_HELP)->isEnabled());
    app.m_pMainWnd->Action(ID_MIB_HELP)->trigger();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].startsWith("MIB解説|sysName\n\n")) << m_boxes[0].toStdString();
    // The keyword ends at the first dot or blank, whichever comes first: the dot in ifDescr.1 x,
    // the blank in a b.c.
    EXPECT_EQ(CZANKOView::HelpKeyword("ifDescr.1 x"), "ifDescr");
    EXPECT_EQ(CZANKOView::HelpKeyword("a b.c"), "a");
}

TEST_F(ZankoWindow, StartedByHandWithoutSwitchesRequestsNothing) {
    unsetenv("ORVALE_COMORUSER");
    CZANKOApp app;
    ASSERT_TRUE(app.InitInstance({}, false));
    EXPECT_TRUE(app.m_pMainWnd->isVisible());
    app.m_pMainWnd->UpdateCommandUI();
    EXPECT_FALSE(app.m_pMainWnd->Action(ID_REFRESH)->isEnabled());
    EXPECT_FALSE(app.m_pMainWnd->Action(ID_PERIODIC)->isEnabled());
    EXPECT_FALSE(app.m_pMainWnd->Action(ID_EDIT_COPY)->isEnabled());
    EXPECT_EQ(app.m_pMainWnd->Action(ID_FILE_OUTPUT)->text(), "ﾌｧｲﾙ出力開始");
    // The condition is never met, so this simply runs events for 700 ms and gives a timer the
    // chance to send a request before the state is checked.
    RunEventsUntil([] { return false; }, 700);
    EXPECT_EQ(app.m_doc.m_snmp.m_nState, CSnmpApi::kStateIdle);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ZankoWindow, FileOutputFollowsTheLogFileAndStops) {
    CZANKOApp app;
    std::vector<std::string> args = AgentArgs(WriteSetting("sysName.0\n"));
    // Put in front, so the setting file stays the last argument. The menu text check below
    // compares the path only up to d, before the $T part, and does not depend on what replaces it.
    args.insert(args.begin(), "/LogFile=" + m_dir.File("d$T.txt"));
    ASSERT_TRUE(app.InitInstance(args, false));
    app.m_pMainWnd->UpdateCommandUI();
    QAction* out = app.m_pMainWnd->Action(ID_FILE_OUTPUT);
    EXPECT_TRUE(out->isChecked());
    EXPECT_TRUE(out->text().startsWith(QString::fromStdString("ﾌｧｲﾙ出力停止(" + m_dir.File("d"))))
        << out->text().toStdString();
    // The tool button keeps its short name while the menu item names the path.
    EXPECT_EQ(out->iconText(), "ﾌｧｲﾙ出力");
    // No UpdateCommandUI follows, so the command itself has to change the menu text as well as
    // clear the path.
    out->trigger();
    EXPECT_TRUE(app.m_doc.m_strDumpPath.empty());
    EXPECT_FALSE(out->isChecked());
    EXPECT_EQ(out->text(), "ﾌｧｲﾙ出力開始");
}

TEST_F(ZankoWindow, ASettingFileThatCannotBeOpenedIsReportedAndEndsStartUp) {
    CZANKOApp app;
    EXPECT_FALSE(app.InitInstance(AgentArgs(m_dir.File("missing.zko")), false));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].toStdString(), "ZANKO|" + m_dir.File("missing.zko") + " を開けません。");
}

TEST_F(ZankoWindow, AFileThatCannotBeOpenedLaterLeavesTheListAndTheDump) {
    CZANKOApp app;
    ASSERT_TRUE(app.InitInstance(AgentArgs(WriteSetting("sysName.0\nsysLocation.0\n")), false));
    CZANKOView* view = app.m_pMainWnd->m_pView;
    ASSERT_TRUE(RunEventsUntil([&] { return view->rowCount() == 2; }, 15000));
    const std::string dump = m_dir.File("dump.txt");
    app.m_doc.SetDumpPath(dump);
    // A folder passes a test for existence, and on Linux it can even be opened for reading, so it
    // covers a failure that a missing name does not.
    ASSERT_TRUE(platform::MakeFolder(m_dir.File("folder.zko")));
    const QString title = app.m_pMainWnd->windowTitle();

    for (const char* name : {"missing.zko", "folder.zko"}) {
        SCOPED_TRACE(name);
        m_boxes.clear();
        EXPECT_FALSE(app.OpenDocumentFile(m_dir.File(name)));
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].toStdString(), "ZANKO|" + m_dir.File(name) + " を開けません。");
        EXPECT_EQ(app.m_pMainWnd->windowTitle(), title);
        // The old document stays whole: title, objects, dump path and rows are the same as before
        // the failed attempt.
        EXPECT_EQ(app.m_doc.m_strObjects, "sysName.0 sysLocation.0");
        EXPECT_EQ(app.m_doc.m_strDumpPath, dump);
        ASSERT_EQ(view->rowCount(), 2);
        EXPECT_EQ(view->item(0, 1)->text(), testsupport::kSysName);
    }
    // The dump goes on with the next answer.
    app.m_settings.m_bRefresh = true;
    // Waits for the dump count and not for rows: the two old rows are still there and would
    // satisfy a row check at once.
    ASSERT_TRUE(RunEventsUntil([&] { return app.m_doc.m_nDumpCount > 0; }, 15000));
    EXPECT_EQ(app.m_doc.m_strDumpPath, dump);
    EXPECT_NE(testsupport::ReadFileBytes(dump).find(testsupport::kSysName), std::string::npos);
}

TEST_F(ZankoWindow, TheLaunchersSpellingOfTheSettingFileIsFound) {
    // The panel viewer names "<program folder>ZANKO\<file>"; the folder is "zanko" here.
    platform::SetProgramFolder(testsupport::ProgramDir());
    testsupport::WriteFileBytes(m_dir.File("Mixed.zko"), "sysName.0\n");
    // The spellings differ in folder case, backslash, file name case and in being relative; the
    // relative one depends on the program folder set above.
    const std::string cases[] = {testsupport::ProgramDir() + "ZANKO\\ifTable.zko",
                                 "ZANKO\\IFTABLE.ZKO", m_dir.File("MIXED.ZKO")};
    for (const std::string& given : cases) {
        SCOPED_TRACE(given);
        CZANKOApp app;
        ASSERT_TRUE(app.InitInstance(AgentArgs(given), false));
        EXPECT_FALSE(app.m_doc.m_strObjects.empty());
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ZankoWindow, SetupDialogListsAndFallbacks) {
    struct Case {
        const char* name;
        int mode, interval, retry, timeout;                             // the settings before
        int wantIntervalRow, wantRetryRow, wantTimeoutRow, wantModeRow; // -1 no selection
        int storedInterval, storedRetry, storedTimeout, storedMode;     // after OK untouched
    };
    // A row is chosen by text prefix: interval 6 finds the item 60 at row 4 and is stored as 60,
    // while 20 finds none and falls back to 30. Retry 0 has an item, yet is stored as 1, because
    // values that are not positive are replaced.
    const Case cases[] = {
        {"a hand start: all values 0", 0, 0, 0, 0, -1, 0, -1, -1, 30, 1, 3, 0},
        {"an interval of 20 matches no item", 2, 20, 3, 5, -1, 3, 3, 1, 30, 3, 5, 2},
        {"the first item beginning with the text", 6, 6, 1, 3, 4, 1, 2, 5, 60, 1, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer::CViewerSettings s;
        s.m_nSnmpMode = c.mode;
        s.m_nPollInt = c.interval;
        s.m_nRetry = c.retry;
        s.m_nTimeout = c.timeout;
        CSetupDlg dlg;
        dlg.FillFrom(s);
        // false moves the filled values into the widgets, and true further down reads the widgets
        // back; StoreTo would otherwise miss the address typed in between.
        dlg.UpdateData(false);
        EXPECT_EQ(dlg.m_pPollInt->currentIndex(), c.wantIntervalRow);
        EXPECT_EQ(dlg.m_pRetry->currentIndex(), c.wantRetryRow);
        EXPECT_EQ(dlg.m_pTimeout->currentIndex(), c.wantTimeoutRow);
        EXPECT_EQ(dlg.m_pMode->currentIndex(), c.wantModeRow);
        EXPECT_EQ(dlg.m_pPassword->echoMode(), QLineEdit::Password);
        dlg.m_pAddress->setText("10.0.0.9");
        dlg.UpdateData(true);
        dlg.StoreTo(s);
        EXPECT_EQ(s.m_strAddress, "10.0.0.9");
        EXPECT_EQ(s.m_nPollInt, c.storedInterval);
        EXPECT_EQ(s.m_nRetry, c.storedRetry);
        EXPECT_EQ(s.m_nTimeout, c.storedTimeout);
        EXPECT_EQ(s.m_nSnmpMode, c.storedMode);
    }
}
