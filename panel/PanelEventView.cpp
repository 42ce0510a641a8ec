/*
 * Shows the events as a flat table with grid lines. The view doesn't see the list directly: a
 * proxy on top of it adds the level icons and serves as the model. Rows come in through AddEvent
 * or through List(), and both update methods empty the list.
 */
#include "panel/PanelEventView.h"

#include "common/viewergui/CEventIconProxy.h"
#include "panel/TrovisIcons.h"

#include <QHeaderView>

namespace {

// Titles padded to 21, 14 and 63 bytes, 8 pixels per byte.
constexpr int kColumnWidth[2] = {21 * 8, 14 * 8};

} // namespace

CPanelEventView::CPanelEventView(QWidget* pParent)
    : QTreeView(pParent), m_list("%y/%m/%d %H:%M:%S"),
      m_pProxy(new viewergui::CEventIconProxy(EventLevelIcon, this)) {
    m_pProxy->setSourceModel(&m_list);
    setModel(m_pProxy);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    setIconSize(QSize(16, 16));
    setFrameShape(QFrame::StyledPanel);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(false);
    setAlternatingRowColors(false);
    // The selected look is given again: the item rule would otherwise hide a selected row.
    setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                                 "border-bottom: 1px solid #d0d0d0; }"
                                 "QTreeView::item:selected { background: palette(highlight); "
                                 "color: palette(highlighted-text); }"));
    // Must come after setModel: the header has no columns to size before that.
    OnInitialUpdate();
}

CPanelEventView::~CPanelEventView() {
    // m_list is destroyed before the tree view base and before the proxy, which is a child object,
    // so the view lets go of the model first.
    setModel(nullptr);
}

void CPanelEventView::AddEvent(const std::string& kind, const std::string& text, int level) {
    m_list.AddEvent(kind, text, level);
}

void CPanelEventView::OnInitialUpdate() {
    m_list.Clear();
    setColumnWidth(0, kColumnWidth[0]);
    setColumnWidth(1, kColumnWidth[1]);
}

void CPanelEventView::OnUpdate() {
    m_list.Clear();
}
