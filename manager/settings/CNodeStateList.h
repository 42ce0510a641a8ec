#pragma once
// The modal node state dialog (dialog 140 "ノード現在状態"): a snapshot of one node's
// interfaces, pollings and recent events with a diagnosis text, rebuilt on every refresh
// from the records while the engine keeps running. Acknowledges failures, changes watch
// levels and shows, clears and saves polling value logs. Application-modal: it holds a
// pointer into the map.
#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "manager/model/CEventLog.h"
#include "manager/widgets/CPollingGraphOpener.h"

class CNodeNetwork;
class CPolling;
class CVIRELDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CNodeStateList : public QDialog {
public:
    // Row data: interface key or polling id.
    static constexpr int kKeyRole = Qt::UserRole + 1;
    static constexpr int kMaxLogRows = 300;

    explicit CNodeStateList(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    void UpdateStateView();
    void UpdateButtons();

    void OnAcknowledge();
    void OnIfLevel();
    void OnPollLevel();
    void OnLogShow();
    void OnLogClear();
    void OnLogSave();
    void OnProperty();
    void OnWakeOnLan();
    void OnLogDoubleClick(QTreeWidgetItem* pItem);
    void OnIfHeader(int nColumn);
    void OnPollHeader(int nColumn);

    // The diagnosis for the states found by the refresh (-1: not watched), lines ending "\n".
    static std::string MakeDiagnosis(const CNodeNetwork& node, CVIRELDoc& doc, int nPingState,
                                     int nWorstIf, int nWorstPoll);
    // The value log as "PollingLog.csv" holds it (CP932, CR LF).
    static std::string MakeValueLogCsv(const std::string& strTitle, const CPolling& polling);
    // Resets the shared sort direction (the first click then sorts descending).
    static void ResetSortDirection();
    // Shows one entry of the event list, the same node's filter set; the program installs its
    // event dialog, without one a double click does nothing.
    using EventViewer =
        std::function<void(QWidget* pParent, CVIRELDoc& doc, const CEventLog& entry)>;
    static void SetEventViewer(EventViewer viewer);

    CNodeNetwork* m_pNode = nullptr;
    CVIRELDoc* m_pDoc = nullptr; // the application's document when not set
    std::string m_strDiagnosis;  // UTF-8, "\n" line ends

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pAddress = nullptr;
    QLineEdit* m_pMac = nullptr;
    QLineEdit* m_pContact = nullptr;
    QLineEdit* m_pLocation = nullptr;
    QLineEdit* m_pV3 = nullptr;
    QLabel* m_pStateIcon = nullptr;
    QPlainTextEdit* m_pDiag = nullptr;
    QComboBox* m_pReason = nullptr;
    QPushButton* m_pAck = nullptr;
    QComboBox* m_pIfLevel = nullptr;
    QPushButton* m_pIfChange = nullptr;
    QComboBox* m_pPollLevel = nullptr;
    QPushButton* m_pPollChange = nullptr;
    QPushButton* m_pLogShow = nullptr;
    QPushButton* m_pLogClear = nullptr;
    QPushButton* m_pLogSave = nullptr;
    QPushButton* m_pProperty = nullptr;
    QPushButton* m_pWol = nullptr;
    QPushButton* m_pRefresh = nullptr;
    QTreeWidget* m_pIfList = nullptr;
    QTreeWidget* m_pPollList = nullptr;
    QTreeWidget* m_pLogList = nullptr;

private:
    static EventViewer& Viewer();
    CVIRELDoc* Doc() const;
    CPolling* PollingOfRow(QTreeWidgetItem* pItem) const;
    std::vector<CPolling*> SelectedPollings() const;
    std::string PollingTitle(const CPolling& polling) const;
    bool m_bSized = false;
    std::vector<CEventLog> m_logRows; // copies of the events shown in the related log
    CPollingGraphOpener m_graph;      // "LOG表示"
};
