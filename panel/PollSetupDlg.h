#pragma once
// Settings dialog 130 "ポーリング設定". The caller sets the public members, calls DoModal()
// and reads them after IDOK.
#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
struct CTrovisSettings;

class CPollSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPollSetupDlg(QWidget* pParent = nullptr);

    int DoModal(); // IDOK or IDCANCEL
    void UpdateData(bool bSaveAndValidate);

    void FillFrom(const CTrovisSettings& s);
    // The numbers read as decimal (0 for text that is no number), polling enabled as the
    // opposite of the pause box, and the refresh flag set.
    void StoreTo(CTrovisSettings& s) const;

    std::string m_strAddress;   // 1009
    std::string m_strPollInt;   // 1004
    std::string m_strRetry;     // 1006
    std::string m_strTimeout;   // 1007
    bool m_bPause = false;      // 1005
    int m_nMode = 0;            // 1013: SNMP mode - 1
    std::string m_strComOrUser; // 1146
    std::string m_strPassword;  // 1121

    QLineEdit* m_pAddress;
    QComboBox* m_pPollInt;
    QComboBox* m_pRetry;
    QComboBox* m_pTimeout;
    QCheckBox* m_pPause;
    QComboBox* m_pMode;
    QLineEdit* m_pComOrUser;
    QLineEdit* m_pPassword;
};
