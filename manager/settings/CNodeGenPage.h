#pragma once
// The general page of the node property sheet (dialog 134 "一般設定"): name, address, icon,
// management texts and the node's own polling and SNMP settings. It keeps its own copy of
// every field and writes them into m_pNode only on OK.
#include "common/snmp/CSnmpApi.h"
#include "manager/settings/CNodePage.h"

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class CNodeGenPage : public CNodePage {
public:
    explicit CNodeGenPage(QWidget* pParent = nullptr);
    ~CNodeGenPage() override;

    bool OnKillActive() override;
    void OnOK() override;
    void UpdateData(bool bSave);
    void OnSnmpModeChange();
    void OnChangeIcon();
    // "再取得": false when the request could not be started.
    bool OnReread();
    // One tick of timer 118.
    void OnRereadTimer();
    void OnLearn();

    // The symbol choice of "変更" and the sysObjectID table of "学習"; tests replace them.
    using SymbolChooser = std::function<QString(QWidget* pParent, const QString& strCurrent)>;
    static void SetSymbolChooser(SymbolChooser chooser);
    using LearnHandler =
        std::function<void(QWidget* pParent, const QString& strSysOid, const QString& strIcon,
                           const QString& strPanel, const QString& strTraffic)>;
    static void SetLearnHandler(LearnHandler handler);

    int m_bNewNode = 0;
    QString m_strName;
    QString m_strOldName;
    QString m_strAddress;
    QString m_strMacAddr;
    QString m_strVendor;
    int m_nAddrMode = 0;
    QString m_strIcon;
    QString m_strPanel;
    QString m_strTraffic;
    QString m_strSnmpv3;
    QString m_strContact;
    QString m_strLocation;
    QString m_strSysOid;
    QString m_strUrl;
    QString m_strPollInt;
    QString m_strTimeout;
    QString m_strRetry;
    int m_nSnmpMode = 0;
    QString m_strSnmpPort;
    QString m_strComOrUser;
    QString m_strPasswd;
    int m_bPollBh = 0;
    int m_bNotBh = 0;
    int m_bAutoAck = 0;

    QLineEdit* m_pName = nullptr;         // 1071
    QLineEdit* m_pAddress = nullptr;      // 1073
    QLineEdit* m_pMacAddr = nullptr;      // 1078
    QLineEdit* m_pVendor = nullptr;       // 1080
    QComboBox* m_pAddrMode = nullptr;     // 1034
    QLabel* m_pIconField = nullptr;       // 1011
    QPushButton* m_pIconButton = nullptr; // 1015
    QComboBox* m_pPanel = nullptr;        // 1032
    QComboBox* m_pTraffic = nullptr;      // 1037
    QLineEdit* m_pSnmpv3 = nullptr;       // 1082
    QLineEdit* m_pContact = nullptr;      // 1145
    QLineEdit* m_pLocation = nullptr;     // 1146
    QLineEdit* m_pSysOid = nullptr;       // 1148
    QPushButton* m_pLearn = nullptr;      // 1184
    QLineEdit* m_pUrl = nullptr;          // 1147
    QComboBox* m_pPollInt = nullptr;      // 1024
    QComboBox* m_pTimeout = nullptr;      // 1026
    QComboBox* m_pRetry = nullptr;        // 1025
    QComboBox* m_pSnmpMode = nullptr;     // 1022
    QComboBox* m_pSnmpPort = nullptr;     // 1028
    QLineEdit* m_pComOrUser = nullptr;    // 1208
    QLineEdit* m_pPasswd = nullptr;       // 1155
    QCheckBox* m_pPollBh = nullptr;       // 1355
    QCheckBox* m_pNotBh = nullptr;        // 1349
    QCheckBox* m_pAutoAck = nullptr;      // 1352
    QPushButton* m_pReread = nullptr;     // 1108
    QTimer* m_pTimer = nullptr;           // 118

protected:
    void OnInitDialog() override;

private:
    void BuildControls();
    void LoadFromNode();
    void ShowIcon();
    void EnableSnmpFields();

    CSnmpApi m_snmp;
};
