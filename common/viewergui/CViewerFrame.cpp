/*
 * Builds the window's behaviour from a command table, an optional splitter and a callback for
 * dropped files. A derived class sets up its commands and client area before the window is shown;
 * the first show then sizes the split and calls OnFirstShow.
 */
#include "common/viewergui/CViewerFrame.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QSplitter>

#include <utility>

namespace viewergui {

CViewerFrame::CViewerFrame(std::function<void(const std::string&)> openFile)
    : m_openFile(std::move(openFile)) {
    setAcceptDrops(true);
}

QAction* CViewerFrame::Action(int nId) const {
    return m_commands.Find(nId);
}

QAction* CViewerFrame::AddCommand(int nId, const char* text) {
    return m_commands.Add(this, nId, text);
}

QString CViewerFrame::ToolText(const char* menuText) {
    QString text = QString::fromUtf8(menuText);
    // The mnemonic goes first so that dots before it become the end of the text: "Open...(&O)"
    // turns into "Open..." and then "Open".
    text.remove(QRegularExpression(QStringLiteral("\\s*\\(&.\\)")));
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    return text.trimmed();
}

void CViewerFrame::SetSplitClient(QWidget* pTop, QWidget* pBottom) {
    m_pSplitter = new QSplitter(Qt::Vertical, this);
    m_pSplitter->addWidget(pTop);
    m_pSplitter->addWidget(pBottom);
    m_pSplitter->setChildrenCollapsible(false);
    setCentralWidget(m_pSplitter);
}

void CViewerFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Later shows must not reset a split the user has moved.
    if (m_bShown)
        return;
    m_bShown = true;
    if (m_pSplitter) {
        const int h = m_pSplitter->height();
        // The lower height is the remainder, so rounding loses no pixel: 401 gives 300 and 101.
        m_pSplitter->setSizes({h * 3 / 4, h - h * 3 / 4});
    }
    OnFirstShow();
}

void CViewerFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CViewerFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first dropped item counts, and only when it is a local file.
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        m_openFile(urls.first().toLocalFile().toStdString());
        event->acceptProposedAction();
    }
}

} // namespace viewergui
