#pragma once
// The manager's only top-level window: menus, tool bar, status bar with the monitoring summary,
// the tray icon, and two nested splitters holding the tree view (left), the map pane (top
// right) and the event list (bottom right).
#include "manager/shell/CSysTrayIcon.h"

#include <QMainWindow>
#include <QTimer>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CEventView;
class CMapListView;
class CMapTreeView;
class CSplitterLockWnd;
class CShellView;
class CVIRELApp;
class CVIRELDoc;
class QAction;
class QLabel;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow {
public:
    // How long command states wait after the event list's rows changed, so that a burst of
    // events recomputes them once.
    static constexpr int kCommandStateDelayMs = 100;

    CMainFrame(CVIRELApp& app, CVIRELDoc& doc);
    ~CMainFrame() override;

    // After a map was opened or created: applies the stored layout once, refills the views and
    // the title.
    void ActivateFrame();
    void InitialUpdateViews();
    void UpdateTitle();

    // Routing: the tray's command, then the views, then the application.
    void OnCommand(int nId);
    bool IsCommandEnabled(int nId) const;
    // True when the frame, a view or the application runs something for the command.
    bool HasCommand(int nId) const;
    void UpdateCommandStates();
    QAction* Action(int nId) const;

    // Texts the engine and the update check write; the status pane and the tray tip follow.
    void SetStatusText(const std::string& strText);
    void SetMapTitle(const std::string& strTitle);
    void SetUpdateMessage(const std::string& strText);
    void UpdateStatusPane();
    QString GetStatusPaneText() const;

    void OpenHelp();
    void UpdateRecentFileMenu();

    CSysTrayIcon& GetTrayIcon() { return m_trayIcon; }
    CMapTreeView* GetTreeView() const { return m_pTreeView; }
    CMapListView* GetMapView() const { return m_pMapView; }
    CEventView* GetEventView() const { return m_pEventView; }
    CSplitterLockWnd* GetTreeSplitter() const { return m_pTreeSplitter; }
    CSplitterLockWnd* GetMapSplitter() const { return m_pMapSplitter; }
    QToolBar* GetToolBar() const { return m_pToolBar; }

    // Minimise as the window manager asks it: to the tray when "MINTRAY" is set and a tray
    // exists (without a tray the window stays reachable, so it only minimises).
    void OnMinimize();
    // The close button: false when the user kept the manager running.
    bool ConfirmClose();

    std::string m_strStatusText;
    std::string m_strMapTitle;
    std::string m_strUpdateMessage;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    void CreateMenus();
    void CreateToolBar();
    void CreateClient();
    QAction* AddCommand(QMenu* pMenu, int nId, const char* pText);
    // The items of a menu in order; id 0 is a separator.
    void AddCommands(QMenu* pMenu, std::initializer_list<std::pair<int, const char*>> items);
    std::vector<CShellView*> Views() const;
    void KeepEventPaneCollapsed();
    // Pane sizes wait until the splitters have their real sizes (the frame is shown).
    void ApplyPaneSizes();

    CVIRELApp& m_app;
    CVIRELDoc& m_doc;
    QLabel* m_pStatusPane = nullptr;
    QToolBar* m_pToolBar = nullptr;
    CSplitterLockWnd* m_pTreeSplitter = nullptr;
    CSplitterLockWnd* m_pMapSplitter = nullptr;
    CMapTreeView* m_pTreeView = nullptr;
    CMapListView* m_pMapView = nullptr;
    CEventView* m_pEventView = nullptr;
    CSysTrayIcon m_trayIcon;
    std::map<int, QAction*> m_actions;
    QTimer m_commandStateTimer;
    QMenu* m_pFileMenu = nullptr;
    std::vector<QAction*> m_recentActions;
    QAction* m_pRecentSeparator = nullptr;
    bool m_bShownOnce = false;
    bool m_bPendingThreeToOne = false;
    int m_nPendingEventSize = -1;
    int m_nPendingTreeSize = -1;
};
