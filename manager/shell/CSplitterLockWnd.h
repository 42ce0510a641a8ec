#pragma once
// A splitter whose bars can be locked: while locked they can be neither dragged nor
// double-clicked.
#include <QSplitter>

class CSplitterLockWnd : public QSplitter {
public:
    explicit CSplitterLockWnd(Qt::Orientation orientation, QWidget* pParent = nullptr)
        : QSplitter(orientation, pParent) {
        setChildrenCollapsible(true);
    }

    void SetLock(bool bLock);
    bool IsLocked() const { return m_bLock; }

protected:
    QSplitterHandle* createHandle() override;

private:
    bool m_bLock = false;
};
