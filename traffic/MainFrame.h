#pragma once
// The main window: menu 128 with its tool bar, a one-pane status bar, and a splitter of the
// chart view (three quarters of the height) over the event list (one quarter).
#include "common/viewergui/CViewerFrame.h"

#include <vector>

class CTrafficApp;
class CTrafficView;
class CTrafEventView;
class QAction;
class QMenu;

class CMainFrame : public viewergui::CViewerFrame {
    Q_OBJECT
public:
    explicit CMainFrame(CTrafficApp& app);

    // Rebuilds the recent-file entries of the file menu.
    void UpdateRecentFiles();

    CTrafficView* m_pView;
    CTrafEventView* m_pEventView;

protected:
    void OnFirstShow() override;

private:
    CTrafficApp& m_app;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentSeparator = nullptr;
    std::vector<QAction*> m_recent;
};
