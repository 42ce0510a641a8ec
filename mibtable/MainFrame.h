#pragma once
// The main window: menu 128, its tool bar, the list view filling the client area, and a status
// bar whose pane 101 shows the document's status text.
#include "common/viewergui/CViewerFrame.h"

class CZANKOApp;
class CZANKOView;
class QAction;
class QLabel;

class CMainFrame : public viewergui::CViewerFrame {
    Q_OBJECT
public:
    explicit CMainFrame(CZANKOApp& app);

    // Enables, checks and names the commands and refreshes pane 101.
    void UpdateCommandUI();

    CZANKOView* m_pView;
    QLabel* m_pStatusPane; // pane 101

private:
    CZANKOApp& m_app;
};
