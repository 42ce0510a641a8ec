// The polling log graph: series from the value logs over the time windows and per hour, the
// scroll bar, chart settings in the document and the CSV export.
#include "common/charset/Charset.h"
#include "common/chart/CChartCtrl.h"
#include "manager/logs/CPLogDlg.h"
#include "manager/logs/CSelChartSetDlg.h"
#include "manager/logs/CSelPollDlg.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CPolling.h"
#include "manager/model/CVIRELDoc.h"
#include "tests/manager/logs/LogsTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr int64_t H = 1699999200; // 2023-11-14 22:00:00 UTC

// One node, web, with the pollings cpu and mem. The tests reach these by the ids 0000C001 and
// 0000C002.
const char* const kMap = "#Node List ----------\r\n"
                         "NODE web 100 100 PC\r\n{\r\nIPADDR 127.0.0.1\r\n"
                         "POLLING  PING LOW 1 0 0000C001\tcpu\r\n"
                         "POLLING  PING LOW 1 0 0000C002\tmem\r\n"
                         "}\r\n#Line List ----------\r\n";

std::vector<std::pair<double, double>> Points(const CChartCtrl& chart, int nSeries) {
    std::vector<std::pair<double, double>> out;
    const CDataSeries* p = chart.GetDataSeries(nSeries);
    for (int i = 0; p && i < p->GetCount(); ++i)
        out.emplace_back(p->GetAt(i)->m_dX, p->GetAt(i)->m_dY);
    return out;
}

} // namespace

class PollingGraph : public LogsTest {
protected:
    void SetUp() override {
        LogsTest::SetUp();
        LoadMap(kMap);
        // Log uses the result of Polling without a check, so a map that did not load has to stop
        // the test here.
        ASSERT_NE(Polling("web", "0000C001"), nullptr);
    }
    // Appends the samples as given, so a test lists them in time order. The id must be one from
    // kMap.
    void Log(const char* id, std::vector<tagPollLog> samples) {
        for (const tagPollLog& s : samples)
            Polling("web", id)->m_logList.push_back(s);
    }
    // A graph that the test closes (it deletes itself).
    CPLogDlg* Open(std::vector<std::string> ids) {
        auto* p = new CPLogDlg();
        p->m_idList = std::move(ids);
        EXPECT_TRUE(p->Create());
        // The QPointer turns null once the window has deleted itself, so TearDown does not close a
        // window that is already gone.
        m_graph = p;
        return p;
    }
    void TearDown() override {
        // The window works on the document, so it is closed before the base class destroys the
        // application.
        if (m_graph)
            m_graph->close();
        LogsTest::TearDown();
    }
    QPointer<CPLogDlg> m_graph;
};

TEST_F(PollingGraph, WithoutIdsNothingIsDrawnAndTheButtonsAreOff) {
    CPLogDlg* p = Open({});
    EXPECT_EQ(p->m_pChart->GetCount(), 0);
    EXPECT_EQ(p->m_pChart->AxisMin(CChartCtrl::kAxisY), 0);
    // With nothing to draw the Y axis still gets a span, 0 to 1, and not one of zero height.
    EXPECT_EQ(p->m_pChart->AxisMax(CChartCtrl::kAxisY), 1);
    EXPECT_FALSE(p->m_pRefresh->isEnabled());
    EXPECT_FALSE(p->m_pSaveSetting->isEnabled());
    EXPECT_FALSE(p->m_pAutoUpdateBox->isEnabled());
    QPointer<CPLogDlg> guard(p);
    p->close();
    // A deferred delete waits for the event loop, which does not run here, so the pending delete
    // events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "the window deletes itself";
}

TEST_F(PollingGraph, WindowsShowTheNewestSpanAndTheScrollBarMovesBack) {
    // Samples over three hours; the 1-hour window shows the last hour, ends included.
    Log("0000C001", {{H, 1}, {H + 1800, 2}, {H + 3600, 3}, {H + 7200, 4}, {H + 10799, 5}});
    CPLogDlg* p = Open({"0000C001", "nope", "0000C002"});
    // The last sample is at H + 10799, and the range ends at the full hour after it, H + 10800.
    EXPECT_EQ(p->m_tRangeStart, H);
    EXPECT_EQ(p->m_tRangeEnd, H + 10800);
    // "nope" is the id passed over. 0000C002 has no samples but is a known polling, so it still
    // gets a series.
    ASSERT_EQ(p->m_pChart->GetCount(), 2) << "unknown ids are passed over";
    EXPECT_EQ(p->m_pChart->GetDataSeriesCaption(0), "web-cpu");
    // Three hours of range less the one-hour window leave positions 0 to 2. The graph opens on the
    // last one, which shows the newest hour.
    EXPECT_EQ(p->m_pScroll->maximum(), 2);
    EXPECT_EQ(p->m_pScroll->value(), 2);
    EXPECT_FALSE(p->m_pScroll->isHidden());
    EXPECT_EQ(Points(*p->m_pChart, 0),
              (std::vector<std::pair<double, double>>{{H + 7200, 4}, {H + 10799, 5}}));
    p->m_pScroll->setValue(0);
    // Position 0 covers H to H + 3600. The sample on the closing edge belongs to the window too.
    EXPECT_EQ(Points(*p->m_pChart, 0),
              (std::vector<std::pair<double, double>>{{H, 1}, {H + 1800, 2}, {H + 3600, 3}}));

    // A 6-hour window holds everything: no scroll bar, the window starts at the range start.
    p->m_pMode->setCurrentIndex(3);
    p->Refresh();
    EXPECT_TRUE(p->m_pScroll->isHidden());
    EXPECT_EQ(Points(*p->m_pChart, 0).size(), 5u);
    EXPECT_EQ(p->m_pChart->AxisMin(CChartCtrl::kAxisX), H);
    // The axis ends with the range, three hours after H, and is not stretched to the six hours of
    // the window.
    EXPECT_EQ(p->m_pChart->AxisMax(CChartCtrl::kAxisX), H + 10800);
}

TEST_F(PollingGraph, HourlyFiguresComeFromEachHoursOwnSamples) {
    // The hour at H holds 4, 8 and 0: average 4, largest 8, smallest 0, so a zero counts as a
    // sample. The value at H + 3600 already belongs to the second hour, which with 10 and 20 gives
    // 15, 20 and 10.
    Log("0000C001", {{H + 10, 4}, {H + 20, 8}, {H + 30, 0}, {H + 3600, 10}, {H + 3700, 20}});
    CPLogDlg* p = Open({"0000C001"});
    struct Case {
        int nMode;
        const char* suffix;
        double first, last;
    };
    for (const Case& c : {Case{8, "(時間平均)", 4, 15}, Case{9, "(時間最大)", 8, 20},
                          Case{10, "(時間最小)", 0, 10}}) {
        p->m_pTitle->setText("負荷");
        p->m_pMode->setCurrentIndex(c.nMode);
        p->Refresh();
        // One point per hour, placed at the start of the hour and not at a sample.
        EXPECT_EQ(Points(*p->m_pChart, 0),
                  (std::vector<std::pair<double, double>>{{H, c.first}, {H + 3600, c.last}}))
            << c.nMode;
        EXPECT_TRUE(p->m_pScroll->isHidden());
    }
    EXPECT_TRUE(p->m_pRefresh->isEnabled()) << "latest lies in a later hour";
}

TEST_F(PollingGraph, ChartSettingsAreSavedAndLoadedThroughTheDocument) {
    Log("0000C001", {{H, 1}});
    CPLogDlg* p = Open({"0000C001", "0000C002"});
    EXPECT_FALSE(p->m_pSaveSetting->isEnabled()) << "no title yet";
    p->m_pTitle->setText("夜間");
    p->m_pYUnit->setText("%");
    // The save button follows the title once the graph is refreshed.
    p->Refresh();
    EXPECT_TRUE(p->m_pSaveSetting->isEnabled());
    // Cleared first, so that the flag seen below can only come from saving the setting.
    Doc().SetModifiedFlag(false);
    p->OnSaveSetting();
    // A setting is stored under its title as the ids joined by commas, then a tab and the unit.
    // 0000C002 is kept although it has no samples.
    EXPECT_EQ(Doc().m_chartSettings.at("夜間"), "0000C001,0000C002\t%");
    EXPECT_TRUE(Doc().IsModified());
    // A title that is not in use yet is saved without a question.
    EXPECT_TRUE(m_messages.empty());

    // Saving again under the title asks; No keeps the old value.
    p->m_pYUnit->setText("ms");
    m_nAnswer = IDNO;
    p->OnSaveSetting();
    EXPECT_EQ(m_messages.back(), "同じ名称の設定があります。置き換えますか？");
    EXPECT_EQ(Doc().m_chartSettings.at("夜間"), "0000C001,0000C002\t%");
    m_nAnswer = IDYES;
    p->OnSaveSetting();
    EXPECT_EQ(Doc().m_chartSettings.at("夜間"), "0000C001,0000C002\tms");
}

TEST_F(PollingGraph, CsvExportWritesEverySeriesSideBySide) {
    Log("0000C001", {{H + 60, 1.25}, {H + 120, 2}});
    Log("0000C002", {{H + 60, 7}});
    CPLogDlg* p = Open({"0000C001", "0000C002"});
    p->m_pTitle->setText("負荷\"A\"");
    p->m_pMode->setCurrentIndex(8);
    p->Refresh();
    m_strSavePath = QString::fromStdString(m_folder->File("graph.csv"));
    p->OnExportCsv();
    // Mode 8 gives hourly averages, so the samples 1.25 and 2 become 1.625 at the start of their
    // hour. Each series takes two columns of its own, time and value, and the quotes in the title
    // are doubled.
    EXPECT_EQ(testsupport::ReadFileBytes(m_folder->File("graph.csv")),
              charset::Utf8ToCp932(
                  "\"負荷\"\"A\"\"\",\"2023/11/14 22:13:20に保存\"\r\n"
                  "\"モニタ日時\",\"web-cpu\",\"モニタ日時\",\"web-mem\"\r\n"
                  "\"2023/11/14 22:00:00\",\"1.625000\",\"2023/11/14 22:00:00\",\"7.000000\"\r\n"));
}

namespace {

// Runs f on the modal dialog of type T once it is up.
template <typename T, typename F> void OnModal(F f) {
    // The timer is set before the dialog opens and fires inside the dialog's own event loop.
    // OnModal must therefore come right before the call that opens the dialog, and f has to close
    // it, or that call does not return.
    QTimer::singleShot(0, [f] {
        auto* p = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        f(*p);
    });
}

} // namespace

TEST_F(PollingGraph, LoadedSettingsAndSelectedDataReplaceTheIds) {
    Log("0000C001", {{H, 1}});
    Log("0000C002", {{H, 2}});
    // The first setting has an empty id between two commas, which must be dropped on loading. The
    // second has no tab and so no unit.
    Doc().m_chartSettings = {{"古い", "X1,,X2\tpps"}, {"新", "0000C002"}};
    CPLogDlg* p = Open({"0000C001"});
    OnModal<CSelChartSetDlg>([](CSelChartSetDlg& d) {
        d.m_pList->findItems("古い", Qt::MatchExactly).front()->setSelected(true);
        d.OnOK();
    });
    p->OnLoadSetting();
    EXPECT_EQ(p->m_idList, (std::vector<std::string>{"X1", "X2"}));
    // The name of the setting becomes the title of the graph.
    EXPECT_EQ(p->m_pTitle->text(), "古い");
    EXPECT_EQ(p->m_pYUnit->text(), "pps");
    EXPECT_EQ(p->m_pChart->GetCount(), 0) << "ids without a polling draw nothing";

    OnModal<CSelChartSetDlg>([](CSelChartSetDlg& d) {
        d.m_pList->findItems("新", Qt::MatchExactly).front()->setSelected(true);
        d.OnOK();
    });
    p->OnLoadSetting();
    EXPECT_EQ(p->m_idList, std::vector<std::string>{"0000C002"});
    EXPECT_EQ(p->m_pYUnit->text(), "") << "no tab: no unit";

    // Data selection: the polling list in select mode, ticks preset from the ids.
    OnModal<CSelPollDlg>([](CSelPollDlg& d) {
        EXPECT_TRUE(d.m_bSelectMode);
        EXPECT_TRUE(d.m_pLogOnly->isChecked());
        // Both pollings were given a sample above, so both appear while the log-only box is
        // ticked. The count is asserted because the loop below indexes the rows.
        ASSERT_EQ(d.m_pList->topLevelItemCount(), 2);
        for (int i = 0; i < 2; ++i)
            d.m_pList->topLevelItem(i)->setCheckState(0, Qt::Checked);
        d.OnOK();
    });
    p->OnSelectData();
    // The selection replaces the ids loaded before, here 0000C002 alone, and the graph is redrawn
    // with both series.
    EXPECT_EQ(p->m_idList, (std::vector<std::string>{"0000C001", "0000C002"}));
    EXPECT_EQ(p->m_pChart->GetCount(), 2);
}
