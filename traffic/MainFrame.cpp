/*
 * Builds the viewer's window around the application's document and routes its commands. The
 * constructor creates one action per command and shares it between menu and tool bar, so either
 * place triggers the same slot. Saving and poll setup go to the chart view, while opening files
 * and the about box go to the application object. The recent-file entries alone are rebuilt later,
 * from the application's list.
 */
#include "traffic/MainFrame.h"

#include "traffic/CTrafEventView.h"
#include "traffic/CTrafficApp.h"
#include "traffic/CTrafficView.h"
#include "traffic/TrafficIcons.h"
#include "traffic/res/TrafficResource.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

using namespace trafficres;

// The base class receives a lambda that captures the parameter app, not m_app, because m_app is
// not yet initialised while the base is constructed. The application object is held by reference
// and must outlive the window.
CMainFrame::CMainFrame(CTrafficApp& app)
    : CViewerFrame([&app](const std::string& path) { app.OpenDocumentFile(path); }), m_app(app) {
    setWindowIcon(TrafficAppIcon());
    m_pView = new CTrafficView(app.m_doc, app.m_settings, this);
    m_pEventView = new CTrafEventView(app.m_doc, this);
    SetSplitClient(m_pView, m_pEventView);
    m_pSplitter->setStretchFactor(0, 3);
    m_pSplitter->setStretchFactor(1, 1);

    QAction* saveData = AddCommand(ID_SAVE_DATA, kItemSaveData);
    QAction* saveImage = AddCommand(ID_SAVE_IMAGE, kItemSaveImage);
    QAction* exitApp = AddCommand(ID_APP_EXIT, kItemExit);
    QAction* pollSetup = AddCommand(ID_POLL_SETUP, kItemPollSetup);
    QAction* about = AddCommand(ID_APP_ABOUT, kItemAbout);
    // Reached by their accelerators only. There is no save command: the viewer never writes
    // its graph definition file.
    const auto [fileNew, fileOpen] =
        m_commands.AddFileAccelerators(this, ID_FILE_NEW, ID_FILE_OPEN);

    QToolBar* toolBar = addToolBar("traffic");
    toolBar->setObjectName("toolbar128");
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->setMovable(false);
    for (auto [a, text] : {std::pair{saveData, kItemSaveData}, std::pair{saveImage, kItemSaveImage},
                           std::pair{pollSetup, kItemPollSetup}, std::pair{about, kItemAbout}}) {
        // The icon text is what a text-only tool button shows; the menu keeps the action's full
        // text.
        a->setIconText(ToolText(text));
        toolBar->addAction(a);
    }
    // This action belongs to the tool bar and follows its visibility by itself, so unlike the
    // status bar's action it needs no connection below.
    QAction* viewToolBar = toolBar->toggleViewAction();
    viewToolBar->setText(QString::fromUtf8(kItemToolBar));
    m_commands.Add(ID_VIEW_TOOLBAR, viewToolBar);
    QAction* viewStatusBar = AddCommand(ID_VIEW_STATUS_BAR, kItemStatusBar);
    viewStatusBar->setCheckable(true);
    viewStatusBar->setChecked(true);

    m_pFileMenu = menuBar()->addMenu(QString::fromUtf8(kMenuFile));
    m_pFileMenu->addAction(saveData);
    m_pFileMenu->addAction(saveImage);
    // Recent files are inserted before this separator. While Qt collapses neighbouring separators,
    // as it does by default, this one and the next appear as one line.
    m_pRecentSeparator = m_pFileMenu->addSeparator();
    m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(exitApp);
    QMenu* menuEdit = menuBar()->addMenu(QString::fromUtf8(kMenuEdit));
    menuEdit->addAction(pollSetup);
    QMenu* menuView = menuBar()->addMenu(QString::fromUtf8(kMenuView));
    menuView->addAction(viewToolBar);
    menuView->addAction(viewStatusBar);
    QMenu* menuHelp = menuBar()->addMenu(QString::fromUtf8(kMenuHelp));
    menuHelp->addAction(about);
    statusBar()->showMessage(QString::fromUtf8(kStatusReady));

    CTrafficView* v = m_pView;
    connect(saveData, &QAction::triggered, v, &CTrafficView::OnSaveData);
    connect(saveImage, &QAction::triggered, v, &CTrafficView::OnSaveImage);
    connect(pollSetup, &QAction::triggered, v, &CTrafficView::OnPollSetup);
    connect(exitApp, &QAction::triggered, this, &QWidget::close);
    connect(about, &QAction::triggered, this, [this] { m_app.OnAppAbout(); });
    connect(fileNew, &QAction::triggered, this, [this] { m_app.OnFileNew(); });
    connect(fileOpen, &QAction::triggered, this, [this] { m_app.OnFileOpen(); });
    connect(viewStatusBar, &QAction::toggled, statusBar(), &QWidget::setVisible);
    resize(800, 600);
}

// Drops every old entry before adding new ones, because both generations use the same ids counted
// from ID_FILE_MRU_FIRST.
void CMainFrame::UpdateRecentFiles() {
    for (QAction* a : m_recent) {
        m_pFileMenu->removeAction(a);
        m_commands.Remove(a->data().toInt());
        // Deletion waits for the event loop, so an entry whose own triggered signal led here is
        // not destroyed while still emitting.
        a->deleteLater();
    }
    m_recent.clear();
    int n = 0;
    for (const std::string& path : m_app.m_recentFiles.Files()) {
        const QString name = QFileInfo(QString::fromStdString(path)).fileName();
        // The first entry reads "&1 name", making its digit the access key. The name is
        // substituted last, so a "%1" inside it stays untouched.
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(n + 1).arg(name), this);
        a->setData(ID_FILE_MRU_FIRST + n);
        m_commands.Add(ID_FILE_MRU_FIRST + n, a);
        // The lambda keeps its own copy of the full path, since the menu shows just the file name
        // and the list may change later.
        connect(a, &QAction::triggered, this, [this, path] { m_app.OpenDocumentFile(path); });
        m_pFileMenu->insertAction(m_pRecentSeparator, a);
        m_recent.push_back(a);
        ++n;
    }
}

void CMainFrame::OnFirstShow() {
    m_pEventView->OnInitialUpdate();
}
