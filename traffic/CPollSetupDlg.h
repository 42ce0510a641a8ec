#pragma once
// Dialog 132 "ポーリング設定": the agent, the polling, a pause switch, the Y scale and the X
// points. The caller sets the public members, calls DoModal() and reads them after IDOK.
#include "traffic/CPollSetupValues.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

class CPollSetupDlg : public QDialog, public tagPollSetupValues {
    Q_OBJECT
public:
    explicit CPollSetupDlg(QWidget* pParent = nullptr);

    int DoModal(); // IDOK or IDCANCEL
    // Members to controls (false) or controls to members with validation (true); false when a
    // value is refused (the message has been shown, the dialog stays open).
    bool UpdateData(bool bSaveAndValidate);
    // The minimum and maximum edits only without the automatic scale, the zero base only with.
    void EnableScaleEdits();
    void OnAutoScale();
    // The OK button: takes and checks the data, then closes with IDOK.
    void OnOK();

    QLineEdit* m_pAddress;   // 1009
    QComboBox* m_pPollInt;   // 1004
    QComboBox* m_pRetry;     // 1006
    QComboBox* m_pTimeout;   // 1007
    QComboBox* m_pMode;      // 1013
    QLineEdit* m_pComOrUser; // 1146
    QLineEdit* m_pPassword;  // 1121
    QCheckBox* m_pPause;     // 1005
    QCheckBox* m_pAutoScale; // 1008
    QCheckBox* m_pZeroBase;  // 1010
    QLineEdit* m_pYMin;      // 1012
    QLineEdit* m_pYMax;      // 1014
    QLineEdit* m_pXMax;      // 1015
};
