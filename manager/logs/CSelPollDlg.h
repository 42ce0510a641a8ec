#pragma once
// The polling list ("ポーリング一覧"): every polling of every node with its state and counters.
// Manage mode edits, deletes, re-levels and clears pollings and opens their graph; select mode
// hands back the polling ids of the ticked rows in m_idMap.
#include "manager/widgets/CPollingGraphOpener.h"

#include <QDialog>

#include <map>
#include <string>

class CPLogDlg;
class CPolling;
class CVIRELDoc;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;

class CSelPollDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelPollDlg(QWidget* pParent = nullptr, CVIRELDoc* pDoc = nullptr);
    ~CSelPollDlg() override;

    int DoModal();
    void OnInitDialog();
    void FillList();
    int CollectTicked();
    void OnColumnClick(int nColumn);
    void OnOK();
    void OnEdit();
    void OnDelete();
    // The graph of the ticked pollings (it owns itself), or nullptr when it cannot be made.
    CPLogDlg* OnGraph();
    void OnSetLevel();
    void OnClearLog();
    void OnExportCsv();

    // Set before DoModal.
    std::map<std::string, std::string> m_idMap; // polling id -> polling id
    bool m_bLogOnly = true;
    bool m_bSelectMode = false;
    std::string m_strLevel = "OFF";

    QTreeWidget* m_pList = nullptr;
    QCheckBox* m_pLogOnly = nullptr;
    QComboBox* m_pLevel = nullptr;

    // One direction for every polling list of the run: false ascending.
    static bool s_bSortDescending;

private:
    void ReadControls();
    template <typename F> void ForTicked(F f);
    CVIRELDoc* m_pDoc;
    bool m_bInitDone = false;
    CPollingGraphOpener m_graph;
};
