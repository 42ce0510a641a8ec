#pragma once
// The modeless automatic discovery window (dialog 103 "自動発見"): sweeps an address range or a
// list with ICMP echo, asks every answering address for its system group (and optionally its
// interface and address tables) over SNMP, looks its name up, shows one row per answering
// address, and at the end of the run turns the rows into map nodes (AddFoundNodes). The
// application holds at most one; the window deletes itself when closed.
#include "common/snmp/CSnmpApi.h"
#include "manager/netsvc/CAsyncPing.h"
#include "manager/netsvc/CWSAReq.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CScreenHost;
class CVIRELDoc;
class QCheckBox;
class QComboBox;
class QHostInfo;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class QTreeWidget;

class CDiscover : public QDialog {
public:
    // Result list columns.
    enum {
        kColAddress,
        kColName,
        kColSysOid,
        kColSysName,
        kColContact,
        kColLocation,
        kColIfTable,
        kColAddrTable,
        kColCount
    };

    explicit CDiscover(CVIRELDoc& doc, QWidget* pParent = nullptr);
    ~CDiscover() override;

    // The canvas command: opens the window with the map's SNMP defaults and the origin for the
    // new nodes, unless the application already holds one. Returns the open window.
    static CDiscover* Open(CScreenHost& app, int x, int y, QWidget* pParent = nullptr);

    bool UpdateData(bool bSave);
    // "開始" / "停止".
    void OnStart();
    // "閉じる": ends the window without building nodes.
    void OnCloseButton();
    void OnSourceChanged();
    void OnStartAddressChanged();
    // The speed thumb was released.
    void OnSpeedReleased();
    // One tick of timer 110.
    void OnTimer();
    // The end of a run: the rows become nodes of the map.
    void AddFoundNodes();

    bool IsRunning() const { return m_bRunning; }
    double GetEstimate() const;

    // Dialog settings.
    int m_nSource = 0; // 0 range, 1 list
    QString m_strStartAddr;
    QString m_strEndAddr;
    QString m_strListName;
    int m_bUseDns = 1;
    int m_bCheckIfTable = 1;
    int m_nSnmpMode = 0; // list position: mode number - 1
    QString m_strComOrUser = QStringLiteral("public");
    QString m_strPasswd;
    int m_nIfPolicy = 3;
    int m_nSpeed = 3;
    int m_nOriginX = 64;
    int m_nOriginY = 0;

    // Run state and counters.
    int m_nInterval = 100; // ms
    int m_nRetry = 1;
    int m_nTimeout = 2; // s
    int64_t m_nTotal = 0;
    int m_nProcessed = 0;
    int m_nFound = 0;
    int m_nSnmp = 0;
    int m_nIfCount = 0;
    bool m_bWalkCut = false; // a walk of this run stopped at its bound
    int m_nOutstanding = 0;

    // Controls.
    QRadioButton* m_pRange = nullptr;
    QRadioButton* m_pList = nullptr;
    QLineEdit* m_pStartAddr = nullptr;
    QLineEdit* m_pEndAddr = nullptr;
    QComboBox* m_pListName = nullptr;
    QCheckBox* m_pUseDns = nullptr;
    QCheckBox* m_pCheckIfTable = nullptr;
    QComboBox* m_pSnmpMode = nullptr;
    QLineEdit* m_pComOrUser = nullptr;
    QLineEdit* m_pPasswd = nullptr;
    QComboBox* m_pIfPolicy = nullptr; // 1200
    QSlider* m_pSpeed = nullptr;
    QPushButton* m_pStart = nullptr;
    QPushButton* m_pClose = nullptr;
    QTreeWidget* m_pResult = nullptr;
    QLabel* m_pStatus = nullptr;
    QProgressBar* m_pBars[4] = {};
    QLabel* m_pBarTexts[4] = {};

private:
    struct tagRequest {
        uint32_t dwAddr = 0;
        std::unique_ptr<CSnmpApi> pApi;
    };
    enum RequestKind { kSysProbe, kIfWalk, kAddrWalk };

    void BuildControls();
    void OnInitDialog();
    void ComputeRunParameters();
    void LoadAddressList();
    void CancelAll();
    void RefreshProgress();
    // Addresses not pinged yet.
    int64_t Remaining() const;
    void CollectEcho();
    void CollectRequests(std::vector<tagRequest>& requests, RequestKind kind);
    void StartProbes(const std::string& strAddress);
    bool StartRequest(RequestKind kind, const std::string& strAddress);
    void StartLookup(const std::string& strAddress);
    void OnLookupReply(const QHostInfo& info);
    void SendEcho(const std::string& strAddress);
    // AddFoundNodes once nothing is outstanding and no modal dialog is open.
    void FinishWhenFree();
    QTreeWidget* ResultList() const { return m_pResult; }
    class QTreeWidgetItem* FindRow(uint32_t dwAddr) const;
    void EnableSourceFields();
    void LogEvent(const std::string& strText);

    CVIRELDoc& m_doc;
    bool m_bRunning = false;
    // Host order; wider than 32 bits so that the last address of the space ends the range.
    int64_t m_nNext = 0;
    int64_t m_nLast = 0;
    int64_t m_tStart = 0;
    int m_nTick = 0;
    int m_nLongestGap = 0;    // s between two lookup replies
    int64_t m_nLastReply = 0; // ms since the epoch; 0 none
    std::deque<std::string> m_addressList;
    std::deque<std::string> m_probeQueue;
    CAsyncPing m_ping;
    std::vector<tagRequest> m_sysProbes;
    std::vector<tagRequest> m_ifWalks;
    std::vector<tagRequest> m_addrWalks;
    std::map<int, std::unique_ptr<CWSAReq>> m_lookups;
    QTimer* m_pTimer = nullptr; // 110
};
