// The main frame and its views offscreen: tree arrangements, the event list, the status pane,
// the tray tip, the stored layout, and the close and minimise settings.
#include "common/charset/Charset.h"
#include "manager/model/CEventLog.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CPolling.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/res/VirelResource.h"
#include "manager/shell/CEventView.h"
#include "manager/shell/CMainFrame.h"
#include "manager/shell/CMapListView.h"
#include "manager/shell/CMapTreeView.h"
#include "manager/shell/CSplitterLockWnd.h"
#include "manager/shell/CSyssetupDlg.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/SetupValues.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/shell/ShellTestSupport.h"
#include "tests/support/EventLoopUtil.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>

namespace {

const char* kMap = R"(DEFPOLLINT 60
WINDOW 100 50 900 650
NODE core 100 100 ROUTER
{
IPADDR 10.0.0.1
INTERFACE  ifOperStatus.1 1:2 ifAdminStatus.1 1:2 10.0.0.1 HIGH 0 	ethernetCsmacd	uplink
}
NODE b 200 100 PC
{
IPADDR 10.0.0.2
}
NODE c 300 100 PC
{
IPADDR 10.0.0.10
}
NODE d 400 100 SERVER
{
IPADDR 192.168.1.1
}
NODE e 500 100 PC
{
IPADDR 192.168.1.1
}
BUS lan1 192.168.1.0/24
{
TAP  t1 100 300
}
RING ring1 backbone
{
TAP  r1 400 400
}
SUBNET sub1 600 100 SUBNET sub.vrm
WAN wan1 500 100 CLOUD osaka
LINE core ifOperStatus.1 lan1 t1 0 0
LINE wan1 ANY core ANY 1 1
)";

// Lists the first column of one level only, in display order: the children of pParent, or the
// top-level items when it is null.
std::vector<std::string> Texts(QTreeWidget* pTree, QTreeWidgetItem* pParent = nullptr) {
    std::vector<std::string> out;
    const int n = pParent ? pParent->childCount() : pTree->topLevelItemCount();
    for (int i = 0; i < n; ++i)
        out.push_back(
            (pParent ? pParent->child(i) : pTree->topLevelItem(i))->text(0).toStdString());
    return out;
}

// Searches all levels of the first column and gives the first match from the top, or null. The
// order matters, since "core" and "wan1" appear both in their own group and again among the lines.
QTreeWidgetItem* Find(QTreeWidget* pTree, const std::string& text) {
    const auto items =
        pTree->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.front();
}

} // namespace

class ShellViews : public ShellTest {
protected:
    // The base class must run first, as it creates the folder that the map is written to.
    void SetUp() override {
        ShellTest::SetUp();
        WriteCp932("net.vrm", kMap);
    }
    // Each test calls this itself rather than SetUp, so that it can first write profile values or
    // a layout file for the opening map to pick up.
    void Start(const std::string& map = "net.vrm") {
        m_app = std::make_unique<CVIRELApp>();
        CVIRELApp::tagStartOptions options;
        options.bStartSnmp = false;
        ASSERT_TRUE(m_app->InitInstance({Program(map)}, options));
        m_pFrame = m_app->GetMainFrame();
        // With SNMP not started and the engine stopped right after opening, the tests can set the
        // node states themselves and compare exact results.
        m_pFrame->GetMapView()->StopEngine();
        m_pTree = m_pFrame->GetTreeView();
        m_pEvents = m_pFrame->GetEventView();
    }
    // The application shuts down and is destroyed while the program folder still exists; the base
    // class then removes the folder. The null check covers a test that never called Start.
    void TearDown() override {
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<CVIRELApp> m_app;
    // Borrowed from m_app: set by Start and not to be used once m_app is reset.
    CMainFrame* m_pFrame = nullptr;
    CMapTreeView* m_pTree = nullptr;
    CEventView* m_pEvents = nullptr;
};

TEST_F(ShellViews, MapTabGroupsObjectsByKind) {
    Start();
    QTreeWidget* pTree = m_pTree->Tree();
    EXPECT_EQ(Texts(pTree),
              (std::vector<std::string>{"ﾉｰﾄﾞ", "RING", "BUS", "ｻﾌﾞﾈｯﾄ", "WAN", "ﾗｲﾝ"}));
    // Names are sorted, not kept in file order: core comes first in the map but third here.
    EXPECT_EQ(Texts(pTree, pTree->topLevelItem(0)),
              (std::vector<std::string>{"b", "c", "core", "d", "e"}));
    EXPECT_EQ(Texts(pTree, Find(pTree, "core")),
              std::vector<std::string>{"IF:ifOperStatus.1:10.0.0.1"});
    EXPECT_EQ(Texts(pTree, Find(pTree, "ring1")), std::vector<std::string>{"TAP:r1"});
    EXPECT_EQ(Texts(pTree, Find(pTree, "lan1")), std::vector<std::string>{"TAP:t1"});
    EXPECT_EQ(Texts(pTree, pTree->topLevelItem(3)), std::vector<std::string>{"sub1"});
    EXPECT_EQ(Texts(pTree, pTree->topLevelItem(4)), std::vector<std::string>{"wan1"});
    // Lines are grouped by their first end, with the other end as the child: "LINE wan1 ANY core
    // ANY" puts core under wan1.
    QTreeWidgetItem* pLines = pTree->topLevelItem(5);
    ASSERT_EQ(Texts(pTree, pLines), (std::vector<std::string>{"core", "wan1"}));
    EXPECT_EQ(Texts(pTree, pLines->child(1)), std::vector<std::string>{"core"});
    for (int i = 0; i < pTree->topLevelItemCount(); ++i)
        EXPECT_FALSE(pTree->topLevelItem(i)->isExpanded());

    // A click selects the object on the map; a grouping item selects nothing.
    pTree->setCurrentItem(Find(pTree, "wan1"));
    m_pTree->OnClick();
    EXPECT_EQ(m_pFrame->GetMapView()->GetSelectedName(), "wan1");
    // The earlier selection has to survive, so the expected name is still wan1 and not an empty
    // one.
    pTree->setCurrentItem(pTree->topLevelItem(0));
    m_pTree->OnClick();
    EXPECT_EQ(m_pFrame->GetMapView()->GetSelectedName(), "wan1");
    pTree->setCurrentItem(Find(pTree, "TAP:t1"));
    m_pTree->OnClick();
    EXPECT_EQ(m_pFrame->GetMapView()->GetSelectedName(), "wan1") << "a tap names no object";
}

TEST_F(ShellViews, IpTabSortsAddressesAndShowsTheFreeRanges) {
    Start();
    m_pTree->SetCurrentTab(CMapTreeView::TAB_IP);
    QTreeWidget* pTree = m_pTree->Tree();
    EXPECT_EQ(Texts(pTree),
              (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "未使用空間(7)", "10.0.0.10",
                                        "未使用空間(3064463606)", "192.168.1.1", "192.168.1.1"}));
    EXPECT_EQ(Texts(pTree, pTree->topLevelItem(0)), std::vector<std::string>{"core"});
    // A gap item and an address item are no objects.
    pTree->setCurrentItem(pTree->topLevelItem(2));
    m_pTree->OnClick();
    pTree->setCurrentItem(pTree->topLevelItem(0));
    m_pTree->OnClick();
    EXPECT_EQ(m_pFrame->GetMapView()->GetSelectedName(), "");
    // The object is the child of its address item, so this is the level where a double click finds
    // something to select.
    pTree->setCurrentItem(pTree->topLevelItem(0)->child(0));
    m_pTree->OnDoubleClick();
    EXPECT_EQ(m_pFrame->GetMapView()->GetSelectedName(), "core");
}

TEST_F(ShellViews, StateTabFollowsStateChangesWhileTheOthersWaitForRealChanges) {
    Start();
    // Counts are compared with a value taken after Start, because opening the map may already have
    // built the tree.
    const long nRebuilds = m_pTree->GetRebuildCount();
    m_app->GetDocument().UpdateAllViews(CDocView::HINT_STATE);
    EXPECT_EQ(m_pTree->GetRebuildCount(), nRebuilds) << "a state change leaves MAP as it is";

    m_pTree->SetCurrentTab(CMapTreeView::TAB_STATE);
    CVIRELDoc& doc = m_app->GetDocument();
    // Writing m_nState directly tells no view; the tree learns of it from the HINT_STATE notice
    // below. Node e is left alone and so lands in the unknown group.
    doc.FindObject("core")->m_nState = 5;
    doc.FindObject("b")->m_nState = 1;
    doc.FindObject("c")->m_nState = 7;
    doc.FindObject("d")->m_nState = 3;
    doc.UpdateAllViews(CDocView::HINT_STATE);
    QTreeWidget* pTree = m_pTree->Tree();
    EXPECT_EQ(Texts(pTree), (std::vector<std::string>{"重度障害", "軽度障害", "復帰", "確認済",
                                                      "正常", "不明", "非監視"}));
    EXPECT_EQ(Texts(pTree, pTree->topLevelItem(0)), std::vector<std::string>{"core"});
    EXPECT_EQ(Texts(pTree, pTree->topLevelItem(3)), std::vector<std::string>{"d"});
    EXPECT_EQ(Texts(pTree, pTree->topLevelItem(4)), std::vector<std::string>{"b"});
    EXPECT_EQ(Texts(pTree, pTree->topLevelItem(5)), std::vector<std::string>{"e"});
    EXPECT_EQ(Texts(pTree, pTree->topLevelItem(6)), std::vector<std::string>{"c"});
    // The first four groups start expanded and the last three collapsed, whether or not they hold
    // items: groups 1 and 2 are empty here and still expanded.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(pTree->topLevelItem(i)->isExpanded(), i < 4) << i;

    doc.FindObject("core")->m_nState = 1;
    doc.UpdateAllViews(CDocView::HINT_STATE);
    EXPECT_EQ(Texts(pTree, pTree->topLevelItem(4)), (std::vector<std::string>{"b", "core"}));

    // A notice that names its nodes moves just their items, in name order, keeping the
    // current item.
    pTree->setCurrentItem(Find(pTree, "b"));
    // Taken after the notices above, which name no nodes, so that the comparison covers just the
    // move caused by PausePolling.
    const long nMoved = m_pTree->GetRebuildCount();
    doc.PausePolling("b"); // state 0: unknown
    EXPECT_EQ(m_pTree->GetRebuildCount(), nMoved);
    EXPECT_EQ(Texts(pTree, pTree->topLevelItem(4)), std::vector<std::string>{"core"});
    EXPECT_EQ(Texts(pTree, pTree->topLevelItem(5)), (std::vector<std::string>{"b", "e"}));
    // Moving an item means taking it out of its old group, which could lose the current item; b
    // must still be current in its new group.
    ASSERT_NE(pTree->currentItem(), nullptr);
    EXPECT_EQ(pTree->currentItem()->text(0).toStdString(), "b");
}

TEST_F(ShellViews, NodeMenuOnlyForNodesWithTheUserToolsAppended) {
    // A tool is stored as name, tab, command. The second one has no tab and must be left out
    // without renumbering the third.
    setup::WriteString("CON_CMD1", "ssh\tssh $IP");
    setup::WriteString("CON_CMD2", "name only");
    setup::WriteString("CON_CMD3", "vnc\tvncviewer $IP");
    Start();
    QTreeWidget* pTree = m_pTree->Tree();
    for (const char* name : {"wan1", "ﾉｰﾄﾞ", "sub1"}) {
        pTree->setCurrentItem(Find(pTree, name));
        EXPECT_EQ(m_pTree->CreateContextMenu(), nullptr) << name;
    }
    pTree->setCurrentItem(Find(pTree, "b"));
    // The caller owns the returned menu, hence the unique_ptr. Creating it also selects the node
    // on the map, as the check on the selected name shows.
    std::unique_ptr<QMenu> pMenu(m_pTree->CreateContextMenu());
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(m_pFrame->GetMapView()->GetSelectedName(), "b");
    // The tools submenu is found by its position, so an action added before it in the node menu
    // changes this index.
    QMenu* pTools = pMenu->actions().at(3)->menu();
    ASSERT_NE(pTools, nullptr);
    EXPECT_EQ(pTools->title().toStdString(), "接続ツール(&N)");
    // Each entry pairs the label with the command id. A user tool's id is 33000 plus its slot, so
    // slot 3 keeps 33003 although slot 2 is absent; the separator carries no data, which reads as
    // 0.
    std::vector<std::pair<std::string, int>> items;
    for (QAction* pAction : pTools->actions())
        items.emplace_back(pAction->isSeparator() ? "-" : pAction->text().toStdString(),
                           pAction->data().toInt());
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{{"TELNET(&E)", 32793},
                                                               {"Web接続(&W)", 32797},
                                                               {"FTP接続(&F)", 32798},
                                                               {"-", 0},
                                                               {"ssh", 33001},
                                                               {"vnc", 33003}}));
    EXPECT_EQ(m_app->GetUserTool(1), "ssh\tssh $IP");
    EXPECT_EQ(m_app->GetUserTool(2), "");
}

TEST_F(ShellViews, EventListShowsTheNewestFirstWithinItsLimits) {
    Start();
    CVIRELDoc& doc = m_app->GetDocument();
    EXPECT_EQ(m_pEvents->headerItem()->text(4).toStdString(), "イベント                         ");
    EXPECT_FALSE(m_pFrame->IsCommandEnabled(ID_LOG_SAVE)) << "an empty list saves nothing";
    doc.m_eventList.clear();
    // Filling the document's list directly bypasses the view. OnInitialUpdate then loads it, and
    // of 5000 entries takes the newest 2000, e4999 down to e3000.
    for (int i = 0; i < 5000; ++i) {
        auto pEntry = std::make_unique<CEventLog>();
        pEntry->Set(1700000000 + i, i % 5, i % 6, "n" + std::to_string(i), "e" + std::to_string(i));
        doc.m_eventList.push_back(std::move(pEntry));
    }
    m_pEvents->OnInitialUpdate();
    ASSERT_EQ(m_pEvents->topLevelItemCount(), 2000);
    EXPECT_EQ(m_pEvents->topLevelItem(0)->text(4).toStdString(), "e4999");
    EXPECT_EQ(m_pEvents->topLevelItem(1999)->text(4).toStdString(), "e3000");
    EXPECT_TRUE(m_pFrame->IsCommandEnabled(ID_LOG_SAVE));

    // Trimming an entry that is not shown changes nothing.
    m_pEvents->RemoveEvent(*doc.m_eventList.front());
    EXPECT_EQ(m_pEvents->topLevelItemCount(), 2000);
    // Index 3000 is e3000, the bottom row, so one row goes and e3001 becomes the last of 1999.
    m_pEvents->RemoveEvent(*doc.m_eventList[3000]);
    EXPECT_EQ(m_pEvents->topLevelItemCount(), 1999);
    EXPECT_EQ(m_pEvents->topLevelItem(1998)->text(4).toStdString(), "e3001");

    // Rows lead back to these entries by address, so the vector keeps the entries alive while the
    // list is checked; growing it moves the pointers, not the entries.
    std::vector<std::unique_ptr<CEventLog>> added;
    for (int i = 0; i < 8002; ++i) { // 1999 + 8002 rows: one falls off
        added.push_back(std::make_unique<CEventLog>());
        added.back()->Set(1800000000 + i, 4, 1, "x", "new" + std::to_string(i));
        m_pEvents->AddEvent(*added.back());
    }
    // Rows added one by one may reach 10000, well above the 2000 taken on loading. The 10001st
    // pushes out the bottom row, e3001, which leaves e3002 last.
    ASSERT_EQ(m_pEvents->topLevelItemCount(), 10000);
    EXPECT_EQ(m_pEvents->topLevelItem(0)->text(4).toStdString(), "new8001");
    EXPECT_EQ(m_pEvents->topLevelItem(0)->text(0).toStdString(), "重度");
    EXPECT_EQ(m_pEvents->topLevelItem(9999)->text(4).toStdString(), "e3002")
        << "the oldest rows fell off the bottom";
    // Entries whose rows fell off are forgotten: removing them later changes nothing.
    m_pEvents->RemoveEvent(*doc.m_eventList[3001]);
    EXPECT_EQ(m_pEvents->topLevelItemCount(), 10000);
}

TEST_F(ShellViews, LogSaveFollowsTheEventListsRowsWithoutAMenu) {
    Start();
    // Brings the action up to date once, so that the later changes must come from the event list
    // and not from this call.
    m_pFrame->UpdateCommandStates();
    QAction* pSave = m_pFrame->Action(ID_LOG_SAVE);
    ASSERT_FALSE(pSave->isEnabled());
    CVIRELDoc& doc = m_app->GetDocument();
    for (int i = 0; i < 200; ++i)
        doc.AddEventLog(0, 0, "core", "e" + std::to_string(i));
    // The action need not change within the call that adds the rows, so the test runs the event
    // loop until it does, for 5000 ms at most.
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return pSave->isEnabled(); }, 5000));
    m_pEvents->RemoveAllEvents();
    EXPECT_TRUE(testsupport::RunEventsUntil([&] { return !pSave->isEnabled(); }, 5000));
}

TEST_F(ShellViews, HeaderClicksSortByTimeAscendingThenDescending) {
    Start();
    std::vector<std::unique_ptr<CEventLog>> entries;
    // The times are out of order on purpose: neither the order of adding nor its reverse is
    // sorted, so the list cannot pass without sorting.
    for (int64_t t : {300, 100, 200}) {
        entries.push_back(std::make_unique<CEventLog>());
        entries.back()->Set(1700000000 + t, 1, 2, "n", std::to_string(t));
        m_pEvents->AddEvent(*entries.back());
    }
    auto order = [this] {
        std::vector<std::string> out;
        for (int i = 0; i < m_pEvents->topLevelItemCount(); ++i)
            out.push_back(m_pEvents->topLevelItem(i)->text(4).toStdString());
        return out;
    };
    // The same column twice: the first click sorts ascending, the second turns the order round.
    m_pEvents->SortByColumn(1);
    EXPECT_EQ(order(), (std::vector<std::string>{"100", "200", "300"}));
    m_pEvents->SortByColumn(1);
    EXPECT_EQ(order(), (std::vector<std::string>{"300", "200", "100"}));
    // Rows still know their entries after a sort.
    EXPECT_EQ(m_pEvents->EntryOf(m_pEvents->topLevelItem(0)), entries[0].get());
    // The list saves as CSV with the log's title.
    m_app->SetSaveFileChooser([this](const QString& name) {
        EXPECT_EQ(name.toStdString(), "ORVALELOG.CSV");
        return QString::fromStdString(Program("log.csv"));
    });
    m_pFrame->OnCommand(ID_LOG_SAVE);
    // Read as bytes and compared up to the first CR LF, because the title's bytes after ORVALE are
    // not valid UTF-8.
    const std::string csv = testsupport::ReadFileBytes(Program("log.csv"));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "\"ORVALE\x83\x8D\x83\x4F\"");
}

TEST_F(ShellViews, StatusPaneAndTrayTipShowTheMonitoringSummary) {
    Start();
    EXPECT_EQ(m_pFrame->GetStatusPaneText().toStdString(), kStatusInitial);
    // The pane keeps its initial text until the map state is first counted. Both counts are 0 here
    // although the map has five nodes.
    m_app->GetDocument().UpdateMapState();
    EXPECT_EQ(m_pFrame->GetStatusPaneText().toStdString(), "正常=0 異常=0");
    EXPECT_EQ(m_pFrame->GetTrayIcon().GetTip(1), "ORVALE-net.vrm\n正常=0 異常=0");
    m_pFrame->SetUpdateMessage("新版があります");
    EXPECT_EQ(m_pFrame->GetStatusPaneText().toStdString(), "正常=0 異常=0 新版があります");
    // The same parts appear in both places, joined by a space in the pane and by a line feed in
    // the tip.
    EXPECT_EQ(m_pFrame->GetTrayIcon().GetTip(1), "ORVALE-net.vrm\n正常=0 異常=0\n新版があります");
    // A long title still yields a tip of at most 127 bytes, cut between characters.
    std::string title(40, 'x');
    for (int i = 0; i < 50; ++i)
        title += "監";
    m_pFrame->SetMapTitle(title);
    const std::string tip = m_pFrame->GetTrayIcon().GetTip(1);
    // The limit counts CP932 bytes although the string is UTF-8: 127 - 47 = 80 bytes leave room
    // for 40 characters. In UTF-8 those take 3 bytes each, 120 in all, which the remainder check
    // below relies on.
    EXPECT_EQ(charset::Cp932Length(tip), 127u);
    EXPECT_EQ(tip.substr(0, 47), "ORVALE-" + std::string(40, 'x'));
    EXPECT_EQ((tip.size() - 47) % 3, 0u) << "no character cut in half";
    CSysTrayIcon tray;
    EXPECT_FALSE(tray.SetTip(5, "x")) << "an icon id without a record";
    EXPECT_FALSE(tray.AddIcon(QIcon(), 1, "x")) << "no icon";
}

TEST_F(ShellViews, StoredWindowAndLayoutAreApplied) {
    // The layout file shares the map's base name and must exist before Start, since the layout is
    // applied while the map opens.
    testsupport::WriteFileBytes(Program("net.ovl"),
                                "EVENT_WIN_SIZE 0\r\nSPLIT_WIN_LOCK\r\nTOOLBAR_OFF\r\n");
    Start();
    // WINDOW holds left, top, right and bottom, not a size: 100 50 900 650 gives a width of 900 -
    // 100 = 800 and a height of 650 - 50 = 600.
    EXPECT_EQ(m_pFrame->pos(), QPoint(100, 50));
    EXPECT_EQ(m_pFrame->size(), QSize(800, 600));
    // The single SPLIT_WIN_LOCK line locks both splitters.
    EXPECT_TRUE(m_pFrame->GetTreeSplitter()->IsLocked());
    EXPECT_TRUE(m_pFrame->GetMapSplitter()->IsLocked());
    EXPECT_TRUE(m_pFrame->GetToolBar()->isHidden());
    // Splitter sizes are read after the event loop has run, so that pending layout work is done.
    PumpEvents(50);
    EXPECT_EQ(m_pFrame->GetMapSplitter()->sizes().value(1), 0);
    m_pFrame->resize(900, 700);
    PumpEvents(50);
    EXPECT_EQ(m_pFrame->GetMapSplitter()->sizes().value(1), 0) << "stays collapsed after a resize";
    EXPECT_TRUE(m_app->GetDocument().m_rcWindow.IsEmpty()) << "the rectangle applies once";
}

TEST_F(ShellViews, StoredPaneSizesAreSetOnce) {
    testsupport::WriteFileBytes(Program("net.ovl"), "EVENT_WIN_SIZE 120\r\nTREE_WIN_SIZE 150\r\n");
    Start();
    m_pFrame->show();
    PumpEvents(50);
    EXPECT_EQ(m_pFrame->GetMapSplitter()->sizes().value(1), 120);
    // The tree pane comes out one pixel wider than the stored 150, while the event pane gets
    // exactly its 120.
    EXPECT_EQ(m_pFrame->GetTreeSplitter()->sizes().value(0), 151);
    EXPECT_FALSE(m_pFrame->GetTreeSplitter()->IsLocked());
    // Moves the splitter as a user would and then forces a new layout; a stored size applied again
    // on resize would bring back 120.
    m_pFrame->GetMapSplitter()->setSizes({400, 200});
    m_pFrame->resize(1000, 760);
    PumpEvents(50);
    EXPECT_NE(m_pFrame->GetMapSplitter()->sizes().value(1), 120) << "applied once, not kept";
}

TEST_F(ShellViews, MapPaneAndEventPaneSplitThreeToOne) {
    Start();
    PumpEvents(50);
    const QList<int> sizes = m_pFrame->GetMapSplitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    // The target is taken from the real total, as the frame's bars use part of the window. A total
    // of 601 gives 1803 / 4 = 450, and 448 to 452 pass, which allows for rounding.
    const int t = sizes[0] + sizes[1];
    EXPECT_NEAR(sizes[0], 3 * t / 4, 2) << sizes[0] << " " << sizes[1];
    EXPECT_FALSE(m_pFrame->GetTreeSplitter()->IsLocked());
}

TEST_F(ShellViews, CloseAsksWhenSetAndMinimiseWithoutATrayKeepsTheWindow) {
    Start();
    setup::WriteInt("CLOSEMSG", 1);
    std::vector<std::string> asked;
    // Replaces the fixture's answer, which fails the test on every box, with one that records the
    // text and answers No.
    SetVirelMessageBoxAnswer([&](const QString& text, unsigned, const QString&) {
        asked.push_back(text.toStdString());
        return IDNO;
    });
    EXPECT_FALSE(m_pFrame->ConfirmClose());
    EXPECT_EQ(asked, std::vector<std::string>{"MAPを閉じますか？"});
    setup::WriteInt("CLOSEMSG", 0);
    EXPECT_TRUE(m_pFrame->ConfirmClose());
    EXPECT_EQ(asked.size(), 1u) << "CLOSEMSG 0 asks nothing";

    // Offscreen there is no tray: minimising must leave the window reachable.
    ASSERT_FALSE(CSysTrayIcon::IsTrayAvailable());
    m_pFrame->show();
    m_pFrame->OnMinimize();
    EXPECT_TRUE(m_pFrame->isVisible());
    // The tray's double click brings a hidden window back.
    m_pFrame->hide();
    m_pFrame->GetTrayIcon().OnLButtonDblClk(1);
    EXPECT_TRUE(m_pFrame->isVisible());
    // So do a click (the only one some trays report) and the icon's menu item; asking for the
    // menu only opens it.
    QSystemTrayIcon* pIcon = m_pFrame->GetTrayIcon().GetSystemIcon(1);
    ASSERT_NE(pIcon, nullptr);
    // The window is hidden before each signal, so every reason is tested by itself; Context must
    // leave it hidden.
    for (const auto& [reason, bShown] :
         {std::pair{QSystemTrayIcon::Trigger, true}, std::pair{QSystemTrayIcon::DoubleClick, true},
          std::pair{QSystemTrayIcon::Context, false}}) {
        m_pFrame->hide();
        emit pIcon->activated(reason);
        EXPECT_EQ(m_pFrame->isVisible(), bShown) << reason;
    }
    ASSERT_NE(pIcon->contextMenu(), nullptr);
    const QList<QAction*> trayItems = pIcon->contextMenu()->actions();
    ASSERT_EQ(trayItems.size(), 1);
    EXPECT_EQ(trayItems[0]->text(), QStringLiteral("表示"));
    m_pFrame->hide();
    trayItems[0]->trigger();
    EXPECT_TRUE(m_pFrame->isVisible());

    // Closing a modified map asks to save it; Cancel keeps the manager running.
    m_app->GetDocument().SetModifiedFlag(true);
    asked.clear();
    SetVirelMessageBoxAnswer([&](const QString& text, unsigned, const QString&) {
        asked.push_back(text.toStdString());
        return IDCANCEL;
    });
    EXPECT_FALSE(m_pFrame->close());
    EXPECT_EQ(asked, std::vector<std::string>{"net.vrm への変更を保存しますか?"});
    EXPECT_TRUE(m_pFrame->isVisible());
    // With the flag cleared close asks nothing, goes through and empties the document's object
    // map.
    m_app->GetDocument().SetModifiedFlag(false);
    EXPECT_TRUE(m_pFrame->close());
    EXPECT_FALSE(m_pFrame->isVisible());
    EXPECT_TRUE(m_app->GetDocument().m_objectMap.empty()) << "the map was closed";
}

TEST_F(ShellViews, TheEventListsNodeColumnFitsANameThatComesLater) {
    Start();
    CVIRELDoc& doc = m_app->GetDocument();
    m_pEvents->RemoveAllEvents();
    doc.AddEventLog(0, 0, "", "起動"); // the first row fits the columns: no node yet
    doc.AddEventLog(3, 2, "core-router-osaka-01", "PING=軽度障害");
    // Measured with the list's own font, so the check holds for whatever font the platform
    // supplies. A column fitted just once, to the row without a node, would be too narrow.
    const int nName = m_pEvents->fontMetrics().horizontalAdvance("core-router-osaka-01");
    EXPECT_GE(m_pEvents->columnWidth(3), nName);
}

TEST_F(ShellViews, SetupDefaultsAndTheSettingsDialog) {
    Start();
    // SetUp has emptied the profile, so these are the defaults and not values left by another
    // test.
    EXPECT_EQ(setup::GetMinTray(), 1);
    EXPECT_EQ(setup::GetCloseMsg(), 0);
    EXPECT_EQ(setup::GetPollingLogLimit(), 2);
    EXPECT_EQ(setup::GetLineSize(), "3");
    EXPECT_EQ(setup::GetLineWidth(), 3);
    // One entry a minute: 24 * 60 = 1440 for a day, ten times that for choice 1, and 31 * 1440 =
    // 44640 for choice 2, the default.
    EXPECT_EQ(setup::PollingLogEntries(0), 1440);
    EXPECT_EQ(setup::PollingLogEntries(1), 14400);
    EXPECT_EQ(setup::PollingLogEntries(2), 44640);

    // Static because the runner lambda captures nothing and could not reach an ordinary local. The
    // result is checked after the dialog has returned.
    static bool s_bFresh = false;
    CSyssetupDlg::SetModalRunner([](CSyssetupDlg& dlg) {
        s_bFresh = dlg.m_pLineSize->currentText() == "3" && dlg.m_pMinTray->isChecked() &&
                   !dlg.m_pCloseMsg->isChecked() &&
                   dlg.m_pPlogLimit->currentText().toStdString() == "１分単位で31日分";
        dlg.m_pLineSize->setCurrentText("1");
        dlg.m_pCloseMsg->setChecked(true);
        // The stray blanks before the name and after the command must be gone from the stored
        // value.
        dlg.m_pToolName[0]->setText("  ssh");
        dlg.m_pToolCommand[0]->setText("ssh $IP  ");
        dlg.m_pToolName[1]->setText("name only");
        dlg.m_pToolCommand[2]->setText("command only");
        dlg.m_pPlogLimit->setCurrentIndex(0);
        // The runner takes the place of the modal loop, so it reads the controls back into the
        // dialog itself before answering OK.
        dlg.FromControls();
        return IDOK;
    });
    CNodeNetwork* pCore = m_app->GetDocument().FindObject("core");
    ASSERT_NE(pCore, nullptr);
    // A new polling starts with the default limit of 44640, which makes the change by the dialog
    // visible.
    pCore->m_pollings.push_back(std::make_unique<CPolling>());
    ASSERT_EQ(pCore->m_pollings.back()->m_nLogLimit, 44640);
    m_pFrame->OnCommand(ID_SYSTEM_SETTINGS);
    // The runner is shared by all dialogs of this class, so it is taken out again before other
    // tests run.
    CSyssetupDlg::SetModalRunner(nullptr);
    // The open map's pollings keep one day at once.
    EXPECT_EQ(pCore->m_pollings.back()->m_nLogLimit, 1440);
    EXPECT_TRUE(s_bFresh) << "a fresh profile shows the defaults";
    EXPECT_EQ(setup::GetLineSize(), "1");
    EXPECT_EQ(setup::GetCloseMsg(), 1);
    // Name and command are joined by a tab only when both are given; a name or a command alone is
    // stored without one.
    EXPECT_EQ(setup::GetConCmd(1), "ssh\tssh $IP");
    EXPECT_EQ(setup::GetConCmd(2), "name only");
    EXPECT_EQ(setup::GetConCmd(3), "command only");
    // A quoted program ends at its closing quote, so the blank inside the path is kept; an
    // unquoted one ends at the first blank. An empty command gives the pattern *.EXE.
    EXPECT_EQ(CSyssetupDlg::InitialProgramName("\"/usr/bin/x y\" -a"), "/usr/bin/x y");
    EXPECT_EQ(CSyssetupDlg::InitialProgramName("telnet $IP"), "telnet");
    EXPECT_EQ(CSyssetupDlg::InitialProgramName(""), "*.EXE");
}
