#pragma once
// The RMON probe screen: reads a probe's capabilities and its statistics, history-control,
// alarm and event tables through a queue of requests sent one at a time on the queue channel,
// walks the history data beside it on a second channel, shows the four tables, creates and
// deletes their rows, and hands what it fetched to the report dialog.
//
// Opening: allocate with new, set the access members (host without a port from the map;
// tests may give "addr:port") and m_pDoc, call Create(); the screen then owns itself.
#include "manager/widgets/CModelessSnmpScreen.h"

#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CNodeNetwork;
class CVIRELDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class CRmonDlg;

// What a report opener hands to the report dialog (m_nKind 0 statistics, 1 history, 2 event
// log, 3 to 10 the lists of the report choice).
struct tagRmonReportRequest {
    int nKind = 0;
    std::string strResult; // kinds 0 to 2
    std::string strSource; // kind 1: data source; 3 to 10: control-row index and "." or empty
    std::int64_t tProbeStart = 0;
    const CRmonDlg* pProbeDlg = nullptr; // kinds 3 to 10: the lines and protocol names
};

class CRmonDlg : public CModelessSnmpScreen {
public:
    // Capability bits.
    static constexpr std::uint32_t kCapStats = 1;
    static constexpr std::uint32_t kCapHistory = 2;
    static constexpr std::uint32_t kCapAlarm = 4;
    static constexpr std::uint32_t kCapEvent = 8;
    static constexpr std::uint32_t kCapHosts = 16;
    static constexpr std::uint32_t kCapMatrix = 32;
    static constexpr std::uint32_t kCapProtocolDir = 64;
    static constexpr std::uint32_t kCapProtocolDist = 128;
    static constexpr std::uint32_t kCapAddressMap = 256;
    static constexpr std::uint32_t kCapNlHost = 512;
    static constexpr std::uint32_t kCapNlMatrix = 1024;
    static constexpr std::uint32_t kCapAlHost = 2048;
    static constexpr std::uint32_t kCapAlMatrix = 4096;

    // Control ids.
    enum {
        IDC_NODE = 1071,
        IDC_HOST = 1100,
        IDC_MODE = 1022,
        IDC_COMMUNITY = 1208,
        IDC_PASSWORD = 1155,
        IDC_RETRY = 1025,
        IDC_TIMEOUT = 1026,
        IDC_GET = 1272,
        IDC_STATS_ADD = 1261,
        IDC_STATS_DEL = 1264,
        IDC_STATS_REPORT = 1266,
        IDC_HISTORY_ADD = 1268,
        IDC_HISTORY_DEL = 1271,
        IDC_HISTORY_REPORT = 1274,
        IDC_ALARM_ADD = 1278,
        IDC_ALARM_DEL = 1280,
        IDC_EVENT_ADD = 1284,
        IDC_EVENT_DEL = 1286,
        IDC_EVENT_REPORT = 1282,
        IDC_SHOW_REPORT = 1294,
        IDC_CLOSE = 1,
        IDC_STATS_LIST = 1162,
        IDC_HISTORY_LIST = 1164,
        IDC_ALARM_LIST = 1166,
        IDC_EVENT_LIST = 1244,
        IDC_SKIP_HISTORY = 1317,
        IDC_HOST_MATRIX = 1339,
        IDC_RMON2 = 1340,
        IDC_REPORT_CHOICE = 1192,
        IDC_STATUS_PICTURE = 1288,
        IDC_STATUS_LINE = 1291
    };
    // Status line text when a request cannot be sent (no address, a name that does not resolve).
    static constexpr const char* kCannotStart = "要求を開始できません";
    // Pictures of the status picture.
    enum { kPicRunning = 196, kPicFailure = 197, kPicIdle = 200, kPicSuccess = 203 };

    CRmonDlg();
    ~CRmonDlg() override;

    // The map canvas's opener: a new screen with the node's effective SNMP access; nullptr
    // when it cannot be shown.
    static CRmonDlg* OpenForNode(CVIRELDoc& doc, const CNodeNetwork& node);

    CVIRELDoc* m_pDoc = nullptr; // the map document (not used for requests)

    // ---- What a fetch stores (UTF-8 result texts "name=value\n" and result line lists).
    CSnmpApi m_apiHistory;                  // the history data walk; m_api carries the queue
    std::deque<std::string> m_RequestQueue; // head = the entry in flight
    std::string m_strCapabilities;
    std::string m_strEtherStatsTable;
    std::string m_strHistoryControlTable;
    std::string m_strAlarmTable;
    std::string m_strEventTable;
    std::string m_strLogTable;
    std::string m_strInterface;
    std::string m_strHostControl;
    std::string m_strMatrixControl;
    std::string m_strProtocolDistControl;
    std::string m_strHlHostControl;
    std::string m_strHlMatrixControl;
    std::vector<std::string> m_HistoryDataLines;
    std::vector<std::string> m_HostTableLines;
    std::vector<std::string> m_MatrixSDTableLines;
    std::vector<std::string> m_ProtocolDirLines;
    std::vector<std::string> m_ProtocolDistStatsTableLines;
    std::vector<std::string> m_AddressMapTableLines;
    std::vector<std::string> m_NlHostTableLines;
    std::vector<std::string> m_NlMatrixSDTableLines;
    std::vector<std::string> m_AlHostTableLines;
    std::vector<std::string> m_AlMatrixSDTableLines;
    std::map<std::string, std::string> m_ProtocolNames; // local index -> description
    std::uint32_t m_dwCapabilities = 0;
    bool m_bBusy = false;
    bool m_bSetFailed = false;
    bool m_bWalkCut = false;         // a walk of the last run stopped at its bound
    bool m_bRowsOld = false;         // a failed run left rows of an earlier one in the lists
    std::uint32_t m_dwFilledNow = 0; // lists the running fetch refilled (one bit each)
    std::int64_t m_tFetchStart = 0;
    std::int64_t m_tProbeStart = 0; // seconds since 1970 when the probe's agent started
    std::uint32_t m_dwSysUpTime = 0;
    std::int64_t m_tLastStatus = 0;
    bool m_bSkipHistoryData = true;
    bool m_bHostMatrix = false;
    bool m_bRmon2 = false;
    QString m_strReportChoice; // selected entry of the report choice
    QStringList ReportChoices() const;

    // ---- Operations.
    void UpdateData(bool bSave);
    void OnGet();
    bool StartNextRequest();
    bool StartHistoryWalk();
    void BeginRun();
    void EndRun(bool bFailed);
    void OnRequestDone();
    // kCannotStart with the channel's reason, such as an object name that cannot be parsed.
    QString CannotStartText() const;
    // Stores the answer of one of the optional groups' walks; false for any other entry.
    bool StoreGroupWalk(const std::string& entry, const std::string& text,
                        const std::vector<std::string>& lines);
    void OnHistoryWalkDone();
    void UpdateButtons();
    void UpdateStatusText();
    void BuildProtocolNames();
    void FillReportChoices();
    void FillStatsList();
    void FillHistoryList();
    void FillAlarmList();
    void FillEventList();
    void OnAddStats();
    void OnAddHistory();
    void OnAddAlarm();
    void OnAddEvent();
    void OnDeleteStats();
    void OnDeleteHistory();
    void OnDeleteAlarm();
    void OnDeleteEvent();
    void OnStatsReport();
    void OnHistoryReport();
    void OnEventReport();
    void OnShowReport();
    static int FindFreeIndex(const QTreeWidget& list);

    // The report dialog; until one is installed the report buttons stay disabled.
    using ReportRunner = std::function<void(CRmonDlg& dlg, const tagRmonReportRequest& req)>;
    static void SetReportRunner(ReportRunner runner);
    static bool HasReportRunner();

    // Controls by id (tests drive the screen through them).
    QWidget* Control(int nId) const;
    template <class T> T* Control(int nId) const { return qobject_cast<T*>(Control(nId)); }
    QString StatusText() const;
    int Picture() const { return m_nPicture; }

    // Seconds since 1970; tests replace the clock.
    static std::int64_t Now();
    static void SetClock(std::int64_t (*pfnNow)());

    // The row dialogs run through this (tests answer them); the default runs them modally.
    using RowDialogRunner = std::function<int(QDialog& dlg)>;
    static void SetRowDialogRunner(RowDialogRunner runner);
    static int RunRowDialog(QDialog& dlg);

protected:
    void OnInitDialog() override;
    void OnProgressTimer() override;

private:
    void BuildControls();
    void ShowPicture(int nPicture);
    void ClearFetchResults();
    void ClearOnFailure();
    void StartRowChange(bool bWriteOwner, const std::string& strOwner);
    void QueueNewRow(const std::string& strCreate, const char* pszStatusColumn, unsigned n,
                     const char* pszTableWalk, const QString& strOwner);
    void AddSourceRow(int nMode);
    void DeleteRow(QTreeWidget& list, int nOwnerColumn, const char* pszStatusColumn,
                   const char* pszTableWalk);
    void OpenReport(const tagRmonReportRequest& req);
    std::string SavedOwner() const;
    void SaveOwner(const std::string& strOwner) const;

    std::map<int, QWidget*> m_controls;
    QTreeWidget* m_pStatsList = nullptr;
    QTreeWidget* m_pHistoryList = nullptr;
    QTreeWidget* m_pAlarmList = nullptr;
    QTreeWidget* m_pEventList = nullptr;
    QLabel* m_pPicture = nullptr;
    QLabel* m_pStatus = nullptr;
    QTimer* m_pAnimation = nullptr;
    QString m_strFailure; // why the last run failed, for the status line
    int m_nPicture = kPicIdle;
    int m_nFrame = 0;
};
