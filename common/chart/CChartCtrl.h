#pragma once
// The chart control of the screens: time-series (line), bar, share and matrix charts with axes,
// a header, a legend and bitmap export, drawn by Qt Charts. Callers hold the data in
// CDataSeries; each change ends with RebuildChart(true) and RefreshChart(), after which the
// chart shows its content.
#include "common/chart/CDataPoint.h"
#include "common/chart/CDataSeries.h"

#include <QFont>
#include <QImage>
#include <QSet>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QChart;
class QChartView;
class QAbstractAxis;
class QLabel;

class CChartCtrl : public QWidget {
    Q_OBJECT
public:
    // Axis ids
    static constexpr int kAxisX = 0x10000000;
    static constexpr int kAxisY = 0x20000000;
    // Chart types
    static constexpr int kTypeBar = 2;        // one bar per item, X = item number
    static constexpr int kTypeMatrix = 3;     // X and Y are item numbers
    static constexpr int kTypeTimeSeries = 4; // X = seconds since 1970
    static constexpr int kTypeShare = 6;      // share of a whole
    // Chart style: grid lines
    static constexpr unsigned kStyleGrid = 0x1;
    // Axis style bits
    static constexpr unsigned kAxisAutoScale = 0x100;
    static constexpr unsigned kAxisZeroBase = 0x200;
    // Legend positions
    static constexpr int kLegendBottom = 1;
    static constexpr int kLegendLeft = 2;
    static constexpr int kLegendTop = 3;
    static constexpr int kLegendRight = 4;

    explicit CChartCtrl(QWidget* pParent = nullptr);
    ~CChartCtrl() override;

    // Makes the control a visible child of pParent with the given id (object name "chart<id>").
    bool Create(QWidget* pParent, int nId);
    int GetDlgCtrlID() const { return m_nId; }

    void SetChartType(int nType);
    int GetChartType() const { return m_nType; }
    void SetLineColor(COLORREF cr);      // axes, grid and axis labels
    void SetChartFillColor(COLORREF cr); // plot area
    void SetWindowColor(COLORREF cr);    // around the plot area
    unsigned GetStyle() const { return m_nStyle; }
    void SetStyle(unsigned nStyle);
    // Points and face; a face this machine lacks falls back to a fixed-pitch font.
    void SetFont(int nPoints, const std::string& strFace, int nReserved = 0);

    unsigned GetAxisStyleX() const { return m_axes[0].nStyle; }
    void SetAxisStyleX(unsigned nStyle) { SetAxisStyle(0, nStyle); }
    unsigned GetAxisStyleY() const { return m_axes[1].nStyle; }
    void SetAxisStyleY(unsigned nStyle) { SetAxisStyle(1, nStyle); }

    // strftime form on a time axis ("%H:%M:%S"), printf form otherwise ("%.2f").
    void SetAxisFormatString(int nAxis, const std::string& strFormat);
    // A fixed range; with the automatic scale the range is widened to show every point. An
    // empty or reversed range is ignored.
    void SetAxisScale(int nAxis, double dMin, double dMax);
    // Steps between minor and major ticks; zero or negative steps are ignored.
    void SetScaleStep(int nAxis, double dSmall, double dLarge);
    void SetAxisText(int nAxis, const std::string& strText);

    void SetHeaderText(int nPosition, const std::string& strText);
    void SetHeaderTextColor(COLORREF cr);
    void SetFooterText(const std::string& strText);
    void SetFooterTextColor(COLORREF cr);
    void ShowHeader(bool bShow);
    void ShowFooter(bool bShow);

    void ShowLegend(bool bShow);
    void ShowSeriesLegend(); // one legend entry per series
    void ShowPointLegend();  // one legend entry per point (share charts)
    void SetLegendPosition(int nPosition);
    // The legend hides while the control is narrower or lower than these pixels.
    void SetLegendAutoHide(std::uint8_t nWidth, std::uint8_t nHeight);

    void Purge();
    // Series are numbered from 0 in order of addition; returns the new index.
    int AddDataSeries(const std::string& strCaption, COLORREF crColor);
    // Copies the point into the series; false for an unknown series.
    bool AddDataPoint(const CDataPoint& point, int nSeries);
    int GetCount() const { return static_cast<int>(m_series.size()); }
    CDataSeries* GetDataSeries(int nIndex);
    const CDataSeries* GetDataSeries(int nIndex) const;
    std::string GetDataSeriesCaption(int nIndex) const;

    // The chart as shown, in the control's size, as a BMP file.
    bool ExportBMPToFile(const std::string& strPath);
    // The chart as shown, in the control's size.
    QImage RenderImage();

    // The redraw pair.
    virtual void RefreshChart();
    virtual void RebuildChart(bool bRecompute);

    // What the callers set: the header, an axis text, an axis range (false when none was set).
    const std::string& GetHeaderText() const { return m_strHeader; }
    const std::string& GetAxisText(int nAxis) const { return m_axes[AxisSlot(nAxis)].strText; }
    bool GetAxisScale(int nAxis, double& dMin, double& dMax) const;
    // What the last rebuild put on the axes (tests and screens that show the range).
    double AxisMin(int nAxis) const;
    double AxisMax(int nAxis) const;
    QChart* Chart() const { return m_pChart; }
    // The full text a bar of the last rebuild shows in its tooltip (empty when none).
    QString BarToolTip(int nSeries, int nSlot) const;
    // True for a strftime form (date or time fields), false for a printf form.
    static bool IsTimeFormat(const std::string& strFormat);
    // Category labels are made unique with trailing zero-width spaces; this is the text shown.
    static QString ShownLabel(const QString& strLabel);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct tagAxis {
        unsigned nStyle = kAxisAutoScale;
        std::string strFormat;
        std::string strText;
        bool bScaleGiven = false;
        double dMin = 0;
        double dMax = 0;
        double dSmallStep = 0;
        double dLargeStep = 0;
        double dShownMin = 0;
        double dShownMax = 0;
    };
    static int AxisSlot(int nAxis);
    void SetAxisStyle(int nSlot, unsigned nStyle);
    void ApplyLook();
    void ApplyLegend();
    void BuildXY(bool bTime, bool bScatter);
    void BuildBar();
    bool BuildPlacedBars(const std::vector<double>& items, const std::vector<QString>& labels);
    class QValueAxis* ValueAxis(int nSlot, double& dMin, double& dMax) const;
    void WatchBarHover(class QBarSeries* pBars);
    void PlaceLabel(class QCategoryAxis* pAxis, QSet<QString>& used, const QString& text,
                    double dPlace);
    void StepLabels(class QCategoryAxis* pAxis, double dFrom, double dTo, double dOrigin,
                    double dUnit);
    void FitPlacedLabels();
    int MaxLabelWidth() const;
    void BuildShare();
    void StyleAxis(QAbstractAxis* pAxis, const tagAxis& axis);
    void Range(int nSlot, bool bData, double dDataMin, double dDataMax, double& dMin, double& dMax,
               double dPad) const;

    int m_nId = 0;
    int m_nType = kTypeTimeSeries;
    unsigned m_nStyle = 0;
    COLORREF m_crLine = RGB(0, 192, 0);
    COLORREF m_crFill = 0;
    COLORREF m_crWindow = 0;
    COLORREF m_crHeader = RGB(255, 255, 255);
    COLORREF m_crFooter = 0;
    QFont m_font;
    tagAxis m_axes[2];
    int m_nHeaderPosition = 3;
    std::string m_strHeader;
    std::string m_strFooter;
    bool m_bShowHeader = true;
    bool m_bShowFooter = false;
    bool m_bShowLegend = true;
    bool m_bPointLegend = false;
    int m_nLegendPosition = kLegendBottom;
    int m_nAutoHideWidth = 0;
    int m_nAutoHideHeight = 0;
    std::vector<std::unique_ptr<CDataSeries>> m_series;
    std::vector<std::vector<QString>> m_barTips; // per series, per slot

    QChartView* m_pView = nullptr;
    QChart* m_pChart = nullptr;
    QLabel* m_pFooter = nullptr;
    // Labels placed on the X axis (bars, time steps): the widest, the slots the axis spans and
    // those between two labels; long labels stand upright when they no longer fit side by side.
    int m_nBarLabelWidth = 0;
    double m_dLabelSlots = 0; // slots between two neighbouring labels
    double m_dBarSlots = 0;
    // The scale in slots, the outermost bars, and the labels' places and widths.
    double m_dSlotMin = 0;
    double m_dSlotMax = 0;
    double m_dFirstBar = 0;
    double m_dLastBar = 0;
    std::vector<std::pair<double, int>> m_placedLabels;
};
