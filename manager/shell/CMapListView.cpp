/*
 * Draws the map as a scrollable canvas of icons and labels and turns mouse, keyboard and menu
 * input into operations on the document. Rebuild turns the document's objects into a flat item
 * list that drawing, hit testing and dragging share. Items refer to objects by name or tap id, and
 * an operation on the document can replace the list, so methods collect these keys before they
 * change anything. Item positions are map coordinates; subtracting GetOrigin gives viewport
 * coordinates. A timer also drives the document's monitoring from here.
 */
#include "manager/shell/CMapListView.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/res/MapMenu.h"
#include "manager/res/NodeMenu.h"
#include "manager/res/VirelResource.h"
#include "manager/shell/CGridSetupDlg.h"
#include "manager/shell/CIfIndexSelect.h"
#include "manager/shell/CLauncher.h"
#include "manager/shell/CMainFrame.h"
#include "manager/shell/CMapClipboard.h"
#include "manager/shell/CMapLookups.h"
#include "manager/shell/CMapPainter.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/SetupValues.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

constexpr int kLabelWidth = 120;

// Compares as QString so that letters outside ASCII are matched without regard to case too.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

CMapListView::CMapListView(CVIRELDoc& doc, QWidget* pParent)
    : QAbstractScrollArea(pParent), m_doc(doc), m_pLookups(std::make_unique<CMapLookups>(doc)) {
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // The whole client area is painted here; no background of the widget's own.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setSingleStep(16);
    // OnTimer starts it again after its work, so the delay counts from the end of one step to the
    // start of the next.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_trapSource = [] {
        CVIRELApp* pApp = GetVirelApp();
        return pApp ? pApp->GetTrapListener().GetTrapLine() : std::string();
    };
    m_lineDialog = [](CIfIndexSelect& dlg) { return dlg.DoModal(); };
    m_gridDialog = [](CGridSetupDlg& dlg) { return dlg.DoModal(); };
    m_doc.AddView(this);
}

CMapListView::~CMapListView() {
    m_timer.stop();
    // The document holds a pointer to this view from the constructor on and must drop it before
    // the view is gone.
    m_doc.RemoveView(this);
}

// ---- Updates and items

void CMapListView::OnUpdate(int32_t nHint) {
    // A state change moves and renames nothing, so repainting is enough. Any other hint rebuilds
    // the item list, which also drops the selection and ends a drag.
    if (nHint == HINT_STATE) {
        RepaintStates();
        return;
    }
    Rebuild();
}

// Repaints the icons of the changed objects and the lines whose pair of end states differs from
// the remembered one. Lines are compared by index, which needs equal counts; when the count
// differs, or the document gives no list of changes, the whole viewport is repainted.
void CMapListView::RepaintStates() {
    const std::vector<const CNodeNetwork*>* pChanges = m_doc.GetStateChanges();
    std::vector<std::pair<int32_t, int32_t>> lines = LineStates();
    if (!pChanges || lines.size() != m_lineStates.size()) {
        m_lineStates = std::move(lines);
        viewport()->update();
        return;
    }
    const QPoint origin = GetOrigin();
    for (const CNodeNetwork* pObject : *pChanges) {
        // Taps have no entry in this map, so a changed bus or ring is passed over here.
        const auto it = m_objectItems.find(pObject->m_strName);
        if (it != m_objectItems.end())
            viewport()->update(m_items[it->second].IconRect().translated(-origin));
    }
    // A line's colours follow its ends' states, an interface's among them.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] != m_lineStates[i])
            viewport()->update(LineRegion(i));
    // Stored last, because the loop above still compares with the old states.
    m_lineStates = std::move(lines);
}

// Gives one pair per line in the order of the document's line list, so index i here is the line
// that LineRegion(i) looks up.
std::vector<std::pair<int32_t, int32_t>> CMapListView::LineStates() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    out.reserve(m_doc.m_lineList.size());
    for (const auto& pLine : m_doc.m_lineList)
        out.emplace_back(m_doc.GetEndState(pLine->m_strObject1, pLine->m_strInterface1),
                         m_doc.GetEndState(pLine->m_strObject2, pLine->m_strInterface2));
    return out;
}

// nLine must be below the number of lines, as the iterator is dereferenced without a check. The
// result is in viewport coordinates.
QRegion CMapListView::LineRegion(size_t nLine) const {
    auto it = m_doc.m_lineList.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(nLine));
    const CVIRELLine& line = **it;
    const tagPoint p1 = m_doc.GetEndPosition(line.m_strObject1, line.m_strInterface1);
    const tagPoint p2 = m_doc.GetEndPosition(line.m_strObject2, line.m_strInterface2);
    // A width of 0 means the width from the settings; the result is at least 1.
    const int nWidth = std::max(line.m_nWidth != 0 ? line.m_nWidth : setup::GetLineWidth(), 1);
    // Pieces of about 32 pixels: a slanting line repaints a band, not its bounding box.
    const QPoint a = QPoint(p1.x, p1.y) + QPoint(16, 16) - GetOrigin();
    // An end position is an icon's top-left corner; 16 pixels on both axes lead to the middle of
    // the 32-pixel icon.
    const QPoint b = QPoint(p2.x, p2.y) + QPoint(16, 16) - GetOrigin();
    // From (0, 0) to (96, 64) the Manhattan length is 160, which gives 5 pieces of about 19 by 13
    // pixels. A short line still gets one piece.
    const int nPieces = std::max(1, (b - a).manhattanLength() / 32);
    QRegion region;
    for (int i = 0; i < nPieces; ++i) {
        // Multiplying before dividing makes the pieces meet and the last one end exactly at b.
        const QPoint from = a + (b - a) * i / nPieces;
        const QPoint to = a + (b - a) * (i + 1) / nPieces;
        // The line width is added on all sides, so a thick stroke and the rounding of the piece's
        // corners stay inside the repainted area.
        region += QRect(from, to).normalized().adjusted(-nWidth, -nWidth, nWidth, nWidth);
    }
    return region;
}

// nItem must be a valid index; callers check it. The rectangle covers icon and label.
void CMapListView::UpdateItem(int nItem) {
    viewport()->update(ItemRect(m_items[nItem]).translated(-GetOrigin()));
}

void CMapListView::OnInitialUpdate() {
    m_strSelected.clear();
    // Starting a running timer restarts it, so a step still pending from before is replaced by the
    // first delay.
    m_timer.start(kFirstDelayMs);
    m_anchor = QPoint(0, 0);
    Rebuild();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

// Replaces the item list with one item for each NODE, WAN or SUBNET, one for each tap of a bus or
// ring, and the markers. Item indexes taken before the call are stale afterwards, so selection,
// focus and a running drag end here. Callers that need an object later must keep its name or tap
// id.
void CMapListView::Rebuild() {
    ++m_nRebuilds;
    // The scroll bars keep their values: the view keeps its position across the rebuild.
    CVIRELApp* pApp = GetVirelApp();
    auto icon = [pApp](const std::string& name) { return pApp ? pApp->GetIconIndex(name) : -1; };
    std::vector<tagMapItem> items;
    int32_t nMaxX = 0;
    int32_t nMaxY = 0;
    const int nTap = icon("TAP");
    for (const auto& [name, pObject] : m_doc.m_objectMap) {
        const CNodeNetwork& object = *pObject;
        nMaxX = std::max(nMaxX, object.m_x);
        nMaxY = std::max(nMaxY, object.m_y);
        if (object.IsBusRing()) {
            // The first tap alone carries the name, so a bus or ring shows one label, and an empty
            // text marks the other taps for CreateContextMenu.
            bool bFirst = true;
            for (const auto& pTap : object.m_interfaces) {
                items.push_back({bFirst ? object.m_strName : std::string(), nTap, pTap->m_x,
                                 pTap->m_y, pTap->m_nTapId});
                bFirst = false;
            }
        } else if (object.IsNode() || object.m_strKind == "WAN" || object.m_strKind == "SUBNET") {
            items.push_back({object.m_strName, icon(object.m_strIcon), object.m_x, object.m_y,
                             tagMapItem::kObject});
        }
    }
    // Markers make the scrollable area reach 32 pixels beyond the farthest object.
    if (nMaxX != 0 || nMaxY != 0) {
        // With 400 as the largest x and 300 as the largest y, the markers stand at (25, 332) and
        // (432, 0). Their icon rectangles then reach to 366 downwards and 470 to the right.
        items.push_back({{}, -1, 25, nMaxY + 32, tagMapItem::kMarker});
        items.push_back({{}, -1, nMaxX + 32, 0, tagMapItem::kMarker});
    } else {
        items.push_back({{}, -1, 0, 0, tagMapItem::kMarker});
    }
    m_items = std::move(items);
    // Maps names to indexes for RepaintStates, so it must be refilled whenever m_items is
    // replaced. Tap items are left out.
    m_objectItems.clear();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[i].IsObject() && !m_items[i].strText.empty())
            m_objectItems.emplace(m_items[i].strText, i);
    // Must run before UpdateScrollRange, which needs the label sizes for the extent of the items.
    LayoutLabels();
    m_lineStates = LineStates();
    m_nFocus = -1;
    if (m_bDragging)
        viewport()->releaseMouse();
    m_bDragging = false;
    m_bPressed = false;
    m_dragItems.clear();
    UpdateScrollRange();
    viewport()->update();
}

// Measures the labels and drops their laid-out texts; DrawItems lays a text out again when it
// first draws it. A text of 80 pixels gives a width of 84, one of 300 pixels is limited to 124,
// and an empty one gives 0, which means no label. Needed after each change of the items or the
// font.
void CMapListView::LayoutLabels() {
    const QFontMetrics fm(font());
    for (tagMapItem& item : m_items) {
        item.label.reset();
        item.nLabelWidth =
            item.strText.empty()
                ? 0
                : std::min(fm.horizontalAdvance(QString::fromStdString(item.strText)),
                           kLabelWidth) +
                      4;
    }
    m_nLabelHeight = fm.height() + 1;
}

// Centres the label under the icon: an item at x 100 with a label width of 84 gets a label from 74
// up to 158. The result is in map coordinates.
QRect CMapListView::LabelRect(const tagMapItem& item) const {
    if (item.nLabelWidth == 0)
        return {};
    const int w = item.nLabelWidth;
    return QRect(item.x + 16 - w / 2, item.y + 35, w, m_nLabelHeight);
}

QRect CMapListView::ItemRect(const tagMapItem& item) const {
    return item.IconRect().united(LabelRect(item));
}

// QRect::right is the last pixel inside, hence the + 1. Items reaching to 1000 in a viewport 800
// wide give a range of 0 to 200; when everything fits, the range is 0 and the bar has nothing to
// scroll.
void CMapListView::UpdateScrollRange() {
    int nRight = 0;
    int nBottom = 0;
    for (const tagMapItem& item : m_items) {
        const QRect rc = ItemRect(item);
        nRight = std::max(nRight, rc.right() + 1);
        nBottom = std::max(nBottom, rc.bottom() + 1);
    }
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, nRight - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, nBottom - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

QPoint CMapListView::GetOrigin() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Walks from the last item to the first, because later items are drawn over earlier ones and the
// topmost should win. Icon and label both count, markers do not; -1 means empty canvas.
int CMapListView::HitTest(const QPoint& ptClient) const {
    const QPoint pt = ptClient + GetOrigin();
    for (int i = static_cast<int>(m_items.size()) - 1; i >= 0; --i) {
        const tagMapItem& item = m_items[i];
        if (item.IsMarker())
            continue;
        if (QRect(item.x, item.y, 32, 32).contains(pt) || LabelRect(item).contains(pt))
            return i;
    }
    return -1;
}

// An index outside the list is ignored.
void CMapListView::SetItemSelected(int nItem, bool bSelected) {
    if (nItem >= 0 && nItem < static_cast<int>(m_items.size())) {
        m_items[nItem].bSelected = bSelected;
        UpdateItem(nItem);
    }
}

void CMapListView::ClearSelection() {
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[i].bSelected) {
            m_items[i].bSelected = false;
            UpdateItem(i);
        }
}

std::vector<int> CMapListView::SelectedItems() const {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[i].bSelected)
            out.push_back(i);
    return out;
}

// Scrolls an axis only if the item is not fully in view on it, leaving 8 pixels before the item;
// the scroll bar limits the value to its range. nItem must be valid.
void CMapListView::EnsureVisible(int nItem) {
    const QRect rc = ItemRect(m_items[nItem]);
    const QPoint o = GetOrigin();
    const QSize view = viewport()->size();
    if (rc.left() < o.x() || rc.right() >= o.x() + view.width())
        horizontalScrollBar()->setValue(rc.left() - 8);
    if (rc.top() < o.y() || rc.bottom() >= o.y() + view.height())
        verticalScrollBar()->setValue(rc.top() - 8);
}

// Selects the first item whose text matches without regard to case, which for a bus or ring is its
// first tap. An unknown name leaves the selection as it was.
void CMapListView::SelectMapObject(const std::string& strName, bool bFlag) {
    int nFound = -1;
    for (int i = 0; i < static_cast<int>(m_items.size()) && nFound < 0; ++i)
        if (!m_items[i].strText.empty() && EqualNoCase(m_items[i].strText, strName))
            nFound = i;
    if (nFound < 0)
        return;
    ClearSelection();
    m_items[nFound].bSelected = true;
    m_nFocus = nFound;
    // Takes the item's own spelling, which can differ in case from strName, for the lookup by name
    // below.
    m_strSelected = m_items[nFound].strText;
    EnsureVisible(nFound);
    viewport()->update();
    // The command is queued and runs from the event loop after this call has returned. Qt drops it
    // if the view is destroyed before that.
    if (bFlag && m_doc.GetObjectKind(m_strSelected) == "NODE")
        QMetaObject::invokeMethod(
            this, [this] { OnCommand(ID_NODE_STATE); }, Qt::QueuedConnection);
}

std::string CMapListView::GetInfoTip(int nItem) {
    if (nItem < 0 || nItem >= static_cast<int>(m_items.size()))
        return {};
    CNodeNetwork* pObject = m_doc.FindObject(m_items[nItem].strText);
    if (!pObject)
        return {};
    CArpTable& arp = m_doc.GetArpTable();
    // The address is looked up on the first tip and kept in the object, so asking for a tip also
    // writes to it. If nothing was found, the next tip tries again.
    if (pObject->m_strMacAddr.empty())
        pObject->m_strMacAddr = arp.GetMacAddress(pObject->m_strAddress);
    return "IP=" + pObject->m_strAddress + "\nMAC=" + pObject->m_strMacAddr +
           "\nNIC=" + arp.GetVendor(pObject->m_strMacAddr) +
           "\n通知=" + std::to_string(pObject->m_nAlarmCount);
}

// ---- Drawing

QPixmap CMapListView::ItemImage(const tagMapItem& item) const {
    CVIRELApp* pApp = GetVirelApp();
    return pApp ? pApp->GetLargeImage(item.nImage) : QPixmap();
}

// Shared by the screen and RenderImage, so a copied image looks like the canvas. The background
// goes first because the items are drawn over it.
void CMapListView::Paint(QPainter& painter, const QRect& rcClient, const QRect& rcDirty) {
    ++m_nPaints;
    const QPoint origin = GetOrigin();
    mappaint::PaintBackground(painter, rcClient, m_doc, m_background, m_strBackgroundPath, origin,
                              m_items, rcDirty);
    DrawItems(painter, rcDirty);
}

void CMapListView::DrawItems(QPainter& painter, const QRect& rcDirty) {
    const QPoint origin = GetOrigin();
    const QPalette pal = palette();
    // Icons are compared in map coordinates, labels further down in viewport coordinates; the two
    // must not be mixed.
    const QRect rcMap = rcDirty.translated(origin);
    // Icons first, then the labels over them.
    for (const tagMapItem& item : m_items) {
        if (item.IsMarker() || !QRect(item.x, item.y, 32, 32).intersects(rcMap))
            continue;
        const QPoint pt = QPoint(item.x, item.y) - origin;
        const QPixmap image = ItemImage(item);
        if (!image.isNull())
            painter.drawPixmap(QRect(pt, QSize(32, 32)), image);
        if (item.bSelected) {
            QColor tint = pal.color(QPalette::Highlight);
            tint.setAlpha(90);
            painter.fillRect(QRect(pt, QSize(32, 32)), tint);
        }
    }
    painter.setFont(font());
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        tagMapItem& item = m_items[i];
        const QRect rc = LabelRect(item).translated(-origin);
        if (rc.isEmpty() || !rc.intersects(rcDirty))
            continue;
        // The text is cut to 120 pixels while the label is up to 4 wider, which leaves a small
        // margin at both ends. The layout is kept until LayoutLabels drops it.
        if (!item.label) {
            const QFontMetrics fm(font());
            item.label.emplace(
                fm.elidedText(QString::fromStdString(item.strText), Qt::ElideRight, kLabelWidth));
            // The default format would let Qt read a name that contains tags as rich text.
            item.label->setTextFormat(Qt::PlainText);
            item.label->prepare(QTransform(), font());
        }
        if (item.bSelected) {
            painter.fillRect(rc, pal.color(QPalette::Highlight));
            painter.setPen(pal.color(QPalette::HighlightedText));
        } else {
            painter.setPen(Qt::black);
        }
        // Centred as drawText centres a line: half the spare room, rounded down.
        const QSizeF size = item.label->size();
        painter.drawStaticText(QPointF(rc.x() + (rc.width() - size.width()) / 2,
                                       rc.y() + (rc.height() - size.height()) / 2),
                               *item.label);
        // drawRect with a one-pixel pen paints one pixel beyond the rectangle's width and height,
        // so the frame is made smaller to stay inside the label.
        if (i == m_nFocus && hasFocus()) {
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.drawRect(rc.adjusted(0, 0, -1, -1));
        }
    }
    if (m_bDragging && m_dragItems.size() > 1) {
        // The terms add up to the drag distance minus the present origin, so the frame stays right
        // if the view scrolls during the drag. m_rcDragUnion is in map coordinates.
        const QRect band = m_rcDragUnion.translated(
            -m_ptDragOrigin + (m_ptDragNow - m_ptDragStart) - (origin - m_ptDragOrigin));
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(band);
    }
    if (m_bDragging && m_nDragItem >= 0) {
        painter.setOpacity(0.5);
        // The items keep their old positions until EndDrag, so the moving images are drawn with an
        // offset over the unchanged map.
        const QPoint shift = m_ptDragNow - m_ptDragStart;
        for (int n : m_dragItems) {
            const tagMapItem& item = m_items[n];
            const QPixmap image = ItemImage(item);
            if (!image.isNull())
                painter.drawPixmap(QPoint(item.x, item.y) - origin + shift, image);
        }
        painter.setOpacity(1.0);
    }
    if (m_bBanding) {
        painter.setPen(QPen(pal.color(QPalette::Highlight), 1));
        QColor fill = pal.color(QPalette::Highlight);
        fill.setAlpha(40);
        painter.setBrush(fill);
        // The band can be drawn in any direction, so its corners are put in order first.
        painter.drawRect(m_rcBand.normalized());
        painter.setBrush(Qt::NoBrush);
    }
}

void CMapListView::paintEvent(QPaintEvent* pEvent) {
    QPainter painter(viewport());
    Paint(painter, viewport()->rect(), pEvent->rect());
}

// Takes the visible part of the map at its present scroll position, not the whole map. Selection
// and focus marks are drawn as on the screen.
QImage CMapListView::RenderImage() {
    QImage image(viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter, image.rect(), image.rect());
    return image;
}

void CMapListView::resizeEvent(QResizeEvent* pEvent) {
    QAbstractScrollArea::resizeEvent(pEvent);
    UpdateScrollRange();
}

// Painting reads the origin anew each time, so a repaint is all that scrolling needs; no pixels
// are moved.
void CMapListView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
}

void CMapListView::changeEvent(QEvent* pEvent) {
    QAbstractScrollArea::changeEvent(pEvent);
    if (pEvent->type() == QEvent::FontChange) {
        LayoutLabels();
        UpdateScrollRange();
        viewport()->update();
    }
}

bool CMapListView::viewportEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::ToolTip) {
        auto* pHelp = static_cast<QHelpEvent*>(pEvent);
        // HitTest gives -1 over empty canvas; GetInfoTip answers that with an empty text, which
        // hides a tip still shown.
        const std::string tip = GetInfoTip(HitTest(pHelp->pos()));
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(pHelp->globalPos(), QString::fromStdString(tip), viewport());
        return true;
    }
    if (pEvent->type() == QEvent::Leave && m_bDragging) {
        // Leaving the canvas cancels the drag: with false no object is moved and the point is not
        // used.
        EndDrag(QPoint(), false);
    }
    return QAbstractScrollArea::viewportEvent(pEvent);
}

// ---- Mouse: selection, moving, line picks

void CMapListView::mousePressEvent(QMouseEvent* pEvent) {
    const QPoint pt = pEvent->position().toPoint();
    const int nHit = HitTest(pt);
    const bool bToggle = pEvent->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (pEvent->button() == Qt::RightButton) {
        // While a line's other end is being picked, a right click gives the pick up and opens no
        // menu.
        if (m_bPickPending) {
            m_bPickPending = false;
            viewport()->unsetCursor();
            return;
        }
        // A right click on a selected item keeps the whole selection, so a menu command can act on
        // the group. An unselected item becomes the only selected one.
        if (nHit >= 0 && !m_items[nHit].bSelected) {
            ClearSelection();
            m_items[nHit].bSelected = true;
        }
        if (nHit >= 0) {
            // The old focus loses its frame, the item gets it.
            if (m_nFocus >= 0 && m_nFocus < static_cast<int>(m_items.size()))
                UpdateItem(m_nFocus);
            m_nFocus = nHit;
            UpdateItem(nHit);
        }
        if (QMenu* pMenu = CreateContextMenu(pt)) {
            // The chosen command runs inside exec and may rebuild the items, so nHit must not be
            // used after it.
            pMenu->exec(viewport()->mapToGlobal(pt));
            pMenu->deleteLater();
        }
        return;
    }
    if (pEvent->button() != Qt::LeftButton)
        return;
    if (nHit >= 0) {
        if (bToggle) {
            m_items[nHit].bSelected = !m_items[nHit].bSelected;
        } else if (!m_items[nHit].bSelected) {
            // Reached for an unselected item only; a press on a selected one keeps the selection,
            // so that the group can be dragged.
            ClearSelection();
            m_items[nHit].bSelected = true;
        }
        m_nFocus = nHit;
    } else {
        if (!bToggle)
            ClearSelection();
        // A press on empty canvas starts a selection band. The focus stays where it was, which is
        // why OnClickPick also looks at m_nPressItem.
        m_bBanding = true;
        m_rcBand = QRect(pt, pt);
    }
    m_bPressed = true;
    m_nPressItem = nHit;
    m_ptPress = pt;
    viewport()->update();
    // Checked last, because OnClickPick reads the focus and press item set above.
    if (m_bPickPending) {
        m_bPressed = false; // the click picks; it starts no drag
        m_bBanding = false;
        OnClickPick();
    }
}

void CMapListView::mouseMoveEvent(QMouseEvent* pEvent) {
    const QPoint pt = pEvent->position().toPoint();
    if (m_bDragging) {
        // The mouse is grabbed during a drag, so moves outside the canvas arrive here too; they
        // cancel the drag.
        if (!viewport()->rect().contains(pt)) {
            EndDrag(pt, false);
            return;
        }
        m_ptDragNow = pt;
        viewport()->update();
        return;
    }
    if (m_bBanding) {
        m_rcBand.setBottomRight(pt);
        const QRect band = m_rcBand.normalized().translated(GetOrigin());
        // Each move sets the flags anew, so items the band has left are deselected again, as are
        // items selected before the band began. Only icons count, not labels.
        for (tagMapItem& item : m_items)
            if (!item.IsMarker())
                item.bSelected = band.intersects(QRect(item.x, item.y, 32, 32));
        viewport()->update();
        return;
    }
    // Mouse tracking also delivers moves without a button, so the button is checked. The drag
    // begins at the press point, so the distance already covered is not lost.
    if (m_bPressed && m_nPressItem >= 0 && (pEvent->buttons() & Qt::LeftButton) &&
        (pt - m_ptPress).manhattanLength() >= QApplication::startDragDistance())
        BeginDrag(m_ptPress);
}

void CMapListView::mouseReleaseEvent(QMouseEvent* pEvent) {
    const QPoint pt = pEvent->position().toPoint();
    if (m_bDragging)
        EndDrag(pt, viewport()->rect().contains(pt));
    if (m_bBanding) {
        m_bBanding = false;
        viewport()->update();
    }
    m_bPressed = false;
}

void CMapListView::BeginDrag(const QPoint& ptClient) {
    // Cleared before the lock check, so on a locked map further moves of the same press do not try
    // again.
    m_bPressed = false;
    if (IsLocked() || m_nPressItem < 0)
        return;
    m_bDragging = true;
    m_nDragItem = m_nPressItem;
    const tagMapItem& item = m_items[m_nDragItem];
    m_ptDragStart = ptClient;
    m_ptDragNow = ptClient;
    m_ptDragOrigin = GetOrigin();
    // Where inside the icon the mouse took hold; EndDrag needs it to place the icon under the
    // pointer as it was grabbed.
    m_ptGrab = ptClient + m_ptDragOrigin - QPoint(item.x, item.y);
    // The pressed item is included even if a Ctrl click has just deselected it, and the loop
    // leaves it out so that it does not move twice.
    m_dragItems = {m_nDragItem};
    for (int n : SelectedItems())
        if (n != m_nDragItem && !m_items[n].IsMarker())
            m_dragItems.push_back(n);
    m_rcDragUnion = QRect();
    for (int n : m_dragItems)
        m_rcDragUnion = m_rcDragUnion.united(ItemRect(m_items[n]));
    viewport()->grabMouse();
    viewport()->update();
}

void CMapListView::EndDrag(const QPoint& ptClient, bool bMove) {
    if (!m_bDragging)
        return;
    // Cleared before the document is called, so a rebuild that this causes does not release the
    // mouse a second time.
    m_bDragging = false;
    viewport()->releaseMouse();
    QPoint d(0, 0);
    if (bMove && m_nDragItem >= 0 && !m_items[m_nDragItem].IsMarker()) {
        const tagMapItem& dragged = m_items[m_nDragItem];
        // An icon at (100, 100) pressed at (110, 105) in an unscrolled view gives the grab (10,
        // 5); released at (150, 125), d is (40, 20). Every dragged item moves by the same d, so
        // the group keeps its shape.
        d = ptClient + m_ptDragOrigin - m_ptGrab - QPoint(dragged.x, dragged.y);
    }
    // Keys first: the document's operations may update the views.
    struct tagMove {
        int32_t nValue;
        std::string strName;
        int32_t x;
        int32_t y;
    };
    std::vector<tagMove> moves;
    if (d != QPoint(0, 0)) {
        for (int n : m_dragItems) {
            tagMapItem& item = m_items[n];
            item.x += d.x();
            item.y += d.y();
            if (item.IsMarker())
                continue;
            int32_t x = item.x;
            int32_t y = item.y;
            // Integer division rounds toward zero, so the corner covers -31 to 31 on both axes:
            // (20, -5) becomes (64, 64), while (20, 40) stays.
            if (x / 32 == 0 && y / 32 == 0) {
                x = 64; // the corner stays free
                y = 64;
            }
            moves.push_back({item.nValue, item.strText, x, y});
        }
    }
    // The indexes are dropped before the document is called, as a rebuild would make them stale;
    // from here on moves holds all that is needed.
    m_dragItems.clear();
    m_nDragItem = -1;
    for (const tagMove& move : moves) {
        if (move.nValue == tagMapItem::kObject)
            m_doc.MoveObject(move.strName, move.x, move.y);
        else
            m_doc.MoveTap(move.nValue, move.x, move.y);
    }
    UpdateScrollRange();
    viewport()->update();
}

void CMapListView::keyPressEvent(QKeyEvent* pEvent) {
    // The editing accelerators of the map.
    static const std::pair<QKeySequence::StandardKey, int> keys[] = {
        {QKeySequence::Delete, ID_EDIT_CLEAR},
        {QKeySequence::Copy, ID_EDIT_COPY},
        {QKeySequence::Cut, ID_EDIT_CUT},
        {QKeySequence::Paste, ID_EDIT_PASTE},
        {QKeySequence::SelectAll, ID_EDIT_SELECT_ALL}};
    for (const auto& [key, nId] : keys) {
        if (pEvent->matches(key)) {
            bool bEnabled = false;
            if (OnUpdateCommand(nId, bEnabled) && bEnabled)
                OnCommand(nId);
            // Accepted even when the command is disabled, so the key does not go on to the base
            // class.
            pEvent->accept();
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(pEvent);
}

// Names one end of a line. A tap gives its owner and its tap name, an object gives its name and an
// empty interface. For a marker or an index outside the list it returns false and leaves both
// strings alone.
bool CMapListView::ItemEnd(int nItem, std::string& strObject, std::string& strInterface) const {
    if (nItem < 0 || nItem >= static_cast<int>(m_items.size()) || m_items[nItem].IsMarker())
        return false;
    const tagMapItem& item = m_items[nItem];
    if (item.IsTap()) {
        strObject = m_doc.GetTapOwner(item.nValue);
        strInterface = m_doc.GetTapName(item.nValue);
    } else {
        strObject = item.strText;
        strInterface.clear();
    }
    return true;
}

// First half of connecting two items: stores one end from the focused item and waits for the click
// that OnClickPick handles. A tap already names its interface and needs no dialog; it leaves the
// width at 0, the width from the settings.
void CMapListView::OnConnectLine() {
    if (m_nFocus < 0 || m_items[m_nFocus].IsMarker())
        return;
    const tagMapItem& item = m_items[m_nFocus];
    m_nPickWidth = 0;
    m_nPickStyle = 0;
    if (item.IsTap()) {
        m_strPickObject = m_doc.GetTapOwner(item.nValue);
        m_strPickInterface = m_doc.GetTapName(item.nValue);
    } else {
        // A copy, because events handled while the dialog is open may rebuild m_items and leave
        // the reference to the item dangling.
        const std::string name = item.strText;
        CIfIndexSelect dlg(this);
        dlg.m_strNodeName = name;
        dlg.m_pDoc = &m_doc;
        CNodeNetwork* pObject = m_doc.FindObject(name);
        dlg.m_pNode = pObject && pObject->IsNode() ? pObject : nullptr;
        if (m_lineDialog(dlg) != IDOK)
            return;
        m_nPickWidth = dlg.m_nWidth;
        m_nPickStyle = dlg.m_nStyle;
        m_strPickObject = name;
        pObject = m_doc.FindObject(name); // looked up again after the dialog
        m_strPickInterface = pObject && pObject->IsNode() ? dlg.m_strIfIndex : "ANY";
    }
    m_bPickConnect = true;
    m_bPickPending = true;
    viewport()->setCursor(Qt::CrossCursor);
}

void CMapListView::OnGridAlign() {
    CGridSetupDlg dlg(this);
    if (m_gridDialog(dlg) != IDOK)
        return;
    // strtol gives 0 for a text without a number, which the next check turns away along with
    // negative sizes; the division below needs a grid above 0.
    const int32_t nGrid = static_cast<int32_t>(std::strtol(dlg.m_strGrid.c_str(), nullptr, 10));
    if (nGrid <= 0)
        return;
    // Keys are collected first, since moving objects may rebuild the items.
    std::vector<std::pair<int32_t, std::string>> keys;
    for (const tagMapItem& item : m_items)
        if (!item.IsMarker())
            keys.emplace_back(item.nValue, item.strText);
    bool bVisited = false;
    for (const auto& [nValue, strName] : keys) {
        if (nValue != tagMapItem::kObject) {
            m_doc.SnapTapToGrid(nValue, nGrid, dlg.m_bExcludeRing);
            bVisited = true;
            continue;
        }
        CNodeNetwork* pObject = m_doc.FindObject(strName);
        if (!pObject)
            continue;
        bVisited = true;
        // Rounds toward zero: with a grid of 32, (70, 45) goes to (64, 32). (20, 10) would land on
        // (0, 0), the corner kept free, and goes to (32, 0) instead.
        int32_t x = pObject->m_x / nGrid * nGrid;
        const int32_t y = pObject->m_y / nGrid * nGrid;
        if (x == 0 && y == 0)
            x = nGrid;
        m_doc.MoveObject(strName, x, y);
        // Moves the object right by one grid step at a time until the document reports its place
        // as unused. It has to be moved before each question, because the check takes the name and
        // no position.
        while (m_doc.IsPositionUsed(strName)) {
            x += nGrid;
            m_doc.MoveObject(strName, x, y);
        }
    }
    // If nothing was visited, the map is not marked as modified.
    if (bVisited) {
        m_doc.SetModifiedFlag();
        m_doc.UpdateAllViews(HINT_ALL);
    }
}

// First half of removing a line; the next left click gives the other end. Without a usable focus,
// ItemEnd fails and no pick starts.
void CMapListView::OnDisconnectLine() {
    if (!ItemEnd(m_nFocus, m_strPickObject, m_strPickInterface))
        return;
    m_bPickConnect = false;
    m_bPickPending = true;
    viewport()->setCursor(Qt::CrossCursor);
}

void CMapListView::OnClickPick() {
    // The pick ends with this click whatever it hits, so a click on empty canvas or a cancelled
    // dialog leaves no pick waiting.
    m_bPickPending = false;
    viewport()->unsetCursor();
    std::string strObject;
    std::string strInterface;
    // A click on empty canvas does not change m_nFocus, so the press item tells whether an item
    // was hit at all.
    if (m_nPressItem < 0 || !ItemEnd(m_nFocus, strObject, strInterface))
        return;
    // Asks for the interface only when connecting to a different object. The dialog starts with
    // the width and style chosen at the first end, and its values are the ones the line gets.
    if (m_items[m_nFocus].IsObject() && strObject != m_strPickObject && m_bPickConnect) {
        CIfIndexSelect dlg(this);
        dlg.m_strNodeName = strObject;
        dlg.m_pDoc = &m_doc;
        dlg.m_nWidth = m_nPickWidth;
        dlg.m_nStyle = m_nPickStyle;
        CNodeNetwork* pObject = m_doc.FindObject(strObject);
        dlg.m_pNode = pObject && pObject->IsNode() ? pObject : nullptr;
        if (m_lineDialog(dlg) != IDOK)
            return;
        m_nPickWidth = dlg.m_nWidth;
        m_nPickStyle = dlg.m_nStyle;
        pObject = m_doc.FindObject(strObject);
        const bool bAny = !pObject || !pObject->IsNode() || pObject->m_interfaces.empty();
        strInterface = bAny ? "ANY" : dlg.m_strIfIndex;
    }
    bool bChanged = false;
    if (m_bPickConnect) {
        // An object is not connected to itself, so two taps of one bus or ring cannot be joined
        // either.
        if (strObject != m_strPickObject)
            bChanged = m_doc.AddLine(m_strPickObject, m_strPickInterface, strObject, strInterface,
                                     m_nPickWidth, m_nPickStyle);
    } else {
        // The call's result is not used here; a changed number of lines shows that something was
        // removed.
        const size_t nLines = m_doc.m_lineList.size();
        m_doc.DeleteLine(m_strPickObject, m_strPickInterface, strObject, strInterface);
        bChanged = m_doc.m_lineList.size() != nLines;
    }
    if (bChanged)
        m_doc.SetModifiedFlag();
    // Other views (the tree's line group) are rebuilt; the canvas itself only repaints.
    m_doc.UpdateAllViews(HINT_ALL, this);
    // Lines are not items, so the list stays valid and the selection survives. A changed line
    // count later makes RepaintStates repaint everything.
    viewport()->update();
}

// ---- Context menus

QMenu* CMapListView::CreateContextMenu(const QPoint& ptClient) {
    // Only the icon counts: a press on a label is a press on empty canvas.
    const QPoint pt = ptClient + GetOrigin();
    int nItem = -1;
    for (int i = static_cast<int>(m_items.size()) - 1; i >= 0 && nItem < 0; --i)
        if (!m_items[i].IsMarker() && QRect(m_items[i].x, m_items[i].y, 32, 32).contains(pt))
            nItem = i;
    // Commands go through the frame where there is one, so that its own routing applies; otherwise
    // this view runs them itself.
    auto send = [this](int nId) {
        CVIRELApp* pApp = GetVirelApp();
        if (CMainFrame* pFrame = pApp ? pApp->GetMainFrame() : nullptr)
            pFrame->OnCommand(nId);
        else
            OnCommand(nId);
    };
    // On a locked map a node still gets a menu, a different one; taps, other objects and empty
    // canvas get none.
    const bool bLocked = IsLocked();
    auto pMenu = std::make_unique<QMenu>(this);
    QMenu* pTools = nullptr;
    if (nItem >= 0 && m_items[nItem].IsTap()) {
        if (bLocked)
            return nullptr;
        BuildMapMenu(*pMenu, MapMenu::Tap, send);
        if (m_items[nItem].strText.empty())
            pMenu->actions().front()->setEnabled(false); // only the first tap has properties
    } else if (nItem >= 0) {
        // The next paste puts the top-left corner of its group at this point. The menu of a tap
        // leaves the anchor alone.
        m_anchor = pt;
        const std::string kind = m_doc.GetObjectKind(m_items[nItem].strText);
        if (kind == "WAN" && !bLocked) {
            BuildMapMenu(*pMenu, MapMenu::Wan, send);
        } else if (kind == "SUBNET" && !bLocked) {
            BuildMapMenu(*pMenu, MapMenu::SubMap, send);
        } else if (kind == "NODE" && bLocked) {
            BuildMapMenu(*pMenu, MapMenu::Node2, send);
        } else if (kind == "NODE") {
            pTools = BuildNodeMenu(*pMenu, send);
        } else {
            return nullptr;
        }
    } else {
        if (bLocked)
            return nullptr;
        m_anchor = pt;
        BuildMapMenu(*pMenu, MapMenu::Map, send);
    }
    if (pTools) {
        if (CVIRELApp* pApp = GetVirelApp())
            pApp->AppendUserTools(*pTools, send);
    }
    // Runs after the user tools are appended so that they are covered too. The caller takes over
    // the returned menu.
    ApplyCommandStates(*pMenu);
    return pMenu.release();
}

// ---- Commands

bool CMapListView::IsLocked() const {
    return m_doc.m_bNoEdit != 0;
}

// True means that the command belongs to this view, not that it changed something; a locked map,
// for example, still answers true for a deletion.
bool CMapListView::OnCommand(int nId) {
    switch (nId) {
    case ID_EDIT_CLEAR:
        OnDelete();
        return true;
    case ID_EDIT_SELECT_ALL:
        OnSelectAll();
        return true;
    case ID_EDIT_COPY:
        OnCopy();
        return true;
    case ID_EDIT_CUT:
        OnCut();
        return true;
    case ID_EDIT_PASTE:
        PasteFromClipboard();
        return true;
    case ID_COPY_MAP_IMAGE:
        OnCopyMapImage();
        return true;
    case ID_ADD_TAP:
        OnAddTap();
        return true;
    case ID_DELETE_TAP:
        OnDeleteTap();
        return true;
    case ID_DISCONNECT_LINE:
        OnDisconnectLine();
        return true;
    case ID_CONNECT_LINE:
        OnConnectLine();
        return true;
    case ID_GRID_ALIGN:
        OnGridAlign();
        return true;
    default:
        return OnObjectCommand(nId) || OnNodeCommand(nId);
    }
}

std::string CMapListView::FocusedText() const {
    if (m_nFocus < 0 || m_nFocus >= static_cast<int>(m_items.size()) ||
        m_items[m_nFocus].IsMarker())
        return {};
    return m_items[m_nFocus].strText;
}

// Gives null for a tap, a marker, an object that is no node and a name the document no longer
// finds.
CNodeNetwork* CMapListView::FocusedNode() const {
    if (m_nFocus < 0 || m_nFocus >= static_cast<int>(m_items.size()) ||
        m_items[m_nFocus].nValue != tagMapItem::kObject)
        return nullptr;
    CNodeNetwork* pObject = m_doc.FindObject(m_items[m_nFocus].strText);
    return pObject && pObject->IsNode() ? pObject : nullptr;
}

bool CMapListView::OnNodeCommand(int nId) {
    CVIRELApp* pApp = GetVirelApp();
    // Re-poll and pause act on every selected node; names first, the document updates views.
    if (nId == ID_REPOLL || nId == ID_PAUSE_POLLING) {
        std::vector<std::string> names;
        for (int n : SelectedItems())
            if (m_items[n].nValue == tagMapItem::kObject &&
                m_doc.GetObjectKind(m_items[n].strText) == "NODE")
                names.push_back(m_items[n].strText);
        for (const std::string& strName : names) {
            if (nId == ID_REPOLL)
                m_doc.RePoll(strName);
            else
                m_doc.PausePolling(strName);
        }
        return true;
    }
    if (pApp) {
        if (const CVIRELApp::CanvasRunner* pRunner = pApp->FindCanvasRunner(nId)) {
            // The copy keeps the callable alive should the application's table change while it
            // runs.
            const CVIRELApp::CanvasRunner runner = *pRunner;
            runner(*this, FocusedText());
            return true;
        }
        // These commands act on the focused item, unlike re-poll and pause above, which take the
        // whole selection.
        CLauncher& launcher = pApp->GetLauncher();
        switch (nId) {
        case ID_PANEL_VIEW:
            launcher.PanelView(FocusedNode());
            return true;
        case ID_GRAPH_VIEW:
            launcher.GraphView(FocusedNode());
            return true;
        case ID_MIB_TABLE_VIEW:
            launcher.MibTableView(FocusedNode());
            return true;
        case ID_TELNET:
            launcher.Telnet(FocusedNode());
            return true;
        case ID_WEB:
            launcher.Web(FocusedNode());
            return true;
        case ID_FTP:
            launcher.Ftp(FocusedNode());
            return true;
        default:
            break;
        }
        // The base id itself is no tool; the ids behind it give the tool numbers 1 to 3.
        if (nId > ID_USER_TOOL_BASE && nId <= ID_USER_TOOL_BASE + 3) {
            launcher.UserTool(FocusedNode(), nId - ID_USER_TOOL_BASE);
            return true;
        }
    }
    return false;
}

// The cases must match the launcher switch in OnNodeCommand; other ids count when the application
// has a runner for them.
bool CMapListView::HasCanvasCommand(int nId) {
    switch (nId) {
    case ID_PANEL_VIEW:
    case ID_GRAPH_VIEW:
    case ID_MIB_TABLE_VIEW:
    case ID_TELNET:
    case ID_WEB:
    case ID_FTP:
        return true;
    default:
        break;
    }
    const CVIRELApp* pApp = GetVirelApp();
    return pApp && pApp->FindCanvasRunner(nId);
}

// The result tells whether the view knows the command, and bEnabled is set only then. Callers must
// look at both.
bool CMapListView::OnUpdateCommand(int nId, bool& bEnabled) const {
    const bool bSelection = !SelectedItems().empty();
    switch (nId) {
    case ID_EDIT_CLEAR:
    case ID_EDIT_COPY:
        bEnabled = !IsLocked() && bSelection;
        return true;
    case ID_EDIT_CUT: // a map without a file cannot lose its objects to the clipboard
        bEnabled = !IsLocked() && bSelection && !m_doc.GetPathName().empty();
        return true;
    case ID_CONNECT_LINE:
    case ID_DISCONNECT_LINE:
        bEnabled = bSelection;
        return true;
    case ID_EDIT_PASTE: {
        const QMimeData* pData = QApplication::clipboard()->mimeData();
        bEnabled = !IsLocked() && pData && pData->hasFormat(mapclip::kMimeType);
        return true;
    }
    case ID_ACKNOWLEDGE:
        bEnabled = bSelection;
        return true;
    case ID_MIB_SET:
    case ID_PANEL_VIEW:
    case ID_GRAPH_VIEW:
    case ID_PING:
    case ID_MIB_BROWSER:
    case ID_TELNET:
    case ID_WEB:
    case ID_FTP:
    case ID_MIB_TABLE_VIEW:
    case ID_HR_MIB:
    case ID_PRINTER_MIB:
    case ID_IF_MIB: // grey without a selection: it would open nothing
    case ID_RMON:
        bEnabled = bSelection && HasCanvasCommand(nId);
        return true;
    case ID_UPS_MIB: // no operation exists
    case ID_SNMPV3_MIB:
        bEnabled = false;
        return true;
    default:
        // Every other command the canvas runs is enabled (select all, new objects, grid align,
        // taps, re-poll, user tools ...).
        if (HasCommand(nId)) {
            bEnabled = true;
            return true;
        }
        return false;
    }
}

// Must list what OnCommand and its helpers run: ApplyCommandStates greys every menu entry whose id
// is not found here.
bool CMapListView::HasCommand(int nId) const {
    switch (nId) {
    case ID_EDIT_CLEAR:
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_COPY_MAP_IMAGE:
    case ID_ADD_TAP:
    case ID_DELETE_TAP:
    case ID_DISCONNECT_LINE:
    case ID_CONNECT_LINE:
    case ID_GRID_ALIGN:
    case ID_NEW_WAN:
    case ID_NEW_BUS:
    case ID_NEW_RING:
    case ID_NEW_SUBNET:
    case ID_WAN_PROPERTIES:
    case ID_TAP_PROPERTIES:
    case ID_SUBNET_PROPERTIES:
    case ID_ACKNOWLEDGE:
    case ID_MAP_PROPERTIES:
    case ID_REPOLL:
    case ID_PAUSE_POLLING:
        return true;
    default:
        return HasCanvasCommand(nId) || (nId > ID_USER_TOOL_BASE && nId <= ID_USER_TOOL_BASE + 3);
    }
}

void CMapListView::ApplyCommandStates(QMenu& menu) const {
    std::vector<QMenu*> menus = {&menu};
    // Submenus are appended to the list while it is walked, so nested menus are reached as well.
    // An index is used because growing the vector would invalidate iterators.
    for (size_t i = 0; i < menus.size(); ++i) {
        for (QAction* pAction : menus[i]->actions()) {
            if (pAction->menu()) {
                menus.push_back(pAction->menu());
                continue;
            }
            if (pAction->isSeparator())
                continue;
            const int nId = pAction->data().toInt();
            bool bRule = true;
            // Entries are only ever disabled, so one that CreateContextMenu has greyed stays grey.
            // bRule is true beforehand and counts only if OnUpdateCommand knows the id.
            if (!HasCommand(nId) || (OnUpdateCommand(nId, bRule) && !bRule))
                pAction->setEnabled(false);
        }
    }
}

void CMapListView::OnSelectAll() {
    // Markers are selected as well, which is why dragging and deleting filter them out again.
    for (tagMapItem& item : m_items)
        item.bSelected = true;
    viewport()->update();
}

void CMapListView::OnDelete() {
    if (IsLocked())
        return;
    std::vector<std::pair<int32_t, std::string>> keys;
    for (int n : SelectedItems())
        if (!m_items[n].IsMarker())
            keys.emplace_back(m_items[n].nValue, m_items[n].strText);
    if (keys.empty())
        return;
    // Works on the copied keys, as each deletion may rebuild the items. The views are updated once
    // at the end.
    for (const auto& [nValue, strName] : keys) {
        if (nValue == tagMapItem::kObject)
            m_doc.DeleteMapObject(strName);
        else
            m_doc.DeleteTap(nValue);
    }
    m_doc.UpdateAllViews(HINT_ALL);
}

void CMapListView::OnAddTap() {
    // Rebuild clears the focus, so after the update below a further tap needs a new click on a
    // tap.
    if (m_nFocus < 0 || !m_items[m_nFocus].IsTap())
        return;
    m_doc.AddTap(m_items[m_nFocus].nValue);
    m_doc.UpdateAllViews(HINT_ALL);
}

void CMapListView::OnDeleteTap() {
    if (m_nFocus < 0 || !m_items[m_nFocus].IsTap())
        return;
    m_doc.DeleteTap(m_items[m_nFocus].nValue);
    m_doc.UpdateAllViews(HINT_ALL);
}

// Returns true only when the block was put on the clipboard; OnCut deletes nothing otherwise. Taps
// are skipped, so buses and rings are not copied, and the top-left corner is taken from the copied
// objects alone.
bool CMapListView::CopyToClipboard() {
    std::vector<std::string> names;
    int32_t nMinX = 99999;
    int32_t nMinY = 99999;
    for (int n : SelectedItems()) {
        const tagMapItem& item = m_items[n];
        if (!item.IsObject())
            continue;
        const CNodeNetwork* p = m_doc.FindObject(item.strText);
        if (!p)
            continue;
        names.push_back(item.strText);
        nMinX = std::min(nMinX, p->m_x);
        nMinY = std::min(nMinY, p->m_y);
    }
    if (names.empty())
        return false;
    // The limit itself is refused: 99 objects are copied, 100 bring up the message.
    if (static_cast<int>(names.size()) >= mapclip::kMaxCopy) {
        VirelMessageBox(this, QString::fromUtf8(kCopyTooMany));
        return false;
    }
    QClipboard* pClipboard = QApplication::clipboard();
    if (!pClipboard) {
        VirelMessageBox(this, QString::fromUtf8(kCannotOpenClipboard));
        return false;
    }
    // Objects at (100, 200) and (140, 180) have the corner (100, 180) and are written as (0, 20)
    // and (40, 0).
    const std::string block = mapclip::BuildBlock(m_doc, names, nMinX, nMinY);
    for (const std::string& name : names)
        m_doc.AddEventLog(0, 1, name, "コピー");
    auto pData = std::make_unique<QMimeData>();
    // The size is passed because the block ends with NULs, which a plain C string would lose.
    pData->setData(mapclip::kMimeType, QByteArray(block.data(), static_cast<int>(block.size())));
    pClipboard->setMimeData(pData.release()); // the clipboard owns it
    // A paste right after the copy lands on the originals' place, unless a context menu has moved
    // the anchor in between.
    m_anchor = QPoint(nMinX, nMinY);
    return true;
}

void CMapListView::OnCopy() {
    if (IsLocked() || SelectedItems().empty())
        return;
    CopyToClipboard();
}

void CMapListView::OnCut() {
    if (IsLocked() || SelectedItems().empty())
        return;
    if (!CopyToClipboard())
        return;
    // Collects the same objects that were copied, so a selected tap is neither copied nor deleted.
    std::vector<std::string> names;
    for (int n : SelectedItems())
        if (m_items[n].IsObject() && m_doc.FindObject(m_items[n].strText))
            names.push_back(m_items[n].strText);
    for (const std::string& name : names)
        m_doc.DeleteMapObject(name);
    m_doc.UpdateAllViews(HINT_ALL);
}

void CMapListView::PasteFromClipboard() {
    if (IsLocked())
        return;
    QClipboard* pClipboard = QApplication::clipboard();
    if (!pClipboard)
        return;
    const QMimeData* pData = pClipboard->mimeData();
    if (pData && pData->hasFormat(mapclip::kMimeType)) {
        const QByteArray bytes = pData->data(mapclip::kMimeType);
        const std::string block(bytes.constData(), static_cast<size_t>(bytes.size()));
        // BuildBlock ends its text with NULs, so data without one is not a complete block and is
        // ignored.
        if (block.find('\0') != std::string::npos)
            mapclip::PasteBlock(m_doc, block, m_anchor.x(), m_anchor.y());
    }
    m_doc.UpdateAllViews(HINT_ALL);
}

void CMapListView::OnCopyMapImage() {
    if (QClipboard* pClipboard = QApplication::clipboard())
        pClipboard->setImage(RenderImage());
}

// ---- Engine

void CMapListView::OnTimer() {
    m_timer.stop(); // a step never overlaps the next
    m_doc.MonitorTick();
    ++m_nTicks;
    if (m_trapSource)
        m_doc.DrainTrapLines(m_trapSource);
    // One name and one address are taken per step, so a long queue is spread over many steps. The
    // entry leaves the queue before its lookup starts and is not taken twice.
    if (!m_doc.m_nameLookupQueue.empty()) {
        const std::string name = m_doc.m_nameLookupQueue.front();
        m_doc.m_nameLookupQueue.pop_front();
        m_pLookups->StartNameLookup(name);
    }
    if (!m_doc.m_addrLookupQueue.empty()) {
        const std::string address = m_doc.m_addrLookupQueue.front();
        m_doc.m_addrLookupQueue.pop_front();
        m_pLookups->StartAddressLookup(address);
    }
    // Started again at the very end, so a slow step puts the next one off instead of piling up.
    m_timer.start(kNextDelayMs);
}
