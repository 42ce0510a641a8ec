#pragma once
// The trap rule editor (dialog 132 "TRAPの設定"). The opener sets the public members (those of
// rules::CAddModTrapListFields), runs DoModal and after IDOK reads them back and joins the rule
// line itself.
#include "manager/model/CRuleText.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CAddModTrapList : public QDialog, public rules::CAddModTrapListFields {
public:
    explicit CAddModTrapList(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    void UpdateData(bool bSave);
    bool OnOK();
    // "<<" beside the trap OID: the MIB tree picker.
    void OnSelectTrapOid();
    // "<<" beside the command.
    void OnSelectProgram();

    // Labels of the TRAP-TYPE and NOTIFICATION-TYPE nodes of the loaded MIB tree, depth first.
    static QStringList LoadedTrapNames();

    QComboBox* m_pLevel = nullptr;     // 1062
    QComboBox* m_pTrapOid = nullptr;   // 1061
    QComboBox* m_pAction = nullptr;    // 1056
    QLineEdit* m_pTarget = nullptr;    // 1064
    QLineEdit* m_pTitle = nullptr;     // 1239
    QPlainTextEdit* m_pBody = nullptr; // 1243
    QLineEdit* m_pRegex = nullptr;     // 1067
    QPushButton* m_pProgram = nullptr; // 1325

private:
    void SelectTrapOid();
    void EnableControls();
};
