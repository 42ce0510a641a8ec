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
    if (!m_pGraph || !m_pScreen)
        return;
    // Reparenting hides a window: show it again where it was.
    const QRect rc = m_pGraph->geometry();
    m_pGraph->setParent(m_pScreen->parentWidget(), m_pGraph->windowFlags());
    m_pGraph->setGeometry(rc);
    m_pGraph->show();
}

QWidget* CPollingGraphOpener::Open(QWidget* pScreen, CVIRELDoc* pDoc,
                                   std::vector<std::string> ids) {
    const tagPollingGraphMaker& maker = m_maker.make ? m_maker : InstalledMaker();
    if (!maker.make)
        return nullptr;
    if (m_pGraph && maker.shows && maker.shows(m_pGraph, ids)) {
        m_pGraph->raise();
        m_pGraph->activateWindow();
        return m_pGraph;
    }
    if (m_pGraph)
        m_pGraph->close(); // it deletes itself
    QWidget* pGraph = maker.make(pScreen, pDoc, std::move(ids));
    if (!pGraph)
        return nullptr;
    pGraph->activateWindow();
    m_pGraph = pGraph;
    m_pScreen = pScreen;
    return pGraph;
}
