// The TROVIS window offscreen: the panel drawn scaled with its item windows, the pictograms,
// the port menu, the event list, and the automatic panel decision at start.
#include "common/snmp/SnmpLibrary.h"
#include "panel/BtnWnd.h"
#include "panel/Led.h"
#include "panel/MainFrame.h"
#include "panel/PanelEventView.h"
#include "panel/PanelPainter.h"
#include "panel/PollSetupDlg.h"
#include "panel/Port.h"
#include "panel/TROVISApp.h"
#include "panel/TROVISView.h"
#include "panel/TrovisMessageBox.h"
#include "panel/res/TrovisResource.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Runs the real application object and its window offscreen and checks drawing, menus, opening of
// files, the automatic panel and button commands. One QApplication and one SNMP library start
// serve the whole suite, while each test gets its own temporary program folder. Message boxes go
// to a handler that records the text and returns m_nAnswer, so a test chooses the answer before
// the action that asks. The application tests call InitInstance with command line words and then
// look into the document, the view and the event list. The drawing tests paint into an image and
// compare pixels.
class PanelWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_config = std::make_unique<testsupport::TempDir>();
        // Set before the QApplication exists, so that settings written by the tests stay out of
        // the user's own configuration.
        setenv("XDG_CONFIG_HOME", s_config->Path().c_str(), 1);
        // Static because QApplication keeps references to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "panel_gui_test";
        static char* argv[] = {name, nullptr};
        s_app = std::make_unique<QApplication>(argc, argv);
        InitSnmpLibrary(kSnmpAppPanelExit, testsupport::OwnProgramDir());
    }
    static void TearDownTestSuite() {
        // Taken down in reverse order: library, application, then the configuration folder they
        // were using.
        ShutdownSnmpLibrary(kSnmpAppPanelExit);
        s_app.reset();
        s_config.reset();
    }
    void SetUp() override {
        // A fresh folder for each test, so panel files written by one test are not found by the
        // next.
        platform::SetProgramFolder(m_dir.Path());
        platform::MakeFolder(m_dir.File("panel"));
        SetTrovisMessageBoxAnswer([this](const QString& text, unsigned, const QString&) {
            m_messages.push_back(text.toStdString());
            return m_nAnswer;
        });
    }
    // The handler holds a pointer to this fixture object, which is destroyed after the test.
    void TearDown() override { SetTrovisMessageBoxAnswer(nullptr); }

    static QImage Paint(int w, int h, const std::function<void(QPainter&)>& f) {
        QImage img(w, h, QImage::Format_RGB32);
        // Filled with a known colour, so that a pixel the painter leaves out is not random memory.
        img.fill(Qt::gray);
        QPainter p(&img);
        f(p);
        return img;
    }

    static std::unique_ptr<testsupport::TempDir> s_config;
    static std::unique_ptr<QApplication> s_app;
    testsupport::TempDir m_dir;
    std::vector<std::string> m_messages;
    int m_nAnswer = IDOK;
};

std::unique_ptr<testsupport::TempDir> PanelWindow::s_config;
std::unique_ptr<QApplication> PanelWindow::s_app;

TEST_F(PanelWindow, ShowsTheSamplePanelScaledWithItsWindows) {
    const std::string sample = testsupport::SourceDir() + "dist/panel/sample4.trv";
    // The sample is opened from the source folder, but its bitmap is looked up in the program
    // folder's panel directory, so it is copied there.
    ASSERT_TRUE(testsupport::WriteFileBytes(
        m_dir.File("panel/wave.bmp"),
        testsupport::ReadFileBytes(testsupport::SourceDir() + "dist/panel/wave.bmp")));
    CTROVISApp app;
    ASSERT_TRUE(app.InitInstance({"/IP=10.0.0.1", sample}, false));
    CMainFrame& frame = *app.m_pMainWnd;
    EXPECT_EQ("sample4.trv - 10.0.0.1 - TROVIS", frame.windowTitle().toStdString());
    CTROVISView& view = *frame.m_pView;
    ASSERT_EQ(4u, view.Ports().size());
    ASSERT_EQ(3u, view.Leds().size());
    ASSERT_EQ(1u, view.Buttons().size());
    EXPECT_EQ("Port", view.Ports()[0]->windowTitle().toStdString());
    EXPECT_EQ("Ping", view.Buttons()[0]->text().toStdString());

    // 640 x 200 pixels for a 320 x 100 panel: twice the size.
    view.resize(640, 260);
    // The scale is in tenths of a pixel per unit: 640 pixels for 320 units give 20, and 320 pixels
    // give 10. The extra height of the second size does not enlarge the panel, because the width
    // sets the limit.
    EXPECT_EQ(20, view.Scale());
    // The far corner is one pixel less than the scaled coordinate. 47 is 48 - 1 at scale 10, and
    // 95 is 2 * 48 - 1 at scale 20.
    EXPECT_EQ(QRect(QPoint(40, 92), QPoint(95, 147)), view.Ports()[0]->geometry());
    view.resize(320, 400);
    EXPECT_EQ(10, view.Scale());
    EXPECT_EQ(QRect(QPoint(20, 46), QPoint(47, 73)), view.Ports()[0]->geometry());

    // A state colours the port window.
    app.m_doc.m_ports[0]->SetState(10);
    QImage shot = view.grab().toImage();
    // One pixel inside the port's top left corner, which lies at (20, 46) at this scale.
    EXPECT_EQ(QColor(0, 255, 0), shot.pixelColor(21, 47));
    app.m_doc.m_ports[0]->SetState(12);
    shot = view.grab().toImage();
    EXPECT_EQ(QColor(255, 0, 0), shot.pixelColor(21, 47));
    // The background colour (palette 7) shows below the panel.
    EXPECT_EQ(QColor(127, 127, 127), shot.pixelColor(5, 350));
    // The bitmap is drawn where its shape lies (its border colour).
    EXPECT_EQ(QColor(40, 60, 120), shot.pixelColor(256, 16));

    // An event reaches the list under the panel; opening another file empties it.
    app.m_doc.AddEvent("ポート制御", "成功", 0);
    EXPECT_EQ(1, frame.m_pEventView->List().Count());
    // Opening the same file again must replace the item windows and not add to them, hence still
    // four ports.
    ASSERT_TRUE(app.OpenDocumentFile(sample));
    EXPECT_EQ(0, frame.m_pEventView->List().Count());
    EXPECT_EQ(4u, view.Ports().size());

    // A new document: no panel, no item windows.
    app.OnFileNew();
    EXPECT_TRUE(view.Ports().empty());
    // An empty document has a panel width of 0, for which the scale is 0.
    EXPECT_EQ(0, view.Scale());
}

TEST_F(PanelWindow, AFileThatCannotBeReadLeavesThePanelShowing) {
    const std::string path = m_dir.File("p.trv");
    const std::string gone = m_dir.File("gone.trv");
    const std::string lines =
        "PANELSIZE 100 50 0\r\n"
        "PORT MODULER 0 0 0 10 10 ifAdminStatus.1 1 2 ifOperStatus.1 1 ABS\r\n"
        "PORT MODULER 0 20 0 30 10 ifAdminStatus.2 1 2 ifOperStatus.2 1 ABS\r\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, lines));
    ASSERT_TRUE(testsupport::WriteFileBytes(gone, lines));
    CTROVISApp app;
    // gone.trv is opened first and p.trv after it, so the recent list holds p.trv at place 0 and
    // gone.trv at place 1.
    ASSERT_TRUE(app.InitInstance({"/IP=10.0.0.1", gone}, false));
    ASSERT_TRUE(app.OpenDocumentFile(path));
    // Deleted after it has entered the recent list, to leave a menu entry that leads nowhere.
    ASSERT_EQ(0, ::unlink(gone.c_str()));
    ASSERT_EQ(gone, app.m_recentFiles.Files().at(1));
    // A folder with the ending of a panel file: the path exists but cannot be read as a file.
    ASSERT_TRUE(platform::MakeFolder(m_dir.File("folder.trv")));
    CMainFrame& frame = *app.m_pMainWnd;
    // One event is put in because a successful open empties the list. That it is still there
    // afterwards shows that the failed open changed nothing.
    app.m_doc.AddEvent("ポート制御", "成功", 0);

    auto drop = [&](const std::string& file) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
        // The enter event goes first, as in a real drag, and both carry the same file list.
        // sendEvent delivers directly, so the open has finished when drop returns.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &event);
    };
    // Three ways to open a file, each with its own kind of failure: a direct call for a missing
    // file, a drop of a folder, and the recent files menu for a deleted file.
    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"missing.trv", [&] { EXPECT_FALSE(app.OpenDocumentFile(m_dir.File("missing.trv"))); }},
        {"folder.trv", [&] { drop(m_dir.File("folder.trv")); }},
        {"gone.trv", [&] { frame.Action(trovisres::ID_FILE_MRU_FIRST + 1)->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        c.open();
        // Exactly one message that names the file. Without the clear above, messages of earlier
        // rows would be counted too.
        ASSERT_EQ(1u, m_messages.size());
        EXPECT_NE(std::string::npos, m_messages[0].find(c.name)) << m_messages[0];
        EXPECT_EQ("p.trv - 10.0.0.1 - TROVIS", frame.windowTitle().toStdString());
        EXPECT_EQ(path, app.m_doc.m_strPath);
        // The panel on screen is still p.trv with its size and both ports, so the file has to be
        // read successfully before the old document is given up.
        EXPECT_EQ(100, app.m_doc.m_nPanelWidth);
        EXPECT_EQ(2u, frame.m_pView->Ports().size());
        EXPECT_EQ(1, frame.m_pEventView->List().Count());
    }
    // The dead entry leaves the list and its menu entry.
    ASSERT_EQ(path, app.m_recentFiles.Files().at(0));
    for (const std::string& f : app.m_recentFiles.Files())
        EXPECT_NE(gone, f);
    EXPECT_FALSE(frame.Action(trovisres::ID_FILE_MRU_FIRST + 1)->text().contains("gone.trv"));
}

TEST_F(PanelWindow, PortMenuMarksAndGreys) {
    const std::string path = m_dir.File("p.trv");
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path,
        "PANELSIZE 100 100 0\r\n"
        "PORT MODULER 0 0 0 10 10 ifAdminStatus.1 1 2 ifOperStatus.1 1 ABS\r\n"
        "PORT MODULER 0 0 0 10 10 ifAdminStatus.2 1 2 ifOperStatus.2 1 ABS m; t.trf i.zko\r\n"));
    CTROVISApp app;
    ASSERT_TRUE(app.InitInstance({path}, false));
    auto menuOf = [&](size_t i) {
        // Built without a parent, so the unique_ptr owns the menu and deletes it when the lambda
        // ends. The action pointers in the map are valid just until then, which is why text is
        // returned and not actions.
        std::unique_ptr<QMenu> menu(app.m_pMainWnd->m_pView->Ports()[i]->BuildMenu(nullptr));
        std::map<int, QAction*> byId;
        // Goes down into submenus and files the entries under their command id, so the check does
        // not depend on how the menu is nested. Separators and entries without an id are left out.
        std::function<void(QMenu*)> collect = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (a->menu())
                    collect(a->menu());
                else if (a->data().isValid())
                    byId[a->data().toInt()] = a;
            }
        };
        collect(menu.get());
        // Two characters per entry: x or - for the check mark, e or g for enabled or greyed. The
        // order is enable, disable and then the two viewer entries, so "-exe-g-g" means that
        // disable is marked and both viewers are greyed.
        std::string marks;
        for (int id : {32771, 32772, 32775, 32773})
            marks += std::string(byId.at(id)->isChecked() ? "x" : "-") +
                     (byId.at(id)->isEnabled() ? "e" : "g");
        return marks;
    };
    EXPECT_EQ("-exe-g-g", menuOf(0)); // never polled: disable marked; no files: greyed
    // 1 is the enable value in the port's line, so the mark moves to the first entry. This port
    // names both files, so nothing is greyed.
    app.m_doc.m_ports[1]->m_nLastValue = 1;
    EXPECT_EQ("xe-e-e-e", menuOf(1));
}

TEST_F(PanelWindow, AutoUsesTheExistingPanelWhenAskedWithoutAnyRequest) {
    // The name AUTO looks for: the agent address with .trv in the panel folder.
    const std::string path = m_dir.File("panel/10.0.0.1.trv");
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path, "PANELSIZE 100 50 1\r\nPORT BNC 0 0 0 9 9 a.1 1 2 o.1 1 ABS\r\n"));
    // Chosen before InitInstance, because the question is asked while the application starts.
    m_nAnswer = IDYES;
    CTROVISApp app;
    ASSERT_TRUE(app.InitInstance({"/IP=10.0.0.1", "AUTO"}, false));
    ASSERT_EQ(1u, m_messages.size());
    EXPECT_NE(std::string::npos,
              m_messages[0].find("に作成したﾊﾟﾈﾙﾌｧｲﾙが存在します。\nこのﾌｧｲﾙを使用しますか？"));
    EXPECT_EQ('2', m_messages[0][0]); // the modification time comes first: 20yy-...
    EXPECT_EQ(1u, app.m_doc.m_ports.size());
    EXPECT_EQ(path, app.m_doc.m_strPath);
    // The SNMP object is still idle, so the agent was not asked for anything.
    EXPECT_EQ(CSnmpApi::kStateIdle, app.m_doc.m_portSnmp.m_nState);

    // Without an agent address, AUTO is only a missing file: start-up fails.
    m_messages.clear();
    CTROVISApp app2;
    EXPECT_FALSE(app2.InitInstance({"AUTO"}, false));
    EXPECT_EQ(1u, m_messages.size());
}

TEST_F(PanelWindow, AutoBuildsThePanelFromTheAgentAndOpensIt) {
    testsupport::SnmpdFixture agent;
    ASSERT_TRUE(agent.Ok()) << agent.Error();
    const std::vector<std::string> args = {"/IP=" + agent.Host(), "/SnmpMode=2", "/Timeout=2",
                                           "/Retry=1", "AUTO"};
    // Host() may carry a port; the file name uses the same text as the /IP switch.
    const std::string path = m_dir.File("panel/" + agent.Host() + ".trv");
    {
        CTROVISApp app;
        const bool bStarted = app.InitInstance(args, false);
        // The streamed m_messages[0] is evaluated only when the check fails, that is, when the
        // list has an entry.
        EXPECT_TRUE(m_messages.empty()) << m_messages[0]; // no file yet: no question
        ASSERT_TRUE(bStarted);
        EXPECT_EQ(path, app.m_doc.m_strPath);
        EXPECT_EQ(520, app.m_doc.m_nPanelWidth);
        EXPECT_FALSE(app.m_doc.m_ports.empty());
        EXPECT_EQ("ifOperStatus.1", app.m_doc.m_ports[0]->m_strOperOid);
        EXPECT_EQ(app.m_doc.m_ports.size(), app.m_pMainWnd->m_pView->Ports().size());
        // Each port brings one TEXT label, so taking away the ports leaves the frame RECT and the
        // TEXT with the system name. They are written first, which makes the name shape 1.
        ASSERT_EQ(2u, app.m_doc.m_shapes.size() - app.m_doc.m_ports.size());
        EXPECT_EQ(testsupport::kSysName, app.m_doc.m_shapes[1]->m_strText);
    }
    const std::string built = testsupport::ReadFileBytes(path);
    ASSERT_FALSE(built.empty());

    // The file exists: "No" builds it again, replacing what is there.
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "PANELSIZE 1 1 1\r\n"));
    m_nAnswer = IDNO;
    {
        CTROVISApp app;
        ASSERT_TRUE(app.InitInstance(args, false));
        // The first start asked nothing, so this one message is the question about the existing
        // file.
        EXPECT_EQ(1u, m_messages.size());
    }
    EXPECT_EQ(built, testsupport::ReadFileBytes(path));

    // A silent agent: the builder ends with Cancel and the viewer does not start.
    testsupport::TempDir other;
    // A new program folder has no panel file, so the start goes straight to the builder without a
    // question.
    platform::SetProgramFolder(other.Path());
    agent.Pause();
    CTROVISApp app;
    // A timeout of 1 and no retry keep the wait for the silent agent short.
    const bool bStarted = app.InitInstance(
        {"/IP=" + agent.Host(), "/SnmpMode=2", "/Timeout=1", "/Retry=0", "AUTO"}, false);
    agent.Resume();
    EXPECT_FALSE(bStarted);
    EXPECT_EQ(1u, m_messages.size()); // no message of its own
}

TEST_F(PanelWindow, ButtonRunsItsCommandWithoutAShell) {
    // The address lands in one argument of touch: one file of that very name, nothing else.
    const std::string panel = m_dir.File("b.trv");
    // The command is touch with one quoted argument made of the folder and "out ##IP". The quotes
    // belong to the command and hold the argument together when the address contains blanks.
    ASSERT_TRUE(testsupport::WriteFileBytes(
        panel, "PANELSIZE 100 100 0\r\nBUTTON Touch 0 0 50 20 :touch \"" + m_dir.Path() +
                   "out ##IP\"\r\n"));
    CTROVISApp app;
    // The address contains a blank and a semicolon. A shell would end the command there and run a
    // second touch that creates a file x.
    ASSERT_TRUE(app.InitInstance({"/IP=a b;touch x", panel}, false));
    ASSERT_EQ(1u, app.m_pMainWnd->m_pView->Buttons().size());
    app.m_pMainWnd->m_pView->Buttons()[0]->click();
    const std::string expected = m_dir.File("out a b;touch x");
    ASSERT_TRUE(testsupport::RunEventsUntil(
        [&] {
            // An empty read result alone would also fit a missing file, so the file's existence is
            // tested as well. The command runs beside the test, hence the waiting loop.
            return testsupport::ReadFileBytes(expected).empty() &&
                   ::access(expected.c_str(), F_OK) == 0;
        },
        5000));
    // x could appear in the program folder or in the current directory, so both are checked.
    EXPECT_NE(0, ::access(m_dir.File("x").c_str(), F_OK));
    EXPECT_NE(0, ::access("x", F_OK));
}

TEST_F(PanelWindow, SettingsDialogStoresNumbersAndPause) {
    CTrovisSettings s;
    CPollSetupDlg dlg;
    dlg.FillFrom(s);
    // UpdateData(false) writes the members to the controls and UpdateData(true) reads them back,
    // so the checks below see values that went through the dialog's controls.
    dlg.UpdateData(false);
    dlg.UpdateData(true);
    EXPECT_EQ("10", dlg.m_strPollInt);
    EXPECT_EQ(0, dlg.m_nMode);
    // Changed directly in the members. Another UpdateData(true) before StoreTo would overwrite
    // them from the controls.
    dlg.m_strPollInt = "abc";
    dlg.m_strRetry = " 5";
    dlg.m_bPause = true;
    dlg.m_nMode = 1;
    dlg.StoreTo(s);
    // Text without a number is stored as 0, and leading blanks are skipped, so " 5" gives 5.
    EXPECT_EQ(0, s.m_nPollInt);
    EXPECT_EQ(5, s.m_nRetry);
    // The dialog asks for a pause while the setting says whether polling is on, so the flag is
    // turned round.
    EXPECT_FALSE(s.m_bPollingEnabled);
    // The dialog counts the SNMP mode from 0 and the setting from 1, so choice 1 is stored as 2.
    EXPECT_EQ(2, s.m_nSnmpMode);
    EXPECT_TRUE(s.m_bRefresh);
}

TEST_F(PanelWindow, Pictograms) {
    using namespace panelpaint;
    // MODULER 18 x 18 at rotation 90: the outline starts at (2, 6) in white on the state colour.
    QImage img = Paint(18, 18, [](QPainter& p) { PaintPort(p, "MODULER", 90, 10, 18, 18); });
    EXPECT_EQ(QColor(255, 255, 255), img.pixelColor(2, 6));
    EXPECT_EQ(QColor(0, 255, 0), img.pixelColor(0, 0));
    // Rotation 0 turns it: (2, 5) to (4, 5) becomes (10, 13) to (10, 11) on the grid.
    img = Paint(15, 15, [](QPainter& p) { PaintPort(p, "MODULER", 0, 12, 15, 15); });
    // On the 15-unit grid both points fit (x, y) to (15 - y, 15 - x): (2, 5) goes to (10, 13) and
    // (4, 5) to (10, 11). At 15 x 15 pixels one unit is one pixel, and (10, 12) lies between them
    // on the line.
    EXPECT_EQ(QColor(255, 255, 255), img.pixelColor(10, 12));
    EXPECT_EQ(QColor(255, 0, 0), img.pixelColor(12, 12));
    EXPECT_EQ(QColor(255, 0, 0), img.pixelColor(0, 0));
    // An unknown kind paints only the state colour.
    img = Paint(10, 10, [](QPainter& p) { PaintPort(p, "SFP", 0, 9, 10, 10); });
    EXPECT_EQ(QColor(0, 0, 255), img.pixelColor(5, 5));

    // A RECT LED in state 8 is black like state 0.
    img = Paint(8, 8, [](QPainter& p) { PaintLed(p, "RECT", 8, 8, 8); });
    EXPECT_EQ(QColor(0, 0, 0), img.pixelColor(4, 4));
    // A 7SEGMENT in state 11 shows b, the same picture as 6; 8 lights every segment.
    const QImage b = Paint(32, 32, [](QPainter& p) { PaintLed(p, "7SEGMENT", 11, 32, 32); });
    const QImage six = Paint(32, 32, [](QPainter& p) { PaintLed(p, "7SEGMENT", 6, 32, 32); });
    const QImage eight = Paint(32, 32, [](QPainter& p) { PaintLed(p, "7SEGMENT", 8, 32, 32); });
    EXPECT_EQ(b, six);
    EXPECT_NE(b, eight);
    EXPECT_EQ(QColor(0, 0, 0), b.pixelColor(15, 4));       // no top bar
    EXPECT_EQ(QColor(255, 0, 0), eight.pixelColor(15, 4)); // top bar
    EXPECT_EQ(QColor(255, 0, 0), b.pixelColor(15, 14));    // middle bar

    // Scale: 520 x 70 units in 1040 x 300 pixels is 20 tenths.
    EXPECT_EQ(20, CalcScale(1040, 300, 520, 70));
    // A panel without a width gives 0 and is not divided by.
    EXPECT_EQ(0, CalcScale(1040, 300, 0, 70));
}

TEST_F(PanelWindow, TextShapesShrinkToFitOrAreLeftOut) {
    CTrovisSettings s;
    CTROVISDoc doc(s);
    // The first text has plenty of room. The second has a box one unit wide, in which its 24
    // characters do not fit at any size, so nothing is drawn for it.
    doc.ReadPanelText("PANELSIZE 200 40 0\nTEXT 15 0 0 0 0 200 30 :Hi\n"
                      "TEXT 15 0 0 0 30 1 40 :far too wide for one unit\n");
    const QImage img = Paint(200, 40, [&](QPainter& p) {
        // A black ground for the white text of colour 15, so that drawn pixels can be counted.
        p.fillRect(0, 0, 200, 40, Qt::black);
        panelpaint::DrawShapes(p, doc, 10);
    });
    int white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            white += img.pixelColor(x, y) == QColor(255, 255, 255);
    // The exact number depends on the font installed, so a low limit just shows that the text was
    // drawn.
    EXPECT_GT(white, 20);
    // Column 0 is the whole width of the second box at scale 10, where one unit is one pixel.
    for (int y = 30; y < 40; ++y)
        EXPECT_EQ(QColor(0, 0, 0), img.pixelColor(0, y));
}

TEST_F(PanelWindow, TextSizeIsTheLargestThatFitsAndHugeShapesStayCheap) {
    // The size found is the one a step-by-step shrink from the height finds.
    auto stepwise = [](const QString& text, int height, int width) {
        QFont font;
        for (; height > 0; --height) {
            font.setPixelSize(height);
            if (QFontMetrics(font).horizontalAdvance(text) <= width)
                break;
        }
        return std::max(height, 0);
    };
    const struct {
        const char* text;
        int height, width;
    } cases[] = {{"Hi", 30, 200},   {"WWWWWWWW", 40, 60}, {"far too wide for one unit", 10, 1},
                 {"1234", 300, 90}, {"a", 7, 3},          {"状態", 50, 41}};
    for (const auto& c : cases)
        EXPECT_EQ(panelpaint::FitTextHeight(QString::fromUtf8(c.text), c.height, c.width, 10000),
                  stepwise(QString::fromUtf8(c.text), c.height, c.width))
            << c.text;
    // Here the width is no hindrance and the text could be 500 high, so the limit in the last
    // argument decides.
    EXPECT_EQ(panelpaint::FitTextHeight("Hi", 500, 10000, 40), 40) << "no taller than the window";

    // A file may name a shape millions of pixels tall or at the end of the int range: it is
    // painted at once, and its corners are scaled without overflow.
    CTrovisSettings s;
    CTROVISDoc doc(s);
    // The text box is two units wide and about two million high, so a search that tried each
    // height in turn would take very long. The RECT reaches the largest int value.
    doc.ReadPanelText("PANELSIZE 200 40 0\nTEXT 15 1 0 10 10 12 2000000 :WWWWWWWWWWWWWWWW\n"
                      "RECT 15 1 0 2147483000 2147483000 2147483647 2147483647\n");
    const QImage img = Paint(200, 40, [&](QPainter& p) { panelpaint::DrawShapes(p, doc, 50); });
    EXPECT_FALSE(img.isNull());
    // 2147483647 * 50 / 10 is about 10.7 thousand million and does not fit into an int, so results
    // are held between -1000000 and 1000000. Ordinary values are not changed: 520 * 20 / 10 =
    // 1040.
    EXPECT_EQ(panelpaint::ScaleCoord(2147483647, 50), 1000000);
    EXPECT_EQ(panelpaint::ScaleCoord(-2147483647, 50), -1000000);
    EXPECT_EQ(panelpaint::ScaleCoord(520, 20), 1040);
}

} // namespace
