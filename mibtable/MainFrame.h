#pragma once
// The main window: menu 128, its tool bar, the list view filling the client area, and a status
// bar whose pane 101 shows the document's status text.
#include "common/viewergui/CCommandTable.h"

#include <QMainWindow>

#include <map>

class CZANKOApp;
class CZANKOView;
class QAction;
class QLabel;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CZANKOApp& app);

    // The action of a command id; nullptr for an unknown id.
    QAction* Action(int nId) const;
    // Enables, checks and names the commands and refreshes pane 101.
    void UpdateCommandUI();

    CZANKOView* m_pView;
    QLabel* m_pStatusPane; // pane 101

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* AddCommand(int nId, const char* text);

    CZANKOApp& m_app;
    viewergui::CCommandTable m_commands;
};
