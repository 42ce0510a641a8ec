#include "common/chart/CChartCtrl.h"
#include "common/text/TextUtil.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

using text::Q;

namespace {

QColor ToQColor(COLORREF cr) {
    return QColor(static_cast<int>(cr & 0xFF), static_cast<int>((cr >> 8) & 0xFF),
                  static_cast<int>((cr >> 16) & 0xFF));
}

// Qt Charts draws titles, names and labels as HTML; the texts given here are plain (node
// names, probe descriptions), so they are escaped. Qt Charts fits a label by trying every
// shorter form of it, which costs the square of its length: a label longer than any chart
// shows is cut first.
constexpr qsizetype kMaxLabel = 256;

QString Shown(const std::string& s) {
    QString text = Q(s);
    if (text.size() > kMaxLabel)
        text.truncate(text.at(kMaxLabel - 1).isHighSurrogate() ? kMaxLabel - 1 : kMaxLabel);
    return text.toHtmlEscaped();
}

// strftime fields as Qt date-time format; other text is quoted so Qt keeps it as it stands.
QString TimeFormatToQt(const std::string& fmt) {
    QString out;
    std::string literal; // UTF-8 bytes, converted as a whole so Japanese text stays intact
    auto flush = [&] {
        if (!literal.empty()) {
            out +=
                '\'' + QString::fromStdString(literal).replace('\'', QStringLiteral("''")) + '\'';
            literal.clear();
        }
    };
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%' || i + 1 == fmt.size()) {
            literal += fmt[i];
            continue;
        }
        const char c = fmt[++i];
        const char* field = nullptr;
        switch (c) {
        case 'Y':
            field = "yyyy";
            break;
        case 'y':
            field = "yy";
            break;
        case 'm':
            field = "MM";
            break;
        case 'd':
            field = "dd";
            break;
        case 'H':
            field = "HH";
            break;
        case 'M':
            field = "mm";
            break;
        case 'S':
            field = "ss";
            break;
        case '%':
            literal += '%';
            break;
        default:
            literal += '%';
            literal += c;
            break;
        }
        if (field) {
            flush();
            out += QLatin1String(field);
        }
    }
    flush();
    return out;
}

bool IsFinite(double d) {
    return std::isfinite(d);
}

} // namespace

CChartCtrl::CChartCtrl(QWidget* pParent) : QWidget(pParent) {
    m_pChart = new QChart;
    m_pView = new QChartView(m_pChart, this);
    m_pView->setRenderHint(QPainter::Antialiasing);
    m_pView->setFrameShape(QFrame::NoFrame);
    m_pFooter = new QLabel(this);
    m_pFooter->setAlignment(Qt::AlignCenter);
    m_pFooter->setTextFormat(Qt::PlainText);
    m_pFooter->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pView, 1);
    layout->addWidget(m_pFooter);
    m_font = font();
    ApplyLook();
}

CChartCtrl::~CChartCtrl() = default;

bool CChartCtrl::Create(QWidget* pParent, int nId) {
    m_nId = nId;
    setObjectName(QStringLiteral("chart%1").arg(nId));
    if (pParent && parentWidget() != pParent)
        setParent(pParent);
    show();
    return true;
}

void CChartCtrl::SetChartType(int nType) {
    m_nType = nType;
}

void CChartCtrl::SetLineColor(COLORREF cr) {
    m_crLine = cr;
    ApplyLook();
}

void CChartCtrl::SetChartFillColor(COLORREF cr) {
    m_crFill = cr;
    ApplyLook();
}

void CChartCtrl::SetWindowColor(COLORREF cr) {
    m_crWindow = cr;
    ApplyLook();
}

void CChartCtrl::SetStyle(unsigned nStyle) {
    m_nStyle = nStyle;
}

void CChartCtrl::SetFont(int nPoints, const std::string& strFace, int) {
    QFont f(Q(strFace), nPoints > 0 ? nPoints : 9);
    // "Terminal" and "System" name no font here: fall back to a fixed-pitch one.
    f.setStyleHint(QFont::TypeWriter);
    m_font = f;
    ApplyLook();
}

int CChartCtrl::AxisSlot(int nAxis) {
    return nAxis == kAxisY ? 1 : 0;
}

void CChartCtrl::SetAxisStyle(int nSlot, unsigned nStyle) {
    tagAxis& a = m_axes[nSlot];
    // Switching the automatic scale on forgets an earlier fixed range.
    if ((nStyle & kAxisAutoScale) && !(a.nStyle & kAxisAutoScale))
        a.bScaleGiven = false;
    a.nStyle = nStyle;
}

void CChartCtrl::SetAxisFormatString(int nAxis, const std::string& strFormat) {
    m_axes[AxisSlot(nAxis)].strFormat = strFormat;
}

void CChartCtrl::SetAxisScale(int nAxis, double dMin, double dMax) {
    tagAxis& a = m_axes[AxisSlot(nAxis)];
    if (!IsFinite(dMin) || !IsFinite(dMax) || !(dMin < dMax)) {
        a.bScaleGiven = false;
        return;
    }
    a.bScaleGiven = true;
    a.dMin = dMin;
    a.dMax = dMax;
}

bool CChartCtrl::GetAxisScale(int nAxis, double& dMin, double& dMax) const {
    const tagAxis& a = m_axes[AxisSlot(nAxis)];
    dMin = a.dMin;
    dMax = a.dMax;
    return a.bScaleGiven;
}

void CChartCtrl::SetScaleStep(int nAxis, double dSmall, double dLarge) {
    tagAxis& a = m_axes[AxisSlot(nAxis)];
    a.dSmallStep = IsFinite(dSmall) && dSmall > 0 ? dSmall : 0;
    a.dLargeStep = IsFinite(dLarge) && dLarge > 0 ? dLarge : 0;
}

void CChartCtrl::SetAxisText(int nAxis, const std::string& strText) {
    m_axes[AxisSlot(nAxis)].strText = strText;
}

void CChartCtrl::SetHeaderText(int nPosition, const std::string& strText) {
    m_nHeaderPosition = nPosition;
    m_strHeader = strText;
}

void CChartCtrl::SetHeaderTextColor(COLORREF cr) {
    m_crHeader = cr;
    ApplyLook();
}

void CChartCtrl::SetFooterText(const std::string& strText) {
    m_strFooter = strText;
}

void CChartCtrl::SetFooterTextColor(COLORREF cr) {
    m_crFooter = cr;
    ApplyLook();
}

void CChartCtrl::ShowHeader(bool bShow) {
    m_bShowHeader = bShow;
}

void CChartCtrl::ShowFooter(bool bShow) {
    m_bShowFooter = bShow;
}

void CChartCtrl::ShowLegend(bool bShow) {
    m_bShowLegend = bShow;
}

void CChartCtrl::ShowSeriesLegend() {
    m_bPointLegend = false;
}

void CChartCtrl::ShowPointLegend() {
    m_bPointLegend = true;
}

void CChartCtrl::SetLegendPosition(int nPosition) {
    m_nLegendPosition = nPosition;
}

void CChartCtrl::SetLegendAutoHide(std::uint8_t nWidth, std::uint8_t nHeight) {
    m_nAutoHideWidth = nWidth;
    m_nAutoHideHeight = nHeight;
}

void CChartCtrl::Purge() {
    m_series.clear();
}

int CChartCtrl::AddDataSeries(const std::string& strCaption, COLORREF crColor) {
    m_series.push_back(std::make_unique<CDataSeries>(strCaption, crColor));
    return GetCount() - 1;
}

bool CChartCtrl::AddDataPoint(const CDataPoint& point, int nSeries) {
    CDataSeries* s = GetDataSeries(nSeries);
    if (!s)
        return false;
    s->AddPoint(point);
    return true;
}

CDataSeries* CChartCtrl::GetDataSeries(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_series[static_cast<size_t>(nIndex)].get();
}

const CDataSeries* CChartCtrl::GetDataSeries(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_series[static_cast<size_t>(nIndex)].get();
}

std::string CChartCtrl::GetDataSeriesCaption(int nIndex) const {
    const CDataSeries* s = GetDataSeries(nIndex);
    return s ? s->GetCaption() : std::string();
}

QImage CChartCtrl::RenderImage() {
    if (width() < 1 || height() < 1)
        return {};
    return grab().toImage();
}

bool CChartCtrl::ExportBMPToFile(const std::string& strPath) {
    const QImage image = RenderImage();
    if (image.isNull())
        return false;
    return image.save(Q(strPath), "BMP");
}

void CChartCtrl::RefreshChart() {
    m_pView->viewport()->update();
    update();
}

void CChartCtrl::RebuildChart(bool) {
    m_pChart->removeAllSeries();
    for (QAbstractAxis* a : m_pChart->axes())
        m_pChart->removeAxis(a), delete a;
    switch (m_nType) {
    case kTypeBar:
        BuildBar();
        break;
    case kTypeShare:
        BuildShare();
        break;
    case kTypeMatrix:
        BuildXY(false, true);
        break;
    case kTypeTimeSeries:
        BuildXY(true, false);
        break;
    default:
        BuildXY(false, false);
        break;
    }
    m_pChart->setTitle(m_bShowHeader ? Shown(m_strHeader) : QString());
    m_pFooter->setText(Q(m_strFooter));
    m_pFooter->setVisible(m_bShowFooter && !m_strFooter.empty());
    ApplyLook();
    ApplyLegend();
}

double CChartCtrl::AxisMin(int nAxis) const {
    return m_axes[AxisSlot(nAxis)].dShownMin;
}

double CChartCtrl::AxisMax(int nAxis) const {
    return m_axes[AxisSlot(nAxis)].dShownMax;
}

void CChartCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ApplyLegend();
}

void CChartCtrl::ApplyLook() {
    const QColor window = ToQColor(m_crWindow);
    m_pChart->setBackgroundBrush(window);
    m_pChart->setBackgroundRoundness(0);
    m_pChart->setPlotAreaBackgroundBrush(ToQColor(m_crFill));
    m_pChart->setPlotAreaBackgroundVisible(true);
    m_pChart->setTitleBrush(ToQColor(m_crHeader));
    QFont title = m_font;
    title.setBold(true);
    title.setPointSize(m_font.pointSize() + 2);
    m_pChart->setTitleFont(title);
    m_pChart->legend()->setLabelColor(ToQColor(m_crHeader));
    m_pChart->legend()->setFont(m_font);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, window);
    setPalette(pal);
    setAutoFillBackground(true);
    m_pView->setBackgroundBrush(window);
    QPalette footer = m_pFooter->palette();
    footer.setColor(QPalette::WindowText, ToQColor(m_crFooter));
    m_pFooter->setPalette(footer);
    m_pFooter->setFont(m_font);
}

void CChartCtrl::ApplyLegend() {
    QLegend* legend = m_pChart->legend();
    const bool bTooSmall = width() < m_nAutoHideWidth || height() < m_nAutoHideHeight;
    legend->setVisible(m_bShowLegend && !bTooSmall);
    switch (m_nLegendPosition) {
    case kLegendLeft:
        legend->setAlignment(Qt::AlignLeft);
        break;
    case kLegendTop:
        legend->setAlignment(Qt::AlignTop);
        break;
    case kLegendRight:
        legend->setAlignment(Qt::AlignRight);
        break;
    default:
        legend->setAlignment(Qt::AlignBottom);
        break;
    }
}

void CChartCtrl::StyleAxis(QAbstractAxis* pAxis, const tagAxis& axis) {
    const QColor line = ToQColor(m_crLine);
    pAxis->setLinePenColor(line);
    pAxis->setLabelsColor(line);
    pAxis->setLabelsFont(m_font);
    pAxis->setTitleText(Shown(axis.strText));
    pAxis->setTitleBrush(line);
    pAxis->setTitleFont(m_font);
    QColor grid = line;
    grid.setAlpha(90);
    pAxis->setGridLineColor(grid);
    pAxis->setGridLineVisible(m_nStyle & kStyleGrid);
    QColor minor = line;
    minor.setAlpha(40);
    pAxis->setMinorGridLineColor(minor);
}

// The range shown on one axis: the fixed range when the automatic scale is off, else the data
// (widened to the given range and, with the zero base, to 0). Never empty.
void CChartCtrl::Range(int nSlot, bool bData, double dDataMin, double dDataMax, double& dMin,
                       double& dMax, double dPad) const {
    const tagAxis& a = m_axes[nSlot];
    if (!(a.nStyle & kAxisAutoScale) && a.bScaleGiven) {
        dMin = a.dMin;
        dMax = a.dMax;
        return;
    }
    bool bAny = bData;
    dMin = dDataMin;
    dMax = dDataMax;
    if (a.bScaleGiven) {
        dMin = bAny ? std::min(dMin, a.dMin) : a.dMin;
        dMax = bAny ? std::max(dMax, a.dMax) : a.dMax;
        bAny = true;
    }
    if (!bAny) {
        dMin = 0;
        dMax = dPad > 0 ? dPad : 1;
        if (dPad > 0) { // an empty time axis shows the last minute
            dMax = static_cast<double>(QDateTime::currentSecsSinceEpoch());
            dMin = dMax - dPad;
        }
    }
    if (a.nStyle & kAxisZeroBase) {
        dMin = std::min(dMin, 0.0);
        dMax = std::max(dMax, 0.0);
    }
    if (!(dMin < dMax)) {
        const double pad = dPad > 0 ? dPad : std::fabs(dMin) > 0 ? std::fabs(dMin) * 0.1 : 1.0;
        dMin -= (a.nStyle & kAxisZeroBase) && dMin == 0 ? 0 : pad;
        dMax += pad;
    }
}

void CChartCtrl::BuildXY(bool bTime, bool bScatter) {
    double xMin = std::numeric_limits<double>::max(), xMax = std::numeric_limits<double>::lowest();
    double yMin = xMin, yMax = xMax;
    bool bData = false;
    std::vector<QXYSeries*> built;
    for (const auto& s : m_series) {
        QXYSeries* q = bScatter ? static_cast<QXYSeries*>(new QScatterSeries)
                                : static_cast<QXYSeries*>(new QLineSeries);
        q->setName(Shown(s->GetCaption()));
        QPen pen(ToQColor(s->GetColor()));
        pen.setWidth(2);
        q->setPen(pen);
        q->setColor(ToQColor(s->GetColor()));
        QList<QPointF> pts;
        pts.reserve(s->GetCount());
        for (int i = 0; i < s->GetCount(); ++i) {
            const CDataPoint* p = s->GetAt(i);
            if (!IsFinite(p->m_dX) || !IsFinite(p->m_dY))
                continue;
            pts.append(QPointF(bTime ? p->m_dX * 1000.0 : p->m_dX, p->m_dY));
            xMin = std::min(xMin, p->m_dX);
            xMax = std::max(xMax, p->m_dX);
            yMin = std::min(yMin, p->m_dY);
            yMax = std::max(yMax, p->m_dY);
            bData = true;
        }
        q->replace(pts);
        m_pChart->addSeries(q);
        built.push_back(q);
    }

    tagAxis& ax = m_axes[0];
    tagAxis& ay = m_axes[1];
    double x0, x1, y0, y1;
    Range(0, bData, xMin, xMax, x0, x1, bTime ? 60.0 : 0.0);
    Range(1, bData, yMin, yMax, y0, y1, 0.0);

    // The ticks a large step gives over a range (6 without a usable step); the minor ticks
    // between them from the small step.
    auto majorTicks = [](const tagAxis& a, double dFrom, double dTo) {
        if (a.dLargeStep <= 0 || !(dTo > dFrom))
            return 6;
        const double n = std::floor((dTo - dFrom) / a.dLargeStep + 0.5);
        return static_cast<int>(std::clamp(n, 1.0, 40.0)) + 1;
    };
    auto minorTicks = [](const tagAxis& a) {
        if (a.dLargeStep <= 0 || a.dSmallStep <= 0)
            return 0;
        return static_cast<int>(
            std::clamp(std::floor(a.dLargeStep / a.dSmallStep + 0.5) - 1, 0.0, 20.0));
    };
    QAbstractAxis* pX;
    if (bTime) {
        auto* dx = new QDateTimeAxis;
        dx->setFormat(TimeFormatToQt(ax.strFormat.empty() ? "%H:%M:%S" : ax.strFormat));
        dx->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x0 * 1000.0)),
                     QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x1 * 1000.0)));
        dx->setTickCount(majorTicks(ax, x0, x1));
        pX = dx;
    } else {
        auto* vx = new QValueAxis;
        vx->setRange(x0, x1);
        if (!ax.strFormat.empty())
            vx->setLabelFormat(Q(ax.strFormat));
        if (ax.dLargeStep > 0) {
            vx->setTickCount(majorTicks(ax, x0, x1));
            vx->setMinorTickCount(minorTicks(ax));
        }
        pX = vx;
    }
    auto* vy = new QValueAxis;
    vy->setRange(y0, y1);
    if (!ay.strFormat.empty())
        vy->setLabelFormat(Q(ay.strFormat));
    if (ay.dLargeStep > 0 && !(ay.nStyle & kAxisAutoScale)) {
        vy->setTickCount(majorTicks(ay, y0, y1));
        vy->setMinorTickCount(minorTicks(ay));
    } else {
        // An automatic scale ends on round numbers.
        vy->setTickCount(6);
        if (ay.nStyle & kAxisAutoScale) {
            vy->applyNiceNumbers();
            y0 = vy->min();
            y1 = vy->max();
        }
    }
    StyleAxis(pX, ax);
    StyleAxis(vy, ay);
    m_pChart->addAxis(pX, Qt::AlignBottom);
    m_pChart->addAxis(vy, Qt::AlignLeft);
    for (QXYSeries* q : built) {
        q->attachAxis(pX);
        q->attachAxis(vy);
    }
    ax.dShownMin = x0;
    ax.dShownMax = x1;
    ay.dShownMin = y0;
    ay.dShownMax = y1;
}

void CChartCtrl::BuildBar() {
    // Categories are the item numbers of all series, in order; a point's caption names its item.
    std::vector<double> items;
    QStringList names;
    for (const auto& s : m_series)
        for (int i = 0; i < s->GetCount(); ++i) {
            const CDataPoint* p = s->GetAt(i);
            if (std::find(items.begin(), items.end(), p->m_dX) == items.end())
                items.push_back(p->m_dX);
        }
    std::sort(items.begin(), items.end());
    for (double x : items) {
        QString name = QString::number(x);
        for (const auto& s : m_series)
            for (int i = 0; i < s->GetCount(); ++i)
                if (s->GetAt(i)->m_dX == x && !s->GetAt(i)->m_strCaption.empty())
                    name = Shown(s->GetAt(i)->m_strCaption);
        names << name;
    }
    auto* bars = new QBarSeries;
    double yMin = 0, yMax = 0;
    bool bData = false;
    for (const auto& s : m_series) {
        auto* set = new QBarSet(Shown(s->GetCaption()));
        set->setColor(ToQColor(s->GetColor()));
        set->setBorderColor(ToQColor(s->GetColor()));
        for (double x : items) {
            double y = 0;
            for (int i = 0; i < s->GetCount(); ++i)
                if (s->GetAt(i)->m_dX == x)
                    y = s->GetAt(i)->m_dY;
            set->append(y);
            yMin = bData ? std::min(yMin, y) : y;
            yMax = bData ? std::max(yMax, y) : y;
            bData = true;
        }
        bars->append(set);
    }
    m_pChart->addSeries(bars);
    auto* cx = new QBarCategoryAxis;
    cx->append(names);
    double y0, y1;
    Range(1, bData, yMin, yMax, y0, y1, 0.0);
    auto* vy = new QValueAxis;
    vy->setRange(y0, y1);
    if (!m_axes[1].strFormat.empty())
        vy->setLabelFormat(Q(m_axes[1].strFormat));
    StyleAxis(cx, m_axes[0]);
    StyleAxis(vy, m_axes[1]);
    m_pChart->addAxis(cx, Qt::AlignBottom);
    m_pChart->addAxis(vy, Qt::AlignLeft);
    bars->attachAxis(cx);
    bars->attachAxis(vy);
    m_axes[0].dShownMin = items.empty() ? 0 : items.front();
    m_axes[0].dShownMax = items.empty() ? 0 : items.back();
    m_axes[1].dShownMin = y0;
    m_axes[1].dShownMax = y1;
}

void CChartCtrl::BuildShare() {
    // Each point of the first series is one slice, named by its caption, in its own colour.
    auto* pie = new QPieSeries;
    if (const CDataSeries* s = GetDataSeries(0)) {
        pie->setName(Shown(s->GetCaption()));
        for (int i = 0; i < s->GetCount(); ++i) {
            const CDataPoint* p = s->GetAt(i);
            if (!IsFinite(p->m_dY) || p->m_dY < 0)
                continue;
            QPieSlice* slice = pie->append(Shown(p->m_strCaption), p->m_dY);
            slice->setColor(ToQColor(p->m_crColor));
            slice->setLabelColor(ToQColor(m_crLine));
            slice->setLabelFont(m_font);
        }
    }
    m_pChart->addSeries(pie);
}
