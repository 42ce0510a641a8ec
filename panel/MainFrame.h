#pragma once
// The main window: menu, tool bar, status bar and a splitter with the panel view above (3/4)
// and the event list below (1/4).
#include "common/viewergui/CCommandTable.h"

#include <QMainWindow>

#include <map>

class CTROVISApp;
class CTROVISView;
class CPanelEventView;
class QAction;
class QMenu;
class QSplitter;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CTROVISApp& app);
    ~CMainFrame() override;

    // Greys the recent-file entries while the list is empty and names them.
    void UpdateCommandUI();
    QAction* Action(int nId) const;

    CTROVISView* m_pView = nullptr;
    CPanelEventView* m_pEventView = nullptr;
    QSplitter* m_pSplitter = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QAction* AddCommand(QMenu* menu, int nId, const char* text, const char* prompt = nullptr);

    CTROVISApp& m_app;
    viewergui::CCommandTable m_commands;
    QMenu* m_pRecentMenu = nullptr;
    bool m_bSplitSet = false;
};
