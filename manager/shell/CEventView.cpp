/*
 * Lists the document's events as rows and keeps them in step with the event list. The constructor
 * registers the view with the document both as a view and as the event sink; OnInitialUpdate fills
 * in the existing entries, and later changes arrive through the sink calls. Two maps, serial to
 * entry and entry to serial, tie rows to entries without owning them, so each row made or dropped
 * must change both. The document must outlive the view, whose destructor still calls it.
 */
#include "manager/shell/CEventView.h"

#include "common/charset/Charset.h"
#include "manager/model/CEventLog.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/res/VirelResource.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/ListHelpers.h"

#include <QHeaderView>

#include <algorithm>
#include <ctime>

const char* const CEventView::kTitles[5] = {"状態       ", "発生日時     ", "種別        ",
                                            "関連ノード  ", "イベント                         "};

namespace {

// While this is null, the detail command does nothing.
CEventView::DetailRunner g_detailRunner = nullptr;

std::string ListTime(int64_t tTime) {
    const time_t t = static_cast<time_t>(tTime);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof(text), "%y/%m/%d %H:%M:%S", &tm);
    return text;
}

} // namespace

void CEventView::SetDetailRunner(DetailRunner runner) {
    g_detailRunner = runner;
}

CEventView::CEventView(CVIRELDoc& doc, QWidget* pParent) : QTreeWidget(pParent), m_doc(doc) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    QObject::connect(header(), &QHeaderView::sectionClicked, this,
                     [this](int nColumn) { SortByColumn(nColumn); });
    QObject::connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { OnLogDetail(); });
    m_doc.AddView(this);
    m_doc.SetEventSink(this);
}

CEventView::~CEventView() {
    // Clears the sink only if it is still this view, so that another view which has taken over
    // keeps receiving events.
    if (m_doc.GetEventView() == this)
        m_doc.SetEventSink(nullptr);
    m_doc.RemoveView(this);
}

void CEventView::OnInitialUpdate() {
    std::vector<std::string> titles(std::begin(kTitles), std::end(kTitles));
    clear();
    // Both maps go with the rows, but the serial counter runs on, so old serials are not given out
    // again.
    m_entries.clear();
    m_keys.clear();
    if (CVIRELApp* pApp = GetVirelApp())
        InitListView(*this, titles);
    setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> rows;
    int n = 0;
    // Walks from the back of the list, where the newest events are, and stops after kInitialRows;
    // older events get no row.
    for (auto it = m_doc.m_eventList.rbegin(); it != m_doc.m_eventList.rend() && n < kInitialRows;
         ++it, ++n)
        rows.append(MakeRow(**it));
    addTopLevelItems(rows);
    AutoSizeColumns(*this);
    setUpdatesEnabled(true);
}

// Registers the row in both maps but does not insert it; the caller places it. Serials start at 1,
// so an item without a key reads as 0 and finds no entry.
QTreeWidgetItem* CEventView::MakeRow(const CEventLog& entry) {
    auto* pItem = new QTreeWidgetItem();
    pItem->setText(0, QString::fromStdString(entry.GetLevelName()));
    if (CVIRELApp* pApp = GetVirelApp())
        pItem->setIcon(0, pApp->GetSmallIcon(entry.GetLevelKey()));
    pItem->setText(1, QString::fromStdString(ListTime(entry.m_tTime)));
    pItem->setText(2, QString::fromStdString(entry.GetTypeName()));
    pItem->setText(3, QString::fromStdString(entry.m_strNode));
    pItem->setText(4, QString::fromStdString(entry.m_strText));
    const uint64_t nKey = m_nNextKey++;
    pItem->setData(0, kKeyRole, static_cast<qulonglong>(nKey));
    m_entries[nKey] = &entry;
    m_keys[&entry] = nKey;
    return pItem;
}

// Call this before deleting the row, since the serial is read from the item. It erases the reverse
// entry first, while the iterator still gives the address.
void CEventView::ForgetRow(QTreeWidgetItem* pItem) {
    const uint64_t nKey = pItem->data(0, kKeyRole).toULongLong();
    auto it = m_entries.find(nKey);
    if (it != m_entries.end()) {
        m_keys.erase(it->second);
        m_entries.erase(it);
    }
}

const CEventLog* CEventView::EntryOf(const QTreeWidgetItem* pItem) const {
    if (!pItem)
        return nullptr;
    auto it = m_entries.find(pItem->data(0, kKeyRole).toULongLong());
    return it == m_entries.end() ? nullptr : it->second;
}

void CEventView::AddEvent(const CEventLog& entry) {
    QTreeWidgetItem* pRow = MakeRow(entry);
    // A new row goes on top whatever sort was last applied; the next header click puts it in
    // order.
    insertTopLevelItem(0, pRow);
    if (topLevelItemCount() == 1)
        AutoSizeColumns(*this);
    // The columns were fitted to the rows of that moment: a later node name must not be cut.
    constexpr int kNodeColumn = 3;
    const int nNeed = fontMetrics().horizontalAdvance(pRow->text(kNodeColumn)) + 16;
    if (columnWidth(kNodeColumn) < nNeed)
        setColumnWidth(kNodeColumn, nNeed);
    // Row 10001 pushes out the bottom row. Its event stays in the document, and a later
    // RemoveEvent for it finds no key and returns.
    while (topLevelItemCount() > kMaxRows) {
        QTreeWidgetItem* pLast = takeTopLevelItem(topLevelItemCount() - 1);
        ForgetRow(pLast);
        delete pLast;
    }
}

void CEventView::RemoveEvent(const CEventLog& entry) {
    auto it = m_keys.find(&entry);
    if (it == m_keys.end())
        return;
    const uint64_t nKey = it->second;
    // Scans upward because in an unsorted list the oldest events are at the bottom, so an old
    // entry is found soon.
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* pItem = topLevelItem(i);
        if (pItem->data(0, kKeyRole).toULongLong() == nKey) {
            ForgetRow(pItem);
            delete takeTopLevelItem(i);
            return;
        }
    }
}

void CEventView::RemoveAllEvents() {
    clear();
    m_entries.clear();
    m_keys.clear();
}

// The direction flips on each click, even on another column: the first click sorts ascending, a
// second one anywhere descending. The rows are taken out, sorted as pointers and put back, so
// items and serials survive and the maps need no change.
void CEventView::SortByColumn(int nColumn) {
    m_bSortAscending = !m_bSortAscending;
    QList<QTreeWidgetItem*> rows;
    while (topLevelItemCount() > 0)
        rows.append(takeTopLevelItem(0));
    auto less = [this, nColumn](QTreeWidgetItem* pa, QTreeWidgetItem* pb) {
        const CEventLog* a = EntryOf(pa);
        const CEventLog* b = EntryOf(pb);
        if (!a || !b)
            return false;
        switch (nColumn) {
        case 0:
            return a->m_nLevel < b->m_nLevel;
        case 1:
            return a->m_tTime < b->m_tTime;
        case 2:
            return a->m_nType < b->m_nType;
        case 3:
            // Names and texts are ordered by their CP932 form, not by their UTF-8 bytes.
            return charset::Utf8ToCp932(a->m_strNode) < charset::Utf8ToCp932(b->m_strNode);
        default:
            return charset::Utf8ToCp932(a->m_strText) < charset::Utf8ToCp932(b->m_strText);
        }
    };
    // Descending swaps the arguments instead of reversing the result, so rows that compare equal
    // keep their relative order in both directions.
    if (m_bSortAscending)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [&](QTreeWidgetItem* a, QTreeWidgetItem* b) { return less(b, a); });
    addTopLevelItems(rows);
}

void CEventView::OnLogDetail() {
    const CEventLog* pEntry = EntryOf(currentItem());
    if (!pEntry)
        return;
    if (g_detailRunner)
        g_detailRunner(m_doc, *pEntry);
}

// True means the command belongs to this view, even when an empty list leaves nothing to save.
bool CEventView::OnCommand(int nId) {
    if (nId == ID_LOG_SAVE) {
        if (topLevelItemCount() > 0)
            if (CVIRELApp* pApp = GetVirelApp())
                pApp->SaveListAsCsv("ORVALEログ", "ORVALELOG.CSV", *this);
        return true;
    }
    if (nId == ID_LOG_DETAIL) {
        OnLogDetail();
        return true;
    }
    return false;
}

bool CEventView::HasCommand(int nId) const {
    return nId == ID_LOG_SAVE || nId == ID_LOG_DETAIL;
}

// For a foreign command bEnabled is left untouched and false is returned.
bool CEventView::OnUpdateCommand(int nId, bool& bEnabled) const {
    if (nId == ID_LOG_SAVE) {
        bEnabled = topLevelItemCount() > 0;
        return true;
    }
    if (nId == ID_LOG_DETAIL) {
        bEnabled = !selectedItems().isEmpty();
        return true;
    }
    return false;
}
