#pragma once
// Opens the polling log graph from a modal screen (the polling list, the node state list). The
// graph is a child window of that screen: a window without a parent would take no input while
// the screen's modal loop runs. Several graphs can be open at once, each with its own pollings;
// a click for pollings that an open graph already shows brings that one forward. When the
// screen closes, its graphs stay open under the screen's own parent. The graph window itself
// belongs to the log screens; they hand in how it is made.
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class CVIRELDoc;
class QWidget;

// How a graph window is made and what it shows.
struct tagPollingGraphMaker {
    // The graph of ids over pScreen, shown; nullptr when it cannot be made.
    std::function<QWidget*(QWidget* pScreen, CVIRELDoc* pDoc, std::vector<std::string> ids)> make;
    // True when the graph shows exactly ids.
    std::function<bool(QWidget* pGraph, const std::vector<std::string>& ids)> shows;
};

class CPollingGraphOpener {
public:
    // Without a maker of its own the opener uses the installed one.
    explicit CPollingGraphOpener(tagPollingGraphMaker maker = {});
    CPollingGraphOpener(const CPollingGraphOpener&) = delete;
    CPollingGraphOpener& operator=(const CPollingGraphOpener&) = delete;
    // Hands the open graphs over to the screen's parent; call it while the screen still stands.
    ~CPollingGraphOpener();

    // The graph of ids over pScreen, shown and active; nullptr when it cannot be made.
    QWidget* Open(QWidget* pScreen, CVIRELDoc* pDoc, std::vector<std::string> ids);

    // The program installs the log screens' graph for the screens outside them.
    static void SetMaker(tagPollingGraphMaker maker);

private:
    tagPollingGraphMaker m_maker;
    std::vector<QPointer<QWidget>> m_graphs; // a closed graph deletes itself
    QPointer<QWidget> m_pScreen;
};
