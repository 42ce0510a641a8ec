#pragma once
// The log statistics chart ("ログ統計分析"): counts the map's event log once when it opens and
// shows one of seven charts, with bitmap save and copy and a CSV export.
#include "manager/logs/ChartFiles.h"
#include "manager/logs/logic/CLogStatistics.h"

#include <QDialog>

#include <string>
#include <vector>

class CChartCtrl;
class CVIRELDoc;
class QComboBox;

class CLogChartDlg : public QDialog {
    Q_OBJECT
public:
    // Kinds of list 1012.
    enum : int {
        kLevelShare,
        kTypeShare,
        kNodeCounts,
        kFiveMinutes,
        kHourly,
        kDaily,
        kAvailability
    };
    // pDoc: the map whose event log is counted (null: the application's).
    explicit CLogChartDlg(QWidget* pParent = nullptr, CVIRELDoc* pDoc = nullptr);
    ~CLogChartDlg() override;

    int DoModal();
    // Builds the controls, counts and shows the chosen chart (DoModal runs it).
    void OnInitDialog();
    void CollectStatistics();
    void ShowSelectedChart();
    void ShowLevelShare();
    void ShowTypeShare();
    void ShowNodeCounts();
    void ShowTimeBuckets();
    void ShowAvailabilityTrend();
    void OnExportCsv();
    // The lines of the chart CSV from the chart as shown.
    std::vector<ChartCsvLines> CsvLines() const;

    static std::string LevelName(int nLevel);
    static unsigned LevelColor(int nLevel);
    static std::string TypeName(int nType);
    static unsigned TypeColor(int nType);

    int m_nChartKind = 0;
    std::string m_strChartTitle;
    CLogStatistics m_stats;
    CChartCtrl* m_pChart = nullptr;
    QComboBox* m_pKind = nullptr;

private:
    void BeginChart();
    void EndChart(const std::string& strHeader);
    void ShowShare(bool bTypes);

    CVIRELDoc* m_pDoc;
    bool m_bInitDone = false;
};
