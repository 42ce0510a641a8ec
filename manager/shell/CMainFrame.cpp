/*
 * Builds the main window and routes its commands. Menus, tool bar and tray icon all end in
 * OnCommand, which offers an identifier to the tree, map and event views first, then handles a few
 * itself and hands the rest to m_app; HasCommand and IsCommandEnabled ask in the same order.
 * m_actions holds one QAction per identifier, so a menu entry and its tool button share text and
 * state. Pane sizes from the document wait in pending fields until the window is visible. The view
 * pointers are set in CreateClient, so nothing may route a command before it.
 */
#include "manager/shell/CMainFrame.h"

#include "manager/model/CVIRELDoc.h"
#include "manager/res/AppIcon.h"
#include "manager/res/MapMenu.h"
#include "manager/res/VirelResource.h"
#include "manager/shell/CEventView.h"
#include "manager/shell/CMapListView.h"
#include "manager/shell/CMapTreeView.h"
#include "manager/shell/CSplitterLockWnd.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/DesktopOpen.h"
#include "manager/shell/SetupValues.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/ProgramFolder.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindowStateChangeEvent>

CMainFrame::CMainFrame(CVIRELApp& app, CVIRELDoc& doc) : m_app(app), m_doc(doc) {
    setWindowIcon(VirelAppIcon());
    resize(1200, 800);
    // The order matters: the tool bar reuses the actions made by the menus, and the tray set up
    // further down sends commands to views that CreateClient makes.
    CreateMenus();
    CreateToolBar();
    m_pStatusPane = new QLabel(QString::fromUtf8(kStatusInitial));
    m_pStatusPane->setTextFormat(Qt::PlainText);
    m_pStatusPane->setObjectName(QString::number(ID_INDICATOR_STATUS));
    statusBar()->addPermanentWidget(m_pStatusPane);
    CreateClient();

    m_trayIcon.SetOwner([this](int nId) { OnCommand(nId); }, ID_TRAY_OPEN);
    m_trayIcon.AddIcon(VirelAppIcon(), 1, kTrayTip);
    m_trayIcon.ShowIcon(1);
    setAcceptDrops(true);
    UpdateTitle();
}

CMainFrame::~CMainFrame() {
    // The views go after the members: the rows they drop then must not arm the timer.
    QObject::disconnect(m_pEventView->model(), nullptr, this, nullptr);
}

// Finds or creates the action for an identifier and puts it in the menu, if one is given. The text
// may carry a shortcut after a tab: "開く(&O)...\tCtrl+O" is split into the label and Ctrl+O. If the
// identifier is already known, the existing action is added again and the new text and shortcut
// are ignored.
QAction* CMainFrame::AddCommand(QMenu* pMenu, int nId, const char* pText) {
    QString text = QString::fromUtf8(pText);
    QString shortcut;
    const qsizetype tab = text.indexOf('\t');
    if (tab >= 0) {
        shortcut = text.mid(tab + 1);
        text = text.left(tab);
    }
    QAction* pAction = m_actions.count(nId) ? m_actions[nId] : nullptr;
    if (!pAction) {
        pAction = new QAction(text, this);
        pAction->setData(nId);
        if (!shortcut.isEmpty())
            pAction->setShortcut(QKeySequence(shortcut));
        // The identifier is captured by value, so the action goes on sending the right command
        // after this call has returned.
        QObject::connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        m_actions[nId] = pAction;
    }
    if (pMenu)
        pMenu->addAction(pAction);
    return pAction;
}

void CMainFrame::AddCommands(QMenu* pMenu,
                             std::initializer_list<std::pair<int, const char*>> items) {
    for (const auto& [nId, pText] : items) {
        // An identifier of 0 stands for a separator, and its text is not read.
        if (nId == 0)
            pMenu->addSeparator();
        else
            AddCommand(pMenu, nId, pText);
    }
}

// Gives null for an identifier that no menu has registered. The tool bar code uses the result
// unchecked, so its commands must be added in CreateMenus.
QAction* CMainFrame::Action(int nId) const {
    auto it = m_actions.find(nId);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::CreateMenus() {
    QMenuBar* pBar = menuBar();
    m_pFileMenu = pBar->addMenu(QString::fromUtf8("ファイル(&F)"));
    AddCommand(m_pFileMenu, ID_FILE_NEW, "新規作成(&N)\tCtrl+N");
    AddCommand(m_pFileMenu, ID_FILE_OPEN, "開く(&O)...\tCtrl+O");
    AddCommand(m_pFileMenu, ID_FILE_SAVE, "上書き保存(&S)\tCtrl+S");
    AddCommand(m_pFileMenu, ID_FILE_SAVE_AS, "名前を付けて保存(&A)...");
    m_pRecentSeparator = m_pFileMenu->addSeparator();
    // Hidden places for recent files, with consecutive identifiers from ID_FILE_MRU_FILE1.
    // UpdateRecentFileMenu fills and shows them, and their number is the limit of what the menu
    // can list.
    for (int i = 0; i < 4; ++i) {
        QAction* pAction = AddCommand(m_pFileMenu, ID_FILE_MRU_FILE1 + i, "");
        pAction->setVisible(false);
        m_recentActions.push_back(pAction);
    }
    m_pFileMenu->addSeparator();
    AddCommand(m_pFileMenu, ID_APP_EXIT, "アプリケーションの終了(&X)");

    // The canvas's editing commands; its own keys (Ctrl+C, Delete ...) stay with the canvas, so
    // that they never act on the map while another pane has the focus.
    AddCommands(pBar->addMenu(QString::fromUtf8("編集(&E)")),
                {{ID_EDIT_CUT, "切り取り(&T)"},
                 {ID_EDIT_COPY, "コピー(&C)"},
                 {ID_EDIT_PASTE, "貼り付け(&P)"},
                 {ID_EDIT_CLEAR, "削除(&D)"},
                 {0, nullptr},
                 {ID_EDIT_SELECT_ALL, "すべて選択(&A)"},
                 {ID_GRID_ALIGN, "グリッド整列(&G)"},
                 {ID_COPY_MAP_IMAGE, "MAP画像コピー(&I)"}});

    QMenu* pView = pBar->addMenu(QString::fromUtf8("表示(&V)"));
    QAction* pToolbar = AddCommand(pView, ID_VIEW_TOOLBAR, "ツール バー(&T)");
    pToolbar->setCheckable(true);
    pToolbar->setChecked(true);
    QAction* pStatus = AddCommand(pView, ID_VIEW_STATUS_BAR, "ステータス バー(&S)");
    pStatus->setCheckable(true);
    pStatus->setChecked(true);

    // The canvas's commands, also for a locked map, whose canvas shows fewer context menus.
    QMenu* pTools = BuildMainMapMenu(
        *pBar->addMenu(QStringLiteral("MAP(&M)")),
        [this](QMenu& menu, int nId, const char* pText) { AddCommand(&menu, nId, pText); });
    // The user tools follow the settings: appended anew each time the sub-menu opens.
    const qsizetype nFixedTools = pTools->actions().size();
    QObject::connect(pTools, &QMenu::aboutToShow, this, [this, pTools, nFixedTools] {
        const QList<QAction*> actions = pTools->actions();
        // Deleting an action also takes it out of the menu; the loop is not disturbed because it
        // walks a copy of the list. The first nFixedTools entries are kept.
        for (qsizetype i = nFixedTools; i < actions.size(); ++i)
            delete actions[i];
        m_app.AppendUserTools(*pTools, [this](int nId) { OnCommand(nId); });
    });

    AddCommands(pBar->addMenu(QString::fromUtf8("ログ管理(&L)")),
                {{ID_LOG_SAVE, "ログ保存(&L)"},
                 {ID_LOG_DETAIL, "ログ詳細表示(&D)"},
                 {0, nullptr},
                 {ID_LOG_CHART, "ログ統計(&L)"},
                 {ID_POLLING_LIST, "ポーリング一覧(&P)"},
                 {ID_POLLING_GRAPH, "ポーリング・グラフ(&C)"}});
    AddCommands(pBar->addMenu(QString::fromUtf8("ツール(&T)")),
                {{ID_MIBTOOL, "MIBツール(&D)"},
                 {ID_POLLING_METHODS, "ポーリング方式(&P)"},
                 {ID_TRAF_CONF, "グラフファイル編集(&T)"},
                 {ID_SNMPV3_USERS, "SNMPv3ユーザ管理(&U)"},
                 {0, nullptr},
                 {ID_NODE_FINDER, "ノード検索(&N)"},
                 {ID_ADDRESS_LIST, "アドレス管理(&A)"},
                 {ID_BUSINESS_HOURS, "就業時間設定(&B)"},
                 {0, nullptr},
                 {ID_SYSTEM_SETTINGS, "システム設定(&S)"}});
    AddCommands(pBar->addMenu(QString::fromUtf8("ヘルプ(&H)")),
                {{ID_HELP_INDEX, "マニュアル表示(&H)"},
                 {ID_COPYING, "NET-SNMP著作権表示(&L)"},
                 {ID_HOMEPAGE, "&KALMO.ホームページ"},
                 {ID_CHECK_UPDATE, "更新版の確認"},
                 {0, nullptr},
                 {ID_APP_ABOUT, "バージョン情報(&A)..."}});
    // An action without a label or a menu, made for its F1 key. It has to be added to the window
    // itself, since a shortcut works only while its action belongs to some widget.
    AddCommand(nullptr, ID_HELP, "\tF1");
    addAction(Action(ID_HELP));

    // Must come after all menus are built, because it connects those that exist now, sub-menus
    // included. The states are then fresh whenever a menu opens.
    for (QMenu* pMenu : pBar->findChildren<QMenu*>())
        QObject::connect(pMenu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
}

void CMainFrame::CreateToolBar() {
    m_pToolBar = addToolBar(QString::fromUtf8("ツール バー"));
    m_pToolBar->setObjectName(QString::number(IDR_MAINFRAME));
    m_pToolBar->setMovable(true);
    QStyle* pStyle = style();
    Action(ID_FILE_NEW)->setIcon(pStyle->standardIcon(QStyle::SP_FileIcon));
    Action(ID_FILE_OPEN)->setIcon(pStyle->standardIcon(QStyle::SP_DialogOpenButton));
    Action(ID_FILE_SAVE)->setIcon(pStyle->standardIcon(QStyle::SP_DialogSaveButton));
    Action(ID_LOG_SAVE)->setIcon(pStyle->standardIcon(QStyle::SP_FileDialogDetailedView));
    Action(ID_HELP_INDEX)->setIcon(pStyle->standardIcon(QStyle::SP_DialogHelpButton));
    // As in AddCommands, 0 puts in a separator.
    for (int nId : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_LOG_SAVE, 0, ID_HELP_INDEX}) {
        if (nId == 0)
            m_pToolBar->addSeparator();
        else
            m_pToolBar->addAction(Action(nId));
    }
    // The bar can also be hidden by other means than its menu entry, for instance from
    // ActivateFrame, so the tick follows the signal and not the command.
    QObject::connect(m_pToolBar, &QToolBar::visibilityChanged, this,
                     [this](bool bVisible) { Action(ID_VIEW_TOOLBAR)->setChecked(bVisible); });
}

// Nests two splitters: the tree on the left, and on the right a vertical splitter with the map
// above the events. The indices used with sizes() elsewhere in this class depend on the order of
// the addWidget calls.
void CMainFrame::CreateClient() {
    const QSize client = size();
    m_pTreeSplitter = new CSplitterLockWnd(Qt::Horizontal, this);
    m_pTreeView = new CMapTreeView(m_doc, m_pTreeSplitter);
    m_pMapSplitter = new CSplitterLockWnd(Qt::Vertical, m_pTreeSplitter);
    m_pMapSplitter->setFrameShape(QFrame::StyledPanel);
    m_pMapView = new CMapListView(m_doc, m_pMapSplitter);
    m_pEventView = new CEventView(m_doc, m_pMapSplitter);
    m_pTreeSplitter->addWidget(m_pTreeView);
    m_pTreeSplitter->addWidget(m_pMapSplitter);
    m_pMapSplitter->addWidget(m_pMapView);
    m_pMapSplitter->addWidget(m_pEventView);
    // For the initial 1200 by 800 window this asks for 200 and 1000 pixels across, and 600 and 200
    // down. showEvent repeats the split with the real sizes.
    m_pTreeSplitter->setSizes({client.width() / 6, client.width() - client.width() / 6});
    m_pMapSplitter->setSizes({client.height() * 3 / 4, client.height() / 4});
    // Extra room goes to the right side when the window gets wider and to the map when it gets
    // taller; the tree and the events keep their size.
    m_pTreeSplitter->setStretchFactor(1, 1);
    m_pMapSplitter->setStretchFactor(0, 1);
    setCentralWidget(m_pTreeSplitter);

    // Rows come and go with every event: the tool bar's states (ログ保存) follow once per burst.
    m_commandStateTimer.setSingleShot(true);
    m_commandStateTimer.setInterval(kCommandStateDelayMs);
    QObject::connect(&m_commandStateTimer, &QTimer::timeout, this,
                     [this] { UpdateCommandStates(); });
    // A running timer is not restarted. The update therefore comes one interval after the first
    // change of a burst, and a steady flow of events cannot put it off for ever.
    auto arm = [this] {
        if (!m_commandStateTimer.isActive())
            m_commandStateTimer.start();
    };
    QAbstractItemModel* pRows = m_pEventView->model();
    QObject::connect(pRows, &QAbstractItemModel::rowsInserted, this, arm);
    QObject::connect(pRows, &QAbstractItemModel::rowsRemoved, this, arm);
    QObject::connect(pRows, &QAbstractItemModel::modelReset, this, arm);
}

// The order is the order of priority: OnCommand, HasCommand and IsCommandEnabled stop at the first
// view that answers for an identifier.
std::vector<CShellView*> CMainFrame::Views() const {
    return {m_pTreeView, m_pMapView, m_pEventView};
}

// Takes over the window position and layout held in the document. Each part is marked as used once
// applied, so a later call does not move a window the operator has since rearranged.
void CMainFrame::ActivateFrame() {
    if (!m_doc.m_rcWindow.IsEmpty()) {
        const tagRect rc = m_doc.m_rcWindow;
        move(rc.left, rc.top);
        resize(rc.right - rc.left, rc.bottom - rc.top);
        m_doc.m_rcWindow = {};
        // Sizes cannot be set reliably on a window that is not shown yet, so the wish is noted
        // here and carried out by ApplyPaneSizes.
        m_bPendingThreeToOne = true;
    }
    if (m_doc.m_bLayoutLoaded) {
        // Applied after m_rcWindow, so this rectangle wins when both are present.
        const tagRect rc = m_doc.m_rcWindowPos;
        if (!rc.IsEmpty()) {
            move(rc.left, rc.top);
            resize(rc.right - rc.left, rc.bottom - rc.top);
        }
        if (m_doc.m_bMenuOff)
            menuBar()->hide();
        if (m_doc.m_bToolbarOff)
            m_pToolBar->hide();
        if (m_doc.m_bStatusBarOff) {
            statusBar()->hide();
            // The tool bar's tick follows its visibility signal; the status bar has no such
            // connection and needs its tick set by hand.
            Action(ID_VIEW_STATUS_BAR)->setChecked(false);
        }
        // Noted for later in the same way. A value of 0 is a real size, a collapsed pane, and a
        // negative one means that nothing is to be done.
        m_nPendingEventSize = m_doc.m_nEventWinSize;
        m_nPendingTreeSize = m_doc.m_nTreeWinSize;
        if (m_doc.m_bSplitLock) {
            m_pTreeSplitter->SetLock(true);
            m_pMapSplitter->SetLock(true);
        }
        m_doc.m_bLayoutLoaded = 0;
    }
    ApplyPaneSizes();
}

void CMainFrame::showEvent(QShowEvent* pEvent) {
    QMainWindow::showEvent(pEvent);
    // Later show events, such as the return from the tray, must not reset the panes to the first
    // layout; they just apply what is still pending.
    if (!m_bShownOnce) {
        m_bShownOnce = true;
        // The first layout: the tree a sixth of the width, the map three quarters of the
        // height.
        const QList<int> tree = m_pTreeSplitter->sizes();
        const int w = tree.value(0) + tree.value(1);
        m_pTreeSplitter->setSizes({w / 6, w - w / 6});
        // Goes through the pending flag so that an event pane size stored by ActivateFrame is
        // applied after it and wins.
        m_bPendingThreeToOne = true;
        ApplyPaneSizes();
        // The views were filled before the window had its size.
        AutoSizeColumns(*m_pEventView);
        return;
    }
    ApplyPaneSizes();
}

void CMainFrame::ApplyPaneSizes() {
    // Leaves the pending values in place; showEvent calls again when the window appears.
    if (!isVisible())
        return;
    // Lay the window out now, so that the splitters have their final sizes.
    if (layout())
        layout()->activate();
    const QList<int> map = m_pMapSplitter->sizes();
    const int t = map.value(0) + map.value(1);
    // The three-to-one split comes first and the exact event size second, since the second is
    // meant to override it. With a total of 800, the split gives 600 and 200, and a stored event
    // size of 150 then makes it 650 and 150.
    if (m_bPendingThreeToOne) {
        m_pMapSplitter->setSizes({3 * (t / 4), t / 4});
        m_bPendingThreeToOne = false;
    }
    if (m_nPendingEventSize >= 0) {
        // A stored size larger than the present total would make the map's share negative, hence
        // the lower limit of 0.
        m_pMapSplitter->setSizes({std::max(0, t - m_nPendingEventSize), m_nPendingEventSize});
        m_nPendingEventSize = -1;
    }
    if (m_nPendingTreeSize >= 0) {
        const QList<int> tree = m_pTreeSplitter->sizes();
        const int w = tree.value(0) + tree.value(1);
        // One pixel is moved from the right side to the tree: a stored 200 in a total of 1000
        // gives 201 and 799.
        m_pTreeSplitter->setSizes(
            {m_nPendingTreeSize + 1, std::max(0, w - m_nPendingTreeSize - 1)});
        m_nPendingTreeSize = -1;
    }
}

// Fills the views first and then the title and command states, because the views take part in
// deciding which commands are enabled.
void CMainFrame::InitialUpdateViews() {
    for (CShellView* pView : Views())
        pView->OnInitialUpdate();
    UpdateTitle();
    UpdateCommandStates();
}

void CMainFrame::UpdateTitle() {
    // A document without a path has not been saved or opened under a name yet, so the placeholder
    // title is shown.
    std::string strTitle = m_doc.GetPathName().empty() ? kUntitled : m_doc.GetTitle();
    setWindowTitle(QString::fromStdString(strTitle + " - " + kWindowTitle));
}

void CMainFrame::OnCommand(int nId) {
    // Handled before the views are asked, so that none of them can take the command that brings
    // the hidden window back.
    if (nId == ID_TRAY_OPEN) {
        showNormal();
        raise();
        activateWindow();
        return;
    }
    // A view that returns true has dealt with the command. It may have changed the selection or
    // the map, so the action states are worked out again.
    for (CShellView* pView : Views()) {
        if (pView->OnCommand(nId)) {
            UpdateCommandStates();
            return;
        }
    }
    switch (nId) {
    case ID_APP_EXIT:
        // Sends a close event that does not come from the window system, so closeEvent skips its
        // question but still offers to save.
        close();
        return;
    case ID_VIEW_TOOLBAR:
        m_pToolBar->setVisible(!m_pToolBar->isVisible());
        return;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisible());
        // Read back from the bar instead of being assumed, so the tick shows what is really
        // visible.
        Action(ID_VIEW_STATUS_BAR)->setChecked(statusBar()->isVisible());
        return;
    case ID_HELP_INDEX:
    case ID_HELP:
    case ID_CONTEXT_HELP:
    case ID_DEFAULT_HELP:
        OpenHelp();
        return;
    default:
        break;
    }
    m_app.OnCommand(nId);
    UpdateCommandStates();
}

// Tells whether OnCommand would find a taker. A command added to the switch there has to be added
// here too, or IsCommandEnabled reports it as disabled.
bool CMainFrame::HasCommand(int nId) const {
    switch (nId) {
    case ID_APP_EXIT:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_HELP_INDEX:
    case ID_HELP:
    case ID_CONTEXT_HELP:
    case ID_DEFAULT_HELP:
    case ID_TRAY_OPEN:
        return true;
    default:
        break;
    }
    for (CShellView* pView : Views())
        if (pView->HasCommand(nId))
            return true;
    return m_app.HasCommand(nId);
}

bool CMainFrame::IsCommandEnabled(int nId) const {
    if (!HasCommand(nId))
        return false;
    for (CShellView* pView : Views()) {
        // Starts as true, so a view that claims the command without touching the flag leaves it
        // enabled. The first claim is final, even when it says disabled.
        bool bEnabled = true;
        if (pView->OnUpdateCommand(nId, bEnabled))
            return bEnabled;
    }
    switch (nId) {
    case ID_APP_EXIT:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_HELP_INDEX:
    case ID_HELP:
    case ID_TRAY_OPEN:
        return true;
    default:
        return m_app.IsCommandEnabled(nId);
    }
}

// Goes through all registered actions, and each may ask the three views and the application. That
// cost is why changes of event rows are gathered by the timer.
void CMainFrame::UpdateCommandStates() {
    for (const auto& [nId, pAction] : m_actions)
        pAction->setEnabled(IsCommandEnabled(nId));
}

void CMainFrame::UpdateRecentFileMenu() {
    const std::vector<std::string>& files = m_app.GetRecentFiles().Files();
    for (size_t i = 0; i < m_recentActions.size(); ++i) {
        QAction* pAction = m_recentActions[i];
        if (i < files.size()) {
            // Gives entries such as "&1 /maps/a", with the digit as the access key. The path is
            // inserted last, so a "%1" inside it is not taken for a placeholder.
            pAction->setText(
                QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])));
            pAction->setVisible(true);
        } else {
            // Places beyond the end of the list are hidden again, as the list may have become
            // shorter.
            pAction->setVisible(false);
        }
    }
}

// This and the next two setters each keep one part of the text and rebuild the whole, so the parts
// may arrive in any order.
void CMainFrame::SetStatusText(const std::string& strText) {
    m_strStatusText = strText;
    UpdateStatusPane();
}

void CMainFrame::SetMapTitle(const std::string& strTitle) {
    m_strMapTitle = strTitle;
    UpdateStatusPane();
}

void CMainFrame::SetUpdateMessage(const std::string& strText) {
    m_strUpdateMessage = strText;
    UpdateStatusPane();
}

// The pane shows the status and, if there is one, the update message on a single line. The tray
// tip puts them on separate lines below the map title, which does not appear in the pane.
void CMainFrame::UpdateStatusPane() {
    std::string strPane = m_strStatusText;
    std::string strTip = "ORVALE-" + m_strMapTitle + "\n" + m_strStatusText;
    if (!m_strUpdateMessage.empty()) {
        strPane += " " + m_strUpdateMessage;
        strTip += "\n" + m_strUpdateMessage;
    }
    m_pStatusPane->setText(QString::fromStdString(strPane));
    m_trayIcon.SetTip(1, strTip);
}

QString CMainFrame::GetStatusPaneText() const {
    return m_pStatusPane->text();
}

void CMainFrame::OpenHelp() {
    OpenInDesktop(this, QStringLiteral("マニュアル"),
                  QString::fromStdString(platform::ProgramPath("ORVALE.pdf")), true);
}

void CMainFrame::OnMinimize() {
    // Without a tray the hidden window could not be brought back, so it then stays minimised in
    // the ordinary way.
    if (setup::GetMinTray() != 0 && CSysTrayIcon::IsTrayAvailable()) {
        // Undo the minimise first, so that the tray brings the window back as it was.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        hide();
    }
}

// With the setting at 0 the question is skipped and counts as answered with yes.
bool CMainFrame::ConfirmClose() {
    if (setup::GetCloseMsg() == 0)
        return true;
    return VirelMessageBox(this, QString::fromUtf8(kAskCloseMap), MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

void CMainFrame::closeEvent(QCloseEvent* pEvent) {
    // The window's close button asks when so set; the menu's exit does not.
    if (pEvent->spontaneous() && !ConfirmClose()) {
        pEvent->ignore();
        return;
    }
    // False stops the closing, and the window and document carry on as before.
    if (!m_app.SaveModified()) {
        pEvent->ignore();
        return;
    }
    // Reached only when nothing can refuse any more. The engine is stopped before the document is
    // closed, so it does not go on working with a document that is being shut down.
    m_pMapView->StopEngine();
    m_doc.OnCloseDocument();
    pEvent->accept();
    QCoreApplication::quit();
}

void CMainFrame::changeEvent(QEvent* pEvent) {
    QMainWindow::changeEvent(pEvent);
    if (pEvent->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Hide after the window manager has finished minimising.
        QTimer::singleShot(0, this, [this] {
            // Tested again because the window may have been restored before this delayed call
            // runs.
            if (windowState() & Qt::WindowMinimized)
                OnMinimize();
        });
    }
}

void CMainFrame::resizeEvent(QResizeEvent* pEvent) {
    QMainWindow::resizeEvent(pEvent);
    KeepEventPaneCollapsed();
}

// A resize can give a collapsed event pane some height again. While the document holds an event
// size of 0, that height goes back to the map: 500 and 100 become 600 and 0.
void CMainFrame::KeepEventPaneCollapsed() {
    if (m_doc.m_nEventWinSize != 0)
        return;
    const QList<int> sizes = m_pMapSplitter->sizes();
    if (sizes.size() == 2 && sizes[1] != 0)
        m_pMapSplitter->setSizes({sizes[0] + sizes[1], 0});
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* pEvent) {
    // Any URL is let in here; whether one of them is a local file is checked at the drop.
    if (pEvent->mimeData()->hasUrls())
        pEvent->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* pEvent) {
    for (const QUrl& url : pEvent->mimeData()->urls()) {
        if (url.isLocalFile()) {
            pEvent->acceptProposedAction();
            // Copied into a string of its own because the event and its data are gone when the
            // delayed call runs.
            const std::string strPath = url.toLocalFile().toStdString();
            // Opening may ask questions: not inside the drop.
            QTimer::singleShot(0, this, [this, strPath] { m_app.OpenDocumentFile(strPath); });
            // Only the first local file is opened, and further ones in the same drop are ignored.
            // A drop without a local file is not accepted.
            return;
        }
    }
}
