/*
 * Opens graph windows over a modal screen and tracks them through guarded pointers, which turn
 * null when a graph is deleted. Open reuses a matching graph or makes one, and the destructor
 * moves the survivors to the screen's parent so that they outlive the screen.
 */
#include "manager/widgets/CPollingGraphOpener.h"

#include <QWidget>

namespace {

tagPollingGraphMaker& InstalledMaker() {
    static tagPollingGraphMaker maker;
    return maker;
}

} // namespace

void CPollingGraphOpener::SetMaker(tagPollingGraphMaker maker) {
    InstalledMaker() = std::move(maker);
}

CPollingGraphOpener::CPollingGraphOpener(tagPollingGraphMaker maker) : m_maker(std::move(maker)) {}

CPollingGraphOpener::~CPollingGraphOpener() {
    if (!m_pScreen)
        return;
    for (const QPointer<QWidget>& pGraph : m_graphs) {
        if (!pGraph)
            continue;
        // Reparenting hides a window: show it again where it was.
        const QRect rc = pGraph->geometry();
        pGraph->setParent(m_pScreen->parentWidget(), pGraph->windowFlags());
        pGraph->setGeometry(rc);
        pGraph->show();
    }
}

QWidget* CPollingGraphOpener::Open(QWidget* pScreen, CVIRELDoc* pDoc,
                                   std::vector<std::string> ids) {
    // The opener's own maker wins; the installed one is looked up at each call, so it may be set
    // after construction.
    const tagPollingGraphMaker& maker = m_maker.make ? m_maker : InstalledMaker();
    if (!maker.make)
        return nullptr;
    std::erase_if(m_graphs, [](const QPointer<QWidget>& p) { return p.isNull(); });
    for (const QPointer<QWidget>& pOpen : m_graphs) {
        if (maker.shows && maker.shows(pOpen, ids)) {
            pOpen->raise();
            pOpen->activateWindow();
            return pOpen;
        }
    }
    // ids is moved only here, after the loop has finished comparing it.
    QWidget* pGraph = maker.make(pScreen, pDoc, std::move(ids));
    if (!pGraph)
        return nullptr;
    pGraph->activateWindow();
    m_graphs.emplace_back(pGraph);
    m_pScreen = pScreen;
    return pGraph;
}
