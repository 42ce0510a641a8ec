// The chart classes offscreen.
#include "common/chart/CChartCtrl.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One QApplication serves the whole suite, because Qt widgets need it and only one may exist at a
// time. Tests build their charts as locals, so each chart is gone before the suite takes the
// application down.
class Chart : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps referring to argc and argv for as long as it lives, so both have
        // static storage instead of ending with this function.
        static int argc = 1;
        static char name[] = "chart_test";
        static char* argv[] = {name, nullptr};
        s_app = std::make_unique<QApplication>(argc, argv);
    }
    // Ends the application here, while Qt's own statics still exist, and not during static
    // destruction at program exit.
    static void TearDownTestSuite() { s_app.reset(); }

    static CDataPoint Point(double x, double y, COLORREF cr = 0, const char* caption = "") {
        CDataPoint p;
        p.m_dX = x;
        p.m_dY = y;
        p.m_crColor = cr;
        p.m_strCaption = caption;
        return p;
    }

    static std::unique_ptr<QApplication> s_app;
};

std::unique_ptr<QApplication> Chart::s_app;

} // namespace

namespace {

// The texts the chart draws once laid out.
QStringList DrawnTexts(CChartCtrl& c) {
    // Labels get their final text and visibility only when the chart is laid out, so the widget is
    // shown and its pending events run before the scene is read.
    c.show();
    QApplication::processEvents();
    QStringList shown;
    // The list follows the stacking order of the scene, not the reading order, so callers look
    // texts up with contains and don't compare positions.
    for (QGraphicsItem* pItem : c.findChild<QChartView*>()->scene()->items())
        if (auto* pText = dynamic_cast<QGraphicsTextItem*>(pItem))
            if (pText->isVisible()) // a long label may be broken into lines
                shown << CChartCtrl::ShownLabel(
                    pText->toPlainText().remove(QChar(0x2028)).remove('\n'));
    return shown;
}

// Qt's category axes accept a label only once, so equal captions cannot both be stored as they
// stand. Tests therefore compare labels after ShownLabel, which brings such entries back to the
// same visible text, and keep the stored form for lookups on the axis.
QStringList ShownLabels(const QStringList& labels) {
    QStringList out;
    for (const QString& l : labels)
        out << CChartCtrl::ShownLabel(l);
    return out;
}

} // namespace

TEST_F(Chart, SeriesKeepTheNewestPointsOldestFirst) {
    CChartCtrl c;
    EXPECT_EQ(c.AddDataSeries("a", RGB(255, 0, 0)), 0);
    EXPECT_EQ(c.AddDataSeries("b", RGB(0, 0, 255)), 1);
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_EQ(c.GetDataSeriesCaption(1), "b");
    EXPECT_EQ(c.GetDataSeries(2), nullptr);
    EXPECT_EQ(c.GetDataSeries(-1), nullptr);
    // Only series 0 and 1 exist. A point for an unknown series is refused, and no series is
    // created for it.
    EXPECT_FALSE(c.AddDataPoint(Point(1, 1), 5));

    CDataSeries* s = c.GetDataSeries(0);
    for (int i = 0; i < 10; ++i)
        c.AddDataPoint(Point(i, i * 10), 0);
    s->SetMaxNumDataPoints(4); // trims what is there
    ASSERT_EQ(s->GetCount(), 4);
    // Of x 0 to 9 the limit of four leaves 6, 7, 8 and 9, so index 0 now holds x 6.
    EXPECT_DOUBLE_EQ(s->GetAt(0)->m_dX, 6);
    // One point over the limit pushes out the oldest, x 6. What remains is 7 to 10, with the new
    // point (y 100) at index 3.
    c.AddDataPoint(Point(10, 100), 0);
    ASSERT_EQ(s->GetCount(), 4);
    EXPECT_DOUBLE_EQ(s->GetAt(0)->m_dX, 7);
    EXPECT_DOUBLE_EQ(s->GetAt(3)->m_dY, 100);
    // An index equal to the count is already out of range and gives null, as it does for
    // GetDataSeries.
    EXPECT_EQ(s->GetAt(4), nullptr);

    c.Purge();
    EXPECT_EQ(c.GetCount(), 0);
}

// Each case builds a new chart, so no range or style carries over to the next one. The axis limits
// are read only after RebuildChart and RefreshChart.
TEST_F(Chart, AxisRangesCase) {
    struct Case {
        const char* name;
        unsigned style;
        double scaleMin, scaleMax; // SetAxisScale, skipped when equal to each other and 0
        std::vector<double> ys;
        double shownMin, shownMax;
    };
    // A fixed range counts only when its minimum lies below its maximum: 10 to 20 holds although
    // the values are 50 and 60, while 20 to 10 and 5 to 5 fall back to the data. Zero base pulls
    // zero in from either side, giving 0 to 60 for {50, 60} and -8 to 0 for {-8, -2}. Without
    // points the axis still gets a usable span, 0 to 1.
    const Case cases[] = {
        {"auto zero base", 0x300, 0, 0, {50, 60}, 0, 60},
        {"auto ends on round numbers", 0x300, 0, 0, {3, 244.9}, 0, 300},
        {"auto without zero base", 0x100, 0, 0, {50, 60}, 50, 60},
        {"fixed", 0, 10, 20, {50, 60}, 10, 20},
        {"reversed fixed range ignored", 0, 20, 10, {50, 60}, 50, 60},
        {"empty fixed range ignored", 0, 5, 5, {1, 2}, 1, 2},
        {"negative values with zero base", 0x300, 0, 0, {-8, -2}, -8, 0},
        {"one value", 0x100, 0, 0, {5}, 4.4, 5.6}, // padded, then round numbers
        {"no points", 0x300, 0, 0, {}, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CChartCtrl c;
        c.resize(400, 300);
        c.SetChartType(CChartCtrl::kTypeTimeSeries);
        c.SetAxisStyleY(k.style);
        if (k.scaleMin != 0 || k.scaleMax != 0)
            c.SetAxisScale(CChartCtrl::kAxisY, k.scaleMin, k.scaleMax);
        c.SetScaleStep(CChartCtrl::kAxisY, 0, 0); // zero steps must not hang
        c.AddDataSeries("s", RGB(255, 0, 0));
        // The chart is a time series, so x is in seconds. Each value lands one minute after the
        // last, the first at 1700000060; only the Y range is checked.
        double x = 1700000000;
        for (double y : k.ys)
            c.AddDataPoint(Point(x += 60, y), 0);
        c.RebuildChart(true);
        c.RefreshChart();
        // Limits such as 4.4 and 5.6 have no exact binary form, hence a tolerance and not an exact
        // comparison.
        EXPECT_NEAR(c.AxisMin(CChartCtrl::kAxisY), k.shownMin, 1e-9);
        EXPECT_NEAR(c.AxisMax(CChartCtrl::kAxisY), k.shownMax, 1e-9);
    }
}

TEST_F(Chart, TheTimeAxisFollowsItsScaleSteps) {
    // One hour and five minutes in steps of ten minutes: labels on each step from the start;
    // without steps the time axis's own six ticks.
    for (double large : {600.0, 0.0}) {
        CChartCtrl c;
        c.resize(400, 300);
        c.SetChartType(CChartCtrl::kTypeTimeSeries);
        c.SetAxisStyleX(0);
        c.SetAxisFormatString(CChartCtrl::kAxisX, "%H:%M");
        c.SetAxisScale(CChartCtrl::kAxisX, 1700000000, 1700003900);
        // The first pass uses steps of 300 and 600 seconds, the second 0 and 0, which means no
        // steps were given.
        c.SetScaleStep(CChartCtrl::kAxisX, large / 2, large);
        c.AddDataSeries("s", RGB(255, 0, 0));
        c.AddDataPoint(Point(1700000600, 1), 0);
        c.RebuildChart(true);
        c.RefreshChart();
        const auto axes = c.Chart()->axes(Qt::Horizontal);
        ASSERT_EQ(axes.size(), 1);
        // The steps decide the class of the axis: a QDateTimeAxis without them, a QCategoryAxis
        // with a label on each large step when they are set.
        if (large == 0) {
            auto* pAxis = qobject_cast<QDateTimeAxis*>(axes.front());
            ASSERT_NE(pAxis, nullptr);
            EXPECT_EQ(pAxis->tickCount(), 6);
            continue;
        }
        auto* pAxis = qobject_cast<QCategoryAxis*>(axes.front());
        ASSERT_NE(pAxis, nullptr);
        QStringList expected;
        // Gives seven labels, from 0 to 3600 seconds after the start. The range ends at 3900,
        // which is not on a step and so gets no label. The texts are in local time, so the
        // expected strings follow the time zone of the machine just as the chart must.
        for (qint64 t = 1700000000; t <= 1700003900; t += 600)
            expected << QDateTime::fromSecsSinceEpoch(t).toString("HH:mm");
        EXPECT_EQ(ShownLabels(pAxis->categoriesLabels()), expected);
        // endValue finds a position by the stored label, so the raw entry is passed and not its
        // ShownLabel form. Label 1 stands one step, 600 seconds, after the start.
        EXPECT_DOUBLE_EQ(pAxis->endValue(pAxis->categoriesLabels()[1]), 1700000600);
        // QDateTimeAxis counts in milliseconds, but the category axis is placed in seconds, so the
        // points must stay in seconds to line up with the labels.
        auto* line = qobject_cast<QLineSeries*>(c.Chart()->series().value(0));
        ASSERT_NE(line, nullptr);
        EXPECT_DOUBLE_EQ(line->at(0).x(), 1700000600); // seconds on this axis
    }
}

TEST_F(Chart, SwitchingTheAutomaticScaleOnForgetsTheFixedRange) {
    CChartCtrl c;
    c.SetAxisStyleY(0);
    c.SetAxisScale(CChartCtrl::kAxisY, 0, 1000);
    c.AddDataSeries("s", 0);
    c.AddDataPoint(Point(1700000000, 3), 0);
    c.AddDataPoint(Point(1700000060, 4), 0);
    c.RebuildChart(true);
    // With style 0 the given range wins over the data, whose largest value is only 4.
    EXPECT_DOUBLE_EQ(c.AxisMax(CChartCtrl::kAxisY), 1000);
    c.SetAxisStyleY(CChartCtrl::kAxisAutoScale);
    c.RebuildChart(true);
    // Only automatic scaling is on, without a zero base, so the upper limit comes straight from
    // the values 3 and 4. A leftover 1000 would show that the fixed range had survived the style
    // change.
    EXPECT_DOUBLE_EQ(c.AxisMax(CChartCtrl::kAxisY), 4);
    // A given X range on an automatic axis is widened to show every point.
    c.SetAxisStyleX(CChartCtrl::kAxisAutoScale);
    // The range is set after the style, since switching automatic scaling on drops a range given
    // earlier, as the Y axis has just shown. The range of 20 to 40 seconds lies inside the points
    // at 0 and 60, so both ends have to move out.
    c.SetAxisScale(CChartCtrl::kAxisX, 1700000020, 1700000040);
    c.RebuildChart(true);
    EXPECT_DOUBLE_EQ(c.AxisMin(CChartCtrl::kAxisX), 1700000000);
    EXPECT_DOUBLE_EQ(c.AxisMax(CChartCtrl::kAxisX), 1700000060);
}

// The same two points go through each chart type. A new type takes effect at RebuildChart, and the
// class of the Qt series changes with it, so each block rebuilds first and then fetches the series
// again.
TEST_F(Chart, TheFourChartTypes) {
    CChartCtrl c;
    c.resize(400, 300);
    c.AddDataSeries("counts", RGB(0, 0, 255)); // blue: red is the low byte
    // x 2 is added before x 1 on purpose: bars are ordered by x, while the pie keeps the order of
    // adding.
    c.AddDataPoint(Point(2, 5, RGB(255, 0, 0), "重度"), 0);
    c.AddDataPoint(Point(1, 3, RGB(0, 255, 0), "正常"), 0);

    c.SetChartType(CChartCtrl::kTypeBar);
    c.RebuildChart(true);
    auto* bars = qobject_cast<QBarSeries*>(c.Chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->barSets().size(), 1);
    // A bar set has one colour for all its bars, so it takes that of the series and not the red
    // and green of the points.
    EXPECT_EQ(bars->barSets()[0]->color(), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(bars->barSets()[0]->at(0), 3); // item 1 first
    auto* cats = qobject_cast<QBarCategoryAxis*>(c.Chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(cats, nullptr);
    EXPECT_EQ(cats->categories(), (QStringList{"正常", "重度"}));

    c.SetChartType(CChartCtrl::kTypeShare);
    c.RebuildChart(true);
    auto* pie = qobject_cast<QPieSeries*>(c.Chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    // The first slice is the point added first, although its x is the larger one. Its colour comes
    // from the point, unlike that of the bars.
    EXPECT_EQ(pie->slices()[0]->label(), "重度");
    EXPECT_EQ(pie->slices()[0]->color(), QColor(255, 0, 0));

    c.SetChartType(CChartCtrl::kTypeMatrix);
    c.RebuildChart(true);
    auto* matrix = qobject_cast<QScatterSeries*>(c.Chart()->series().value(0));
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->count(), 2);

    c.SetChartType(CChartCtrl::kTypeTimeSeries);
    c.RebuildChart(true);
    auto* line = qobject_cast<QLineSeries*>(c.Chart()->series().value(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->name(), "counts");
    EXPECT_EQ(line->color(), QColor(0, 0, 255));
}

TEST_F(Chart, OutsideTextIsDrawnAsPlainText) {
    // Probe and node texts reach titles, names and labels; none of them is markup.
    const std::string text = "<b>a&amp;b</b>";
    // The text holds tags and an entity. Drawn as markup it would lose the tags and show the
    // entity as a bare ampersand, so finding it unchanged proves it was taken literally. A
    // different first letter for each place tells which one failed.
    CChartCtrl c;
    c.resize(480, 320);
    c.SetHeaderText(3, "H" + text);
    c.SetAxisText(CChartCtrl::kAxisY, "Y" + text);
    c.AddDataSeries("S" + text, RGB(255, 0, 0));
    c.AddDataPoint(Point(0, 1, RGB(255, 0, 0), ("C" + text).c_str()), 0);
    c.SetChartType(CChartCtrl::kTypeBar);
    c.RebuildChart(true);
    c.RefreshChart();
    const QStringList shown = DrawnTexts(c);
    for (const char* prefix : {"H", "Y", "S", "C"})
        EXPECT_TRUE(shown.contains(QString::fromStdString(prefix + text))) << prefix;
}

TEST_F(Chart, HeaderLegendAndBitmapExport) {
    testsupport::TempDir dir;
    CChartCtrl c;
    c.resize(320, 200);
    c.SetWindowColor(RGB(0, 0, 0));
    c.SetHeaderText(3, "見出し");
    c.ShowHeader(true);
    c.ShowLegend(true);
    // At 320 by 200 both sides are above both limits. At 40 by 200 only the width falls below
    // them, so the width alone hides the legend.
    c.SetLegendAutoHide(50, 80);
    c.AddDataSeries("s", RGB(255, 0, 0));
    c.RebuildChart(true);
    EXPECT_EQ(c.Chart()->title(), "見出し");
    EXPECT_TRUE(c.Chart()->legend()->isVisible());
    c.resize(40, 200); // narrower than the auto-hide width
    c.RebuildChart(true);
    // Makes sure the widget really shrank. A minimum width would hold it wider, and the legend
    // check below would then test nothing.
    EXPECT_EQ(c.width(), 40);
    EXPECT_FALSE(c.Chart()->legend()->isVisible());
    c.resize(320, 200);
    c.RebuildChart(true);
    EXPECT_TRUE(c.Chart()->legend()->isVisible());
    // Hiding the header empties the chart title at the next rebuild; the header text itself is not
    // reset here.
    c.ShowHeader(false);
    c.RebuildChart(true);
    EXPECT_EQ(c.Chart()->title(), "");

    c.resize(320, 200);
    ASSERT_TRUE(c.ExportBMPToFile(dir.File("c.bmp")));
    // A BMP file begins with the letters BM. Reading it back as an image then shows that the
    // export has the size of the widget.
    const std::string bytes = testsupport::ReadFileBytes(dir.File("c.bmp"));
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    QImage image(QString::fromStdString(dir.File("c.bmp")));
    EXPECT_EQ(image.size(), QSize(320, 200));
    // The folder does not exist, so the export has to report failure and not success without a
    // file.
    EXPECT_FALSE(c.ExportBMPToFile(dir.File("no/such/folder/c.bmp")));
}

TEST_F(Chart, BarsKeepEveryRowOnTheirScaleCase) {
    struct Bar {
        double x, y;
        const char* caption;
        int series;
    };
    // One row of the table: the bars to add, the X scale, and what the rebuilt chart must hold.
    // labelSlots is compared only when the axis is a QCategoryAxis, so the case without a scale
    // leaves it empty.
    struct Case {
        const char* name;
        std::vector<Bar> bars;
        int nSeries;
        double xMin, xMax; // SetAxisScale of X; none when equal
        const char* xFormat;
        double small, large;
        QStringList labels;                      // X axis labels in order
        std::vector<double> labelSlots;          // where they stand (places: bar places)
        std::vector<std::vector<double>> values; // per series, per slot
    };
    const std::string longCaption = "00:11:22:33:44:55-66:77:88:99:AA:BBのパケット(123パケット)";
    // With a fixed scale every whole number in the range is a slot, filled or not: 0 to 3 gives
    // four values for each series and 0 to 10 gives eleven, with 0 where no bar stands. Where two
    // series share a slot, the label is the part their captions have in common:
    // "ifIndex.6の64(100%)" and "ifIndex.6の65-127(0%)" give "ifIndex.6". Bars without captions are
    // labelled with numbers in the X format, here on every second slot.
    const Case cases[] = {
        {"duplicate captions without a scale",
         {{0, 4, "ifIndex.6", 0}, {1, 7, "ifIndex.6", 0}, {2, 1, "ifIndex.7", 0}},
         1,
         0,
         0,
         "%.0f",
         0,
         0,
         {"ifIndex.6", "ifIndex.6", "ifIndex.7"},
         {},
         {{4, 7, 1}}},
        {"duplicate sources on a fixed scale share the captions' common part",
         {{0, 100, "ifIndex.6の64(100%)", 0},
          {0, 0, "ifIndex.6の65-127(0%)", 1},
          {1, 30, "ifIndex.6の64(30%)", 0},
          {1, 70, "ifIndex.6の65-127(70%)", 1}},
         2,
         0,
         3,
         "%.0f",
         0,
         0,
         {"ifIndex.6", "ifIndex.6"},
         {0, 1},
         {{100, 30, 0, 0}, {0, 70, 0, 0}}},
        {"fixed X range on bars (five interfaces from 0 to 10)",
         {{1, 5, "", 0}, {2, 4, "", 0}, {3, 3, "", 0}, {4, 2, "", 0}, {5, 1, "", 0}},
         1,
         0,
         10,
         "%.0f",
         0,
         0,
         {"0", "2", "4", "6", "8", "10"},
         {0, 2, 4, 6, 8, 10},
         {{0, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0}}},
        {"a long caption stays whole",
         {{0, 12, longCaption.c_str(), 0}},
         1,
         0,
         2,
         "%.0f",
         0,
         0,
         {QString::fromStdString(longCaption)},
         {0},
         {{12, 0, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CChartCtrl c;
        c.resize(640, 400);
        c.SetChartType(CChartCtrl::kTypeBar);
        c.SetAxisStyleX(0x10);
        c.SetAxisStyleY(CChartCtrl::kAxisAutoScale | CChartCtrl::kAxisZeroBase);
        c.SetAxisFormatString(CChartCtrl::kAxisX, k.xFormat);
        c.SetAxisFormatString(CChartCtrl::kAxisY, "%.0f");
        c.SetScaleStep(CChartCtrl::kAxisX, k.small, k.large);
        if (k.xMin != k.xMax)
            c.SetAxisScale(CChartCtrl::kAxisX, k.xMin, k.xMax);
        // The series come first, because a point for a series that does not exist is refused.
        for (int s = 0; s < k.nSeries; ++s)
            c.AddDataSeries("s" + std::to_string(s), RGB(0, 0, 255));
        for (const Bar& b : k.bars)
            c.AddDataPoint(Point(b.x, b.y, 0, b.caption), b.series);
        c.RebuildChart(true);
        auto* bars = qobject_cast<QBarSeries*>(c.Chart()->series().value(0));
        ASSERT_NE(bars, nullptr);
        ASSERT_EQ(bars->barSets().size(), k.nSeries);
        for (int s = 0; s < k.nSeries; ++s) {
            const QBarSet* set = bars->barSets()[s];
            // The count has to match before the loop below, which indexes the expected values by
            // the slots of the set.
            ASSERT_EQ(set->count(), static_cast<int>(k.values[s].size()));
            for (int i = 0; i < set->count(); ++i)
                EXPECT_DOUBLE_EQ(set->at(i), k.values[s][i]) << s << "/" << i;
        }
        QAbstractAxis* pX = c.Chart()->axes(Qt::Horizontal).value(0);
        // The X scale decides the class of the axis: without one each bar is a category of its
        // own, with one the labels are placed at slots along the range.
        if (auto* cats = qobject_cast<QBarCategoryAxis*>(pX)) {
            EXPECT_EQ(cats->count(), static_cast<int>(k.labels.size()));
            // Long labels are stored with line breaks as "<br>", which are taken out so that the
            // whole caption can be compared.
            EXPECT_EQ(ShownLabels(cats->categories()).replaceInStrings("<br>", ""), k.labels);
        } else {
            auto* placed = qobject_cast<QCategoryAxis*>(pX);
            ASSERT_NE(placed, nullptr);
            EXPECT_DOUBLE_EQ(c.AxisMin(CChartCtrl::kAxisX), k.xMin);
            EXPECT_DOUBLE_EQ(c.AxisMax(CChartCtrl::kAxisX), k.xMax);
            EXPECT_EQ(ShownLabels(placed->categoriesLabels()).replaceInStrings("<br>", ""),
                      k.labels);
            // The position is asked for by the stored label, since two labels may look the same
            // once shown, such as the two "ifIndex.6" at slots 0 and 1.
            for (int i = 0; i < placed->count(); ++i)
                EXPECT_DOUBLE_EQ(placed->endValue(placed->categoriesLabels()[i]),
                                 k.labelSlots[static_cast<size_t>(i)]);
        }
        const QStringList drawn = DrawnTexts(c);
        for (const QString& l : k.labels)
            EXPECT_TRUE(drawn.contains(l))
                << l.toStdString() << " in " << drawn.join('|').toStdString();
        EXPECT_FALSE(drawn.join("").contains(QChar(0x2026))) << "nothing cut to an ellipsis";
        // A bar's place is its distance from the start of the axis. In the case without a scale
        // xMin is 0 and the bars have x 0, 1 and 2, so the same subtraction holds.
        for (const Bar& b : k.bars) // a bar's tooltip is its whole caption
            EXPECT_EQ(c.BarToolTip(b.series, static_cast<int>(b.x - k.xMin)), b.caption);
    }
}

TEST_F(Chart, TheHourChartReadsItsDatesOnTheDaySteps) {
    const qint64 start = 1766800800; // on the hour
    CChartCtrl c;
    c.resize(640, 400);
    c.SetChartType(CChartCtrl::kTypeBar);
    c.SetAxisStyleX(0x10);
    c.SetAxisFormatString(CChartCtrl::kAxisX, "%m/%d %H:%M");
    c.SetAxisFormatString(CChartCtrl::kAxisY, "%.0f");
    c.SetScaleStep(CChartCtrl::kAxisX, 86400, 172800);
    c.AddDataSeries("発生回数", RGB(0, 0, 255));
    // One point an hour for seven days, all zero except the one 30 hours after the start, which
    // makes its slot easy to find.
    for (int i = 0; i < 168; ++i)
        c.AddDataPoint(Point(static_cast<double>(start + 3600 * i), i == 30 ? 3 : 0), 0);
    // The axis runs from one day before the first point to eight days after it. That is nine days,
    // or 216 hourly places.
    c.SetAxisScale(CChartCtrl::kAxisX, static_cast<double>(start - 86400),
                   static_cast<double>(start + 691200));
    c.RebuildChart(true);
    auto* pX = qobject_cast<QCategoryAxis*>(c.Chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(pX, nullptr);
    QStringList dates;
    std::vector<double> places;
    // A label every two days from the start of the axis, not of the data, gives places 0, 48, 96,
    // 144 and 192. The end at 216 falls between two steps and has no label.
    for (qint64 t = start - 86400; t <= start + 691200; t += 172800) {
        dates << QDateTime::fromSecsSinceEpoch(t).toString("MM/dd HH:mm");
        // The axis counts bar places, one for each hour, so seconds from its start are divided by
        // 3600.
        places.push_back(static_cast<double>(t - (start - 86400)) / 3600);
    }
    EXPECT_EQ(ShownLabels(pX->categoriesLabels()), dates);
    for (int i = 0; i < pX->count(); ++i)
        EXPECT_DOUBLE_EQ(pX->endValue(pX->categoriesLabels()[i]), places[static_cast<size_t>(i)]);
    EXPECT_LE(pX->min(), 0); // widened for the first date's text only
    EXPECT_DOUBLE_EQ(pX->max(), 216);
    auto* bars = qobject_cast<QBarSeries*>(c.Chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    EXPECT_DOUBLE_EQ(bars->barSets()[0]->at(24 + 30), 3); // one day after the axis start
    const QStringList drawn = DrawnTexts(c);
    for (const QString& d : dates)
        EXPECT_TRUE(drawn.contains(d)) << d.toStdString();
}

TEST_F(Chart, TicksStandOnWholeNumbersAndALonePointShows) {
    // The map charts: X from 0 to 5 printed "%.0f".
    CChartCtrl c;
    c.resize(480, 320);
    c.SetChartType(CChartCtrl::kTypeMatrix);
    c.SetAxisFormatString(CChartCtrl::kAxisX, "%.0f");
    c.SetAxisFormatString(CChartCtrl::kAxisY, "%.0f");
    c.SetAxisStyleY(CChartCtrl::kAxisAutoScale);
    c.SetAxisScale(CChartCtrl::kAxisX, 0, 5);
    c.AddDataSeries("上り", RGB(0, 255, 255));
    c.AddDataPoint(Point(2, 3), 0);
    c.AddDataPoint(Point(0, 0), 0);
    c.RebuildChart(true);
    // Dynamic ticks stand at the anchor plus multiples of the interval, so both must be whole. An
    // interval of 1 anchored at 0.5 would put ticks between the numbers that "%.0f" prints.
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        auto* pAxis = qobject_cast<QValueAxis*>(c.Chart()->axes(o).value(0));
        ASSERT_NE(pAxis, nullptr);
        EXPECT_EQ(pAxis->tickType(), QValueAxis::TicksDynamic);
        EXPECT_DOUBLE_EQ(pAxis->tickInterval(), 1) << o;
        EXPECT_DOUBLE_EQ(std::fmod(pAxis->tickAnchor(), 1), 0) << o;
    }

    // One point of a line series is drawn as a marker.
    c.Purge();
    c.SetChartType(CChartCtrl::kTypeTimeSeries);
    // Purge removed the series along with its points, so a new one is needed before a point can be
    // added.
    c.AddDataSeries("正常", RGB(0, 255, 0));
    c.AddDataPoint(Point(1766800800, 40), 0);
    c.RebuildChart(true);
    auto* line = qobject_cast<QLineSeries*>(c.Chart()->series().value(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->count(), 1);
    // A line through a single point has no length, so nothing would be seen without the marker.
    EXPECT_TRUE(line->pointsVisible());
}
