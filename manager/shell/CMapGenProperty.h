#pragma once
// "ＭＡＰ一般設定": the map's node defaults, receivers, alarm beep and availability command.
#include <QWidget>

#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CMapGenProperty : public QWidget {
public:
    explicit CMapGenProperty(QWidget* pParent = nullptr);
    // Builds the lists and shows the members (when the page is first shown).
    void OnInitDialog();
    // Reads the controls into the members.
    void OnOK();
    void OnTest();
    void OnBrowseCommand();
    bool IsBuilt() const { return m_bBuilt; }
    // The file name the "<<" chooser starts from, taken from a command line.
    static std::string InitialProgramName(const std::string& strCommand);

    std::string m_strPollInt;
    std::string m_strTimeout;
    std::string m_strRetry;
    int m_nSnmpMode = 0; // list index: mode - 1
    std::string m_strComOrUser;
    std::string m_strPasswd;
    bool m_bUnalarm = false;
    std::string m_strSyslogPort;
    bool m_bSyslogNot = false;
    int m_nSyslogLevel = 0;
    bool m_bDhcpMon = false;
    bool m_bDhcpQuiet = false;
    bool m_bNoMacAdcLog = false;
    std::string m_strTrapPort;
    bool m_bIgnTrapAf = false;
    std::string m_strBeepLevel = "OFF"; // "HIGH", "LOW" or "OFF"
    std::string m_strBeepInterval;
    std::string m_strBeepSound;
    std::string m_strMapsCExe;

private:
    QComboBox* Combo(const char* pszId, bool bEditable, const QStringList& items);
    QCheckBox* Check(const char* pszId, const char* pszText);

    bool m_bBuilt = false;
    QComboBox* m_pPollInt = nullptr;
    QComboBox* m_pTimeout = nullptr;
    QComboBox* m_pRetry = nullptr;
    QComboBox* m_pSnmpMode = nullptr;
    QLineEdit* m_pComOrUser = nullptr;
    QLineEdit* m_pPasswd = nullptr;
    QCheckBox* m_pUnalarm = nullptr;
    QComboBox* m_pSyslogPort = nullptr;
    QCheckBox* m_pSyslogNot = nullptr;
    QComboBox* m_pSyslogLevel = nullptr;
    QCheckBox* m_pDhcpMon = nullptr;
    QCheckBox* m_pDhcpQuiet = nullptr;
    QCheckBox* m_pNoMacAdcLog = nullptr;
    QComboBox* m_pTrapPort = nullptr;
    QCheckBox* m_pIgnTrapAf = nullptr;
    QButtonGroup* m_pBeepLevel = nullptr;
    QComboBox* m_pBeepInterval = nullptr;
    QComboBox* m_pBeepSound = nullptr;
    QLineEdit* m_pMapsCExe = nullptr;
    QLineEdit* m_pEngine = nullptr;
};
