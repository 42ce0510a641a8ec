// The polling list in manage and select mode, the chart-setting chooser and the report-log
// selection, over a map of two nodes.
#include "common/charset/Charset.h"
#include "manager/logs/CPLogDlg.h"
#include "manager/logs/CSelChartSetDlg.h"
#include "manager/logs/CSelPollDlg.h"
#include "manager/logs/CSelRepLogDlg.h"
#include "manager/logs/PollingRows.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CPolling.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/LogsDialogs.h"
#include "tests/manager/logs/LogsTestEnv.h"
#include "tests/support/EventLoopUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The number right after the level is the log mode: 1, 2 and 0 on web, 1 on db. 0000C003 is both
// OFF and at log mode 0, so it serves the tests of blank cells and of pollings left out of the
// report lists.
const char* const kMap = "#Node List ----------\r\n"
                         "NODE web 100 100 PC\r\n{\r\nIPADDR 127.0.0.1\r\n"
                         "POLLING  PING LOW 1 0 0000C001\t疎通\r\n"
                         "POLLING  TCP:http:80 HIGH 2 0 0000C002\tHTTP\r\n"
                         "POLLING  PING OFF 0 0 0000C003\t停止中\r\n"
                         "}\r\n"
                         "NODE db 200 100 PC\r\n{\r\nIPADDR 127.0.0.2\r\n"
                         "POLLING  PING LOW 1 0 0000D001\t応答\r\n"
                         "}\r\n#Line List ----------\r\n";

// Gives the ids in display order, so an index in the result is the row's sort position. The cast
// holds as long as the top-level items are CPollingRow objects.
std::vector<std::string> Ids(QTreeWidget& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out.push_back(static_cast<CPollingRow*>(list.topLevelItem(i))->PollingId());
    return out;
}

// Sets the check box, which is separate from selecting the row. An id that is not listed changes
// nothing and raises no failure.
void Tick(QTreeWidget& list, const std::string& id) {
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        auto* p = static_cast<CPollingRow*>(list.topLevelItem(i));
        if (p->PollingId() == id)
            p->setCheckState(0, Qt::Checked);
    }
}

// Null means the id is not listed, which some tests check for. Fetch the row again after a step
// that may refill the list, because the old item may be gone.
QTreeWidgetItem* Row(QTreeWidget& list, const std::string& id) {
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (static_cast<CPollingRow*>(list.topLevelItem(i))->PollingId() == id)
            return list.topLevelItem(i);
    return nullptr;
}

} // namespace

// Gives the tests fixed counters: 0000C001 has 40 of 40 polls successful and one sample, 0000D001
// has 50 of 100 and two samples, and the other two pollings have no samples. Log-only lists
// therefore start from two rows.
class PollingList : public LogsTest {
protected:
    void SetUp() override {
        LogsTest::SetUp();
        LoadMap(kMap);
        // A fatal failure here makes GoogleTest skip the test body, so a map that did not load is
        // not dereferenced below.
        ASSERT_NE(Polling("web", "0000C001"), nullptr);
        CPolling& a = *Polling("web", "0000C001");
        a.m_nPollCount = 40;
        a.m_nOkCount = 40;
        a.m_dwAvgRtt = 12;
        // 1700000000 is 22:13:20 in UTC, the text the time cell and the CSV row are compared with.
        a.m_tLastPoll = 1700000000;
        a.m_dLastValue = 1.5;
        a.m_logList.push_back({1700000000, 1.5});
        CPolling& d = *Polling("db", "0000D001");
        d.m_nPollCount = 100;
        d.m_nOkCount = 50;
        d.m_logList.push_back({1700000000, 2});
        d.m_logList.push_back({1700000060, 3});
        // The direction is static and outlives each dialog, so without this reset a test would
        // start from whatever direction the previous one left.
        CSelPollDlg::s_bSortDescending = false;
    }
};

TEST_F(PollingList, CellsFilterAndSortKeys) {
    CSelPollDlg dlg;
    // Set before OnInitDialog, which fills the list. With the filter on, 0000C002 and 0000C003
    // would be missing and the count of four would fail.
    dlg.m_bLogOnly = false;
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.m_pList->topLevelItemCount(), 4);
    EXPECT_EQ(dlg.m_pList->headerItem()->text(1), "ノード名    ");
    QTreeWidgetItem* pA = Row(*dlg.m_pList, "0000C001");
    const char* cells[10] = {"不明",    "web",      "LOW",  "疎通",   "40",
                             "100.00%", "22:13:20", "12ms", "1.5000", "1"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pA->text(i).toStdString(), cells[i]) << i;
    QTreeWidgetItem* pOff = Row(*dlg.m_pList, "0000C003");
    for (int i = 4; i <= 8; ++i)
        EXPECT_TRUE(pOff->text(i).isEmpty()) << i;
    EXPECT_EQ(pOff->text(9), "0") << "the log count shows also for OFF in this list";

    // Column 5 sorts by successful polls: 40 of 40 before 50 of 100.
    dlg.OnColumnClick(5); // direction flips to descending
    dlg.OnColumnClick(5); // and back to ascending
    auto ids = Ids(*dlg.m_pList);
    auto pos = [&](const char* id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    // The order shows which key is used: by count 40 comes before 50, while by rate 50% would come
    // before 100% and the two rows would swap.
    EXPECT_LT(pos("0000C001"), pos("0000D001"));

    // Log-only keeps the pollings with samples; ticks survive the refill.
    Tick(*dlg.m_pList, "0000D001");
    Tick(*dlg.m_pList, "0000C003");
    dlg.m_pLogOnly->click();
    EXPECT_EQ(dlg.m_pList->topLevelItemCount(), 2);
    EXPECT_EQ(Row(*dlg.m_pList, "0000D001")->checkState(0), Qt::Checked);
    // The map holds ticks, not listed rows: 0000C003 has no sample and lost its row to the filter,
    // yet its tick still counts beside that of 0000D001.
    EXPECT_EQ(dlg.m_idMap.size(), 2u);

    // The sort direction outlives the dialog.
    dlg.OnColumnClick(0);
    // This is the third flip: the two clicks on column 5 brought the flag back to false, so this
    // one leaves it true for the next dialog.
    EXPECT_TRUE(CSelPollDlg::s_bSortDescending);
    CSelPollDlg again;
    again.OnInitDialog();
    EXPECT_EQ(again.m_pList->sortColumn(), 0);
    EXPECT_EQ(again.m_pList->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(PollingList, DeleteRelevelAndClearTheTickedPollings) {
    CSelPollDlg dlg;
    dlg.m_bLogOnly = false;
    dlg.OnInitDialog();
    // Cleared after the dialog is set up, so a later IsModified() reports what the dialog's
    // commands did and not the loading.
    Doc().SetModifiedFlag(false);

    // Re-level: "No" changes nothing, "Yes" sets the level and the state machine.
    Tick(*dlg.m_pList, "0000C001");
    Tick(*dlg.m_pList, "0000C003");
    dlg.m_pLevel->setCurrentText("HIGH");
    m_nAnswer = IDNO;
    dlg.OnSetLevel();
    EXPECT_EQ(Polling("web", "0000C001")->m_strLevel, "LOW");
    // No later line of this test changes the answer, so questions asked by the bulk, clear and
    // delete steps are also answered with yes.
    m_nAnswer = IDYES;
    dlg.OnSetLevel();
    EXPECT_EQ(m_messages.back(), "チェックしたポーリングの監視レベルを変更しますか？");
    EXPECT_EQ(Polling("web", "0000C003")->m_strLevel, "HIGH");
    // The level name and the state's numeric level have to change together: HIGH goes with 5 here,
    // and the edit test expects 7 for OFF.
    EXPECT_EQ(Polling("web", "0000C003")->m_state.m_nLevel, 5);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Polling("web", "0000C002")->m_strLevel, "HIGH") << "not ticked";

    // Bulk without any change box: nothing changes and the map stays unmodified.
    Doc().SetModifiedFlag(false);
    // The second argument stands in for the bulk editor, the first for the single-polling one.
    // Returning true accepts the input, so the level is ignored because its change box is not set,
    // not because the editor was cancelled.
    SetPollingEditors({}, [](QWidget*, tagBulkPollingSettings& s) {
        s.strLevel = "OFF";
        return true;
    });
    // This entry of the level box sends OnSetLevel to the bulk editor instead of applying a level
    // by name.
    dlg.m_pLevel->setCurrentText("一括");
    dlg.OnSetLevel();
    EXPECT_FALSE(Doc().IsModified());
    SetPollingEditors({}, [](QWidget*, tagBulkPollingSettings& s) {
        s.bChangeInterval = true;
        s.nInterval = 30;
        s.bChangeLogMode = true;
        s.nLogMode = 2;
        return true;
    });
    // The ticks on 0000C001 and 0000C003 have survived the earlier commands, so the same two
    // pollings are changed without ticking them again.
    dlg.OnSetLevel();
    EXPECT_EQ(Polling("web", "0000C001")->m_nInterval, 30);
    EXPECT_EQ(Polling("web", "0000C003")->m_nLogMode, 2);
    // Still HIGH from the first step: the bulk change writes the interval and log mode whose boxes
    // were set and leaves the level alone.
    EXPECT_EQ(Polling("web", "0000C003")->m_strLevel, "HIGH");
    EXPECT_TRUE(Doc().IsModified());

    // Clear logs of the ticked ones, without marking the map.
    Doc().SetModifiedFlag(false);
    dlg.OnClearLog();
    EXPECT_TRUE(Polling("web", "0000C001")->m_logList.empty());
    EXPECT_EQ(Polling("db", "0000D001")->m_logList.size(), 2u);
    EXPECT_FALSE(Doc().IsModified());

    // Delete the two ticked rows (at the top after sorting by state they may be adjacent).
    dlg.OnDelete();
    EXPECT_EQ(Polling("web", "0000C001"), nullptr);
    EXPECT_EQ(Polling("web", "0000C003"), nullptr);
    EXPECT_NE(Polling("web", "0000C002"), nullptr);
    // web had three pollings and loses two. The list then shows the remaining one and db's single
    // polling, which makes two rows.
    EXPECT_EQ(Doc().FindObject("web")->m_pollings.size(), 1u);
    EXPECT_EQ(dlg.m_pList->topLevelItemCount(), 2);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(PollingList, EditCopiesTheSettingsUnlessTheDefinitionIsEmptied) {
    CSelPollDlg dlg;
    dlg.m_bLogOnly = false;
    dlg.OnInitDialog();
    Doc().SetModifiedFlag(false);
    // Both variables are captured by reference. seen keeps what the dialog offered, since it is
    // copied before the lambda overwrites the fields, and a new strNewDefinition takes effect
    // without installing the editor again.
    tagPollingSettings seen;
    std::string strNewDefinition;
    SetPollingEditors(
        [&](QWidget*, tagPollingSettings& s) {
            seen = s;
            s.strDefinition = strNewDefinition;
            s.strDescription = "新しい";
            s.strLevel = "OFF";
            s.nInterval = 10;
            return true;
        },
        {});
    // Editing works on the selected row, whereas the level, log and delete commands work on the
    // ticked ones.
    Row(*dlg.m_pList, "0000C002")->setSelected(true);
    dlg.OnEdit();
    EXPECT_EQ(seen.strDefinition, "TCP:http:80");
    EXPECT_EQ(seen.strLevel, "HIGH");
    EXPECT_EQ(seen.nLogMode, 2);
    // The editor returned true, but an empty definition drops the whole edit, including the valid
    // description, level and interval.
    EXPECT_EQ(Polling("web", "0000C002")->m_strDescription, "HTTP") << "emptied definition";
    EXPECT_FALSE(Doc().IsModified());

    strNewDefinition = "TCP:http:8080";
    Row(*dlg.m_pList, "0000C002")->setSelected(true);
    dlg.OnEdit();
    CPolling* p = Polling("web", "0000C002");
    EXPECT_EQ(p->m_strDefinition, "TCP:http:8080");
    EXPECT_EQ(p->m_strDescription, "新しい");
    EXPECT_EQ(p->m_nInterval, 10);
    EXPECT_EQ(p->m_state.m_nLevel, 7);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(PollingList, SelectModeReturnsTheTickedIdsAndWarnsAboveEight) {
    CNodeNetwork* pDb = Doc().FindObject("db");
    // Each added polling gets one sample so that the log-only filter keeps it: these eight plus
    // 0000C001 and 0000D001 make the ten rows expected below.
    for (int i = 0; i < 8; ++i) {
        auto p = std::make_unique<CPolling>();
        p->m_strId = "0000E00" + std::to_string(i);
        p->m_strLevel = "LOW";
        p->m_logList.push_back({1700000000, double(i)});
        pDb->m_pollings.push_back(std::move(p));
    }
    CSelPollDlg dlg;
    dlg.m_bSelectMode = true;
    // Ids put in the map before OnInitDialog come up ticked. The same map carries the result back
    // after OnOK.
    dlg.m_idMap = {{"0000D001", "0000D001"}};
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_pList->topLevelItemCount(), 10) << "log-only hides the pollings without";
    EXPECT_EQ(Row(*dlg.m_pList, "0000D001")->checkState(0), Qt::Checked);
    // The dialog has not been shown, so isVisible() would be false for every button. isHidden()
    // tells which ones were hidden explicitly.
    EXPECT_TRUE(dlg.findChild<QPushButton*>("1287")->isHidden());
    EXPECT_FALSE(dlg.findChild<QPushButton*>("1")->isHidden());
    for (int i = 0; i < 8; ++i)
        Tick(*dlg.m_pList, "0000E00" + std::to_string(i));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "8件以上の選択はグラフ表示されません。");
    // The preset tick and the eight new ones make nine. The warning does not block the choice: the
    // dialog is accepted and all nine ids come back.
    EXPECT_EQ(dlg.m_idMap.size(), 9u);

    // Manage mode: button 1 hidden, 2 titled "閉じる".
    CSelPollDlg manage;
    manage.m_bLogOnly = false;
    manage.OnInitDialog();
    EXPECT_TRUE(manage.findChild<QPushButton*>("1")->isHidden());
    EXPECT_EQ(manage.findChild<QPushButton*>("2")->text(), "閉じる");
}

TEST_F(PollingList, CsvExportAndGraphOfTheTickedRows) {
    CSelPollDlg dlg;
    dlg.m_bLogOnly = false;
    dlg.OnInitDialog();
    m_strSavePath = QString::fromStdString(m_folder->File("poll.csv"));
    dlg.OnExportCsv();
    EXPECT_EQ(m_saveInitial.back(), "POLLLIST.CSV");
    // The file is written in CP932, so it is converted to UTF-8 before it is compared with the
    // literals here.
    const std::string csv =
        charset::Cp932ToUtf8(testsupport::ReadFileBytes(m_folder->File("poll.csv")));
    // Takes the first line with its line break. Without a break, npos + 1 wraps to 0 and the empty
    // string fails the comparison.
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "\"ポーリング一覧\"\r\n");
    EXPECT_NE(csv.find("\"web\",\"LOW\",\"疎通\",\"40\",\"100.00%\",\"22:13:20\",\"12ms\","
                       "\"1.5000\",\"1\"\r\n"),
              std::string::npos)
        << csv;

    Tick(*dlg.m_pList, "0000C001");
    Tick(*dlg.m_pList, "0000C002"); // no samples: left out
    Tick(*dlg.m_pList, "0000D001");
    CPLogDlg* pGraph = dlg.OnGraph();
    ASSERT_NE(pGraph, nullptr);
    std::vector<std::string> ids = pGraph->m_idList;
    // Sorted so that the check covers which ids are graphed and not the order they arrive in.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"0000C001", "0000D001"}));
    EXPECT_TRUE(pGraph->testAttribute(Qt::WA_DeleteOnClose));
    // With WA_DeleteOnClose the window frees itself after closing, so the test neither deletes it
    // nor uses the pointer again.
    pGraph->close();
}

TEST_F(PollingList, TheGraphOfTheModalListTakesInputAtOnceAndOutlivesIt) {
    // The graphs opened here, not those other tests left behind.
    std::vector<QPointer<QWidget>> before;
    // Weak pointers turn null when a widget dies, so a new graph that happens to get an old
    // address is not taken for an earlier one.
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        before.emplace_back(pWidget);
    auto graphs = [&] {
        std::vector<CPLogDlg*> out;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<CPLogDlg*>(pWidget);
                p && p->isVisible() &&
                std::find(before.begin(), before.end(), pWidget) == before.end())
                out.push_back(p);
        return out;
    };
    QWidget frame;
    frame.show();
    QPointer<CPLogDlg> kept;
    {
        CSelPollDlg dlg(&frame, &Doc());
        dlg.m_bLogOnly = false;
        // DoModal() blocks in its own event loop, so the steps are queued beforehand and run
        // inside it. They must end with reject(), or DoModal() would not return.
        QTimer::singleShot(0, &dlg, [&] {
            Tick(*dlg.m_pList, "0000C001");
            auto* pGraphButton = dlg.findChild<QPushButton*>("1252");
            // A second click brings the one graph forward instead of stacking another.
            pGraphButton->click();
            pGraphButton->click();
            std::vector<CPLogDlg*> open = graphs();
            EXPECT_EQ(open.size(), 1u);
            if (open.size() == 1) {
                // A click as the window system delivers it: a window blocked by the modal
                // list would drop it, and "閉じる" would do nothing.
                QPointer<CPLogDlg> graph(open[0]);
                auto* pClose = graph->findChild<QPushButton*>("1");
                // The click goes to the native window, so the button's centre is converted to
                // window coordinates.
                const QPoint at = pClose->mapTo(graph.data(), pClose->rect().center());
                QTest::mouseClick(graph->windowHandle(), Qt::LeftButton, {}, at);
                // The graph is deleted from the event loop and not within the click, hence the
                // wait of up to two seconds.
                testsupport::RunUntil([&] { return graph.isNull(); }, 2000);
                EXPECT_TRUE(graph.isNull()) << "the graph took no input";
            }
            // The first graph is gone by now, so this click creates a new one, which is kept to
            // outlive the list.
            pGraphButton->click();
            if (!graphs().empty())
                kept = graphs().front();
            dlg.reject();
        });
        dlg.DoModal();
    }
    // Closing the list leaves its graph open, under the list's parent.
    ASSERT_FALSE(kept.isNull());
    EXPECT_TRUE(kept->isVisible());
    // As a child of the list the graph would have been destroyed with it at the end of the block
    // above.
    EXPECT_EQ(kept->parentWidget(), &frame);
    delete kept.data();
}

TEST_F(PollingList, ChartSettingChooserPicksAndDeletes) {
    {
        CSelChartSetDlg empty;
        empty.OnInitDialog();
        EXPECT_EQ(empty.m_pList->count(), 0);
        EXPECT_FALSE(empty.m_pSelect->isEnabled());
        EXPECT_FALSE(empty.m_pDelete->isEnabled());
    }
    Doc().m_chartSettings = {{"夜間", "0000C001\t%"}, {"Alpha", "0000D001"}};
    Doc().SetModifiedFlag(false);
    CSelChartSetDlg dlg;
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.m_pList->count(), 2);
    EXPECT_EQ(dlg.m_pList->item(0)->text(), "Alpha") << "sorted";
    // Alpha sorts first, so item 1 is 夜間, the setting deleted next.
    dlg.m_pList->item(1)->setSelected(true);
    EXPECT_TRUE(dlg.m_pDelete->isEnabled());
    dlg.OnDelete();
    EXPECT_EQ(Doc().m_chartSettings.count("夜間"), 0u);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(dlg.m_pList->count(), 1);
    dlg.OnOK();
    EXPECT_NE(dlg.result(), QDialog::Accepted) << "nothing selected after a deletion";
    // With no selection OnDelete leaves the settings alone, so one remains.
    dlg.OnDelete();
    EXPECT_EQ(Doc().m_chartSettings.size(), 1u);
    dlg.m_pList->item(0)->setSelected(true);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strName, "Alpha");
}

TEST_F(PollingList, ReportLogSelectionReplacesTheChosenSet) {
    // Log mode 0 pollings are not listed and drop out of the set.
    Doc().m_plogSave = {"0000C003", "0000D001"};
    Doc().m_plogSend = {"0000C001"};
    CSelRepLogDlg save;
    // Flag 1 makes the dialog edit m_plogSave. The dialogs below leave the flag at its default and
    // edit m_plogSend.
    save.m_nFlag = 1;
    save.OnInitDialog();
    EXPECT_EQ(save.m_pList->topLevelItemCount(), 3);
    EXPECT_EQ(Row(*save.m_pList, "0000C003"), nullptr);
    EXPECT_EQ(Row(*save.m_pList, "0000D001")->checkState(0), Qt::Checked);
    Tick(*save.m_pList, "0000C002");
    save.OnApply();
    // The set is rebuilt from the ticked rows: 0000D001 was ticked from the start, 0000C002 was
    // added, and 0000C003 has no row to keep it in.
    EXPECT_EQ(Doc().m_plogSave, (std::set<std::string>{"0000C002", "0000D001"}));
    EXPECT_EQ(Doc().m_plogSend, std::set<std::string>{"0000C001"});

    // A listed OFF polling shows none of its counters, not even the log count.
    Polling("web", "0000C003")->m_nLogMode = 1;
    CSelRepLogDlg offRows;
    offRows.OnInitDialog();
    for (int i = 4; i <= 9; ++i)
        EXPECT_TRUE(Row(*offRows.m_pList, "0000C003")->text(i).isEmpty()) << i;

    CSelRepLogDlg send;
    send.OnInitDialog();
    EXPECT_EQ(Row(*send.m_pList, "0000C001")->checkState(0), Qt::Checked);
    Row(*send.m_pList, "0000C001")->setCheckState(0, Qt::Unchecked);
    send.reject();
    EXPECT_EQ(Doc().m_plogSend, std::set<std::string>{"0000C001"}) << "cancel keeps the set";
    // The dialog object still holds the cleared tick after reject(), so applying now writes an
    // empty set. This shows that OnApply does the storing.
    send.OnApply();
    EXPECT_TRUE(Doc().m_plogSend.empty());
}
