#include "common/chart/CChartCtrl.h"
#include "common/text/TextUtil.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QSet>
#include <QToolTip>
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

QString CutLabel(QString text) {
    if (text.size() > kMaxLabel)
        text.truncate(text.at(kMaxLabel - 1).isHighSurrogate() ? kMaxLabel - 1 : kMaxLabel);
    return text;
}

QString Shown(const std::string& s) {
    return CutLabel(Q(s)).toHtmlEscaped();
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

constexpr QChar kZeroWidthSpace(0x200B);

QBarSet* NewBarSet(const CDataSeries& series) {
    auto* set = new QBarSet(Shown(series.GetCaption()));
    set->setColor(ToQColor(series.GetColor()));
    set->setBorderColor(ToQColor(series.GetColor()));
    return set;
}

// A printf form with one floating conversion ("%.0f"); anything else prints plain numbers.
bool IsNumberFormat(const std::string& fmt) {
    static const QRegularExpression re(
        QStringLiteral("^[^%]*%[-+ #0]*\\d*(\\.\\d+)?[fgeFGE][^%]*$"));
    return re.match(Q(fmt)).hasMatch();
}

// Labels printed without decimals: ticks then belong on whole numbers.
bool PrintsWholeNumbers(const std::string& fmt) {
    static const QRegularExpression re(QStringLiteral("%[-+ #0]*\\d*\\.0[fF]|%[-+ #0]*\\d*[di]"));
    return re.match(Q(fmt)).hasMatch();
}

QString NumberText(double d, const std::string& fmt) {
    if (!IsNumberFormat(fmt))
        return QString::number(d);
    return QString::asprintf(fmt.c_str(), d);
}

QString TimeText(double dSeconds, const std::string& fmt) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::llround(dSeconds)))
        .toString(TimeFormatToQt(fmt));
}

// A step of 1, 2 or 5 times a power of ten giving about five steps over the range.
double NiceStep(double dRange, bool bWhole) {
    if (!(dRange > 0))
        return 1;
    const double raw = dRange / 5;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double n = raw / mag;
    double step = (n < 1.5 ? 1 : n < 3 ? 2 : n < 7 ? 5 : 10) * mag;
    if (bWhole)
        step = std::max(1.0, std::round(step));
    return step;
}

// Major ticks on the given step from the range's start (or on round values of a step of our
// own), minor ticks from the small step.
void PlaceTicks(QValueAxis* pAxis, double dMin, double dMax, double dLarge, double dSmall,
                bool bWhole) {
    double step = dLarge;
    if (!(step > 0) || (dMax - dMin) / step > 100)
        step = NiceStep(dMax - dMin, bWhole);
    pAxis->setTickType(QValueAxis::TicksDynamic);
    pAxis->setTickAnchor(step == dLarge ? dMin : std::ceil(dMin / step - 1e-9) * step);
    pAxis->setTickInterval(step);
    if (step == dLarge && dSmall > 0)
        pAxis->setMinorTickCount(
            static_cast<int>(std::clamp(std::floor(step / dSmall + 0.5) - 1, 0.0, 20.0)));
}

// What one bar place is called on the axis: the captions' common part ("ifIndex.6" of
// "ifIndex.6の64(...)" and "ifIndex.6の65-127(...)"), or the caption itself.
QString CommonCaption(const std::vector<QString>& captions) {
    if (captions.empty())
        return {};
    QString prefix = captions.front();
    for (const QString& c : captions) {
        int n = 0;
        while (n < prefix.size() && n < c.size() && prefix[n] == c[n])
            ++n;
        prefix.truncate(n);
    }
    if (prefix == captions.front())
        return prefix;
    // Cut back to where the texts part at a joint ("の", "(" or a space).
    static const QString kJoints = QStringLiteral(" (\u306E");
    QString cut = prefix;
    while (!cut.isEmpty() && !kJoints.contains(cut.back()))
        cut.chop(1);
    if (cut.isEmpty()) // no joint: the common part less a trailing separator ("\"vc\"-")
        cut = prefix;
    static const QString kTrim = QStringLiteral(" (-:\u306E");
    while (!cut.isEmpty() && kTrim.contains(cut.back()))
        cut.chop(1);
    return cut.isEmpty() ? captions.front() : cut;
}

// The label as axis markup, broken into lines no wider than nMax pixels (after "の", a space,
// "-" or ":" where one is near); nWidest gets the widest line.
QString WrapLabel(const QString& whole, const QFontMetrics& fm, int nMax, int& nWidest) {
    // Measured per character: a label longer than any chart shows is cut first.
    const QString text = whole.size() > kMaxLabel ? CutLabel(whole) : whole;
    QStringList lines;
    QString line;
    int nBreak = -1; // last place in line after which a break reads well
    for (const QChar ch : text) {
        line += ch;
        if (fm.horizontalAdvance(line) > nMax && line.size() > 1) {
            const int n = nBreak > 0 ? nBreak : static_cast<int>(line.size()) - 1;
            lines << line.left(n);
            line = line.mid(n);
            nBreak = -1;
        }
        if (ch == QChar(0x306E) || ch == u' ' || ch == u'-' || ch == u':' || ch == u'(')
            nBreak = static_cast<int>(line.size()) - (ch == u'(' ? 1 : 0);
    }
    lines << line;
    nWidest = 0;
    for (QString& l : lines) {
        nWidest = std::max(nWidest, fm.horizontalAdvance(l));
        l = l.toHtmlEscaped();
    }
    return lines.join(QStringLiteral("<br>"));
}

// Qt's category axes keep one category per text: repeated texts get zero-width spaces.
QString UniqueLabel(const QString& label, QSet<QString>& used) {
    QString out = label;
    while (used.contains(out))
        out += kZeroWidthSpace;
    used.insert(out);
    return out;
}

} // namespace

bool CChartCtrl::IsTimeFormat(const std::string& strFormat) {
    static const QRegularExpression re(QStringLiteral("%[YymHMS]"));
    return re.match(Q(strFormat)).hasMatch();
}

QString CChartCtrl::ShownLabel(const QString& strLabel) {
    QString out = strLabel;
    while (out.endsWith(kZeroWidthSpace))
        out.chop(1);
    return out;
}

QString CChartCtrl::BarToolTip(int nSeries, int nSlot) const {
    if (nSeries < 0 || nSeries >= static_cast<int>(m_barTips.size()))
        return {};
    const auto& tips = m_barTips[static_cast<size_t>(nSeries)];
    return nSlot >= 0 && nSlot < static_cast<int>(tips.size()) ? tips[static_cast<size_t>(nSlot)]
                                                               : QString();
}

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
    // The texts are Japanese: a face without its glyphs is measured in its own metrics but drawn
    // in a taller fallback, and Qt then cuts titles that would fit. Take a Japanese face instead.
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (!japanese.isEmpty() && !japanese.contains(QFontInfo(f).family())) {
        QString face = japanese.front();
        for (const QString& j : japanese)
            if (QFontDatabase::isFixedPitch(j)) {
                face = j;
                break;
            }
        f.setFamily(face);
    }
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
    m_barTips.clear();
    m_placedLabels.clear();
    m_nBarLabelWidth = 0;
    m_dBarSlots = 0;
    m_dLabelSlots = 1;
    // A fresh chart each time: axes removed from a shown chart can leave their labels drawn.
    QChart* pOld = m_pChart;
    m_pChart = new QChart;
    m_pView->setChart(m_pChart);
    delete pOld;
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
    FitPlacedLabels();
}

// Long labels wrap at a third of the chart's height: upright they leave the plot its room.
int CChartCtrl::MaxLabelWidth() const {
    return std::max(height() > 50 ? height() / 3 : 130, 60);
}

void CChartCtrl::FitPlacedLabels() {
    if (m_dBarSlots <= 0)
        return;
    const auto axes = m_pChart->axes(Qt::Horizontal);
    if (axes.isEmpty())
        return;
    // The plot takes the width less the Y axis and margins until the chart has laid it out.
    double plot = m_pChart->plotArea().width();
    if (plot < 10)
        plot = width() - 110;
    const double room = plot / m_dBarSlots * m_dLabelSlots;
    const bool bUpright = m_nBarLabelWidth + 8 > room;
    axes.front()->setLabelsAngle(bUpright ? -90 : 0);
    auto* placed = qobject_cast<QCategoryAxis*>(axes.front());
    if (!placed)
        return;
    // Qt hides a label that reaches past the axis ends, and a bar on an end shows half: widen
    // the axis by what the outermost label and bar need.
    const int nHalfText = bUpright ? QFontMetrics(m_font).height() / 2 : 0;
    double padMin = m_dFirstBar - 0.5 < m_dSlotMin ? m_dSlotMin - (m_dFirstBar - 0.5) : 0;
    double padMax = m_dLastBar + 0.5 > m_dSlotMax ? m_dLastBar + 0.5 - m_dSlotMax : 0;
    const double span = m_dSlotMax - m_dSlotMin;
    for (const auto& [place, width] : m_placedLabels) {
        const double half = (bUpright ? nHalfText : width / 2.0) + 2;
        const double halfSlots = half * span / std::max(plot - 2 * half, 10.0);
        padMin = std::max(padMin, m_dSlotMin + halfSlots - place);
        padMax = std::max(padMax, place + halfSlots - m_dSlotMax);
    }
    placed->setRange(m_dSlotMin - padMin, m_dSlotMax + padMax);
    placed->setStartValue(m_dSlotMin - padMin);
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
    pAxis->setTruncateLabels(false);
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
    const bool bStepTime = bTime && m_axes[0].dLargeStep > 0;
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
            pts.append(QPointF(bTime && !bStepTime ? p->m_dX * 1000.0 : p->m_dX, p->m_dY));
            xMin = std::min(xMin, p->m_dX);
            xMax = std::max(xMax, p->m_dX);
            yMin = std::min(yMin, p->m_dY);
            yMax = std::max(yMax, p->m_dY);
            bData = true;
        }
        q->replace(pts);
        // A line needs two points; a lone one is drawn as its marker.
        if (!bScatter && pts.size() == 1)
            q->setPointsVisible(true);
        m_pChart->addSeries(q);
        built.push_back(q);
    }

    tagAxis& ax = m_axes[0];
    tagAxis& ay = m_axes[1];
    double x0, x1, y0, y1;
    Range(0, bData, xMin, xMax, x0, x1, bTime ? 60.0 : 0.0);
    Range(1, bData, yMin, yMax, y0, y1, 0.0);

    QAbstractAxis* pX;
    if (bStepTime) {
        // Labels on the caller's steps: a category axis in seconds.
        auto* cx = new QCategoryAxis;
        cx->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        cx->setRange(x0, x1);
        cx->setStartValue(x0);
        StepLabels(cx, x0, x1, 0, 1);
        m_dBarSlots = x1 - x0;
        m_dSlotMin = m_dLastBar = x0;
        m_dSlotMax = m_dFirstBar = x1;
        pX = cx;
    } else if (bTime) {
        // A time axis spaces its ticks evenly: on the large step when it divides the range.
        auto* dx = new QDateTimeAxis;
        dx->setFormat(TimeFormatToQt(ax.strFormat.empty() ? "%H:%M:%S" : ax.strFormat));
        dx->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x0 * 1000.0)),
                     QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x1 * 1000.0)));
        int nTicks = 6;
        if (ax.dLargeStep > 0 && x1 > x0)
            nTicks = static_cast<int>(
                         std::clamp(std::floor((x1 - x0) / ax.dLargeStep + 0.5), 1.0, 40.0)) +
                     1;
        dx->setTickCount(nTicks);
        pX = dx;
    } else {
        pX = ValueAxis(0, x0, x1);
    }
    QValueAxis* vy = ValueAxis(1, y0, y1);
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
    FitPlacedLabels();
}

// A value axis over the range; an automatic Y scale first widens it to round numbers.
QValueAxis* CChartCtrl::ValueAxis(int nSlot, double& dMin, double& dMax) const {
    const tagAxis& a = m_axes[nSlot];
    auto* v = new QValueAxis;
    v->setRange(dMin, dMax);
    if (IsNumberFormat(a.strFormat))
        v->setLabelFormat(Q(a.strFormat));
    double dLarge = a.dLargeStep;
    if (nSlot == 1 && (a.nStyle & kAxisAutoScale)) {
        v->setTickCount(6);
        v->applyNiceNumbers();
        dMin = v->min();
        dMax = v->max();
        dLarge = 0;
    }
    PlaceTicks(v, dMin, dMax, dLarge, a.dSmallStep, PrintsWholeNumbers(a.strFormat));
    return v;
}

void CChartCtrl::WatchBarHover(QBarSeries* pBars) {
    connect(pBars, &QBarSeries::hovered, this, [this, pBars](bool bOn, int nIndex, QBarSet* set) {
        const QString tip = bOn ? BarToolTip(pBars->barSets().indexOf(set), nIndex) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), tip, this);
    });
}

void CChartCtrl::PlaceLabel(QCategoryAxis* pAxis, QSet<QString>& used, const QString& text,
                            double dPlace) {
    int nWidth = 0;
    const QString shown = WrapLabel(text, QFontMetrics(m_font), MaxLabelWidth(), nWidth);
    m_nBarLabelWidth = std::max(m_nBarLabelWidth, nWidth);
    m_placedLabels.emplace_back(dPlace, nWidth);
    pAxis->append(UniqueLabel(shown, used), dPlace);
}

// Labels on the X axis's large steps from the range's start (time or number texts), or on
// round values when no usable step is given; places are (value - origin) / unit.
void CChartCtrl::StepLabels(QCategoryAxis* pAxis, double dFrom, double dTo, double dOrigin,
                            double dUnit) {
    const tagAxis& ax = m_axes[0];
    const bool bTime = IsTimeFormat(ax.strFormat);
    const double span = dTo - dFrom;
    double step = ax.dLargeStep;
    // A range shorter than the large step is read on the small one (a day on a two-day step).
    if (step > span && ax.dSmallStep > 0 && ax.dSmallStep <= span)
        step = ax.dSmallStep;
    const bool bGiven = step > 0 && step <= span && span / step <= 100;
    if (!bGiven)
        step = bTime ? span / 4 : NiceStep(span, PrintsWholeNumbers(ax.strFormat));
    if (!(step > 0))
        return;
    const double first = bGiven || bTime ? dFrom : std::ceil(dFrom / step - 1e-9) * step;
    QSet<QString> used;
    for (double t = first; t <= dTo + step * 1e-9; t += step)
        PlaceLabel(pAxis, used, bTime ? TimeText(t, ax.strFormat) : NumberText(t, ax.strFormat),
                   (t - dOrigin) / dUnit);
    m_dLabelSlots = step / dUnit;
}

void CChartCtrl::BuildBar() {
    std::vector<double> items;
    for (const auto& s : m_series)
        for (int i = 0; i < s->GetCount(); ++i) {
            const double x = s->GetAt(i)->m_dX;
            if (IsFinite(x) && std::find(items.begin(), items.end(), x) == items.end())
                items.push_back(x);
        }
    std::sort(items.begin(), items.end());
    std::vector<QString> labels;
    for (double x : items) {
        std::vector<QString> captions;
        for (const auto& s : m_series)
            for (int i = 0; i < s->GetCount(); ++i)
                if (s->GetAt(i)->m_dX == x && !s->GetAt(i)->m_strCaption.empty())
                    captions.push_back(Q(s->GetAt(i)->m_strCaption));
        labels.push_back(CommonCaption(captions));
    }
    if (BuildPlacedBars(items, labels))
        return;

    // No X scale: one category per item, named by its caption (the item number without one).
    QStringList names;
    QSet<QString> used;
    const QFontMetrics fm(m_font);
    for (size_t n = 0; n < items.size(); ++n) {
        const QString name = labels[n].isEmpty() ? QString::number(items[n]) : labels[n];
        int nWidth = 0;
        names << UniqueLabel(WrapLabel(name, fm, MaxLabelWidth(), nWidth), used);
        m_nBarLabelWidth = std::max(m_nBarLabelWidth, nWidth);
    }
    auto* bars = new QBarSeries;
    double yMin = 0, yMax = 0;
    bool bData = false;
    for (const auto& s : m_series) {
        QBarSet* set = NewBarSet(*s);
        std::vector<QString>& tips = m_barTips.emplace_back(items.size());
        for (size_t n = 0; n < items.size(); ++n) {
            double y = 0;
            for (int i = 0; i < s->GetCount(); ++i)
                if (s->GetAt(i)->m_dX == items[n]) {
                    y = s->GetAt(i)->m_dY;
                    tips[n] = Q(s->GetAt(i)->m_strCaption);
                }
            set->append(y);
            yMin = bData ? std::min(yMin, y) : y;
            yMax = bData ? std::max(yMax, y) : y;
            bData = true;
        }
        bars->append(set);
    }
    m_pChart->addSeries(bars);
    WatchBarHover(bars);
    auto* cx = new QBarCategoryAxis;
    cx->append(names);
    double y0, y1;
    Range(1, bData, yMin, yMax, y0, y1, 0.0);
    QValueAxis* vy = ValueAxis(1, y0, y1);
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
    m_dBarSlots = static_cast<double>(std::max<size_t>(items.size(), 1));
    FitPlacedLabels();
}

// Bars at their X on a given scale (or a time axis): the X range is cut in slots of the
// smallest gap between items, one bar group per slot; the axis labels sit on the items (their
// captions), on the time steps, or on round numbers. False when the items lie off such a grid.
bool CChartCtrl::BuildPlacedBars(const std::vector<double>& items,
                                 const std::vector<QString>& labels) {
    const tagAxis& ax = m_axes[0];
    const bool bTime = IsTimeFormat(ax.strFormat);
    if (!ax.bScaleGiven && !bTime)
        return false;
    double unit = 0;
    for (size_t i = 1; i < items.size(); ++i) {
        const double gap = items[i] - items[i - 1];
        unit = unit == 0 ? gap : std::min(unit, gap);
    }
    if (!(unit > 0))
        unit = bTime ? 3600 : 1;
    for (double x : items) {
        const double k = (x - items.front()) / unit;
        if (std::fabs(k - std::round(k)) > 1e-6)
            return false;
    }
    double x0, x1;
    Range(0, !items.empty(), items.empty() ? 0 : items.front(), items.empty() ? 0 : items.back(),
          x0, x1, bTime ? 86400.0 : 0.0);
    // Slot 0 is the grid place at or below the range's start.
    const double origin =
        items.empty() ? x0 : items.front() - std::ceil((items.front() - x0) / unit - 1e-9) * unit;
    const double last = items.empty() ? x1 : std::max(x1, items.back());
    const double dSlots = std::floor((last - origin) / unit + 1e-9) + 1;
    if (!(dSlots >= 1) || dSlots > 20000)
        return false;
    const auto nSlots = static_cast<size_t>(dSlots);
    auto slot = [&](double v) { return (v - origin) / unit; };

    auto* bars = new QBarSeries;
    bars->setBarWidth(0.8);
    double yMin = 0, yMax = 0;
    bool bData = false;
    for (const auto& s : m_series) {
        QBarSet* set = NewBarSet(*s);
        QList<qreal> values(static_cast<qsizetype>(nSlots), 0.0);
        std::vector<QString>& tips = m_barTips.emplace_back(nSlots);
        for (int i = 0; i < s->GetCount(); ++i) {
            const CDataPoint* p = s->GetAt(i);
            const double k = std::round(slot(p->m_dX));
            if (!IsFinite(p->m_dY) || !(k >= 0) || k >= dSlots)
                continue;
            values[static_cast<qsizetype>(k)] = p->m_dY;
            tips[static_cast<size_t>(k)] = Q(p->m_strCaption);
            yMin = bData ? std::min(yMin, p->m_dY) : p->m_dY;
            yMax = bData ? std::max(yMax, p->m_dY) : p->m_dY;
            bData = true;
        }
        set->append(values);
        bars->append(set);
    }
    m_pChart->addSeries(bars);
    WatchBarHover(bars);

    auto* cx = new QCategoryAxis;
    cx->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    cx->setRange(slot(x0), slot(x1));
    cx->setStartValue(slot(x0));
    const bool bCaptions =
        std::any_of(labels.begin(), labels.end(), [](const QString& l) { return !l.isEmpty(); });
    if (bCaptions && !bTime) {
        QSet<QString> used;
        for (size_t n = 0; n < items.size(); ++n)
            if (items[n] >= x0 && items[n] <= x1 && !labels[n].isEmpty())
                PlaceLabel(cx, used, labels[n], slot(items[n]));
    } else {
        StepLabels(cx, x0, x1, origin, unit);
    }
    double y0, y1;
    Range(1, bData, yMin, yMax, y0, y1, 0.0);
    QValueAxis* vy = ValueAxis(1, y0, y1);
    StyleAxis(cx, ax);
    StyleAxis(vy, m_axes[1]);
    m_pChart->addAxis(cx, Qt::AlignBottom);
    m_pChart->addAxis(vy, Qt::AlignLeft);
    bars->attachAxis(cx);
    bars->attachAxis(vy);
    m_axes[0].dShownMin = x0;
    m_axes[0].dShownMax = x1;
    m_axes[1].dShownMin = y0;
    m_axes[1].dShownMax = y1;
    m_dBarSlots = slot(x1) - slot(x0);
    m_dSlotMin = slot(x0);
    m_dSlotMax = slot(x1);
    m_dFirstBar = m_dSlotMax;
    m_dLastBar = m_dSlotMin;
    for (double x : items) {
        m_dFirstBar = std::min(m_dFirstBar, slot(x));
        m_dLastBar = std::max(m_dLastBar, slot(x));
    }
    FitPlacedLabels();
    return true;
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
