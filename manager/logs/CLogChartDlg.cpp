/*
 * Draws statistics of the event log as share, bar or time series charts in a modal dialog.
 * OnInitDialog builds the controls, has CollectStatistics fill m_stats and draws; later choices
 * redraw from m_stats without counting again, so newer log entries stay out until
 * CollectStatistics runs. A chart method calls BeginChart, adds its series before their points,
 * and leaves the rebuild to EndChart. CsvLines reads the points back from the chart control, so an
 * export follows what is drawn, not what is selected in the list.
 */
#include "manager/logs/CLogChartDlg.h"

#include "common/chart/CChartCtrl.h"
#include "common/viewergui/RunDialog.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/LogsDialogs.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Indexed by level, in step with kLevelColors. A further level also needs the bounds in LevelName
// and LevelColor and the loops of ShowShare and ShowTimeBuckets changed.
const char* const kLevelNames[5] = {"情報", "注意", "正常", "軽度", "重度"};
// Blue is the high byte and red the low one, so 0x0000FF, the colour of 重度, is red.
const unsigned kLevelColors[5] = {0xFF0000, 0x00FFFF, 0x00FF00, 0xFF00FF, 0x0000FF};
const char* const kTypeNames[6] = {"システム", "ユーザ操作", "監視", "TRAP", "SYSLOG", "DHCP"};

constexpr int X = CChartCtrl::kAxisX;
constexpr int Y = CChartCtrl::kAxisY;

} // namespace

// A level outside 0 to 4 gives an empty name, and LevelColor gives 0 for it.
std::string CLogChartDlg::LevelName(int nLevel) {
    return nLevel >= 0 && nLevel < 5 ? kLevelNames[nLevel] : "";
}
unsigned CLogChartDlg::LevelColor(int nLevel) {
    return nLevel >= 0 && nLevel < 5 ? kLevelColors[nLevel] : 0;
}
std::string CLogChartDlg::TypeName(int nType) {
    return nType >= 0 && nType < 6 ? kTypeNames[nType] : "";
}
unsigned CLogChartDlg::TypeColor(int nType) {
    // Bits of type + 1 give blue, green and red full on.
    const unsigned i = static_cast<unsigned>(nType + 1);
    // Type 0 gives i = 1 and so 0xFF0000; type 5 gives i = 6, binary 110, and so 0x00FFFF. Adding
    // 1 keeps type 0 from being black on the black chart.
    return ((i & 4) ? 0xFFu : 0) | ((i & 2) ? 0xFF00u : 0) | ((i & 1) ? 0xFF0000u : 0);
}

CLogChartDlg::CLogChartDlg(QWidget* pParent, CVIRELDoc* pDoc) : QDialog(pParent), m_pDoc(pDoc) {
    setWindowTitle(QStringLiteral("ログ統計分析"));
}

CLogChartDlg::~CLogChartDlg() = default;

int CLogChartDlg::DoModal() {
    OnInitDialog();
    return RunDialog(*this);
}

// Runs its body once, so a caller may call it before DoModal without getting a second set of
// controls.
void CLogChartDlg::OnInitDialog() {
    if (m_bInitDone)
        return;
    m_bInitDone = true;
    if (!m_pDoc)
        m_pDoc = &LogsDocument();
    auto* pLayout = new QVBoxLayout(this);
    auto* pTop = new QHBoxLayout();
    m_pKind = new QComboBox(this);
    m_pKind->setObjectName(QStringLiteral("1012"));
    // The index in this list is used as the chart kind, so the order must match the enum in the
    // header.
    for (const char* text : {"状態別", "種類別", "関連ノード別", "５分単位の集計", "時間単位の集計",
                             "日単位の集計", "稼働率推移"})
        m_pKind->addItem(QString::fromUtf8(text));
    // Set before the first draw, so a kind put into m_nChartKind beforehand is the one that opens.
    m_pKind->setCurrentIndex(m_nChartKind);
    pTop->addWidget(m_pKind);
    auto button = [&](int nId, const char* text, auto slot) {
        auto* p = new QPushButton(QString::fromUtf8(text), this);
        p->setObjectName(QString::number(nId));
        // Keeps Enter from pressing one of these buttons, as a QDialog does with auto-default
        // ones.
        p->setAutoDefault(false);
        connect(p, &QPushButton::clicked, this, slot);
        pTop->addWidget(p);
        return p;
    };
    // The list has no handler of its own: a new choice takes effect when this button is pressed,
    // and until then m_nChartKind still names the chart on screen.
    button(1227, "表示", [this] { ShowSelectedChart(); });
    pTop->addStretch();
    button(1297, "画像保存", [this] { SaveChartImage(*m_pChart); });
    button(1135, "画像コピー", [this] { CopyChartImage(*m_pChart); });
    button(1296, "CSV出力", [this] { OnExportCsv(); });
    button(1, "閉じる", [this] { accept(); });
    pLayout->addLayout(pTop);
    m_pChart = new CChartCtrl(this);
    m_pChart->Create(this, 1);
    m_pChart->setMinimumSize(560, 360);
    pLayout->addWidget(m_pChart, 1);
    resize(720, 480);

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    CollectStatistics();
    ShowSelectedChart();
    QGuiApplication::restoreOverrideCursor();
}

void CLogChartDlg::CollectStatistics() {
    m_stats.Collect(m_pDoc->m_eventList);
}

// Once the list exists, its index replaces m_nChartKind, so setting the field alone has no effect
// after OnInitDialog. An index without a case, such as -1, draws the level shares.
void CLogChartDlg::ShowSelectedChart() {
    if (m_pKind)
        m_nChartKind = m_pKind->currentIndex();
    switch (m_nChartKind) {
    case kTypeShare:
        ShowTypeShare();
        break;
    case kNodeCounts:
        ShowNodeCounts();
        break;
    case kFiveMinutes:
    case kHourly:
    case kDaily:
        // The three time kinds share one method, which reads m_nChartKind again to choose its
        // window and formats.
        ShowTimeBuckets();
        break;
    case kAvailability:
        ShowAvailabilityTrend();
        break;
    default:
        ShowLevelShare();
        break;
    }
}

void CLogChartDlg::BeginChart() {
    CChartCtrl& c = *m_pChart;
    // The charts address their series from index 0, which counts on the previous ones being gone.
    // Axis styles are read and modified rather than set anew, so a chart must clear bits it does
    // not want from the one before.
    c.Purge();
    c.SetLineColor(0x00C000);
    c.SetChartFillColor(0);
    c.SetWindowColor(0);
    c.SetStyle(c.GetStyle() | 0x1);
    c.SetFont(8, font().family().toStdString(), 0);
    c.SetAxisStyleX((c.GetAxisStyleX() & ~0x143u) | 0x10u);
}

void CLogChartDlg::EndChart(const std::string& strHeader) {
    CChartCtrl& c = *m_pChart;
    c.SetHeaderText(3, strHeader);
    // Kept because OnExportCsv hands it on with the lines.
    m_strChartTitle = strHeader;
    c.SetHeaderTextColor(0xFFFFFF);
    c.SetFooterTextColor(0);
    c.ShowHeader(true);
    c.ShowFooter(false);
    c.ShowLegend(true);
    // Comes after the series, scales and texts are set, so that one rebuild takes them in
    // together.
    c.RebuildChart(true);
    c.RefreshChart();
}

// One series holds a point for each type or level, those with a count of 0 included. The caption
// carries name and count, as in "重度 (3回)", and is also the item column of the CSV.
void CLogChartDlg::ShowShare(bool bTypes) {
    BeginChart();
    CChartCtrl& c = *m_pChart;
    c.SetChartType(CChartCtrl::kTypeShare);
    c.SetAxisStyleY(c.GetAxisStyleY() | 0x100u);
    c.SetAxisFormatString(Y, "%.2f");
    c.AddDataSeries("", 0xFF0000);
    CDataPoint point;
    const int n = bTypes ? 6 : 5;
    for (int i = 0; i < n; ++i) {
        const int nCount = bTypes ? m_stats.m_typeCounts[static_cast<size_t>(i)]
                                  : m_stats.m_levelCounts[static_cast<size_t>(i)];
        point.m_dX = i + 2;
        point.m_dY = nCount;
        point.m_strCaption =
            Format("%s (%d回)", (bTypes ? TypeName(i) : LevelName(i)).c_str(), nCount);
        point.m_crColor = bTypes ? TypeColor(i) : LevelColor(i);
        c.AddDataPoint(point, 0);
    }
    c.ShowPointLegend();
    c.SetLegendPosition(4);
    c.SetLegendAutoHide(static_cast<std::uint8_t>(width() / 2),
                        static_cast<std::uint8_t>(height() - 20));
    EndChart(bTypes ? "種類別ログ統計" : "状態別ログ統計");
}

void CLogChartDlg::ShowLevelShare() {
    ShowShare(false);
}

void CLogChartDlg::ShowTypeShare() {
    ShowShare(true);
}

void CLogChartDlg::ShowNodeCounts() {
    BeginChart();
    CChartCtrl& c = *m_pChart;
    c.SetChartType(CChartCtrl::kTypeBar);
    c.SetAxisFormatString(X, "%.0f");
    c.SetAxisFormatString(Y, "%.2f");
    c.SetAxisStyleY(c.GetAxisStyleY() | 0x300u);
    c.AddDataSeries("ノード", 0xFF0000);
    CDataPoint point;
    int nPoints = 0;
    for (const auto& [strNode, strCount] : m_stats.m_nodeCounts) {
        const int nCount = std::atoi(strCount.c_str());
        // The counts are kept as text, and atoi gives 0 for text that is no number, so such nodes
        // drop out here. Positions are given after this test and therefore run from 1 without
        // gaps.
        if (nCount <= 0 || strNode.empty())
            continue;
        point.m_dX = ++nPoints;
        point.m_dY = nCount;
        point.m_strCaption = Format("%s(%d回)", strNode.c_str(), nCount);
        point.m_crColor = 0xFF0000;
        c.AddDataPoint(point, 0);
    }
    // Leaves room beside the bars: three nodes give an axis from 0 to 5.
    c.SetAxisScale(X, 0, nPoints + 2);
    c.ShowSeriesLegend();
    c.SetLegendPosition(1);
    c.SetLegendAutoHide(50, 80);
    c.SetAxisText(Y, "回数");
    EndChart("ノード別ログ統計");
}

// Adds the buckets up into one point per window and level. The buckets must ascend by tStart,
// since the first and last are taken as the ends and the window moves forward only.
void CLogChartDlg::ShowTimeBuckets() {
    CChartCtrl& c = *m_pChart;
    const auto& buckets = m_stats.m_buckets;
    // Must come before front() and back(), which are undefined on an empty list.
    if (buckets.empty()) {
        // Redrawn too, so the previous chart does not stay on screen.
        c.Purge();
        c.RebuildChart(true);
        c.RefreshChart();
        return;
    }
    BeginChart();
    const int64_t t1 = buckets.front().tStart;
    const int64_t tn = buckets.back().tStart;
    const int nKind = m_nChartKind;
    int64_t W = 300;
    const char* pszFormat = "%d %H:%M";
    const char* pszHeader = "5分単位のログ数集計";
    double dSmall = 3600, dLarge = 7200;
    // Five-minute view: at most the 36 hours (129600 s) before the newest bucket.
    int64_t S = std::max(t1, tn - 129600);
    if (nKind == kHourly) {
        W = 3600;
        pszFormat = "%m/%d %H時";
        pszHeader = "時間単位のログ数集計";
        dSmall = 14400;
        dLarge = 28800;
        // At most 30 days (2592000 s), cut to a full hour so that the windows begin on the hour.
        S = FloorTo(std::max(t1, tn - 2592000), 3600);
    } else if (nKind == kDaily) {
        W = 86400;
        pszFormat = "%m/%d";
        pszHeader = "日単位のログ数集計";
        dSmall = 86400;
        dLarge = 172800;
        // The daily view has no limit and starts at the midnight of the oldest bucket.
        S = JstMidnight(t1);
    }
    c.SetChartType(CChartCtrl::kTypeTimeSeries);
    c.SetAxisStyleY(c.GetAxisStyleY() | 0x300u);
    c.SetAxisFormatString(Y, "%.0f");
    c.SetAxisFormatString(X, pszFormat);
    c.SetScaleStep(X, dSmall, dLarge);
    // Added in level order because addWindow uses the level as the series index.
    for (int nLevel = 0; nLevel < 5; ++nLevel)
        c.AddDataSeries(LevelName(nLevel), LevelColor(nLevel));

    CDataPoint point;
    auto addWindow = [&](int nLevel, int64_t w, double dSum) {
        point.m_dX = static_cast<double>(w);
        point.m_dY = dSum;
        point.m_strCaption = Format("%s%.0f回(%s)", LevelName(nLevel).c_str(), dSum,
                                    FormatLocalTime(w, "%m/%d").c_str());
        point.m_crColor = 0xFF0000;
        c.AddDataPoint(point, nLevel);
    };
    for (int nLevel = 0; nLevel < 5; ++nLevel) {
        int64_t w = S;
        double dSum = 0;
        for (const tagLogBucket& b : buckets) {
            if (b.tStart < S)
                continue;
            const int nCount = b.counts[static_cast<size_t>(nLevel)];
            // With W = 300, S = 0 and buckets at 0, 300 and 900 counting 2, 1 and 4, the points
            // are 2 at 0, 1 at 300 and 4 at 900. The empty window at 600 gets no point, as the
            // next window starts from the bucket and not from w + W.
            if (b.tStart - w >= W) {
                addWindow(nLevel, w, dSum);
                w = nKind == kDaily ? JstMidnight(b.tStart) : FloorTo(b.tStart, W);
                dSum = nCount;
            } else {
                dSum += nCount;
            }
        }
        // No later bucket closes the last window, so it is added here.
        addWindow(nLevel, w, dSum);
    }
    c.SetAxisScale(X, static_cast<double>(FloorTo(S, 3600) - 3600),
                   static_cast<double>(FloorTo(tn, 3600) + 3600));
    c.SetAxisText(Y, "回数");
    c.ShowSeriesLegend();
    c.SetLegendPosition(1);
    c.SetLegendAutoHide(50, 80);
    EndChart(pszHeader);
}

void CLogChartDlg::ShowAvailabilityTrend() {
    BeginChart();
    CChartCtrl& c = *m_pChart;
    c.SetChartType(CChartCtrl::kTypeTimeSeries);
    // The style outlives a chart, and the others set 0x100; it is cleared because the scale is
    // fixed at 0 to 100 below.
    c.SetAxisStyleY((c.GetAxisStyleY() & ~0x100u) | 0x200u);
    c.SetAxisFormatString(X, "%m/%d %H:%M");
    c.SetAxisFormatString(Y, "%.2f");
    c.SetScaleStep(Y, 10, 20);
    c.AddDataSeries("稼働率", 0xFFFFFF);
    CDataPoint point;
    int64_t tMin = 0, tMax = 0;
    bool bAny = false;
    for (const tagActLog& s : m_stats.m_actLogs) {
        point.m_dX = static_cast<double>(s.tTime);
        point.m_dY = s.dValue;
        point.m_strCaption = Format("%f", s.dValue);
        point.m_crColor = 0xFFFFFF;
        c.AddDataPoint(point, 0);
        // The first sample seeds both ends; taking the minimum with the initial 0 would stretch
        // the axis back to 1970.
        tMin = bAny ? std::min(tMin, s.tTime) : s.tTime;
        tMax = bAny ? std::max(tMax, s.tTime) : s.tTime;
        bAny = true;
    }
    if (!bAny) // no sample: the hours around now
        tMin = tMax = CVIRELDoc::Now();
    const double dFrom = static_cast<double>(FloorTo(tMin, 3600) - 3600);
    const double dTo = static_cast<double>(FloorTo(tMax, 3600) + 3600);
    c.SetAxisScale(X, dFrom, dTo);
    // Steps follow the range: a single sample at 10:20 gives an axis from 9:00 to 11:00 with steps
    // of 15 and 30 minutes.
    c.SetScaleStep(X, (dTo - dFrom) / 8, (dTo - dFrom) / 4);
    c.SetAxisScale(Y, 0, 100);
    c.SetAxisText(Y, "稼働率%");
    c.ShowSeriesLegend();
    c.SetLegendPosition(1);
    c.SetLegendAutoHide(50, 80);
    EndChart("ノード稼働率グラフ");
}

std::vector<ChartCsvLines> CLogChartDlg::CsvLines() const {
    std::vector<ChartCsvLines> out;
    if (!m_pChart)
        return out;
    // Kinds outside the enum count as items too, since ShowSelectedChart draws the level shares
    // for them.
    const bool bItems = m_nChartKind <= kNodeCounts || m_nChartKind > kAvailability;
    for (int s = 0; s < m_pChart->GetCount(); ++s) {
        const CDataSeries* pSeries = m_pChart->GetDataSeries(s);
        ChartCsvLines lines;
        if (bItems)
            lines.emplace_back("項目", "値");
        else
            lines.emplace_back("日時", pSeries->GetCaption());
        for (int i = 0; i < pSeries->GetCount(); ++i) {
            const CDataPoint* p = pSeries->GetAt(i);
            std::string strValue = Format("%.0lf", p->m_dY);
            if (bItems)
                lines.emplace_back(p->m_strCaption, strValue);
            else
                lines.emplace_back(
                    FormatLocalTime(static_cast<long long>(p->m_dX),
                                    m_nChartKind == kDaily ? "%Y/%m/%d" : "%Y/%m/%d %H:%M:%S"),
                    strValue);
        }
        out.push_back(std::move(lines));
    }
    return out;
}

void CLogChartDlg::OnExportCsv() {
    ExportChartCsv(this, m_strChartTitle, CsvLines());
}
