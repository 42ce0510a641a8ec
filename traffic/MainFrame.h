#pragma once
// The main window: menu 128 with its tool bar, a one-pane status bar, and a splitter of the
// chart view (three quarters of the height) over the event list (one quarter).
#include "common/viewergui/CCommandTable.h"

#include <QMainWindow>

#include <map>

class CTrafficApp;
class CTrafficView;
class CTrafEventView;
class QAction;
class QMenu;
class QSplitter;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CTrafficApp& app);

    // The action of a command id; nullptr for an unknown id.
    QAction* Action(int nId) const;
    // Rebuilds the recent-file entries of the file menu.
    void UpdateRecentFiles();

    CTrafficView* m_pView;
    CTrafEventView* m_pEventView;
    QSplitter* m_pSplitter;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* AddCommand(int nId, const char* text);

    CTrafficApp& m_app;
    viewergui::CCommandTable m_commands;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentSeparator = nullptr;
    std::vector<QAction*> m_recent;
    bool m_bSplitDone = false;
};
