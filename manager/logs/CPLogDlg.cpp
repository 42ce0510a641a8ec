/*
 * Charts the logged values of several pollings over time, either as samples in a window moved by
 * the scroll bar or as hourly average, maximum or minimum. The controls and the member fields
 * mirror each other through ReadControls and WriteControls. Refresh finds the data range, derives
 * window and scroll positions from it and calls DrawChart, which rebuilds the chart from m_idList.
 * A change of mode or list must go through Refresh, because DrawChart alone keeps the old range
 * and window. Pollings are looked up by id at each draw, so one that is gone is skipped.
 */
#include "manager/logs/CPLogDlg.h"

#include "common/chart/CChartCtrl.h"
#include "manager/logs/CSelChartSetDlg.h"
#include "manager/logs/CSelPollDlg.h"
#include "manager/logs/PollingRows.h"
#include "manager/logs/logic/CLogStatistics.h"
#include "manager/model/CPolling.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/LogsDialogs.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int X = CChartCtrl::kAxisX;
constexpr int Y = CChartCtrl::kAxisY;
// The eighth series takes grey: black would vanish on the chart's background.
const unsigned kSeriesColors[8] = {0x0000FF, 0x00FFFF, 0xFFFF00, 0xFF00FF,
                                   0xFFFFFF, 0x00FF00, 0xFF0000, 0x808080};
// Seconds for the first eight entries of the mode list, in the same order: index 3 is 21600, six
// hours.
const int64_t kWindows[8] = {3600, 7200, 10800, 21600, 43200, 86400, 172800, 604800};

} // namespace

// Gives 0 for the hourly modes, which Refresh and DrawChart take as the sign to summarise by hour
// instead of scrolling.
int64_t CPLogDlg::WindowSeconds(int nMode) {
    return nMode >= 0 && nMode < 8 ? kWindows[nMode] : 0;
}

CPLogDlg::CPLogDlg(QWidget* pParent, CVIRELDoc* pDoc) : QDialog(pParent), m_pDoc(pDoc) {
    // Closing deletes the object, so it must live on the heap and its pointer is dead after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ポーリングログ表示"));
}

CPLogDlg::~CPLogDlg() = default;

// Hands out two functions with which a caller can open a graph, or recognise an open one, through
// a plain QWidget pointer.
tagPollingGraphMaker CPLogDlg::GraphMaker() {
    tagPollingGraphMaker maker;
    maker.make = [](QWidget* pScreen, CVIRELDoc* pDoc, std::vector<std::string> ids) -> QWidget* {
        auto* pGraph = new CPLogDlg(pScreen, pDoc);
        // Must precede Create, which draws at once from this list.
        pGraph->m_idList = std::move(ids);
        if (!pGraph->Create()) {
            delete pGraph;
            return nullptr;
        }
        return pGraph;
    };
    maker.shows = [](QWidget* pGraph, const std::vector<std::string>& ids) {
        auto* pLog = qobject_cast<CPLogDlg*>(pGraph);
        // The order counts: a graph of ids a, b does not show b, a. Another kind of widget gives a
        // null cast and so false.
        return pLog && pLog->m_idList == ids;
    };
    return maker;
}

bool CPLogDlg::Create() {
    if (!m_pDoc)
        m_pDoc = &LogsDocument();
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout();
    auto label = [&](const char* text, int r, int c) {
        pGrid->addWidget(new QLabel(QString::fromUtf8(text), this), r, c);
    };
    auto edit = [&](int nId, int r, int c) {
        auto* p = new QLineEdit(this);
        p->setObjectName(QString::number(nId));
        pGrid->addWidget(p, r, c);
        return p;
    };
    auto button = [&](int nId, const char* text, int r, int c, auto slot) {
        auto* p = new QPushButton(QString::fromUtf8(text), this);
        p->setObjectName(QString::number(nId));
        p->setAutoDefault(false);
        connect(p, &QPushButton::clicked, this, slot);
        pGrid->addWidget(p, r, c);
        return p;
    };
    auto check = [&](int nId, const char* text, int r, int c) {
        auto* p = new QCheckBox(QString::fromUtf8(text), this);
        p->setObjectName(QString::number(nId));
        pGrid->addWidget(p, r, c);
        return p;
    };
    label("タイトル", 0, 0);
    m_pTitle = edit(1247, 0, 1);
    m_pMode = new QComboBox(this);
    m_pMode->setObjectName(QStringLiteral("1251"));
    // The first eight entries index kWindows, and the hourly modes follow them; the index itself
    // is kept in m_nMode.
    for (const char* text : {"１時間", "2時間", "3時間", "6時間", "12時間", "1日", "2日", "1週間",
                             "時間平均", "時間最大", "時間最小"})
        m_pMode->addItem(QString::fromUtf8(text));
    pGrid->addWidget(m_pMode, 0, 2);
    label("Y軸単位", 0, 3);
    m_pYUnit = edit(1369, 0, 4);
    m_pAutoScale = check(1379, "自動設定", 1, 0);
    m_pZeroMin = check(1347, "最小値を０に固定", 1, 1);
    m_pMin = edit(1344, 1, 2);
    label("～", 1, 3);
    m_pMax = edit(1345, 1, 4);
    m_pRefresh = button(1108, "更新", 0, 5, [this] { Refresh(); });
    button(1114, "データ選択", 0, 6, [this] { OnSelectData(); });
    button(1118, "設定読込", 0, 7, [this] { OnLoadSetting(); });
    m_pSaveSetting = button(1111, "設定保存", 0, 8, [this] { OnSaveSetting(); });
    m_pAutoUpdateBox = check(1376, "自動更新", 1, 5);
    button(1297, "画像保存", 1, 6, [this] { SaveChartImage(*m_pChart); });
    button(1135, "画像コピー", 1, 7, [this] { CopyChartImage(*m_pChart); });
    button(1296, "CSV保存", 1, 8, [this] { OnExportCsv(); });
    button(1, "閉じる", 0, 9, [this] { close(); });
    pLayout->addLayout(pGrid);
    m_pChart = new CChartCtrl(this);
    m_pChart->Create(this, 1);
    m_pChart->setMinimumSize(560, 320);
    pLayout->addWidget(m_pChart, 1);
    m_pScroll = new QScrollBar(Qt::Horizontal, this);
    m_pScroll->setObjectName(QStringLiteral("1365"));
    pLayout->addWidget(m_pScroll);
    m_pTimer = new QTimer(this);
    // Only the interval is set here. The timer stands still until OnAutoUpdate starts it.
    m_pTimer->setInterval(60000);
    connect(m_pTimer, &QTimer::timeout, this, [this] { Refresh(); });
    // Must come before the first Refresh: that reads the controls back, and empty ones would
    // overwrite fields set before Create.
    WriteControls();

    // activated and clicked come from the user alone, so WriteControls can set these controls
    // without causing a redraw.
    connect(m_pMode, qOverload<int>(&QComboBox::activated), this, [this] { Refresh(); });
    connect(m_pZeroMin, &QCheckBox::clicked, this, [this] { Refresh(); });
    connect(m_pAutoScale, &QCheckBox::clicked, this, [this] { OnAutoScale(); });
    connect(m_pAutoUpdateBox, &QCheckBox::clicked, this, [this] { OnAutoUpdate(); });
    // Only the end of a scroll redraws.
    connect(m_pScroll, &QScrollBar::valueChanged, this, [this] {
        // During a drag nothing is drawn until sliderReleased; arrow keys and clicks on the bar
        // come through here at once.
        if (!m_pScroll->isSliderDown())
            DrawChart();
    });
    connect(m_pScroll, &QScrollBar::sliderReleased, this, [this] { DrawChart(); });

    CChartCtrl& c = *m_pChart;
    c.SetChartType(CChartCtrl::kTypeTimeSeries);
    c.SetLineColor(0x00C000);
    c.SetChartFillColor(0);
    c.SetWindowColor(0);
    c.SetStyle(c.GetStyle() | 0x1);
    c.SetFont(8, font().family().toStdString(), 0);
    c.SetAxisStyleX(c.GetAxisStyleX() & ~0x143u);
    c.SetAxisStyleY(c.GetAxisStyleY() | 0x300u);
    c.SetAxisFormatString(X, "%H:%M:%S");
    c.SetAxisFormatString(Y, "%.4f");
    resize(820, 520);
    Refresh();
    // Follows Refresh, which has brought m_bAutoScale up to date from its box.
    EnableScaleControls();
    show();
    return true;
}

void CPLogDlg::ReadControls() {
    // Before Create there are no controls, and the fields keep what they hold.
    if (!m_pMode)
        return;
    m_nMode = m_pMode->currentIndex();
    m_strTitle = m_pTitle->text().toStdString();
    m_strYUnit = m_pYUnit->text().toStdString();
    m_bAutoScale = m_pAutoScale->isChecked();
    m_bZeroMin = m_pZeroMin->isChecked();
    m_bAutoUpdate = m_pAutoUpdateBox->isChecked();
    bool bOk = false;
    double d = m_pMin->text().toDouble(&bOk);
    // Text that is no number, an empty field included, leaves the last valid limit in force.
    if (bOk)
        m_dMin = d;
    d = m_pMax->text().toDouble(&bOk);
    if (bOk)
        m_dMax = d;
}

void CPLogDlg::WriteControls() {
    m_pMode->setCurrentIndex(m_nMode);
    m_pTitle->setText(QString::fromStdString(m_strTitle));
    m_pYUnit->setText(QString::fromStdString(m_strYUnit));
    m_pAutoScale->setChecked(m_bAutoScale);
    m_pZeroMin->setChecked(m_bZeroMin);
    m_pAutoUpdateBox->setChecked(m_bAutoUpdate);
    m_pMin->setText(QString::number(m_dMin));
    m_pMax->setText(QString::number(m_dMax));
}

// The limits are used with the manual scale and the zero minimum with the automatic one, so the
// controls without effect are greyed out.
void CPLogDlg::EnableScaleControls() {
    m_pMin->setEnabled(!m_bAutoScale);
    m_pMax->setEnabled(!m_bAutoScale);
    m_pZeroMin->setEnabled(m_bAutoScale);
}

CPolling* CPLogDlg::FindPolling(const std::string& strId) const {
    return FindPollingById(*m_pDoc, strId);
}

// Finds the span of the logs and enables the controls that fit it. Samples from 10:20 to 12:05
// give a range from 10:00 to 13:00.
void CPLogDlg::ComputeDataRange() {
    ReadControls();
    // Starting at now and 0 makes the first sample replace both, unless it lies in the future.
    // Without samples the latest time is raised to now below, which leaves the current hour as the
    // range.
    int64_t tEarliest = CVIRELDoc::Now();
    int64_t tLatest = 0;
    int nFound = 0;
    for (const std::string& id : m_idList) {
        CPolling* p = FindPolling(id);
        if (!p)
            continue;
        // Counts the pollings found, as DrawChart does, so a polling past the limit cannot widen
        // the range.
        if (++nFound > kMaxSeries)
            break;
        for (const tagPollLog& s : p->m_logList) {
            tEarliest = std::min(tEarliest, s.tTime);
            tLatest = std::max(tLatest, s.tTime);
        }
    }
    if (tLatest < tEarliest)
        tLatest = tEarliest;
    m_tRangeStart = FloorTo(tEarliest, 3600);
    m_tRangeEnd = FloorTo(tLatest, 3600) + 3600;
    const bool bIds = !m_idList.empty();
    const bool bHourly = m_nMode >= kHourAverage;
    // An hourly chart needs samples from two different hours: 10:20 to 10:50 leaves the button
    // disabled.
    m_pRefresh->setEnabled(bIds && (!bHourly || tLatest / 3600 > tEarliest / 3600));
    m_pSaveSetting->setEnabled(bIds && !m_strTitle.empty());
    m_pAutoUpdateBox->setEnabled(bIds);
    if (!bIds) {
        m_pTimer->stop();
        // setChecked does not raise clicked, so OnAutoUpdate will not run; timer and field are
        // therefore reset by hand.
        m_pAutoUpdateBox->setChecked(false);
        m_bAutoUpdate = false;
    }
}

void CPLogDlg::Refresh() {
    ComputeDataRange();
    m_nWindow = WindowSeconds(m_nMode);
    // setRange and setValue would raise valueChanged and draw before the bar is set up. The one
    // draw is at the end.
    const QSignalBlocker block(m_pScroll);
    if (m_nWindow > 0) {
        // The index of the last window. Three hours in one-hour windows give 10799 / 3600 = 2,
        // positions 0 to 2; without the -1 there would be an empty fourth.
        const int64_t n = (m_tRangeEnd - m_tRangeStart - 1) / m_nWindow;
        m_pScroll->setRange(0, static_cast<int>(n));
        m_pScroll->setPageStep(1);
        // Goes to the newest window, also when the timer calls, so an automatic update leaves a
        // position scrolled back to.
        m_pScroll->setValue(static_cast<int>(n));
        m_pScroll->setVisible(n > 0);
    } else {
        m_pScroll->setVisible(false);
    }
    DrawChart();
}

void CPLogDlg::DrawChart() {
    ReadControls();
    if (!m_pChart)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    CChartCtrl& c = *m_pChart;
    c.Purge();
    const bool bHourly = m_nWindow <= 0;
    int64_t a = 0, b = 0;
    if (!bHourly) {
        const int64_t p = m_pScroll->value();
        const int64_t m = m_pScroll->maximum();
        // Several windows are counted back from the end: for 10:00 to 13:00 in two-hour windows,
        // position 1 shows 11:00 to 13:00 and position 0 shows 9:00 to 11:00. A single window
        // starts at the range's beginning and is cut at its end.
        a = m > 0 ? m_tRangeEnd - (m - p + 1) * m_nWindow : m_tRangeStart + p * m_nWindow;
        b = std::min(a + m_nWindow, m_tRangeEnd);
    } else {
        // Turned round on purpose: add() widens both ends from the points it gets.
        a = CVIRELDoc::Now();
        b = 0;
    }
    // The minimum starts at 0, so for positive values the height r below is measured from zero.
    // The very low maximum marks that no point has come.
    double dMaxY = -9999999999999.0, dMinY = 0;
    bool bAnyPoint = false;
    CDataPoint point;
    auto add = [&](int nSeries, int64_t tX, double dY) {
        point.m_dX = static_cast<double>(tX);
        point.m_dY = dY;
        point.m_strCaption = Format("%f", dY);
        point.m_crColor = kSeriesColors[nSeries];
        c.AddDataPoint(point, nSeries);
        dMaxY = std::max(dMaxY, dY);
        dMinY = std::min(dMinY, dY);
        if (bHourly) {
            a = std::min(a, tX);
            b = std::max(b, tX);
        }
        bAnyPoint = true;
    };
    int nSeries = 0;
    for (const std::string& id : m_idList) {
        CPolling* p = FindPolling(id);
        if (!p)
            continue;
        // Keeps nSeries within kSeriesColors, so kMaxSeries must not exceed the eight colours.
        if (nSeries >= kMaxSeries)
            break;
        c.AddDataSeries(Format("%s-%s", p->m_strNodeName.c_str(), p->m_strDescription.c_str()),
                        kSeriesColors[nSeries]);
        if (!bHourly) {
            for (const tagPollLog& s : p->m_logList)
                if (s.tTime >= a && s.tTime <= b)
                    add(nSeries, s.tTime, s.dValue);
        } else {
            bool bRun = false;
            int64_t nHour = 0;
            double dSum = 0, dMax = 0, dMin = 0;
            int nCount = 0;
            auto flush = [&] {
                // nCount is at least 1 here, because flush runs only after a sample has opened the
                // hour.
                const double dY = m_nMode == kHourAverage   ? dSum / nCount
                                  : m_nMode == kHourMaximum ? dMax
                                                            : dMin;
                add(nSeries, nHour * 3600, dY);
            };
            for (const tagPollLog& s : p->m_logList) {
                const int64_t h = FloorTo(s.tTime, 3600) / 3600;
                // The log must be in time order, as a point is made whenever the hour changes.
                // Values 1 at 10:05, 3 at 10:40 and 5 at 11:10 average to 2 at 10:00 and 5 at
                // 11:00.
                if (bRun && h == nHour) {
                    dSum += s.dValue;
                    ++nCount;
                    dMax = std::max(dMax, s.dValue);
                    dMin = std::min(dMin, s.dValue);
                    continue;
                }
                if (bRun)
                    flush();
                bRun = true;
                nHour = h;
                // The first sample seeds all three; starting the maximum at 0 would be wrong for
                // negative values.
                dSum = dMax = dMin = s.dValue;
                nCount = 1;
            }
            // The last hour has no following sample to close it.
            if (bRun)
                flush();
        }
        // Counts a polling without points too, since its series was added and holds the index.
        ++nSeries;
    }
    if (bHourly && !bAnyPoint) // nothing to show: the hour up to now
        b = a;
    a = FloorTo(a, 60);
    b = FloorTo(b, 60);
    int64_t span = b - a;
    // A lone hourly point can make both ends equal; the axis then gets an hour's width.
    if (span <= 0) {
        span = 3600;
        b = a + span;
    }
    // A window of a day shows the day of the month beside the time, a week the month as well.
    c.SetAxisFormatString(X, span < 86400    ? "%H:%M:%S"
                             : span < 604800 ? "%d-%H:%M"
                                             : "%m/%d-%H:%M");
    if (dMaxY < -9999) {
        dMinY = 0;
        dMaxY = 1;
    }
    const double r = dMaxY - dMinY;
    c.SetAxisFormatString(Y, r < 0.1 ? "%.4f" : r < 1 ? "%.3f" : r < 10 ? "%.2f" : "%.1f");
    int64_t step = 1200;
    if (span >= 7200) {
        step = 3600;
        // Widens the step until six of them cover the span: a day gives 14400, labels four hours
        // apart with small steps of two.
        while (span > step * 6)
            step += 3600;
    }
    c.SetScaleStep(X, static_cast<double>(step / 2), static_cast<double>(step));
    c.SetAxisScale(X, static_cast<double>(a), static_cast<double>(b));
    std::string strHeader = m_strTitle;
    if (m_nMode == kHourAverage)
        strHeader += "(時間平均)";
    else if (m_nMode == kHourMaximum)
        strHeader += "(時間最大)";
    else if (m_nMode == kHourMinimum)
        strHeader += "(時間最小)";
    c.SetHeaderText(3, strHeader);
    c.SetHeaderTextColor(0xFFFFFF);
    c.ShowHeader(true);
    c.SetFooterTextColor(0);
    c.ShowFooter(false);
    c.SetAxisText(Y, m_strYUnit);
    // The style stays from the last draw, so each branch below settles both bits: 0x100 goes with
    // the automatic scale and 0x200 with the zero minimum.
    unsigned nY = c.GetAxisStyleY();
    if (m_idList.empty()) {
        c.SetAxisStyleY((nY & ~0x100u) | 0x200u);
        c.SetAxisScale(Y, 0, 1);
        c.SetScaleStep(Y, 0.1, 0.5);
    } else if (m_bAutoScale) {
        nY |= 0x100u;
        nY = m_bZeroMin ? (nY | 0x200u) : (nY & ~0x200u);
        c.SetAxisStyleY(nY);
    } else {
        c.SetAxisStyleY(nY & ~0x300u);
        c.SetAxisScale(Y, m_dMin, m_dMax);
        c.SetScaleStep(Y, (m_dMax - m_dMin) / 10, (m_dMax - m_dMin) / 2);
    }
    c.ShowLegend(true);
    c.ShowSeriesLegend();
    c.SetLegendPosition(1);
    c.SetLegendAutoHide(50, 80);
    c.RebuildChart(true);
    c.RefreshChart();
    QGuiApplication::restoreOverrideCursor();
}

void CPLogDlg::OnSelectData() {
    CSelPollDlg dlg(this, m_pDoc);
    dlg.m_bLogOnly = true;
    dlg.m_bSelectMode = true;
    // Marks the current pollings in the dialog; a cancel leaves m_idList as it was.
    for (const std::string& id : m_idList)
        dlg.m_idMap[id] = id;
    if (dlg.DoModal() != IDOK)
        return;
    m_idList.clear();
    // The list takes the map's order, and with it the series and their colours.
    for (const auto& [key, value] : dlg.m_idMap)
        m_idList.push_back(key);
    Refresh();
}

void CPLogDlg::OnLoadSetting() {
    CSelChartSetDlg dlg(this, m_pDoc);
    if (dlg.DoModal() != IDOK)
        return;
    auto it = m_pDoc->m_chartSettings.find(dlg.m_strName);
    if (it == m_pDoc->m_chartSettings.end())
        return;
    const std::string& value = it->second;
    // The value is the ids joined by commas, a tab and the Y unit. Without a tab the whole text is
    // ids and the unit becomes empty.
    const size_t tab = value.find('\t');
    const std::string ids = value.substr(0, tab);
    // Takes over what the user has typed in the other controls, which WriteControls would
    // otherwise put back to older values. WriteControls in turn must come before Refresh, which
    // reads the title from its field.
    ReadControls();
    m_strTitle = dlg.m_strName;
    m_strYUnit = tab == std::string::npos ? std::string() : value.substr(tab + 1);
    WriteControls();
    m_idList.clear();
    size_t start = 0;
    while (start <= ids.size()) {
        size_t comma = ids.find(',', start);
        if (comma == std::string::npos)
            comma = ids.size();
        // Empty parts are skipped: "a,,b" gives a and b, and an empty text gives no id.
        if (comma > start)
            m_idList.push_back(ids.substr(start, comma - start));
        start = comma + 1;
    }
    Refresh();
}

void CPLogDlg::OnSaveSetting() {
    ReadControls();
    auto& settings = m_pDoc->m_chartSettings;
    // The title is the key, so saving under an existing one replaces it; the question comes up in
    // that case alone.
    if (settings.count(m_strTitle) &&
        VirelMessageBox(this, QStringLiteral("同じ名称の設定があります。置き換えますか？"),
                        MB_YESNO) != IDYES)
        return;
    std::string ids;
    for (const std::string& id : m_idList)
        ids += (ids.empty() ? "" : ",") + id;
    // Ids and unit are what is saved; mode and scale are not part of a setting.
    settings[m_strTitle] = ids + "\t" + m_strYUnit;
    m_pDoc->SetModifiedFlag();
}

void CPLogDlg::OnAutoUpdate() {
    ReadControls();
    if (m_bAutoUpdate)
        m_pTimer->start(60000);
    else
        m_pTimer->stop();
}

void CPLogDlg::OnAutoScale() {
    // EnableScaleControls goes by the field, not the box, so the controls are read first.
    ReadControls();
    EnableScaleControls();
    Refresh();
}

// Takes the points from the chart, so the lines cover the window on screen, and in the hourly
// modes they hold the summarised values.
std::vector<ChartCsvLines> CPLogDlg::CsvLines() const {
    std::vector<ChartCsvLines> out;
    for (int s = 0; s < m_pChart->GetCount(); ++s) {
        const CDataSeries* pSeries = m_pChart->GetDataSeries(s);
        ChartCsvLines lines;
        lines.emplace_back("モニタ日時", pSeries->GetCaption());
        for (int i = 0; i < pSeries->GetCount(); ++i) {
            const CDataPoint* p = pSeries->GetAt(i);
            lines.emplace_back(
                FormatLocalTime(static_cast<long long>(p->m_dX), "%Y/%m/%d %H:%M:%S"),
                Format("%lf", p->m_dY));
        }
        out.push_back(std::move(lines));
    }
    return out;
}

void CPLogDlg::OnExportCsv() {
    // A title typed since the last draw goes into the export this way.
    ReadControls();
    ExportChartCsv(this, m_strTitle, CsvLines());
}
