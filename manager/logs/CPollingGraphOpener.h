#pragma once
// Opens the polling log graph from a modal screen (the polling list, the node state list). The
// graph is a child window of that screen: a window without a parent would take no input while
// the screen's modal loop runs. Each screen keeps at most one graph: a second click brings it
// forward, or shows the pollings chosen since. When the screen closes, the graph stays open
// under the screen's own parent.
#include <QPointer>

#include <string>
#include <vector>

class CPLogDlg;
class CVIRELDoc;
class QWidget;

class CPollingGraphOpener {
public:
    CPollingGraphOpener() = default;
    CPollingGraphOpener(const CPollingGraphOpener&) = delete;
    CPollingGraphOpener& operator=(const CPollingGraphOpener&) = delete;
    // Hands an open graph over to the screen's parent; call it while the screen still stands.
    ~CPollingGraphOpener();

    // The graph of ids over pScreen, shown and active; nullptr when it cannot be made.
    CPLogDlg* Open(QWidget* pScreen, CVIRELDoc* pDoc, std::vector<std::string> ids);

private:
    QPointer<CPLogDlg> m_pGraph;
    QPointer<QWidget> m_pScreen;
};
