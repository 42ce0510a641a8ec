/*
 * Lets cells of chosen columns be edited in place and paints those columns in their own colour. A
 * mouse press is turned into row and column by CellFromPoint, and BeginCellEdit then scrolls the
 * cell into view and lays a CLCEdit over it. The box reports its end to OnEndEdit, which writes
 * the text back unless the edit was cancelled. Losing the focus ends the box, so scrolling, a
 * header press or a press on another cell takes the focus away from it.
 */
#include "manager/mibtools/CSEListCtrl.h"

#include "manager/mibtools/CLCEdit.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

const QColor kEditableBack(120, 255, 255);

class CEditableColumnDelegate : public QStyledItemDelegate {
public:
    CEditableColumnDelegate(const CSEListCtrl& list) : QStyledItemDelegate(nullptr), m_list(list) {}

    void initStyleOption(QStyleOptionViewItem* pOption, const QModelIndex& index) const override {
        // The base class fills the option from the item, so it has to run before the colours are
        // replaced.
        QStyledItemDelegate::initStyleOption(pOption, index);
        pOption->palette.setColor(QPalette::Text, Qt::black);
        pOption->backgroundBrush =
            m_list.IsColumnEditable(index.column()) ? QBrush(kEditableBack) : QBrush(Qt::white);
    }

private:
    const CSEListCtrl& m_list;
};

} // namespace

CSEListCtrl::CSEListCtrl(QWidget* pParent) : QTreeWidget(pParent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // Qt's own cell editors are off; a cell is edited only through BeginCellEdit.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // BeginCellEdit adds a pixel distance to the value of the scroll bar, which is right only
    // while the bar counts pixels.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto* pDelegate = new CEditableColumnDelegate(*this);
    // setItemDelegate does not take ownership, so the list is made the parent and deletes the
    // delegate.
    pDelegate->setParent(this);
    setItemDelegate(pDelegate);
    // A scroll moves the focus back to the list, which ends an open edit with its text.
    auto endOnScroll = [this] {
        if (!hasFocus())
            setFocus();
        if (CLCEdit* pEdit = CurrentEdit())
            pEdit->clearFocus();
    };
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, endOnScroll);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, endOnScroll);
    // A press on a header ends an open edit first: a sort on the click would move its row.
    connect(header(), &QHeaderView::sectionPressed, this, [this] {
        if (CLCEdit* pEdit = CurrentEdit())
            pEdit->clearFocus();
    });
}

CSEListCtrl::~CSEListCtrl() = default;

void CSEListCtrl::SetColumnEditable(int nColumn) {
    m_editable.insert(nColumn);
    viewport()->update();
}

int CSEListCtrl::CellFromPoint(const QPoint& pt, int& nColumn) const {
    nColumn = 0;
    QTreeWidgetItem* pItem = itemAt(pt);
    if (!pItem)
        return -1;
    int nRow = indexOfTopLevelItem(pItem);
    // The header's offset is the scrolled distance, so nLeft starts at the viewport position of
    // the first column, which is negative once scrolled.
    int nLeft = -header()->offset();
    for (int i = 0; i < columnCount(); ++i) {
        // Walks the columns in the order shown and returns the logical number, so columns moved by
        // the user are still found.
        int nLogical = header()->logicalIndex(i);
        int nWidth = header()->sectionSize(nLogical);
        // Both borders count as inside, and the left column wins: with widths 100 and 50 and no
        // scrolling, x = 100 is the first column and x = 101 the second.
        if (pt.x() >= nLeft && pt.x() <= nLeft + nWidth) {
            nColumn = nLogical;
            return nRow;
        }
        nLeft += nWidth;
    }
    return -1;
}

CLCEdit* CSEListCtrl::CurrentEdit() const {
    // An ended box stays hidden until its deferred deletion; only a shown one is open.
    for (CLCEdit* pEdit : viewport()->findChildren<CLCEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (!pEdit->isHidden())
            return pEdit;
    return nullptr;
}

CLCEdit* CSEListCtrl::BeginCellEdit(int nRow, int nColumn) {
    QTreeWidgetItem* pItem = topLevelItem(nRow);
    if (!pItem || !IsColumnEditable(nColumn) || nColumn >= columnCount())
        return nullptr;
    int nWidth = header()->sectionSize(nColumn);
    // A column narrower than 5 pixels leaves no room for a box.
    if (nWidth < 5)
        return nullptr;
    // Into view vertically only; the column is brought in below by its own rule.
    int nHorizontal = horizontalScrollBar()->value();
    scrollToItem(pItem);
    horizontalScrollBar()->setValue(nHorizontal);
    // Bring a column that begins outside the visible part into view.
    int nLeft = header()->sectionViewportPosition(nColumn);
    if (nLeft < 0 || nLeft > viewport()->width()) {
        // The bar stops at its maximum, so the position is read again: for a column at 420 and a
        // maximum of 200 the new left is 220, not 0. All scrolling must be done before the box
        // exists, since a scroll ends an open edit.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + nLeft);
        nLeft = header()->sectionViewportPosition(nColumn);
    }
    QRect rcRow = visualItemRect(pItem);
    int nEditLeft = nLeft + 4;
    // With nLeft 100 and width 80 the box runs from 104 to 181; in a viewport 150 wide it is cut
    // off at 150.
    int nEditRight = std::min(nEditLeft + nWidth - 3, viewport()->width());
    // As a child of the viewport the box uses the same coordinates as the cells, and CurrentEdit
    // can find it there.
    auto* pEdit = new CLCEdit(
        nRow, nColumn, pItem->text(nColumn), viewport(), this,
        [this](int r, int c, const QString& t, bool bCancel) { OnEndEdit(r, c, t, bCancel); });
    Qt::Alignment align = Qt::Alignment(pItem->textAlignment(nColumn)) & Qt::AlignHorizontal_Mask;
    pEdit->setAlignment(align ? align : Qt::AlignLeft);
    // Near the right border nEditRight can fall below nEditLeft; the width is then kept at 1.
    pEdit->setGeometry(nEditLeft, rcRow.top(), std::max(nEditRight - nEditLeft, 1), rcRow.height());
    pEdit->show();
    pEdit->setFocus();
    pEdit->selectAll();
    return pEdit;
}

void CSEListCtrl::mousePressEvent(QMouseEvent* pEvent) {
    // The base class runs first and may itself change the current item, so the comparison below
    // sees the state after the press.
    QTreeWidget::mousePressEvent(pEvent);
    int nColumn = 0;
    QPoint pt = pEvent->position().toPoint();
    int nRow = CellFromPoint(pt, nColumn);
    if (nRow < 0)
        return;
    QTreeWidgetItem* pItem = topLevelItem(nRow);
    // A press never opens an edit in column 0, even if that column is editable; BeginCellEdit
    // itself has no such limit.
    if (currentItem() == pItem && nColumn > 0) {
        if (CLCEdit* pOpen = CurrentEdit())
            pOpen->clearFocus();
        BeginCellEdit(nRow, nColumn);
    } else {
        setCurrentItem(pItem);
        pItem->setSelected(true);
    }
}

void CSEListCtrl::OnEndEdit(int nRow, int nColumn, const QString& strText, bool bCancelled) {
    if (bCancelled)
        return;
    // The box knows its cell by number only; if the row no longer exists, the text is dropped.
    if (QTreeWidgetItem* pItem = topLevelItem(nRow))
        pItem->setText(nColumn, strText);
}
