#pragma once
// The lower right pane: the map's event log as a report list, newest event on top. Rows carry
// a serial number as their key; the view knows which entry each serial shows until the
// document says the entry goes.
#include "manager/model/CDocView.h"
#include "manager/model/CEventSink.h"
#include "manager/shell/CShellView.h"

#include <QTreeWidget>

#include <cstdint>
#include <unordered_map>

class CVIRELDoc;
class CEventLog;

class CEventView : public QTreeWidget, public CDocView, public CEventSink, public CShellView {
public:
    static constexpr int kInitialRows = 2000;
    static constexpr int kMaxRows = 10000;
    static constexpr int kKeyRole = Qt::UserRole;

    CEventView(CVIRELDoc& doc, QWidget* pParent = nullptr);
    ~CEventView() override;

    // CDocView: the event list changes only through the sink.
    void OnUpdate(int32_t /*nHint*/) override {}
    // CShellView
    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    bool OnUpdateCommand(int nId, bool& bEnabled) const override;
    bool HasCommand(int nId) const override;
    // CEventSink
    void AddEvent(const CEventLog& entry) override;
    void RemoveEvent(const CEventLog& entry) override;
    void RemoveAllEvents() override;

    // Header click: flips the direction, then sorts every row by the column.
    void SortByColumn(int nColumn);
    // The entry a row shows (null when it is gone).
    const CEventLog* EntryOf(const QTreeWidgetItem* pItem) const;
    // Detail of the focused row; tests replace the dialog.
    void OnLogDetail();
    using DetailRunner = void (*)(CVIRELDoc& doc, const CEventLog& entry);
    static void SetDetailRunner(DetailRunner runner);

    static const char* const kTitles[5];

private:
    QTreeWidgetItem* MakeRow(const CEventLog& entry);
    void ForgetRow(QTreeWidgetItem* pItem);

    CVIRELDoc& m_doc;
    bool m_bSortAscending = false;
    uint64_t m_nNextKey = 1;
    std::unordered_map<uint64_t, const CEventLog*> m_entries;
    std::unordered_map<const CEventLog*, uint64_t> m_keys;
};
