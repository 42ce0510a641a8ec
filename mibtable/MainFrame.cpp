/*
 * Builds the viewer's window around one CZANKOView and keeps its commands in step with the
 * document. The constructor creates the actions first, then shares them between tool bar and
 * menus, and connects them last: table commands go to the view, set-up, about and file commands to
 * the application. UpdateCommandUI then copies the state of document and view into the actions and
 * the status pane. It runs when a menu opens, after a command, after a step of the view and when
 * the current cell moves, and the application calls it after changing the document or the
 * settings.
 */
#include "mibtable/MainFrame.h"

#include "mibtable/ZANKOApp.h"
#include "mibtable/ZANKOView.h"
#include "mibtable/res/ZankoResource.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

using namespace zankores;

// Q_INIT_RESOURCE must not be used inside a namespace, hence a static function at file level. It
// has to run before the window icon is loaded from ":/zanko/".
static void InitZankoResources() {
    Q_INIT_RESOURCE(zanko);
}

// The view is built on app.m_doc, so the document must exist before this window and outlive it.
// The function given to the base class opens a path through the application.
CMainFrame::CMainFrame(CZANKOApp& app)
    : CViewerFrame([&app](const std::string& path) { app.OpenDocumentFile(path); }), m_app(app) {
    InitZankoResources();
    setWindowIcon(QIcon(":/zanko/ZANKO.xpm"));
    m_pView = new CZANKOView(app.m_doc, this);
    setCentralWidget(m_pView);

    QAction* fileOutput = AddCommand(ID_FILE_OUTPUT, kItemFileOutput);
    fileOutput->setCheckable(true);
    QAction* exitApp = AddCommand(ID_APP_EXIT, kItemExit);
    QAction* copy = AddCommand(ID_EDIT_COPY, kItemCopy);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* mibHelp = AddCommand(ID_MIB_HELP, kItemMibHelp);
    QAction* periodic = AddCommand(ID_PERIODIC, kItemPeriodic);
    periodic->setCheckable(true);
    QAction* refresh = AddCommand(ID_REFRESH, kItemRefresh);
    QAction* setup = AddCommand(ID_SETUP, kItemSetup);
    QAction* about = AddCommand(ID_APP_ABOUT, kItemAbout);
    // Reached by their accelerators only; there is no save command: the viewer never writes
    // its setting file.
    const auto [fileNew, fileOpen] =
        m_commands.AddFileAccelerators(this, ID_FILE_NEW, ID_FILE_OPEN);

    QToolBar* toolBar = addToolBar("ZANKO");
    toolBar->setObjectName("toolbar128");
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The file output button keeps its short name while the menu item names the dump path.
    const std::pair<QAction*, const char*> tools[] = {
        {copy, kItemCopy},         {fileOutput, kItemFileOutput}, {refresh, kItemRefresh},
        {periodic, kItemPeriodic}, {setup, kItemSetup},           {about, kItemAbout}};
    for (const auto& [a, menuText] : tools) {
        a->setIconText(ToolText(menuText));
        toolBar->addAction(a);
    }

    // Qt's own toggle action follows the bar, so its check mark stays right however the bar is
    // hidden. The status bar has no such action and gets a command that starts checked, as the bar
    // starts visible.
    QAction* viewToolBar = toolBar->toggleViewAction();
    viewToolBar->setText(kItemToolBar);
    m_commands.Add(ID_VIEW_TOOLBAR, viewToolBar);
    QAction* viewStatusBar = AddCommand(ID_VIEW_STATUS_BAR, kItemStatusBar);
    viewStatusBar->setCheckable(true);
    viewStatusBar->setChecked(true);

    QMenu* menuFile = menuBar()->addMenu(kMenuFile);
    menuFile->addAction(fileOutput);
    menuFile->addSeparator();
    menuFile->addAction(exitApp);
    QMenu* menuEdit = menuBar()->addMenu(kMenuEdit);
    menuEdit->addAction(copy);
    QMenu* menuView = menuBar()->addMenu(kMenuView);
    menuView->addAction(mibHelp);
    menuView->addSeparator();
    menuView->addAction(viewToolBar);
    menuView->addAction(viewStatusBar);
    QMenu* menuSetup = menuBar()->addMenu(kMenuSetup);
    menuSetup->addAction(periodic);
    menuSetup->addAction(refresh);
    menuSetup->addSeparator();
    menuSetup->addAction(setup);
    QMenu* menuHelp = menuBar()->addMenu(kMenuHelp);
    menuHelp->addAction(about);
    // Refreshing as a menu opens means that the user sees the current state even if nothing has
    // triggered a refresh since it changed.
    for (QMenu* m : {menuFile, menuEdit, menuView, menuSetup, menuHelp})
        connect(m, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);

    m_pStatusPane = new QLabel;
    // The minimum width is that of a sample text in the pane's font plus 8 pixels, so short status
    // texts do not make the pane jump.
    m_pStatusPane->setMinimumWidth(
        m_pStatusPane->fontMetrics().horizontalAdvance(QString::fromUtf8(kStrStatusPaneWidth)) + 8);
    statusBar()->addPermanentWidget(m_pStatusPane);

    CZANKOView* v = m_pView;
    connect(fileOutput, &QAction::triggered, v, &CZANKOView::OnFileOutput);
    connect(exitApp, &QAction::triggered, this, &QWidget::close);
    connect(copy, &QAction::triggered, v, &CZANKOView::OnEditCopy);
    connect(mibHelp, &QAction::triggered, v, &CZANKOView::OnMibHelp);
    connect(periodic, &QAction::triggered, v, &CZANKOView::OnPeriodic);
    connect(refresh, &QAction::triggered, v, &CZANKOView::OnRefresh);
    connect(setup, &QAction::triggered, this, [this] { m_app.OnSetup(); });
    connect(about, &QAction::triggered, this, [this] { m_app.OnAppAbout(); });
    connect(fileNew, &QAction::triggered, this, [this] { m_app.OnFileNew(); });
    connect(fileOpen, &QAction::triggered, this, [this] { m_app.OnFileOpen(); });
    // Connected to toggled, not triggered, so the bar follows the check mark also when code sets
    // it.
    connect(viewStatusBar, &QAction::toggled, statusBar(), &QWidget::setVisible);
    // Qt calls slots in the order of connection, so this loop must stay below the handlers: the
    // refresh then sees what the command did. It also corrects the check marks, since a click
    // flips a checkable action by itself, even when its handler changed nothing.
    for (const auto& [id, a] : m_commands.All())
        connect(a, &QAction::triggered, this, &CMainFrame::UpdateCommandUI);
    connect(v, &CZANKOView::Stepped, this, &CMainFrame::UpdateCommandUI);
    connect(v, &QTableWidget::currentCellChanged, this, &CMainFrame::UpdateCommandUI);
    resize(720, 420);
}

// Needs the actions, the view and the pane in place. setChecked emits toggled but not triggered,
// so setting the marks here neither starts a command nor calls this method again.
void CMainFrame::UpdateCommandUI() {
    const CZANKODoc& doc = m_app.m_doc;
    const bool bRequest = m_pView->CanRequest();
    Action(ID_REFRESH)->setEnabled(bRequest);
    Action(ID_PERIODIC)->setEnabled(bRequest);
    Action(ID_PERIODIC)->setChecked(doc.m_settings.m_bPeriodic);
    Action(ID_EDIT_COPY)->setEnabled(m_pView->CanCopy());
    Action(ID_MIB_HELP)->setEnabled(m_pView->CanMibHelp());
    QAction* out = Action(ID_FILE_OUTPUT);
    // An empty dump path means that no dump is running; the same action then offers to start one,
    // and otherwise to stop the one it names.
    if (doc.m_strDumpPath.empty()) {
        out->setText(kItemFileOutputStart);
        out->setChecked(false);
    } else {
        out->setText(
            QString(kItemFileOutputStopFormat).arg(QString::fromStdString(doc.m_strDumpPath)));
        out->setChecked(true);
    }
    m_pStatusPane->setText(QString::fromStdString(doc.m_strStatus));
}
