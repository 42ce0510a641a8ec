/*
 * Open() keeps the current graph when the ids match in value and order, and otherwise closes it
 * and builds another. The destructor moves a surviving graph out from under its screen.
 */
#include "manager/logs/CPollingGraphOpener.h"

#include "manager/logs/CPLogDlg.h"

CPollingGraphOpener::~CPollingGraphOpener() {
    if (!m_pGraph || !m_pScreen)
        return;
    // Reparenting hides a window: show it again where it was.
    const QRect rc = m_pGraph->geometry();
    // The flags are passed again because setParent() without them would turn the window into an
    // embedded child widget.
    m_pGraph->setParent(m_pScreen->parentWidget(), m_pGraph->windowFlags());
    m_pGraph->setGeometry(rc);
    m_pGraph->show();
}

CPLogDlg* CPollingGraphOpener::Open(QWidget* pScreen, CVIRELDoc* pDoc,
                                    std::vector<std::string> ids) {
    if (m_pGraph && m_pGraph->m_idList == ids) {
        m_pGraph->raise();
        m_pGraph->activateWindow();
        return m_pGraph;
    }
    if (m_pGraph)
        m_pGraph->close(); // it deletes itself
    auto* pGraph = new CPLogDlg(pScreen, pDoc);
    pGraph->m_idList = std::move(ids);
    if (!pGraph->Create()) {
        delete pGraph;
        return nullptr;
    }
    pGraph->activateWindow();
    m_pGraph = pGraph;
    m_pScreen = pScreen;
    return pGraph;
}
