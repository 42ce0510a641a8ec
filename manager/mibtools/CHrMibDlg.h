#pragma once
// The host-resources screen "ホストリソース管理": a walk of "host" shows uptime, clock, users,
// processes, memory, the use of each storage area and the load of each processor, and the
// running processes; a chosen row becomes a polling of the node.
#include "manager/mibtools/CSnmpDeviceScreen.h"

class QTreeWidget;

class CHrMibDlg : public CSnmpDeviceScreen {
public:
    CHrMibDlg();

    // "ポーリング追加" under each list.
    void OnAddHostPolling();
    void OnAddProcessPolling();

    QTreeWidget* HostList() const { return m_pHostList; }
    QTreeWidget* ProcessList() const { return m_pProcessList; }
    QComboBox* ProcessKind() const { return m_pProcessKind; }
    QPushButton* AddHostButton() const { return m_pAddHost; }
    QPushButton* AddProcessButton() const { return m_pAddProcess; }

protected:
    std::string RootObject() const override { return "host"; }
    QString FailureMessage() const override;
    void OnInitDialog() override;
    void ParseResult() override;
    void UpdateButtons() override;
    void UpdateScreenData(bool bSave) override;

private:
    QTreeWidget* m_pHostList = nullptr;
    QTreeWidget* m_pProcessList = nullptr;
    QComboBox* m_pProcessKind = nullptr;
    QPushButton* m_pAddHost = nullptr;
    QPushButton* m_pAddProcess = nullptr;
    int m_nProcessKind = 0;
};
