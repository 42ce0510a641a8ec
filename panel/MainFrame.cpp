/*
 * Builds the main window in its constructor: menus, tool bar and status line first, then the two
 * views in a splitter. Commands get their id through AddMenuCommand and mostly pass straight on to
 * the application object, while closing and showing the bars is done by the window itself. The
 * document writes to the event view's list from construction until the destructor takes it back.
 * UpdateCommandUI finds the recent-file actions again by their ids.
 */
#include "panel/MainFrame.h"

#include "panel/PanelEventView.h"
#include "panel/TROVISApp.h"
#include "panel/TROVISView.h"
#include "panel/TrovisIcons.h"
#include "panel/res/TrovisResource.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

using namespace trovisres;

// The callback captures the parameter and not m_app, because the base class is built before the
// members.
CMainFrame::CMainFrame(CTROVISApp& app)
    : CViewerFrame([&app](const std::string& path) { app.OpenDocumentFile(path); }), m_app(app) {
    setWindowIcon(TrovisProgramIcon());
    resize(720, 480);

    QMenu* file = menuBar()->addMenu(QString::fromUtf8(kMenuFile));
    QAction* open = AddMenuCommand(file, ID_FILE_OPEN, kMenuOpen, kPromptOpen);
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    connect(open, &QAction::triggered, this, [this] { m_app.OnFileOpen(); });
    file->addSeparator();
    m_pRecentMenu = file;
    for (int i = 0; i < 4; ++i) {
        // All four slots are made once, each bound to its index. UpdateCommandUI only renames,
        // shows or hides them, so the connections stay as they are.
        QAction* a = AddMenuCommand(file, ID_FILE_MRU_FIRST + i, kMenuRecent);
        connect(a, &QAction::triggered, this, [this, i] { m_app.OnOpenRecentFile(i); });
    }
    file->addSeparator();
    QAction* exitAction = AddMenuCommand(file, ID_APP_EXIT, kMenuExit);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);

    // With a null menu the action gets its id but no menu entry; it is then placed directly on the
    // menu bar.
    QAction* setup = AddMenuCommand(nullptr, ID_POLL_SETUP, kMenuSetup, kPromptSetup);
    menuBar()->addAction(setup);
    connect(setup, &QAction::triggered, this, [this] { m_app.OnPollSetup(); });

    QMenu* view = menuBar()->addMenu(QString::fromUtf8(kMenuView));
    QAction* refresh = AddMenuCommand(view, ID_REFRESH, kMenuRefresh, kPromptRefresh);
    connect(refresh, &QAction::triggered, this, [this] { m_app.OnRefresh(); });

    QToolBar* toolBar = addToolBar(QStringLiteral("TROVIS"));
    toolBar->setIconSize(QSize(16, 15));
    toolBar->addAction(open);
    toolBar->addSeparator();

    QAction* toolBarAction = toolBar->toggleViewAction();
    toolBarAction->setText(QString::fromUtf8(kMenuToolBar));
    view->addAction(toolBarAction);
    // Qt makes this action and keeps its check mark in step with the tool bar. It didn't come from
    // AddMenuCommand, so it has to be registered under its id here.
    m_commands.Add(ID_VIEW_TOOLBAR, toolBarAction);
    QAction* statusAction = AddMenuCommand(view, ID_VIEW_STATUS_BAR, kMenuStatusBar);
    statusAction->setCheckable(true);
    statusAction->setChecked(true);
    connect(statusAction, &QAction::toggled, this,
            [this](bool on) { statusBar()->setVisible(on); });

    QMenu* help = menuBar()->addMenu(QString::fromUtf8(kMenuHelp));
    QAction* about = AddMenuCommand(help, ID_APP_ABOUT, kMenuAbout);
    about->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    connect(about, &QAction::triggered, this, [this] { m_app.OnAppAbout(); });
    toolBar->addAction(about);

    QAction* newDoc = AddMenuCommand(nullptr, ID_FILE_NEW, "");
    newDoc->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    // The command has no menu entry. A shortcut works only while its action belongs to a widget,
    // so the window itself takes it.
    addAction(newDoc);
    connect(newDoc, &QAction::triggered, this, [this] { m_app.OnFileNew(); });

    statusBar()->showMessage(QString::fromUtf8(kIdleText));
    // A status tip replaces the idle text and leaves the line empty when it goes, so the idle text
    // is put back then.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->showMessage(QString::fromUtf8(kIdleText));
    });

    m_pView = new CTROVISView(app.m_doc, this);
    m_pEventView = new CPanelEventView(this);
    SetSplitClient(m_pView, m_pEventView);
    // Only possible now: the list is a member of the event view created just above.
    m_app.m_doc.SetEventList(&m_pEventView->List());
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() {
    // The child views are destroyed later, by the base classes, and the list with them; the
    // document must not keep a pointer to it.
    m_app.m_doc.SetEventList(nullptr);
}

QAction* CMainFrame::AddMenuCommand(QMenu* menu, int nId, const char* text, const char* prompt) {
    QAction* a = AddCommand(nId, text);
    if (prompt)
        a->setStatusTip(QString::fromUtf8(prompt));
    if (menu)
        menu->addAction(a);
    return a;
}

void CMainFrame::UpdateCommandUI() {
    const auto& files = m_app.m_recentFiles.Files();
    for (int i = 0; i < 4; ++i) {
        QAction* a = Action(ID_FILE_MRU_FIRST + i);
        if (i < static_cast<int>(files.size())) {
            // The file name is put in last, so a "%1" inside a name is not taken for a place
            // marker. With two files, slots 0 and 1 are named and slots 2 and 3 hidden.
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(
                QFileInfo(QString::fromStdString(files[static_cast<size_t>(i)])).fileName()));
            a->setEnabled(true);
            a->setVisible(true);
        } else {
            a->setText(QString::fromUtf8(kMenuRecent));
            a->setEnabled(false);
            a->setVisible(i == 0); // one greyed entry while the list is empty
        }
    }
}
