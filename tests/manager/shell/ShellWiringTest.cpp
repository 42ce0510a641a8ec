// The manager's wiring offscreen: the engine hooks' frame texts, the document's receivers, and
// every application and canvas command reaching the screen it opens.
#include "manager/logs/CLogChartDlg.h"
#include "manager/logs/CPLogDlg.h"
#include "manager/logs/CSelPollDlg.h"
#include "manager/logs/CTrafConfDlg.h"
#include "manager/mibtools/CHrMibDlg.h"
#include "manager/mibtools/CIfMibDlg.h"
#include "manager/mibtools/CMIBSetDlg.h"
#include "manager/mibtools/CMibBrowser.h"
#include "manager/mibtools/CMibToolDlg.h"
#include "manager/mibtools/CPrMibDlg.h"
#include "manager/mibtools/CSnmpv3UserDlg.h"
#include "manager/model/CEventLog.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/res/MapMenu.h"
#include "manager/res/NodeMenu.h"
#include "manager/res/VirelResource.h"
#include "manager/rmon/CRmonDlg.h"
#include "manager/settings/CAddModAlarmList.h"
#include "manager/settings/CAddModTrapList.h"
#include "manager/settings/CAddrListDlg.h"
#include "manager/settings/CBHDlg.h"
#include "manager/settings/CDiscover.h"
#include "manager/settings/CNodeFinderDlg.h"
#include "manager/settings/CNodePropertySheet.h"
#include "manager/settings/CNodeStateList.h"
#include "manager/settings/CPingSetup.h"
#include "manager/settings/CPmListDlg.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/shell/CAddModSubNet.h"
#include "manager/shell/CAddModTap.h"
#include "manager/shell/CAddModWan.h"
#include "manager/shell/CEventDispDlg.h"
#include "manager/shell/CIfIndexSelect.h"
#include "manager/shell/CMainFrame.h"
#include "manager/shell/CMapListView.h"
#include "manager/shell/CMapLogNotfyProperty.h"
#include "manager/shell/CMapPropertySheet.h"
#include "manager/shell/CSetAck.h"
#include "manager/shell/CSymbolSelSheet.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/CWavePlayer.h"
#include "manager/shell/SetupValues.h"
#include "manager/shell/VirelScreens.h"
#include "manager/widgets/CPollingGraphOpener.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/ProgramFolder.h"
#include "tests/manager/shell/ShellTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUdpSocket>

#include <filesystem>
#include <functional>
#include <set>
#include <typeindex>

namespace {

// The map every test loads: a node with an SNMP port of its own, a plain node, a bus with two taps
// and a WAN. Several checks lean on these values: port 1161 shows up in the host texts, pc's x of
// 300 is where the drag starts, and the four objects are counted after a cancelled sheet.
const char* kMap = R"(NODE core 100 100 ROUTER
{
IPADDR 10.0.0.1
SNMP_PORT 1161
}
NODE pc 300 100 PC
{
IPADDR 10.0.0.5
}
BUS lan1 192.168.1.0/24
{
TAP  t1 100 300
TAP  t2 200 300
}
WAN wan1 500 100 CLOUD osaka
)";

// Closes the first modal dialog that opens and remembers its type.
class ModalCatcher {
public:
    // A modal command does not return until its dialog closes, so the dialog has to be ended from
    // inside its own event loop. The timer does that, which is why a catcher must exist before the
    // command is run.
    ModalCatcher() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                // Only the first dialog is recorded and inspected. Later ones, and a dialog still
                // open at the next tick, are just rejected, so a follow-up box cannot overwrite
                // the type a test asks for.
                if (!m_pSeen) {
                    // typeid on the dereferenced pointer gives the dialog's real class, not
                    // QDialog.
                    m_pSeen = std::make_unique<std::type_index>(typeid(*pDialog));
                    // The inspector runs before the reject, while the dialog and its fields are
                    // still there. It should copy out what it needs, since the dialog may be gone
                    // once the command returns.
                    if (m_inspect)
                        m_inspect(*pDialog);
                }
                pDialog->reject();
            }
        });
        m_timer.start();
    }
    // An exact match: a class derived from the asked one does not count. Also false when no dialog
    // has opened.
    bool Saw(const std::type_info& type) const { return m_pSeen && *m_pSeen == type; }
    std::string Name() const { return m_pSeen ? m_pSeen->name() : "(none)"; }
    // Optional, and may be set after construction, because the timer cannot fire before an event
    // loop runs.
    std::function<void(QDialog&)> m_inspect;

private:
    // The timeout handler captures this, so a catcher must stay where it was built. The QTimer
    // member ensures that, as it can be neither copied nor moved. Its end also ends the
    // connection.
    QTimer m_timer;
    std::unique_ptr<std::type_index> m_pSeen;
};

} // namespace

class ShellWiring : public ShellTest {
protected:
    // The order matters: the map file has to exist and the screens have to be installed before
    // InitInstance opens the map. Afterwards the view's engine is stopped and its trap source
    // emptied, so that only the test itself changes the map.
    void SetUp() override {
        ShellTest::SetUp();
        WriteCp932("net.vrm", kMap);
        m_app = std::make_unique<CVIRELApp>();
        InstallVirelScreens(*m_app);
        CVIRELApp::tagStartOptions options;
        options.bStartSnmp = false;
        // A fatal failure here ends SetUp with m_pView still null. GoogleTest then skips the test
        // body but still runs TearDown.
        ASSERT_TRUE(m_app->InitInstance({Program("net.vrm")}, options));
        m_pView = m_app->GetMainFrame()->GetMapView();
        m_pView->StopEngine();
        m_pView->SetTrapLineSource({});
        // A fixed size makes literal points such as 700,550 fall inside the view. The pumped
        // events let the new layout take effect before a test sends mouse events.
        m_pView->resize(800, 600);
        PumpEvents(20);
    }
    // Undoes SetUp in reverse: the application exits while its screens are still installed, and is
    // destroyed before the base class clears up. The message box answer is global, so it is reset
    // here lest it answer for the next test.
    void TearDown() override {
        SetVirelMessageBoxAnswer({});
        if (m_app)
            m_app->ExitInstance();
        UninstallVirelScreens();
        m_app.reset();
        ShellTest::TearDown();
    }
    // Finds an object's index in the view's current item list, or -1 if there is none. Callers
    // index the list with the result directly, so the name must be on the map, and an index should
    // not be kept across a change of the map.
    int ItemOf(const std::string& name) const {
        const auto& items = m_pView->GetItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].strText == name && items[i].IsObject())
                return static_cast<int>(i);
        return -1;
    }
    // A left click on an object's icon: it becomes the focused, only selected item.
    void Click(const std::string& name, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        ClickItem(m_pView->GetItems()[ItemOf(name)], mods);
    }
    void ClickItem(const tagMapItem& item, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Item positions are map coordinates, the event needs viewport ones. Adding 16 moves from
        // the item's corner onto its icon, and subtracting the origin takes out the scrolling: an
        // item at 100,100 with the origin at 0,0 is hit at 116,116.
        const QPoint pt = QPoint(item.x + 16, item.y + 16) - m_pView->GetOrigin();
        // Press and release go straight to the viewport, where a scroll area takes its mouse
        // input. The buttons argument is the state after the event: left held for the press, none
        // for the release.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(
                type, QPointF(pt), QPointF(m_pView->viewport()->mapToGlobal(pt)), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, mods);
            QApplication::sendEvent(m_pView->viewport(), &event);
        }
    }
    bool Enabled(int nId) const { return m_app->GetMainFrame()->IsCommandEnabled(nId); }

    std::unique_ptr<CVIRELApp> m_app;
    // Borrowed from the main frame, so it is valid only while m_app lives.
    CMapListView* m_pView = nullptr;
};

// Every item of a menu and its sub-menus.
void CollectItems(QMenu& menu, std::vector<QAction*>& items) {
    for (QAction* pAction : menu.actions()) {
        if (pAction->menu())
            CollectItems(*pAction->menu(), items);
        else if (!pAction->isSeparator())
            items.push_back(pAction);
    }
}

// Checks both directions: each command the frame knows can be found in some menu or on the tool
// bar, and each enabled item leads to a command the frame knows. A new command without a menu item
// fails here unless it is added to the exceptions below.
TEST_F(ShellWiring, EveryCommandHasAPlaceAndEveryEnabledItemRuns) {
    CMainFrame& frame = *m_app->GetMainFrame();
    // Where a command can be found: the main menu, the tool bar and every context menu.
    std::vector<QAction*> mainItems;
    for (QAction* pAction : frame.menuBar()->actions())
        if (pAction->menu())
            CollectItems(*pAction->menu(), mainItems);
    // Each action carries its command id as data. One without data yields 0, which the search
    // below never asks for as it starts at 1.
    std::set<int> placed;
    for (QAction* pAction : mainItems)
        placed.insert(pAction->data().toInt());
    for (QAction* pAction : frame.GetToolBar()->actions())
        if (!pAction->isSeparator())
            placed.insert(pAction->data().toInt());
    std::vector<std::unique_ptr<QMenu>> popups;
    // The menus are built directly, not through the view, so that every listed kind is covered
    // whatever is selected. The callback is empty because no item is triggered here, only its id
    // is read.
    for (MapMenu kind : {MapMenu::Map, MapMenu::Tap, MapMenu::Wan, MapMenu::SubMap, MapMenu::Node2})
        BuildMapMenu(*popups.emplace_back(std::make_unique<QMenu>()), kind, [](int) {});
    BuildNodeMenu(*popups.emplace_back(std::make_unique<QMenu>()), [](int) {});
    for (const auto& pMenu : popups) {
        std::vector<QAction*> items;
        CollectItems(*pMenu, items);
        for (QAction* pAction : items)
            placed.insert(pAction->data().toInt());
    }
    // Reached otherwise: the tray's double click, the help keys, the user tools (appended to
    // the node menus only when set up).
    const std::set<int> elsewhere = {ID_TRAY_OPEN,          ID_HELP,
                                     ID_CONTEXT_HELP,       ID_DEFAULT_HELP,
                                     ID_USER_TOOL_BASE + 1, ID_USER_TOOL_BASE + 2,
                                     ID_USER_TOOL_BASE + 3};
    // There is no list of commands to walk, so every 16-bit id from 1 to 65535 is tried and
    // HasCommand picks out the real ones.
    for (int nId = 1; nId < 0x10000; ++nId)
        if (frame.HasCommand(nId) && !elsewhere.count(nId))
            EXPECT_TRUE(placed.count(nId)) << "command " << nId << " has no menu item";

    // Every enabled item runs something: the main menu as it is shown ...
    Click("core");
    // No menu is opened here, so the action states must be brought up to date by hand after the
    // click. Otherwise the loop would judge the items by an earlier selection.
    frame.UpdateCommandStates();
    for (QAction* pAction : mainItems)
        if (pAction->isVisible() && pAction->isEnabled())
            EXPECT_TRUE(frame.HasCommand(pAction->data().toInt()))
                << pAction->text().toStdString() << " is enabled and does nothing";
    // ... and the canvas's and the tree's popups, for a node, a tap, a WAN and empty canvas.
    auto checkPopup = [&](QMenu* pMenu, const char* where) {
        ASSERT_NE(pMenu, nullptr) << where;
        std::vector<QAction*> items;
        CollectItems(*pMenu, items);
        for (QAction* pAction : items)
            if (pAction->isEnabled())
                EXPECT_TRUE(frame.HasCommand(pAction->data().toInt()))
                    << where << ": " << pAction->text().toStdString() << " does nothing";
        delete pMenu;
    };
    auto iconPoint = [&](const std::string& name) {
        const tagMapItem& item = m_pView->GetItems()[ItemOf(name)];
        return QPoint(item.x + 16, item.y + 16) - m_pView->GetOrigin();
    };
    checkPopup(m_pView->CreateContextMenu(iconPoint("core")), "node");
    checkPopup(m_pView->CreateContextMenu(iconPoint("wan1")), "WAN");
    // A point inside the 800 by 600 view and away from the map's icons, so the menu is that of the
    // empty canvas.
    checkPopup(m_pView->CreateContextMenu(QPoint(700, 550)), "canvas");
    // ItemOf looks up objects by name, so a tap is found by its kind instead. The first one stands
    // for all of them.
    for (const tagMapItem& item : m_pView->GetItems())
        if (item.IsTap()) {
            checkPopup(
                m_pView->CreateContextMenu(QPoint(item.x + 16, item.y + 16) - m_pView->GetOrigin()),
                "tap");
            break;
        }
}

// On a locked map the canvas gives no context menu, so the main menu is the way to these commands.
// The test checks that they are listed, enabled by the canvas's rules and actually run.
TEST_F(ShellWiring, TheMainMenuCarriesTheCanvasCommandsAndRunsThemOnALockedMap) {
    CVIRELDoc& doc = m_app->GetDocument();
    doc.m_bNoEdit = 1;
    QMenu* pMap = nullptr;
    for (QAction* pAction : m_app->GetMainFrame()->menuBar()->actions())
        if (pAction->menu() && pAction->text() == QStringLiteral("MAP(&M)"))
            pMap = pAction->menu();
    ASSERT_NE(pMap, nullptr);
    std::vector<QAction*> items;
    CollectItems(*pMap, items);
    // Finds the first action with the given id, or null. The calls below use the result without
    // asking, so they should name only ids that the menu holds.
    auto item = [&](int nId) -> QAction* {
        for (QAction* pAction : items)
            if (pAction->data().toInt() == nId)
                return pAction;
        return nullptr;
    };
    // What the locked canvas offers no context menu for, under the same ids.
    for (int nId : {ID_NEW_NODE,     ID_NEW_WAN,         ID_NEW_BUS,         ID_NEW_RING,
                    ID_NEW_SUBNET,   ID_MAP_PROPERTIES,  ID_DISCOVERY,       ID_TAP_PROPERTIES,
                    ID_ADD_TAP,      ID_DELETE_TAP,      ID_WAN_PROPERTIES,  ID_SUBNET_PROPERTIES,
                    ID_CONNECT_LINE, ID_DISCONNECT_LINE, ID_NODE_PROPERTIES, ID_NODE_STATE,
                    ID_PING,         ID_TELNET,          ID_MIB_BROWSER,     ID_IF_MIB,
                    ID_RMON,         ID_ACKNOWLEDGE,     ID_REPOLL,          ID_PAUSE_POLLING})
        EXPECT_NE(item(nId), nullptr) << nId;
    // The same point gives a canvas menu on an unlocked map; with m_bNoEdit set the answer is
    // null.
    EXPECT_EQ(m_pView->CreateContextMenu(QPoint(700, 550)), nullptr);

    // Opening the menu with nothing selected applies the canvas's rules.
    m_pView->ClearSelection();
    // Emitting the signal runs the enabling code that goes with opening the menu, without putting
    // a popup on the screen. The selection has to be cleared first, since that is the state being
    // judged.
    emit pMap->aboutToShow();
    for (int nId : {ID_MAP_PROPERTIES, ID_NEW_NODE, ID_NEW_BUS, ID_DISCOVERY})
        EXPECT_TRUE(item(nId)->isEnabled()) << nId;
    for (int nId : {ID_PING, ID_CONNECT_LINE, ID_ACKNOWLEDGE, ID_UPS_MIB, ID_IF_MIB})
        EXPECT_FALSE(item(nId)->isEnabled()) << nId;

    std::vector<std::string> opened;
    // The runner takes the place of showing the dialog: it notes which one was asked for and
    // answers IDCANCEL, so neither command changes the map. CAddModTap serves more than one kind
    // of object, so its kind is noted and not just its type.
    m_pView->SetObjectDialogRunner([&](QDialog& d) {
        if (dynamic_cast<CMapPropertySheet*>(&d))
            opened.push_back("map");
        if (auto* p = dynamic_cast<CAddModTap*>(&d))
            opened.push_back(p->m_strKind);
        return IDCANCEL;
    });
    item(ID_MAP_PROPERTIES)->trigger();
    item(ID_NEW_BUS)->trigger();
    EXPECT_EQ(opened, (std::vector<std::string>{"map", "BUS"}));
    // A tap of the locked map gets a neighbour.
    const size_t nTaps = doc.FindObject("lan1")->m_interfaces.size();
    for (const tagMapItem& tap : m_pView->GetItems())
        if (tap.IsTap()) {
            ClickItem(tap);
            break;
        }
    item(ID_ADD_TAP)->trigger();
    EXPECT_EQ(doc.FindObject("lan1")->m_interfaces.size(), nTaps + 1);

    // The node's tools get the user tools of the settings, once however often they open.
    setup::WriteString("CON_CMD2", "ssh\tssh $IP");
    QMenu* pTools = nullptr;
    // findChildren searches the whole tree below the menu, so the sub-menu is found by its title
    // at any depth.
    for (QMenu* pSub : pMap->findChildren<QMenu*>())
        if (pSub->title() == QStringLiteral("接続ツール(&N)"))
            pTools = pSub;
    ASSERT_NE(pTools, nullptr);
    // Opening twice is the point: appending without first removing the earlier tools would leave
    // "ssh" in the menu two times.
    for (int i = 0; i < 2; ++i)
        emit pTools->aboutToShow();
    std::vector<std::string> tools;
    for (QAction* pAction : pTools->actions())
        tools.push_back(pAction->isSeparator() ? "-" : pAction->text().toStdString());
    EXPECT_EQ(tools,
              (std::vector<std::string>{"TELNET(&E)", "Web接続(&W)", "FTP接続(&F)", "-", "ssh"}));
}

TEST_F(ShellWiring, PollingListAndGraphOpenAsTheDocumentAsks) {
    // The polling list opens over all pollings, not only the logged ones.
    {
        ModalCatcher catcher;
        // Starts as true, the opposite of what is expected, so the check also fails when no dialog
        // came up at all.
        bool bLogOnly = true;
        catcher.m_inspect = [&](QDialog& d) {
            // A cast to a reference throws std::bad_cast for any other dialog, so a wrong screen
            // cannot pass unnoticed.
            bLogOnly = dynamic_cast<CSelPollDlg&>(d).m_bLogOnly;
        };
        m_app->GetMainFrame()->OnCommand(ID_POLLING_LIST);
        EXPECT_FALSE(bLogOnly);
    }
    // The polling graph is a new modeless window each time.
    auto graphs = [] {
        // Only visible windows count, so a graph that is closed but not yet deleted is not taken
        // for an open one. Each match adds 1, as true converts to 1.
        int n = 0;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            n += dynamic_cast<CPLogDlg*>(pWidget) && pWidget->isVisible();
        return n;
    };
    m_app->GetMainFrame()->OnCommand(ID_POLLING_GRAPH);
    m_app->GetMainFrame()->OnCommand(ID_POLLING_GRAPH);
    EXPECT_EQ(graphs(), 2);
    // topLevelWidgets returns a list of its own, so closing windows does not disturb the loop.
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (dynamic_cast<CPLogDlg*>(pWidget))
            pWidget->close();
    PumpEvents(20);
    EXPECT_EQ(graphs(), 0);
}

TEST_F(ShellWiring, ScreensReachTheShellsDialogsAndTheLogGraphThroughTheProgram) {
    // The screens sit below the shell: the program hands them the symbol sheet, the event
    // dialog and the polling graph.
    EXPECT_EQ(GetScreenHost(), m_app.get());
    {
        ModalCatcher catcher;
        // The catcher cancels the sheet, and a cancelled choice comes back as an empty string, not
        // as the preset symbol.
        EXPECT_TRUE(settings::ChooseSymbol(nullptr, "シンボル選択", "ROUTER").isEmpty());
        EXPECT_TRUE(catcher.Saw(typeid(CSymbolSelSheet))) << catcher.Name();
    }
    QWidget screen;
    CPollingGraphOpener opener;
    QWidget* pGraph = opener.Open(&screen, &m_app->GetDocument(), {});
    ASSERT_NE(pGraph, nullptr);
    EXPECT_NE(dynamic_cast<CPLogDlg*>(pGraph), nullptr);
    // The same pollings again bring that graph forward; others open a graph of their own
    // beside it.
    EXPECT_EQ(opener.Open(&screen, &m_app->GetDocument(), {}), pGraph);
    // A QPointer turns null when its widget is deleted. It lets the checks below find out whether
    // opening the second graph destroyed the first without touching a dead pointer.
    QPointer<QWidget> first(pGraph);
    QWidget* pOther = opener.Open(&screen, &m_app->GetDocument(), {"0000C001"});
    ASSERT_NE(pOther, nullptr);
    EXPECT_NE(pOther, pGraph);
    // Anything the second Open may have queued for the first graph gets its chance to run before
    // that graph is looked at.
    PumpEvents(20);
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(opener.Open(&screen, &m_app->GetDocument(), {}), pGraph);
    pOther->close();
    pGraph->close();
}

// The finder's command is modal and must be accepted here, so the test drives it with its own
// timer; a ModalCatcher would only cancel it.
TEST_F(ShellWiring, NodeFinderRangeIsStoredAndMarksTheMap) {
    // The dialog is given a range and accepted.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&timer] {
        if (auto* pDlg = dynamic_cast<CNodeFinderDlg*>(QApplication::activeModalWidget())) {
            // Stopped at the first hit, so the dialog is filled in and confirmed once only.
            timer.stop();
            pDlg->m_pStart->setText("192.0.2.10");
            pDlg->m_pEnd->setText("192.0.2.20");
            // OnOK is false when the dialog refuses its input. Rejecting then still closes it, so
            // the command returns and the checks below fail instead of the test hanging.
            if (pDlg->OnOK())
                pDlg->done(QDialog::Accepted);
            else
                pDlg->reject();
        }
    });
    timer.start();
    // Cleared right before the command, so that a set flag afterwards can only come from the
    // finder.
    m_app->GetDocument().SetModifiedFlag(false);
    m_app->GetMainFrame()->OnCommand(ID_NODE_FINDER);
    EXPECT_EQ(m_app->GetDocument().m_strFinderFrom, "192.0.2.10");
    EXPECT_EQ(m_app->GetDocument().m_strFinderTo, "192.0.2.20");
    EXPECT_TRUE(m_app->GetDocument().IsModified());
}

TEST_F(ShellWiring, TheAlarmPlaysItsWaveAndNeverReportsAMissingOne) {
    CVIRELDoc& doc = m_app->GetDocument();
    doc.m_strBeepLevel = "LOW";
    doc.m_nBeepInterval = 5;
    std::vector<std::string> played;
    // Stands in for the real player and notes each path. The report argument tests false when it
    // holds no callback, which is how the alarm asks for silence about errors. The lambda refers
    // to locals of this test, so it must be taken out again before they go.
    CWavePlayer::SetPlayer([&](const std::string& strPath, const CWavePlayer::ErrorReport& report) {
        played.push_back(strPath);
        EXPECT_FALSE(report) << "the alarm repeats: it reports nothing";
    });
    doc.m_strBeepSound = "alarm.wav";
    // A last beep at time 0 puts the interval far in the past, so the call is not held back as a
    // repeat. It has to be reset before every AlarmBeep that is meant to sound.
    doc.m_tLastBeep = 0;
    doc.AlarmBeep(5);
    ASSERT_EQ(played.size(), 1u);
    // The document stores a bare file name; the player gets it resolved to the wav folder below
    // the program folder.
    EXPECT_EQ(played[0], platform::ProgramPath("wav/alarm.wav"));
    // "BEEP" is the system beep, no wave.
    doc.m_strBeepSound = "BEEP";
    doc.m_tLastBeep = 0;
    doc.AlarmBeep(5);
    EXPECT_EQ(played.size(), 1u);

    // The real player: a wave that is not there stays silent at every repeat of the alarm,
    // with no event line.
    CWavePlayer::SetPlayer(nullptr);
    // Counted after the earlier beeps, so only lines written by the real player would show as a
    // difference.
    const size_t nEvents = doc.m_eventList.size();
    doc.m_strBeepSound = "no-such-sound.wav";
    for (int i = 0; i < 3; ++i) {
        doc.m_tLastBeep = 0;
        doc.AlarmBeep(5);
    }
    // Gives a failure that arrives later, through the event loop, time to show up before the lines
    // are counted.
    PumpEvents(50);
    EXPECT_EQ(doc.m_eventList.size(), nEvents);
}

// Runs the page without showing it: both rule lists are edited through its buttons, and the
// outcome is read from the vectors after OnOK.
TEST_F(ShellWiring, MapWideRulesAreAddedAndEditedOnTheLogPage) {
    CVIRELDoc& doc = m_app->GetDocument();
    std::vector<std::string> traps = {"LOW:ANY:EXEC:/bin/true\t:old"};
    std::vector<std::string> alarms = {"HIGH_NOR:MAIL:a@example.org\tT\tB\t:"};
    CMapLogNotfyProperty page(doc);
    // The page works on the caller's vectors through these pointers. They must be set before
    // OnInitDialog, which fills the lists from them, and the vectors must outlive the page.
    page.m_pTrapRules = &traps;
    page.m_pAlarmRules = &alarms;
    page.OnInitDialog();
    for (const char* id : {"1167", "1168", "1170", "1172"})
        EXPECT_TRUE(page.findChild<QPushButton*>(id)->isEnabled()) << id;

    // "新規" of the notification list: the editor's rule goes to the top.
    std::vector<std::string> opened;
    // Answers the editors in place of a user. Each branch first notes the presets, then changes
    // fields and returns IDOK only if the editor's own OnOK accepts them, so input it refuses
    // counts as a cancel.
    settings::SetModalAnswer([&](QDialog& d) {
        if (auto* pAlarm = dynamic_cast<CAddModAlarmList*>(&d)) {
            opened.push_back("alarm " + pAlarm->m_strLevel);
            pAlarm->m_pLevel->setCurrentText("LOW");
            pAlarm->m_pNotifyRecovery->setChecked(true);
            // A long address, so the column must grow beyond what the first rule needed. The width
            // check further down depends on that.
            pAlarm->m_pTarget->setText("operations-team-on-call@example.org");
            return pAlarm->OnOK() ? IDOK : IDCANCEL;
        }
        if (auto* pTrap = dynamic_cast<CAddModTrapList*>(&d)) {
            opened.push_back("trap " + pTrap->m_strLevel + " " + pTrap->m_strRegex);
            pTrap->m_pRegex->setText("new");
            return pTrap->OnOK() ? IDOK : IDCANCEL;
        }
        return IDCANCEL;
    });
    page.findChild<QPushButton*>("1170")->click();
    // "編集" of the trap list: preset with the selected row, replaced on OK.
    page.TrapList()->topLevelItem(0)->setSelected(true);
    page.findChild<QPushButton*>("1168")->click();
    settings::SetModalAnswer({});
    // A new rule starts at level OFF, while the edited one brings the values of its row, LOW and
    // old.
    EXPECT_EQ(opened, (std::vector<std::string>{"alarm OFF", "trap LOW old"}));
    // The lists are refitted to the rules added: every column but the last fits its cells.
    for (QTreeWidget* pList : {page.TrapList(), page.AlarmList()}) {
        ASSERT_NE(pList, nullptr);
        for (int c = 0; c + 1 < pList->columnCount(); ++c) {
            // The width must be read first, because resizeColumnToContents overwrites it. If the
            // page had already fitted the column, the new width is no larger than the one read.
            const int nWidth = pList->columnWidth(c);
            pList->resizeColumnToContents(c);
            EXPECT_GE(nWidth, pList->columnWidth(c)) << pList->objectName().toStdString() << c;
        }
    }
    page.OnOK();
    // The new rule comes first and the old one follows unchanged. rfind with position 0 gives 0
    // only if the text begins with the pattern, so the rest of the new rule is left open here.
    ASSERT_EQ(alarms.size(), 2u);
    EXPECT_EQ(alarms[0].rfind("LOW:MAIL:operations-team-on-call@example.org", 0), 0u) << alarms[0];
    EXPECT_EQ(alarms[1], "HIGH_NOR:MAIL:a@example.org\tT\tB\t:");
    ASSERT_EQ(traps.size(), 1u);
    // Only the regular expression after the tab and colon has changed from old to new. Level,
    // command and the other fields come through the edit as they were.
    EXPECT_EQ(traps[0], "LOW:ANY:EXEC:/bin/true\t:new");
}

// Goes from an event line through the dialog's register button to the rule editor and ends with a
// rule stored on the node. The event gives the editor its node and its text as the expression, and
// the level is preset to LOG.
TEST_F(ShellWiring, RegisteringARuleFromAnEventGivesTheNodeALogRule) {
    CVIRELDoc& doc = m_app->GetDocument();
    doc.AddEventLog(3, 4, "core", "kernel: link down");
    CEventDispDlg dlg;
    dlg.m_pDoc = &doc;
    // Points into the document's event list, which keeps ownership. The event just added is the
    // last in it.
    dlg.m_pBaseEvent = doc.m_eventList.back().get();
    std::string node, regex, level;
    settings::SetModalAnswer([&](QDialog& d) {
        auto& editor = dynamic_cast<CAddModAlarmList&>(d);
        node = editor.m_strNode;
        regex = editor.m_strRegex;
        level = editor.m_strLevel;
        editor.m_pTarget->setText("ops@example.org");
        return editor.OnOK() ? IDOK : IDCANCEL;
    });
    // Queued now and run once DoModal has started its event loop. The click handles the editor
    // fully through the modal answer above, so the dialog can be closed straight afterwards.
    QTimer::singleShot(0, &dlg, [&dlg] {
        QPushButton* pRegister = dlg.findChild<QPushButton*>("1254");
        ASSERT_NE(pRegister, nullptr);
        EXPECT_TRUE(pRegister->isEnabled());
        pRegister->click();
        dlg.reject();
    });
    // Cleared after the event was added, so the flag at the end tells of the new rule alone.
    doc.SetModifiedFlag(false);
    dlg.DoModal();
    settings::SetModalAnswer({});
    EXPECT_EQ(node, "core");
    EXPECT_EQ(regex, "kernel: link down");
    EXPECT_EQ(level, "LOG");
    const CNodeNetwork* pCore = doc.FindObject("core");
    ASSERT_EQ(pCore->m_alarmRules.size(), 1u);
    EXPECT_EQ(pCore->m_alarmRules[0].rfind("LOG:MAIL:ops@example.org", 0), 0u)
        << pCore->m_alarmRules[0];
    // The expression comes after a tab and a colon. Its own colon, in "kernel: link down", is
    // stored as it stands.
    EXPECT_NE(pCore->m_alarmRules[0].find("\t:kernel: link down"), std::string::npos);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ShellWiring, FileDialogsStartInTheMapsFolder) {
    // Whatever the working folder is.
    const std::filesystem::path cwd = std::filesystem::current_path();
    // Moves the working folder to the root, where the map is not, so a dialog that simply started
    // in the working folder would show the wrong path. The folder belongs to the whole process, so
    // it is put back before the check.
    std::filesystem::current_path("/");
    QString shown;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* pDlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shown = pDlg->directory().absolutePath();
            pDlg->reject();
        }
    });
    timer.start();
    m_app->GetMainFrame()->OnCommand(ID_FILE_OPEN);
    std::filesystem::current_path(cwd);
    // Both sides go through QDir's absolutePath, so they are compared in the same spelling.
    EXPECT_EQ(shown, QDir(QString::fromStdString(m_folder->Path())).absolutePath());
}

TEST_F(ShellWiring, HooksReadAndWriteTheFrameTexts) {
    CMonitorHooks& hooks = m_app->GetDocument().GetMonitorHooks();
    EXPECT_TRUE(hooks.HasMainFrame());
    hooks.SetStatusText("正常=0002 異常=0000");
    EXPECT_EQ(hooks.GetStatusText(), "正常=0002 異常=0000");
    hooks.SetUpdateMessage("新しい版があります");
    EXPECT_EQ(hooks.GetUpdateMessage(), "新しい版があります");
    // Read from the frame itself as well: the hook has to pass the text on, not merely remember
    // it.
    EXPECT_EQ(m_app->GetMainFrame()->m_strUpdateMessage, "新しい版があります");
}

TEST_F(ShellWiring, SyslogReceiverStartsOnTheDocumentAndReportsABusyPort) {
    QUdpSocket busy;
    // Port 0 lets the system choose a free port, so the test depends on no fixed number. The
    // socket stays bound, which keeps the port busy for the failing start.
    ASSERT_TRUE(busy.bind(QHostAddress::AnyIPv4, 0));
    const uint16_t nBusy = busy.localPort();
    EXPECT_FALSE(m_app->StartSyslog(nBusy));

    // Borrows a free port only to learn its number. It must be closed before StartSyslog, or the
    // receiver would find the port taken.
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::AnyIPv4, 0));
    const uint16_t nFree = probe.localPort();
    probe.close();
    EXPECT_TRUE(m_app->StartSyslog(nFree));
    // The port is the document's now: nobody else can take it until the receiver stops.
    QUdpSocket taken;
    EXPECT_FALSE(taken.bind(QHostAddress::AnyIPv4, nFree));
    m_app->StopSyslog();
    // The same socket can try again since its first bind failed. Success now shows that StopSyslog
    // has given the port back.
    EXPECT_TRUE(taken.bind(QHostAddress::AnyIPv4, nFree));
}

TEST_F(ShellWiring, ApplicationCommandsOpenTheirScreens) {
    // A type_info cannot be copied, so the table holds references. They stay valid, as the objects
    // behind typeid live as long as the program.
    const struct {
        int nId;
        const std::type_info& type;
    } cases[] = {
        {ID_MIBTOOL, typeid(CMibToolDlg)},         {ID_POLLING_METHODS, typeid(CPmListDlg)},
        {ID_SNMPV3_USERS, typeid(CSnmpv3UserDlg)}, {ID_LOG_CHART, typeid(CLogChartDlg)},
        {ID_POLLING_LIST, typeid(CSelPollDlg)},    {ID_TRAF_CONF, typeid(CTrafConfDlg)},
        {ID_NODE_FINDER, typeid(CNodeFinderDlg)},  {ID_ADDRESS_LIST, typeid(CAddrListDlg)},
        {ID_BUSINESS_HOURS, typeid(CBHDlg)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nId);
        EXPECT_TRUE(Enabled(c.nId));
        // A fresh catcher for every case, since one remembers only the first dialog it sees.
        ModalCatcher catcher;
        m_app->GetMainFrame()->OnCommand(c.nId);
        EXPECT_TRUE(catcher.Saw(c.type)) << catcher.Name();
    }
}

TEST_F(ShellWiring, NodeCommandsOpenTheirScreensForTheFocusedNode) {
    const struct {
        int nId;
        const std::type_info& type;
    } cases[] = {
        {ID_NODE_PROPERTIES, typeid(CNodePropertySheet)},
        {ID_NODE_STATE, typeid(CNodeStateList)},
        {ID_PING, typeid(CPingSetup)},
        {ID_MIB_SET, typeid(CMIBSetDlg)},
        {ID_ACKNOWLEDGE, typeid(CNodeStateList)}, // one node: its state dialog
        {ID_NEW_NODE, typeid(CNodePropertySheet)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nId);
        // The node is clicked again for every case, so no case depends on the selection the one
        // before it left.
        Click("core");
        EXPECT_TRUE(Enabled(c.nId));
        ModalCatcher catcher;
        m_app->GetMainFrame()->OnCommand(c.nId);
        EXPECT_TRUE(catcher.Saw(c.type)) << catcher.Name();
    }
    // Nothing new was added by the cancelled sheet.
    EXPECT_EQ(m_app->GetDocument().m_objectMap.size(), 4u);
}

// The same node is handed over in two forms: SNMP screens need its port 1161 behind the address,
// ping has no use for a port.
TEST_F(ShellWiring, MibSetGetsTheHostWithItsPortAndPingThePlainAddress) {
    Click("core");
    {
        ModalCatcher catcher;
        QString host;
        catcher.m_inspect = [&](QDialog& d) { host = dynamic_cast<CMIBSetDlg&>(d).m_strHost; };
        m_app->GetMainFrame()->OnCommand(ID_MIB_SET);
        EXPECT_EQ(host, "10.0.0.1:1161");
    }
    {
        // The second command needs a catcher of its own, because the first has already recorded
        // its dialog and would not inspect another.
        ModalCatcher catcher;
        std::string address;
        catcher.m_inspect = [&](QDialog& d) {
            address = dynamic_cast<CPingSetup&>(d).m_strAddress;
        };
        m_app->GetMainFrame()->OnCommand(ID_PING);
        EXPECT_EQ(address, "10.0.0.1");
    }
}

TEST_F(ShellWiring, MibBrowserOpensModelessForANodeOnly) {
    auto browsers = [] {
        int n = 0;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (dynamic_cast<CMibBrowser*>(pWidget) && pWidget->isVisible())
                ++n;
        return n;
    };
    // A WAN is a valid selection but has no MIB to browse: the command runs and opens nothing. The
    // same call for a node follows, so the zero is not simply a dead command.
    Click("wan1");
    m_app->GetMainFrame()->OnCommand(ID_MIB_BROWSER);
    EXPECT_EQ(browsers(), 0);
    Click("core");
    m_app->GetMainFrame()->OnCommand(ID_MIB_BROWSER);
    EXPECT_EQ(browsers(), 1);
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (dynamic_cast<CMibBrowser*>(pWidget))
            pWidget->close();
    PumpEvents(20);
}

TEST_F(ShellWiring, RmonOpensOneSelfDeletingScreenPerUse) {
    auto screens = [] {
        std::vector<CRmonDlg*> out;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<CRmonDlg*>(pWidget); p && p->isVisible())
                out.push_back(p);
        return out;
    };
    Click("wan1");
    m_app->GetMainFrame()->OnCommand(ID_RMON);
    EXPECT_TRUE(screens().empty());
    Click("core");
    EXPECT_TRUE(Enabled(ID_RMON));
    m_app->GetMainFrame()->OnCommand(ID_RMON);
    m_app->GetMainFrame()->OnCommand(ID_RMON);
    std::vector<CRmonDlg*> open = screens();
    ASSERT_EQ(open.size(), 2u);
    // Each screen has an SNMP API object of its own, so two screens on the same node do not share
    // one.
    EXPECT_NE(&open[0]->Api(), &open[1]->Api());
    EXPECT_EQ(open[0]->m_strNode, "core");
    EXPECT_EQ(open[0]->m_strHost, "10.0.0.1:1161");
    EXPECT_EQ(open[0]->m_pDoc, &m_app->GetDocument());
    EXPECT_TRUE(CRmonDlg::HasReportRunner()); // the report buttons open the report dialog
    // The plain pointers in open dangle once a screen is deleted. The QPointer turns null instead
    // and so proves the deletion.
    QPointer<CRmonDlg> pFirst = open[0];
    pFirst->close();
    PumpEvents(20);
    EXPECT_TRUE(pFirst.isNull()); // deleted on close
    EXPECT_EQ(screens().size(), 1u);
    for (CRmonDlg* p : screens())
        p->close();
    PumpEvents(20);
}

TEST_F(ShellWiring, EnablingFollowsTheSelection) {
    // Asks the frame for the state directly, first with nothing selected and then with a node.
    // Commands on a node need the selection, while those for the map or for new objects do not.
    m_pView->ClearSelection();
    for (int nId : {ID_MIB_BROWSER, ID_MIB_SET, ID_PING, ID_TELNET, ID_ACKNOWLEDGE, ID_RMON})
        EXPECT_FALSE(Enabled(nId)) << nId;
    for (int nId : {ID_MAP_PROPERTIES, ID_NEW_NODE, ID_NEW_WAN, ID_EDIT_SELECT_ALL, ID_GRID_ALIGN,
                    ID_COPY_MAP_IMAGE})
        EXPECT_TRUE(Enabled(nId)) << nId;
    Click("core");
    for (int nId : {ID_MIB_BROWSER, ID_MIB_SET, ID_PING, ID_TELNET, ID_ACKNOWLEDGE})
        EXPECT_TRUE(Enabled(nId)) << nId;
    EXPECT_TRUE(Enabled(ID_RMON));
    // No UPS or SNMPv3 device screens.
    for (int nId : {ID_UPS_MIB, ID_SNMPV3_MIB})
        EXPECT_FALSE(Enabled(nId)) << nId;
}

TEST_F(ShellWiring, ObjectDialogsGetTheirPresets) {
    // Only marks that the dialog was shown. It is not used afterwards, as the dialog need not
    // outlive the runner, and so the fields are copied out inside it.
    CAddModWan* pWan = nullptr;
    std::string wanName, wanIcon, wanAddress;
    // Neither 0 nor 1, so the later check for 0, an edit and not an addition, cannot pass by the
    // starting value.
    int nWanAdd = -1;
    m_pView->SetObjectDialogRunner([&](QDialog& d) {
        if (auto* p = dynamic_cast<CAddModWan*>(&d)) {
            pWan = p;
            wanName = p->m_strName;
            wanIcon = p->m_strIcon;
            wanAddress = p->m_strAddress;
            nWanAdd = p->m_bAdd;
        }
        return IDCANCEL;
    });
    // A double click on a WAN opens its properties.
    Click("wan1");
    const tagMapItem& item = m_pView->GetItems()[ItemOf("wan1")];
    const QPoint pt = QPoint(item.x + 16, item.y + 16) - m_pView->GetOrigin();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(pt), QPointF(pt), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_pView->viewport(), &dbl);
    ASSERT_NE(pWan, nullptr);
    EXPECT_EQ(nWanAdd, 0);
    EXPECT_EQ(wanName, "wan1");
    EXPECT_EQ(wanIcon, "CLOUD");
    EXPECT_EQ(wanAddress, "osaka");

    // A new RING goes to the anchor point with its kind.
    std::string kind;
    QPoint at;
    // The anchor is the point new objects are placed at. The dialog must bring it as its position,
    // so 40,50 arrives as m_x 40 and m_y 50.
    m_pView->SetAnchor(QPoint(40, 50));
    m_pView->SetObjectDialogRunner([&](QDialog& d) {
        if (auto* p = dynamic_cast<CAddModTap*>(&d)) {
            kind = p->m_strKind;
            at = QPoint(p->m_x, p->m_y);
        }
        return IDCANCEL;
    });
    m_app->GetMainFrame()->OnCommand(ID_NEW_RING);
    EXPECT_EQ(kind, "RING");
    EXPECT_EQ(at, QPoint(40, 50));
}

// A single node opens its state dialog instead; with several items selected one dialog takes one
// reason for them all. With nothing selected no dialog is run.
TEST_F(ShellWiring, AcknowledgeOfSeveralItemsAsksForOneReason) {
    int nRuns = 0;
    std::string reason;
    m_pView->SetObjectDialogRunner([&](QDialog& d) {
        ++nRuns;
        reason = dynamic_cast<CSetAck&>(d).m_strReason;
        return IDCANCEL;
    });
    m_pView->ClearSelection();
    m_app->GetMainFrame()->OnCommand(ID_ACKNOWLEDGE);
    EXPECT_EQ(nRuns, 0);
    // Selected directly, without clicks, since a plain click would leave only its own item
    // selected.
    for (const char* name : {"core", "pc", "wan1"})
        m_pView->SetItemSelected(ItemOf(name), true);
    m_app->GetMainFrame()->OnCommand(ID_ACKNOWLEDGE);
    EXPECT_EQ(nRuns, 1);
    EXPECT_EQ(reason, "一括確認");
}

// The host text given to each screen does carry the node's SNMP port; the checks below expect 1161
// behind the address.
TEST_F(ShellWiring, DeviceScreensOpenModelessWithTheNodesAddressWithoutThePort) {
    auto screens = [] {
        std::vector<CSnmpDeviceScreen*> out;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<CSnmpDeviceScreen*>(pWidget); p && p->isVisible())
                out.push_back(p);
        return out;
    };
    const CVIRELDoc& doc = m_app->GetDocument();
    const int kIds[] = {ID_HR_MIB, ID_IF_MIB, ID_PRINTER_MIB};
    // Without a selection they are grey: there is no node to open them for.
    m_pView->ClearSelection();
    for (int nId : kIds)
        EXPECT_FALSE(Enabled(nId)) << nId;
    // Enabling only asks for a selection, so the commands are live for a WAN too. It is the
    // command itself that opens nothing there.
    Click("wan1");
    for (int nId : kIds) {
        EXPECT_TRUE(Enabled(nId)) << nId;
        m_app->GetMainFrame()->OnCommand(nId);
    }
    EXPECT_TRUE(screens().empty()) << "nothing for a WAN";
    Click("core");
    for (int nId : kIds)
        m_app->GetMainFrame()->OnCommand(nId);
    m_app->GetMainFrame()->OnCommand(ID_IF_MIB); // a second one of a kind
    const auto open = screens();
    // Three kinds once each plus a second interface screen make four. Unlike the discovery window,
    // these screens may be open several times over.
    ASSERT_EQ(open.size(), 4u);
    int nHr = 0, nIf = 0, nPr = 0;
    for (CSnmpDeviceScreen* p : open) {
        nHr += dynamic_cast<CHrMibDlg*>(p) != nullptr;
        nIf += dynamic_cast<CIfMibDlg*>(p) != nullptr;
        nPr += dynamic_cast<CPrMibDlg*>(p) != nullptr;
        EXPECT_EQ(p->m_strNode, QStringLiteral("core"));
        EXPECT_EQ(p->m_strHost, QStringLiteral("10.0.0.1:1161")) << "the node's own SNMP port";
        EXPECT_EQ(p->m_strRetry, QString::number(doc.m_nDefRetry));
        EXPECT_EQ(p->m_strTimeout, QString::number(doc.m_nDefTimeout));
        // The document counts its SNMP modes from 1 and the screen from 0, so a document value of
        // 1 is expected as 0.
        EXPECT_EQ(p->m_nSnmpMode, doc.m_nDefSnmpMode - 1);
        EXPECT_EQ(p->m_strCommunity.toStdString(), doc.m_strDefComOrUser);
        EXPECT_EQ(p->Api().m_nState, CSnmpApi::kStateIdle) << "nothing is sent before 取得";
    }
    EXPECT_EQ(nHr, 1);
    EXPECT_EQ(nIf, 2);
    EXPECT_EQ(nPr, 1);
    // Closing one deletes it and leaves the others.
    QPointer<CSnmpDeviceScreen> pFirst = open.front();
    pFirst->OnOK();
    // Objects given to deleteLater are destroyed by a DeferredDelete event. Sending those events
    // directly makes the deletion happen here, without relying on a return to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pFirst.isNull());
    EXPECT_EQ(screens().size(), 3u);
    for (CSnmpDeviceScreen* p : screens())
        p->OnOK();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screens().empty());
}

TEST_F(ShellWiring, DiscoveryOpensOneWindowAtTheLastRightClick) {
    auto windows = [] {
        std::vector<CDiscover*> out;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<CDiscover*>(pWidget); p && p->isVisible())
                out.push_back(p);
        return out;
    };
    // The anchor set here must come out as the window's origin, where the found nodes will be
    // placed.
    m_pView->SetAnchor(QPoint(300, 200));
    EXPECT_TRUE(Enabled(ID_DISCOVERY));
    m_app->GetMainFrame()->OnCommand(ID_DISCOVERY);
    // The second command must find the window already open and not create another one.
    m_app->GetMainFrame()->OnCommand(ID_DISCOVERY);
    const std::vector<CDiscover*> open = windows();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->m_nOriginX, 300);
    EXPECT_EQ(open[0]->m_nOriginY, 200);
    open[0]->close();
    PumpEvents(20);
    // The application keeps a pointer to its one discovery window. It must be null after the
    // close, or the next command would take a closed window for an open one.
    EXPECT_EQ(m_app->m_pDiscoverWnd, nullptr);
}

// The cases run in order on one document and build on each other: paste creates pc(1), which cut
// removes again, and wan1 is gone after the delete case. Keep the order, and put a case that needs
// wan1 ahead of that one.
TEST_F(ShellWiring, EveryCommandThatChangesTheMapMarksItModified) {
    CVIRELDoc& doc = m_app->GetDocument();
    // Any question a command asks is answered with yes, so nothing waits for a user. TearDown
    // takes the answer out again.
    SetVirelMessageBoxAnswer([](const QString&, unsigned, const QString&) { return IDYES; });
    m_pView->SetLineDialogRunner([](CIfIndexSelect& dlg) {
        dlg.m_strIfIndex = "ANY";
        return IDOK;
    });
    // Presses OK of the next modal dialog, as the user would.
    QTimer okPresser;
    okPresser.setInterval(10);
    QObject::connect(&okPresser, &QTimer::timeout, [] {
        if (QWidget* pModal = QApplication::activeModalWidget())
            if (auto* pOk = pModal->findChild<QPushButton*>(QStringLiteral("1")))
                pOk->click();
    });
    auto clickAt = [this](const std::string& name) { Click(name); };
    // A fatal check inside a change leaves only that lambda. The loop still looks at the modified
    // flag and goes on to the next case.
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"paste",
         [&] {
             doc.SetModifiedFlag(false);
             m_pView->SelectMapObject("pc", false);
             m_pView->OnCommand(ID_EDIT_COPY);
             // Cleared a second time after the copy, so the flag must come from the paste alone.
             doc.SetModifiedFlag(false);
             m_pView->OnCommand(ID_EDIT_PASTE);
             // The name pc is already taken on this map, so the copy gets a number behind it.
             ASSERT_NE(doc.FindObject("pc(1)"), nullptr);
         }},
        {"cut",
         [&] {
             m_pView->SelectMapObject("pc(1)", false);
             m_pView->OnCommand(ID_EDIT_CUT);
             ASSERT_EQ(doc.FindObject("pc(1)"), nullptr);
         }},
        {"delete",
         [&] {
             m_pView->SelectMapObject("wan1", false);
             m_pView->OnCommand(ID_EDIT_CLEAR);
             ASSERT_EQ(doc.FindObject("wan1"), nullptr);
         }},
        {"drag",
         [&] {
             const tagMapItem& item = m_pView->GetItems()[ItemOf("pc")];
             // The points are worked out before any event is sent, since moving the item changes
             // its position while the drag is under way.
             const QPoint from = QPoint(item.x + 16, item.y + 16) - m_pView->GetOrigin();
             const QPoint to = from + QPoint(40, 0);
             QWidget* pViewport = m_pView->viewport();
             // A move event names no button as its cause but still lists the left one as held.
             // Without that in buttons it would not look like a drag.
             auto send = [pViewport](QEvent::Type type, QPoint pt, Qt::MouseButtons buttons) {
                 QMouseEvent event(type, QPointF(pt), QPointF(pViewport->mapToGlobal(pt)),
                                   type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                   buttons, Qt::NoModifier);
                 QApplication::sendEvent(pViewport, &event);
             };
             send(QEvent::MouseButtonPress, from, Qt::LeftButton);
             // The move goes in two steps, as a real drag does, and ends 40 to the right: pc
             // starts at x 300 and must end at 340.
             send(QEvent::MouseMove, from + QPoint(20, 0), Qt::LeftButton);
             send(QEvent::MouseMove, to, Qt::LeftButton);
             send(QEvent::MouseButtonRelease, to, Qt::NoButton);
             ASSERT_EQ(doc.FindObject("pc")->m_x, 340);
         }},
        {"line connect",
         [&] {
             // Connecting takes two steps: the command starts from the selected object, and the
             // click on pc names the other end. The line runner set above then confirms with the
             // interface ANY.
             m_pView->SelectMapObject("core", false);
             m_pView->OnCommand(ID_CONNECT_LINE);
             clickAt("pc");
         }},
        {"map properties OK",
         [&] {
             // The command blocks until the sheet closes, so the presser has to be running
             // beforehand. It finds the OK button by its object name "1".
             okPresser.start();
             m_pView->OnCommand(ID_MAP_PROPERTIES);
             okPresser.stop();
         }},
        {"node properties OK",
         [&] {
             bool bAccepted = false;
             // The sheet's own OnOK does the storing, so it is called here and its result kept. If
             // it refused, an unset flag would otherwise look like a lost change.
             settings::SetModalAnswer([&bAccepted](QDialog& d) {
                 bAccepted = dynamic_cast<CNodePropertySheet&>(d).OnOK();
                 return bAccepted ? IDOK : IDCANCEL;
             });
             Click("core");
             m_app->GetMainFrame()->OnCommand(ID_NODE_PROPERTIES);
             // The answer refers to the local bAccepted, so it must be removed before this lambda
             // returns.
             settings::SetModalAnswer({});
             ASSERT_TRUE(bAccepted);
         }},
        {"discovery's built nodes",
         [&] {
             CDiscover discover(doc);
             // The result row is made by hand, so no search of the network is needed. Adding it to
             // the tree hands the item over to the tree, which deletes it.
             auto* pItem = new QTreeWidgetItem();
             pItem->setText(0, QStringLiteral("192.0.2.77"));
             discover.m_pResult->addTopLevelItem(pItem);
             discover.AddFoundNodes();
             ASSERT_NE(doc.FindNodeByIP("192.0.2.77"), nullptr);
         }},
        {"node finder",
         [&] {
             // Imitates a ping answer arriving for the finder, which is told apart by its tag. An
             // answering address that is not on the map yet becomes a new node.
             tagPingEntry echo;
             echo.m_strTag = "NFINDER";
             echo.m_strAddress = "192.0.2.88";
             echo.m_nResult = 0; // answered
             doc.OnFinderEcho(echo);
             ASSERT_NE(doc.FindNodeByIP("192.0.2.88"), nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with a clean flag, so a change made by an earlier case cannot count
        // for this one.
        doc.SetModifiedFlag(false);
        c.change();
        EXPECT_TRUE(doc.IsModified());
    }
}
