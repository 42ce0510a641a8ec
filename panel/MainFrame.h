#pragma once
// The main window: menu, tool bar, status bar and a splitter with the panel view above (3/4)
// and the event list below (1/4).
#include "common/viewergui/CViewerFrame.h"

class CTROVISApp;
class CTROVISView;
class CPanelEventView;
class QAction;
class QMenu;

class CMainFrame : public viewergui::CViewerFrame {
    Q_OBJECT
public:
    explicit CMainFrame(CTROVISApp& app);
    ~CMainFrame() override;

    // Greys the recent-file entries while the list is empty and names them.
    void UpdateCommandUI();

    CTROVISView* m_pView = nullptr;
    CPanelEventView* m_pEventView = nullptr;

private:
    QAction* AddMenuCommand(QMenu* menu, int nId, const char* text, const char* prompt = nullptr);

    CTROVISApp& m_app;
    QMenu* m_pRecentMenu = nullptr;
};
