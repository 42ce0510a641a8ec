#pragma once
// The polling log graph ("ポーリングログ表示"): one line per polling from the value logs the
// engine keeps, in a time window of 1 hour to 1 week moved by a scroll bar, or one point per
// hour. Modeless: the opener sets m_idList, calls Create() and forgets it; the window deletes
// itself when closed.
#include "manager/logs/ChartFiles.h"
#include "manager/widgets/CPollingGraphOpener.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class CChartCtrl;
class CPolling;
class CVIRELDoc;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

class CPLogDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { kHourAverage = 8, kHourMaximum = 9, kHourMinimum = 10 };
    static constexpr int kMaxSeries = 8;

    explicit CPLogDlg(QWidget* pParent = nullptr, CVIRELDoc* pDoc = nullptr);
    ~CPLogDlg() override;

    // Builds and shows the window; false when it cannot be made.
    bool Create();
    // How the screens open this graph (CPollingGraphOpener).
    static tagPollingGraphMaker GraphMaker();
    void Refresh();
    void ComputeDataRange();
    void DrawChart();
    CPolling* FindPolling(const std::string& strId) const;
    void OnSelectData();
    void OnLoadSetting();
    void OnSaveSetting();
    void OnAutoUpdate();
    void OnAutoScale();
    void OnExportCsv();
    std::vector<ChartCsvLines> CsvLines() const;
    // Window length of a mode (0 in the hourly modes).
    static int64_t WindowSeconds(int nMode);

    std::vector<std::string> m_idList;
    int m_nMode = 0;
    std::string m_strTitle;
    std::string m_strYUnit;
    bool m_bAutoScale = true;
    bool m_bZeroMin = true;
    bool m_bAutoUpdate = false;
    double m_dMin = 0;
    double m_dMax = 10;
    int64_t m_tRangeStart = 0;
    int64_t m_tRangeEnd = 0;
    int64_t m_nWindow = 3600;

    CChartCtrl* m_pChart = nullptr;
    QScrollBar* m_pScroll = nullptr;
    QComboBox* m_pMode = nullptr;
    QLineEdit* m_pTitle = nullptr;
    QLineEdit* m_pYUnit = nullptr;
    QLineEdit* m_pMin = nullptr;
    QLineEdit* m_pMax = nullptr;
    QCheckBox* m_pAutoScale = nullptr;
    QCheckBox* m_pZeroMin = nullptr;
    QCheckBox* m_pAutoUpdateBox = nullptr;
    QPushButton* m_pRefresh = nullptr;
    QPushButton* m_pSaveSetting = nullptr;
    QTimer* m_pTimer = nullptr;

private:
    void ReadControls();
    void WriteControls();
    void EnableScaleControls();
    CVIRELDoc* m_pDoc;
};
