#pragma once
// The interface screen "I/F管理": a walk of "ifTable" lists every interface (or only those the
// node watches) with its status, name, type, speed, address, last change and nine counters,
// charts two counters of each interface side by side, and turns one counter of an interface
// into a per-second polling of the node.
#include "manager/mibtools/CSnmpDeviceScreen.h"

class CChartCtrl;
class QCheckBox;
class QTreeWidget;

class CIfMibDlg : public CSnmpDeviceScreen {
public:
    static constexpr int kColumns = 16;
    static constexpr int kIndexColumn = 15;
    static constexpr int kMaxChartRows = 1000;

    CIfMibDlg();

    // The row of an interface index, added when the list lacks it; -1 when the managed-only
    // filter refuses the index (or the node is gone with the filter on).
    int FindOrAddRow(const std::string& strIndex);
    // "ポーリング追加", "削除", "グラフ更新".
    void OnAddPolling();
    void OnDeleteRows();
    void OnUpdateChart();
    // A click on a column header.
    void OnColumnClick(int nColumn);

    QTreeWidget* List() const { return m_pList; }
    QCheckBox* ManagedOnly() const { return m_pManagedOnly; }
    QComboBox* CounterKind() const { return m_pCounter; }
    QComboBox* ChartKind() const { return m_pChartKind; }
    QPushButton* AddButton() const { return m_pAdd; }
    CChartCtrl* Chart() const { return m_pChart; }

protected:
    std::string RootObject() const override { return "ifTable"; }
    QString FailureMessage() const override;
    void OnInitDialog() override;
    void ParseResult() override;
    void UpdateButtons() override;
    void UpdateScreenData(bool bSave) override;

private:
    // A new row for the index, unless the managed-only filter refuses it (-1).
    int AddRow(const std::string& strIndex, int nIndex);

    QTreeWidget* m_pList = nullptr;
    QCheckBox* m_pManagedOnly = nullptr;
    QComboBox* m_pCounter = nullptr;
    QComboBox* m_pChartKind = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pUpdateChart = nullptr;
    CChartCtrl* m_pChart = nullptr;
    bool m_bManagedOnly = false;
    int m_nCounter = 0;
    int m_nChartKind = 0;
};
