#pragma once
// Settings dialog 131 "設定": the agent and the polling settings. The caller sets the public
// members, calls DoModal() and reads them after IDOK.
#include "mibtable/ZankoSetupValues.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

class CSetupDlg : public QDialog, public tagZankoSetupValues {
    Q_OBJECT
public:
    explicit CSetupDlg(QWidget* pParent = nullptr);

    int DoModal(); // IDOK or IDCANCEL
    // Members to controls (false) or controls to members (true). A list selects the first item
    // that begins with the member's text, or none.
    void UpdateData(bool bSaveAndValidate);

    QLineEdit* m_pAddress;   // 1042
    QComboBox* m_pPollInt;   // 1015
    QComboBox* m_pRetry;     // 1016
    QComboBox* m_pTimeout;   // 1017
    QComboBox* m_pMode;      // 1013
    QLineEdit* m_pComOrUser; // 1146
    QLineEdit* m_pPassword;  // 1121
};
