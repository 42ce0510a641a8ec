/*
 * Shows poll events in a table whose rows come from the view's own event list, passed through a
 * proxy that adds icons and column titles. The constructor registers that list with the document
 * and the destructor takes it out again, so an event given to the document reaches the table
 * without the sender knowing the view. The document keeps a plain pointer to the list and must
 * therefore outlive the view. OnInitialUpdate sizes the columns from the font and the current
 * width.
 */
#include "traffic/CTrafEventView.h"

#include "common/viewergui/CEventIconProxy.h"
#include "traffic/CTrafficDoc.h"
#include "traffic/TrafficIcons.h"
#include "traffic/res/TrafficResource.h"

#include <QHeaderView>

#include <algorithm>

namespace {

// The list's rows with the level's icon in the first column and the padded column titles.
class CTrafEventProxy : public viewergui::CEventIconProxy {
public:
    explicit CTrafEventProxy(QObject* pParent) : CEventIconProxy(TrafficEventIcon, pParent) {}
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const char* titles[] = {trafficres::kColumnTime, trafficres::kColumnKind,
                                    trafficres::kColumnText};
            if (section >= 0 && section < 3)
                return QString::fromUtf8(titles[section]);
        }
        // Row headers, other roles such as alignment, and sections outside 0 to 2 keep the base
        // class's answer.
        return CEventIconProxy::headerData(section, orientation, role);
    }
};

} // namespace

CTrafEventView::CTrafEventView(CTrafficDoc& doc, QWidget* pParent)
    : QTableView(pParent), m_list("%Y/%m/%d %H:%M:%S"), m_doc(doc) {
    m_pProxy = new CTrafEventProxy(this);
    m_pProxy->setSourceModel(&m_list);
    setModel(m_pProxy);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setIconSize(QSize(16, 16));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
    m_doc.AddEventList(&m_list);
}

CTrafEventView::~CTrafEventView() {
    // The list is a member and dies right after this body; left registered, the document's next
    // event would go to a dead object.
    m_doc.RemoveEventList(&m_list);
}

void CTrafEventView::OnInitialUpdate() {
    const char* titles[] = {trafficres::kColumnTime, trafficres::kColumnKind,
                            trafficres::kColumnText};
    // Blanks of a proportional font are narrow: the time column also fits a whole time stamp
    // beside its icon.
    const int timeWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) +
                          iconSize().width() + 16;
    int used = 0;
    for (int i = 0; i < 2; ++i) {
        int w = fontMetrics().horizontalAdvance(QString::fromUtf8(titles[i])) + 32;
        if (i == 0)
            w = std::max(w, timeWidth);
        setColumnWidth(i, w);
        used += w;
    }
    const int last = fontMetrics().horizontalAdvance(QString::fromUtf8(titles[2])) + 32;
    // The remainder can be small or negative in a narrow pane, so the padded title is the lower
    // bound: with width 600 and 300 used, 284 is compared with the title's width.
    setColumnWidth(2, std::max(last, width() - 16 - used));
}

void CTrafEventView::AddEvent(const std::string& strKind, const std::string& strText, int nLevel) {
    // Reaches this view's list alone, while CTrafficDoc::AddEvent feeds every registered list.
    m_list.AddEvent(strKind, strText, nLevel);
}
