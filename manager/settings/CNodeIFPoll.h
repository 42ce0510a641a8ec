#pragma once
// The interface and polling page of the node property sheet (dialog 137
// "ｲﾝﾀｰﾌｪｲｽ/ﾎﾟｰﾘﾝｸﾞ設定"). The two lists are the page's working copy of the node's interface
// watches and pollings; OK makes the node's records match the rows (interfaces keyed by their
// operational status variable, pollings by their definition).
#include "common/snmp/CSnmpApi.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/netsvc/CCheckTCP.h"
#include "manager/settings/CNodePage.h"

#include <QString>

#include <deque>
#include <string>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class CNodeIFPoll : public CNodePage {
public:
    enum IfColumn {
        kIfLevel,
        kIfAddress,
        kIfType,
        kIfDescr,
        kIfOperVar,
        kIfOperValues,
        kIfAdminVar,
        kIfAdminValues,
        kIfInterval,
        kIfColumns
    };
    enum PollColumn { kPollLevel, kPollName, kPollDefinition, kPollLogMode, kPollInterval };

    explicit CNodeIFPoll(QWidget* pParent = nullptr);
    ~CNodeIFPoll() override;

    void OnOK() override;

    void OnNewInterface();
    void OnEditInterface();
    void OnDeleteInterfaces();
    void OnNewPolling();
    void OnEditPolling();
    void OnDeletePollings();

    // "自動" under the interfaces: walks the agent's interface and address tables and rebuilds
    // the interface rows by the level policy. False when the walk could not start.
    bool OnAutoInterfaces();
    // "自動" under the pollings: tests the catalog definitions of the chosen groups against the
    // device and adds a row for each that works.
    void OnAutoPollings();
    // Timers 118 (the SNMP channels) and 113 (the TCP check).
    void OnScanTimer();
    void OnTcpTimer();
    // Stops both timers (OK reads the rows after this).
    void StopAutomatic();
    // Something automatic is still running.
    bool IsAutomaticBusy() const;

    // Log-mode text of a row and back ("全て" 1, "変化時" 2, anything else 0).
    static QString LogModeText(int nLogMode);
    static int LogModeFromText(const QString& strText);

    // The general page's fields as it last read them (set by the sheet), for the automatic
    // interface scan and the polling tests.
    const QString* m_pAddress = nullptr;
    const QString* m_pSnmpPort = nullptr;
    const QString* m_pRetry = nullptr;
    const QString* m_pTimeout = nullptr;
    const QString* m_pComOrUser = nullptr;
    const QString* m_pPasswd = nullptr;
    const int* m_pSnmpMode = nullptr;

    QTreeWidget* m_pIfList = nullptr;    // 1084
    QTreeWidget* m_pPollList = nullptr;  // 1085
    QPushButton* m_pIfAuto = nullptr;    // 1086
    QComboBox* m_pIfPolicy = nullptr;    // 1200
    QPushButton* m_pPollAuto = nullptr;  // 1182
    QProgressBar* m_pProgress = nullptr; // 1104
    QLabel* m_pProgressText = nullptr;   // 1106
    int m_nIfPolicy = 3;

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    void BuildControls();
    void SetPollingRow(QTreeWidgetItem* pItem, const QString& strLevel, const QString& strName,
                       const QString& strDefinition, int nLogMode, int nInterval);
    void WriteInterfaces();
    void WritePollings();
    void BuildAutoControls(class QVBoxLayout* pLayout);
    tagNodeSnmp RequestSettings() const;
    void AppendInterfaceRow(const QString& strLevel, const QString& strAddress,
                            const QString& strType, const QString& strDescr,
                            const QString& strIndex);
    // Adds a polling row unless the definition is listed already.
    void AppendPollingRow(const QString& strLevel, const QString& strDefinition,
                          const QString& strName);
    void CollectInterfaceWalk();
    void CollectAddressWalk();
    void CollectTest();
    bool StartNextTcpTest();
    bool StartNextMibTest();
    void UpdateTestProgress();

    CSnmpApi m_ifWalk;
    CSnmpApi m_addrWalk;
    CSnmpApi m_test;
    CCheckTCP m_tcp;
    std::deque<std::string> m_tcpQueue;
    std::deque<std::string> m_mibQueue;
    int m_nTestTotal = 0;
    QTimer* m_pScanTimer = nullptr; // 118
    QTimer* m_pTcpTimer = nullptr;  // 113
};
