#pragma once
// The printer screen "プリンタ管理": a walk of "printmib" lists the operator and service
// person, each paper input, output bin and marker with a state icon per row, and turns a
// chosen row into a polling of the node.
#include "manager/mibtools/CSnmpDeviceScreen.h"

class QTreeWidget;

class CPrMibDlg : public CSnmpDeviceScreen {
public:
    CPrMibDlg();

    // "ポーリング追加".
    void OnAddPolling();

    QTreeWidget* List() const { return m_pList; }
    QPushButton* AddButton() const { return m_pAdd; }

protected:
    std::string RootObject() const override { return "printmib"; }
    QString FailureMessage() const override;
    void OnInitDialog() override;
    void ParseResult() override;
    void UpdateButtons() override;

private:
    QTreeWidget* m_pList = nullptr;
    QPushButton* m_pAdd = nullptr;
};
