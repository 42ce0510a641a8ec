#pragma once
// The main window every viewer builds on: its commands by resource id, the tool button texts,
// opening a file dropped on the window, and the split client area (view above, events below).
#include "common/viewergui/CCommandTable.h"

#include <QMainWindow>

#include <functional>
#include <string>

class QSplitter;

namespace viewergui {

class CViewerFrame : public QMainWindow {
    Q_OBJECT
public:
    // The action of a command id; nullptr for an unknown id.
    QAction* Action(int nId) const;

    QSplitter* m_pSplitter = nullptr; // the split client area, when the viewer has one

protected:
    // openFile opens a file dropped on the window.
    explicit CViewerFrame(std::function<void(const std::string&)> openFile);

    QAction* AddCommand(int nId, const char* text);
    // A tool button's text: the menu text without its mnemonic "(&X)" and a trailing "...".
    static QString ToolText(const char* menuText);
    // The client area: pTop above pBottom, three quarters of the height to pTop once shown.
    void SetSplitClient(QWidget* pTop, QWidget* pBottom);
    // Runs once, after the first show has laid the window out.
    virtual void OnFirstShow() {}

    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    CCommandTable m_commands;

private:
    std::function<void(const std::string&)> m_openFile;
    bool m_bShown = false;
};

} // namespace viewergui
