/*
 * Polls the agent and turns its answers into chart points, events and CSV rows. A timer tick first
 * collects a finished request through CheckResponse, which passes the text to AddSamples and
 * resets the channel, and then lets SendRequest start the next one if the interval is over.
 * AddSamples computes values in the document's objects and adds them to the series with the same
 * index. OnInitialUpdate must run before the first tick, since it creates those series and starts
 * the timer. The settings dialog changes the shared settings and document directly, so the next
 * request uses them.
 */
#include "traffic/CTrafficView.h"
#include "platform/TickCount.h"

#include "common/charset/Charset.h"
#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "common/viewer/MyCommandLineInfo.h"
#include "platform/AtomicFile.h"
#include "traffic/CPollSetupDlg.h"
#include "traffic/CTrafficDoc.h"
#include "traffic/CTrafficSettings.h"
#include "traffic/TrafficMessageBox.h"
#include "traffic/res/TrafficResource.h"

#include <QDateTime>
#include <QFileDialog>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace trafficres;

namespace {

// Indexed by series number; CTrafficDoc::ChartedObjects returns at most 8 objects, which keeps the
// index in range.
constexpr COLORREF kSeriesColors[8] = {RGB(255, 0, 0),     RGB(255, 255, 0),  RGB(0, 255, 255),
                                       RGB(255, 255, 255), RGB(255, 0, 255),  RGB(0, 0, 255),
                                       RGB(0, 255, 0),     RGB(128, 128, 128)};

// Drops any fraction of a second. The format must give fewer than 64 bytes, including multibyte
// characters.
std::string LocalTime(double dSeconds, const char* fmt) {
    const std::time_t t = static_cast<std::time_t>(dSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, fmt, &tm);
    return buf;
}

} // namespace

CTrafficView::CTrafficView(CTrafficDoc& doc, CTrafficSettings& settings, QWidget* pParent)
    : QWidget(pParent), m_doc(doc), m_settings(settings) {
    m_pChart = new CChartCtrl;
    m_pChart->Create(this, IDC_CHART);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pChart);
    m_timer.setInterval(kPollPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &CTrafficView::OnTimer);
}

CTrafficView::~CTrafficView() = default;

// Wall clock time, used for the points' X values. The poll interval uses the tick count instead,
// so setting the system clock does not disturb the polling.
std::int64_t CTrafficView::Now() const {
    return m_fnNow ? m_fnNow() : static_cast<std::int64_t>(std::time(nullptr));
}

// Starts from the chart's present style, so flags other than the two handled here are kept. With a
// fixed scale both flags are cleared before the limits are set, and the steps follow from the
// range: 0 to 100 gives steps of 5 and 20.
void CTrafficView::ApplyYScale(bool bZeroBase) {
    unsigned style = m_pChart->GetAxisStyleY();
    if (m_doc.m_bAutoScale) {
        style |= CChartCtrl::kAxisAutoScale;
        if (bZeroBase)
            style |= CChartCtrl::kAxisZeroBase;
        else
            style &= ~CChartCtrl::kAxisZeroBase;
        m_pChart->SetAxisStyleY(style);
    } else {
        style &= ~(CChartCtrl::kAxisAutoScale | CChartCtrl::kAxisZeroBase);
        m_pChart->SetAxisStyleY(style);
        m_pChart->SetAxisScale(CChartCtrl::kAxisY, m_doc.m_dYMin, m_doc.m_dYMax);
        const double range = m_doc.m_dYMax - m_doc.m_dYMin;
        m_pChart->SetScaleStep(CChartCtrl::kAxisY, range / 20, range / 5);
    }
}

void CTrafficView::OnInitialUpdate() {
    // Zero means no request has finished yet, so a newly opened document does not wait out the old
    // interval.
    m_msLastFinish = 0;
    CChartCtrl& c = *m_pChart;
    c.SetChartType(CChartCtrl::kTypeTimeSeries);
    c.SetLineColor(RGB(0, 192, 0));
    c.SetChartFillColor(RGB(0, 0, 0));
    c.SetWindowColor(RGB(0, 0, 0));
    c.SetStyle(c.GetStyle() | CChartCtrl::kStyleGrid);
    c.SetFont(10, "Terminal", 0);
    c.SetAxisStyleX((c.GetAxisStyleX() | CChartCtrl::kAxisAutoScale) & ~0x43u);
    // The file cannot clear the zero base: an automatic scale always keeps 0 in view here.
    ApplyYScale(true);
    c.SetAxisFormatString(CChartCtrl::kAxisX, "%H:%M:%S");
    c.SetAxisFormatString(CChartCtrl::kAxisY, "%.3f");

    c.Purge();
    int nPos = 0;
    for (CTrafObj* o : m_doc.ChartedObjects()) {
        c.AddDataSeries(o->m_strLabel, kSeriesColors[nPos]);
        // The number moves on only when the series exists, which keeps it equal to the index of
        // the next series to be added.
        if (CDataSeries* s = c.GetDataSeries(nPos)) {
            s->SetMaxNumDataPoints(static_cast<std::uint16_t>(m_doc.m_nXMax));
            ++nPos;
        }
    }
    c.SetHeaderTextColor(RGB(255, 255, 255));
    c.SetFooterTextColor(RGB(0, 0, 0));
    // The replacement is stored in the document itself, so the CSV title carries the same text as
    // the chart header.
    m_doc.m_strTitle = text::ReplaceAll(m_doc.m_strTitle, "$IP", m_settings.m_strAddress);
    m_doc.m_strTitle = text::ReplaceAll(m_doc.m_strTitle, "$NODE", m_settings.m_strNode);
    c.SetHeaderText(3, m_doc.m_strTitle);
    c.ShowHeader(true);
    c.ShowFooter(false);
    c.ShowLegend(true);
    c.ShowSeriesLegend();
    c.SetAxisText(CChartCtrl::kAxisY, m_doc.m_strYLabel);
    c.SetAxisText(CChartCtrl::kAxisX, kXAxisText);
    c.SetLegendPosition(CChartCtrl::kLegendBottom);
    c.SetLegendAutoHide(50, 80);
    c.RebuildChart(true);
    c.RefreshChart();
    // Starting a running QTimer restarts it, so repeated set-up leaves a single timer.
    m_timer.start();
}

void CTrafficView::OnTimer() {
    // A pause also stops the collecting: a request under way is picked up on the first tick after
    // polling resumes.
    if (!m_settings.m_bPolling)
        return;
    // Comes before SendRequest, which sends nothing unless the channel is idle. A finished request
    // has to be collected and reset first, or polling would stop after one answer.
    CheckResponse();
    SendRequest();
}

void CTrafficView::SendRequest() {
    if (m_snmp.m_nState != CSnmpApi::kStateIdle)
        return;
    // Counted in ms: whole seconds would let a 1 s interval shrink to a tick.
    if (m_msLastFinish != 0 &&
        static_cast<std::int64_t>(platform::GetTickCountMs()) - m_msLastFinish <
            static_cast<std::int64_t>(m_settings.m_nPollInt) * 1000)
        return;
    const std::string names = m_doc.JoinedNames();
    if (names.empty())
        return;
    m_snmp.Get(m_settings.m_nSnmpMode, m_settings.m_strAddress, m_settings.m_strComOrUser,
               m_settings.m_strPassword, names, m_settings.m_nTimeout, m_settings.m_nRetry);
}

void CTrafficView::CheckResponse() {
    if (m_snmp.m_nState != CSnmpApi::kStateFinished)
        return;
    // Set for failures too, so an agent that does not answer is asked again only after a full
    // interval.
    m_msLastFinish = static_cast<std::int64_t>(platform::GetTickCountMs());
    switch (m_snmp.m_nError) {
    case 0:
        AddSamples(true, m_snmp.GetResultText());
        break;
    case -1:
        AddSamples(false, kTextNoAnswer);
        break;
    case 1:
        AddSamples(false, kTextTooBig);
        break;
    case 2:
        AddSamples(false, kTextNoSuchName);
        break;
    case 3:
    case 4:
    case 5:
        AddSamples(false, kTextAgentError);
        break;
    case 6:
        AddSamples(false, kTextInternalError);
        break;
    // Another error code adds no event, but the request is still reset and the polling goes on.
    default:
        break;
    }
    // Done after AddSamples has used the result text, as the reset prepares the channel for the
    // next request.
    m_snmp.Reset();
    emit Polled();
}

void CTrafficView::AddSamples(bool bSuccess, const std::string& strText) {
    // A failed poll leaves the previous values and ticks alone. The next good sample then measures
    // across the gap, and a "PS" rate stays correct because it is divided by the longer tick span.
    if (!bSuccess) {
        m_doc.AddEvent(kEventFailed, strText, 2);
        return;
    }
    const auto dwTicks = static_cast<std::uint32_t>(GetValueInt(strText, "sysUpTime.0"));
    // Zero stands for "no previous sample" in m_dwPrevUpTime and in the objects, so it cannot
    // serve as a sample's uptime.
    if (dwTicks == 0) {
        m_doc.AddEvent(kEventFailed, kTextNoUpTime + strText, 2);
        return;
    }
    const std::int64_t tNow = Now();
    std::int64_t tFirst = tNow;
    // Every charted object first: a sample that lacks one adds no point to any series, so the
    // series keep one point per sample each and the rows of the data export stay aligned.
    const std::vector<CTrafObj*> objects = m_doc.ChartedObjects();
    for (CTrafObj* o : objects) {
        if (!o->Update(m_doc.m_strMode, strText, dwTicks)) {
            m_doc.AddEvent(kEventFailed, kTextGetError + strText, 2);
            // Objects ahead of the missing one have already taken this sample as their base, the
            // others have not. Clearing the uptime makes the next "PS" sample a new base without
            // points.
            m_doc.m_dwPrevUpTime = 0;
            return;
        }
    }
    CChartCtrl& c = *m_pChart;
    // A rate needs two samples, so the first in "PS" mode only sets the base. "ABS" plots from the
    // first sample, and "DELTA" plots 0 for an object that has no earlier one.
    const bool bPlot = !(m_doc.m_strMode == "PS" && m_doc.m_dwPrevUpTime == 0);
    int nPos = 0;
    for (CTrafObj* o : objects) {
        if (bPlot) {
            CDataPoint point;
            point.m_dX = static_cast<double>(tNow);
            point.m_dY = o->m_dValue * m_doc.m_dYMul;
            point.m_crColor = static_cast<COLORREF>(std::rand());
            char caption[64];
            // A very large value is cut to 63 characters in the caption; the point itself keeps
            // the full number.
            std::snprintf(caption, sizeof caption, "%f", point.m_dY);
            point.m_strCaption = caption;
            c.AddDataPoint(point, nPos);
        }
        // The first series stands for all, since they receive their points together. While it is
        // empty, tFirst stays at the current time.
        if (nPos == 0) {
            const CDataSeries* s = c.GetDataSeries(0);
            if (s && s->GetCount() > 0)
                tFirst = static_cast<std::int64_t>(s->GetAt(0)->m_dX);
        }
        ++nPos;
    }
    // Kept for the restart test below, because the next line overwrites it.
    const std::uint32_t dwOld = m_doc.m_dwPrevUpTime;
    m_doc.m_dwPrevUpTime = dwTicks;
    m_doc.AddEvent(kEventSucceeded, strText, 0);

    // Integer division rounds the start down to a full minute: 1000 becomes 16 * 60 = 960.
    const std::int64_t tStart = tFirst / 60 * 60;
    c.SetAxisScale(CChartCtrl::kAxisX, static_cast<double>(tStart), static_cast<double>(tNow));
    // 129600 s are 36 hours; beyond that a time of day alone would be ambiguous. The format with
    // the date stays until OnInitialUpdate sets the short one again.
    if (tNow - tStart > 129600)
        c.SetAxisFormatString(CChartCtrl::kAxisX, "%m/%d %H:%M");
    // The uptime falls when the agent restarts, and also when its 32-bit count of hundredths wraps
    // after about 497 days. CTrafObj::Update has no usable base in that case and gives 0 for "PS"
    // and "DELTA".
    if (dwOld > dwTicks)
        m_doc.AddEvent(kEventReset, strText, 1);
    c.RebuildChart(true);
    c.RefreshChart();
}

// Builds the whole text in UTF-8 and converts it once at the end. Names, title and values go
// through CsvCell, so separators inside them are left to that function.
std::string CTrafficView::BuildCsv() const {
    const CChartCtrl& c = *m_pChart;
    const std::string node =
        m_settings.m_strNode.empty() ? m_settings.m_strAddress : m_settings.m_strNode;
    std::string text = text::CsvCell(m_doc.m_strTitle + "(" + node + ")") + "\r\n\r\n";
    std::string header = text::CsvCell(kCsvTimeTitle);
    std::vector<const CDataSeries*> series;
    // -1 means no series seen yet. Afterwards it is the smallest point count, so GetAt stays in
    // range for each series: counts of 10 and 9 give 9 rows. Without a series the row loop does
    // not run and series[0] is not touched.
    int nRows = -1;
    int nPos = 0;
    for (CTrafObj* o : m_doc.ChartedObjects()) {
        const CDataSeries* s = c.GetDataSeries(nPos++);
        if (!s)
            break;
        header += "," + text::CsvCell(o->m_strName);
        series.push_back(s);
        nRows = nRows < 0 ? s->GetCount() : std::min(nRows, s->GetCount());
    }
    text += header + "\r\n";
    for (int row = 0; row < nRows; ++row) {
        std::string line =
            text::CsvCell(LocalTime(series[0]->GetAt(row)->m_dX, "%y/%m/%d %H:%M:%S"));
        for (const CDataSeries* s : series) {
            // Large enough for any double: "%f" writes at most a sign, 309 digits, the point and 6
            // decimals.
            char value[512];
            std::snprintf(value, sizeof value, "%f", s->GetAt(row)->m_dY);
            line += "," + text::CsvCell(value);
        }
        text += line + "\r\n";
    }
    return charset::Utf8ToCp932(text);
}

bool CTrafficView::SaveData(const std::string& strPath) const {
    return platform::WriteFileAtomic(strPath, BuildCsv());
}

void CTrafficView::OnSaveData() {
    QFileDialog dlg(this);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix("CSV");
    dlg.setNameFilter(QString::fromUtf8(kCsvFilter));
    // Cancelling writes nothing. Otherwise the default suffix has been added to a name typed
    // without one.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    SaveData(dlg.selectedFiles().first().toStdString());
}

void CTrafficView::OnSaveImage() {
    QFileDialog dlg(this, QString::fromUtf8(kImageCaption));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix("bmp");
    dlg.setNameFilter(QString::fromUtf8(kImageFilter));
    dlg.selectFile(QString::fromUtf8(kUntitled));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    m_pChart->ExportBMPToFile(dlg.selectedFiles().first().toStdString());
}

void CTrafficView::OnPollSetup() {
    CPollSetupDlg dlg(this);
    dlg.m_strAddress = m_settings.m_strAddress;
    dlg.m_strComOrUser = m_settings.m_strComOrUser;
    dlg.m_strPassword = m_settings.m_strPassword;
    // The dialog counts modes from 0, the settings from 1; ApplyPollSetup adds the 1 back.
    dlg.m_nSnmpModeIndex = m_settings.m_nSnmpMode - 1;
    dlg.m_bPause = !m_settings.m_bPolling;
    dlg.m_strPollInt = std::to_string(m_settings.m_nPollInt);
    dlg.m_strTimeout = std::to_string(m_settings.m_nTimeout);
    dlg.m_strRetry = std::to_string(m_settings.m_nRetry);
    dlg.m_bAutoScale = m_doc.m_bAutoScale;
    dlg.m_bZeroBase = m_doc.m_bZeroBase;
    dlg.m_dYMin = m_doc.m_dYMin;
    dlg.m_dYMax = m_doc.m_dYMax;
    dlg.m_nXMax = static_cast<unsigned>(m_doc.m_nXMax);
    if (dlg.DoModal() != IDOK)
        return;
    ApplyPollSetup(dlg);
}

// Leaves m_msLastFinish alone, so a new interval counts from the last finished request: going from
// 60 to 10 s when 20 s have passed makes the next request due on the next tick.
void CTrafficView::ApplyPollSetup(const tagPollSetupValues& v) {
    m_settings.m_strAddress = v.m_strAddress;
    m_settings.m_strComOrUser = v.m_strComOrUser;
    m_settings.m_strPassword = v.m_strPassword;
    m_settings.m_nSnmpMode = v.m_nSnmpModeIndex + 1;
    m_settings.m_bPolling = !v.m_bPause;
    m_settings.m_nPollInt = viewer::CMyCommandLineInfo::ParseDecimal(v.m_strPollInt);
    m_settings.m_nTimeout = viewer::CMyCommandLineInfo::ParseDecimal(v.m_strTimeout);
    m_settings.m_nRetry = viewer::CMyCommandLineInfo::ParseDecimal(v.m_strRetry);
    m_doc.m_bAutoScale = v.m_bAutoScale;
    m_doc.m_bZeroBase = v.m_bZeroBase;
    m_doc.m_dYMax = v.m_dYMax;
    m_doc.m_dYMin = v.m_dYMin;
    m_doc.m_nXMax = static_cast<int>(v.m_nXMax);

    // Here the dialog's zero base choice counts, whereas OnInitialUpdate always passes true.
    ApplyYScale(m_doc.m_bZeroBase);
    // Ends at the first index without a series. The cast to 16 bits holds the dialog's range,
    // which ends at 3000.
    for (int i = 0; CDataSeries* s = m_pChart->GetDataSeries(i); ++i)
        s->SetMaxNumDataPoints(static_cast<std::uint16_t>(m_doc.m_nXMax));
    m_pChart->RebuildChart(true);
    m_pChart->RefreshChart();
}
