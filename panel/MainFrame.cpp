#include "panel/MainFrame.h"

#include "panel/PanelEventView.h"
#include "panel/TROVISApp.h"
#include "panel/TROVISView.h"
#include "panel/TrovisIcons.h"
#include "panel/res/TrovisResource.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

using namespace trovisres;

CMainFrame::CMainFrame(CTROVISApp& app) : m_app(app) {
    setWindowIcon(TrovisProgramIcon());
    resize(720, 480);

    QMenu* file = menuBar()->addMenu(QString::fromUtf8(kMenuFile));
    QAction* open = AddCommand(file, ID_FILE_OPEN, kMenuOpen, kPromptOpen);
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    connect(open, &QAction::triggered, this, [this] { m_app.OnFileOpen(); });
    file->addSeparator();
    m_pRecentMenu = file;
    for (int i = 0; i < 4; ++i) {
        QAction* a = AddCommand(file, ID_FILE_MRU_FIRST + i, kMenuRecent);
        connect(a, &QAction::triggered, this, [this, i] { m_app.OnOpenRecentFile(i); });
    }
    file->addSeparator();
    QAction* exitAction = AddCommand(file, ID_APP_EXIT, kMenuExit);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);

    QAction* setup = AddCommand(nullptr, ID_POLL_SETUP, kMenuSetup, kPromptSetup);
    menuBar()->addAction(setup);
    connect(setup, &QAction::triggered, this, [this] { m_app.OnPollSetup(); });

    QMenu* view = menuBar()->addMenu(QString::fromUtf8(kMenuView));
    QAction* refresh = AddCommand(view, ID_REFRESH, kMenuRefresh, kPromptRefresh);
    connect(refresh, &QAction::triggered, this, [this] { m_app.OnRefresh(); });

    QToolBar* toolBar = addToolBar(QStringLiteral("TROVIS"));
    toolBar->setIconSize(QSize(16, 15));
    toolBar->addAction(open);
    toolBar->addSeparator();

    QAction* toolBarAction = toolBar->toggleViewAction();
    toolBarAction->setText(QString::fromUtf8(kMenuToolBar));
    view->addAction(toolBarAction);
    m_commands.Add(ID_VIEW_TOOLBAR, toolBarAction);
    QAction* statusAction = AddCommand(view, ID_VIEW_STATUS_BAR, kMenuStatusBar);
    statusAction->setCheckable(true);
    statusAction->setChecked(true);
    connect(statusAction, &QAction::toggled, this,
            [this](bool on) { statusBar()->setVisible(on); });

    QMenu* help = menuBar()->addMenu(QString::fromUtf8(kMenuHelp));
    QAction* about = AddCommand(help, ID_APP_ABOUT, kMenuAbout);
    about->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    connect(about, &QAction::triggered, this, [this] { m_app.OnAppAbout(); });
    toolBar->addAction(about);

    QAction* newDoc = AddCommand(nullptr, ID_FILE_NEW, "");
    newDoc->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    addAction(newDoc);
    connect(newDoc, &QAction::triggered, this, [this] { m_app.OnFileNew(); });

    statusBar()->showMessage(QString::fromUtf8(kIdleText));
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->showMessage(QString::fromUtf8(kIdleText));
    });

    m_pSplitter = new QSplitter(Qt::Vertical, this);
    m_pView = new CTROVISView(app.m_doc, m_pSplitter);
    m_pEventView = new CPanelEventView(m_pSplitter);
    m_pSplitter->addWidget(m_pView);
    m_pSplitter->addWidget(m_pEventView);
    m_pSplitter->setChildrenCollapsible(false);
    setCentralWidget(m_pSplitter);
    m_app.m_doc.SetEventList(&m_pEventView->List());
    setAcceptDrops(true);
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() {
    m_app.m_doc.SetEventList(nullptr);
}

QAction* CMainFrame::AddCommand(QMenu* menu, int nId, const char* text, const char* prompt) {
    QAction* a = m_commands.Add(this, nId, text);
    if (prompt)
        a->setStatusTip(QString::fromUtf8(prompt));
    if (menu)
        menu->addAction(a);
    return a;
}

QAction* CMainFrame::Action(int nId) const {
    return m_commands.Find(nId);
}

void CMainFrame::UpdateCommandUI() {
    const auto& files = m_app.m_recentFiles.Files();
    for (int i = 0; i < 4; ++i) {
        QAction* a = Action(ID_FILE_MRU_FIRST + i);
        if (i < static_cast<int>(files.size())) {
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

void CMainFrame::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!m_bSplitSet) {
        m_bSplitSet = true;
        const int h = m_pSplitter->height();
        m_pSplitter->setSizes({h * 3 / 4, h - h * 3 / 4});
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e) {
    const QList<QUrl> urls = e->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        m_app.OpenDocumentFile(urls.first().toLocalFile().toStdString());
}
