#pragma once
// The rows of the polling lists: the ten columns, one row per polling with its cells and sort
// keys, keyed by the node name and the polling id (looked up again whenever a row is used).
#include <QTreeWidgetItem>

#include <string>

class CPolling;
class CVIRELDoc;
class QBoxLayout;
class QTreeWidget;

class CPollingRow : public QTreeWidgetItem {
public:
    static constexpr int kKeyRole = Qt::UserRole + 20;  // column 0: node name, column 1: id
    static constexpr int kSortRole = Qt::UserRole + 21; // per column: number or CP932 bytes

    // bBlankOff: a polling whose level is "OFF" leaves columns 4 to 9 empty (else 4 to 8).
    CPollingRow(const CPolling& polling, bool bBlankOff);
    bool operator<(const QTreeWidgetItem& other) const override;

    std::string NodeName() const;
    std::string PollingId() const;
};

// The list's ten columns and its check boxes.
void InitPollingList(QTreeWidget& list);
// A dialog's polling list (control 1279) with its columns, taking the layout's free height.
QTreeWidget* AddPollingList(QWidget* pDialog, QBoxLayout* pLayout);
// The polling of a row, or nullptr when it is gone.
CPolling* FindRowPolling(CVIRELDoc& doc, const QTreeWidgetItem& row);
// The first polling of any node with that id.
CPolling* FindPollingById(CVIRELDoc& doc, const std::string& strId);
