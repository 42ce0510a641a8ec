#pragma once
// The notification rule editor (dialog 133 "通知の設定"). The opener sets the public members
// (those of rules::CAddModAlarmListFields), runs DoModal and after IDOK reads them back and
// joins the rule line itself; the editor never touches a node or the map.
#include "manager/model/CRuleText.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CAddModAlarmList : public QDialog, public rules::CAddModAlarmListFields {
public:
    explicit CAddModAlarmList(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    // Controls and members: true reads the controls, false fills them.
    void UpdateData(bool bSave);
    // False (after the message) when the expression does not compile.
    bool OnOK();
    // "<<" beside the command.
    void OnSelectProgram();

    QComboBox* m_pLevel = nullptr;          // 1062
    QCheckBox* m_pNotifyRecovery = nullptr; // 1360
    QComboBox* m_pAction = nullptr;         // 1056
    QLineEdit* m_pTarget = nullptr;         // 1064
    QLineEdit* m_pTitle = nullptr;          // 1239
    QPlainTextEdit* m_pBody = nullptr;      // 1241
    QLineEdit* m_pRegex = nullptr;          // 1066
    QComboBox* m_pNode = nullptr;           // 1096
    QPushButton* m_pProgram = nullptr;      // 1325

private:
    void EnableControls();
};
