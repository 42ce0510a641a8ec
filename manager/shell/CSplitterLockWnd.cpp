/*
 * Creates its own handles, which ask the splitter for the lock at each event, so SetLock takes
 * effect on bars that already exist.
 */
#include "manager/shell/CSplitterLockWnd.h"

#include <QMouseEvent>

namespace {

class CLockHandle : public QSplitterHandle {
public:
    CLockHandle(Qt::Orientation orientation, CSplitterLockWnd* pParent)
        : QSplitterHandle(orientation, pParent), m_pOwner(pParent) {}

protected:
    bool event(QEvent* pEvent) override {
        if (m_pOwner->IsLocked()) {
            switch (pEvent->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::HoverEnter:
            case QEvent::HoverMove:
                // Returning true keeps the event from QSplitterHandle, so no drag starts and
                // hovering does not highlight the bar. Other events, such as painting, pass
                // through.
                pEvent->accept();
                return true;
            default:
                break;
            }
        }
        return QSplitterHandle::event(pEvent);
    }

private:
    CSplitterLockWnd* m_pOwner;
};

} // namespace

QSplitterHandle* CSplitterLockWnd::createHandle() {
    return new CLockHandle(orientation(), this);
}

// The cursor is set on the existing handles to show whether they can be dragged; a horizontal
// splitter's bars move sideways, hence SplitHCursor.
void CSplitterLockWnd::SetLock(bool bLock) {
    m_bLock = bLock;
    for (int i = 0; i < count(); ++i) {
        if (QSplitterHandle* pHandle = handle(i))
            pHandle->setCursor(
                bLock ? Qt::ArrowCursor
                      : (orientation() == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor));
    }
}
