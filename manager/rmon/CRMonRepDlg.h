#pragma once
// The RMON report ("RMONレポート"): one table of the probe as a list and, above it, a chart of
// the same data. The probe screen fills the inputs and runs it modally; it sends no request.
#include "manager/rmon/logic/RmonReportTable.h"

#include <QDialog>

#include <cstdint>
#include <string>

class CChartCtrl;
class CRmonDlg;
struct tagRmonReportRequest;
class QComboBox;
class QLabel;
class QTreeWidget;

// Item data role under which each list row keeps its icon name.
inline constexpr int kRmonIconNameRole = 0x0101; // Qt::UserRole + 1

class CRMonRepDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRMonRepDlg(QWidget* pParent = nullptr);
    ~CRMonRepDlg() override;

    int DoModal();
    // Builds the controls, the list once and the chart of choice 0 (DoModal runs it).
    void OnInitDialog();
    // The combo's choice into m_nChart (an entry text that matches no entry gives -1).
    void DoDataExchange();

    void BuildChart();
    void OnShow();
    void OnCsvOut();
    void OnSaveGraph();
    void OnColumnClick(int nColumn);

    void ListStatistics();
    void ListHistory();
    void ListEventLog();
    void ListHosts();
    void ListMatrix();
    void ListProtocolDist();
    void ListAddressMap();
    void ListNlHosts();
    void ListNlMatrix();
    void ListAlHosts();
    void ListAlMatrix();

    void ChartStatsBytes();
    void ChartStatsPackets();
    void ChartStatsErrors();
    void ChartStatsSizes();
    void ChartHistoryBytes();
    void ChartHistoryPackets();
    void ChartHistoryErrors();
    void ChartHistoryLoad();
    void ChartLogByTime();
    void ChartLogByKind();
    void ChartTopHosts(int nChoice);
    void ChartTopMatrix(int nChoice);
    void ChartTopProtocols(int nChoice);
    void ChartTopNlHosts(int nChoice);
    void ChartTopNlMatrix(int nChoice);
    void ChartTopAlHosts(int nChoice);
    void ChartTopAlMatrix(int nChoice);
    void ChartMatrixMap();
    void ChartNlMatrixMap();
    void ChartAddressMap();

    // The list's cells as they stand, in list order.
    RmonListCells ListCells() const;

    QTreeWidget* m_pList = nullptr;
    QComboBox* m_pChartChoice = nullptr;
    int m_nChart = 0;
    int m_nKind = 0;
    std::string m_strResult;
    const CRmonDlg* m_pProbeDlg = nullptr;
    QLabel* m_pPlaceholder = nullptr;
    CChartCtrl* m_pChart = nullptr;
    int64_t m_tProbeStart = 0;
    std::string m_strSource;

private:
    void FillList(const tagRmonReportTable& table);
    tagRmonTableInput TableInput(const std::vector<std::string>* pLines) const;
    // The choice for builders whose entries are all there is: no entry's index counts as 0.
    int EntryChoice() const;

    bool m_bInitDone = false;
};

// The probe screen's report runner: opens the report it asks for, modally over the screen.
void RunRmonReport(CRmonDlg& probe, const tagRmonReportRequest& request);
