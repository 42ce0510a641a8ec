// The RMON probe screen without a probe: list filling from stored results, button states, the
// free index, the report openers and a probe that does not answer.
#include "manager/rmon/CRmonDlg.h"

#include "common/snmp/WalkBounds.h"
#include "common/viewergui/ViewerMessageBox.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TableSnmpAgent.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives a real CRmonDlg from inside: tests put walk results into its string members, call the
// fill and update methods, and read the widgets back. Message boxes are answered with OK and
// recorded.
class RmonScreen : public ::testing::Test {
protected:
    void SetUp() override {
        mibtest::ResetState();
        m_pDlg = new CRmonDlg;
        m_pDlg->m_strHost = "127.0.0.1";
        // No retry and a short timeout let the tests with a silent probe fail well inside their
        // wait limits.
        m_pDlg->m_strRetry = "0";
        m_pDlg->m_strTimeout = "1";
        // If this fails, the test body is skipped but TearDown still runs, so m_pDlg has to be set
        // before it.
        ASSERT_TRUE(m_pDlg->Create());
        SetViewerMessageBoxAnswer([this](const QString& text, unsigned, const QString&) {
            m_messages << text;
            return IDOK;
        });
    }
    void TearDown() override {
        // The hooks may hold references to the fixture or to locals of a finished test, so they
        // are dropped before the dialog closes.
        SetViewerMessageBoxAnswer({});
        CRmonDlg::SetReportRunner({});
        CRmonDlg::SetRowDialogRunner({});
        m_pDlg->close();
        // No event loop runs between tests, so deletions queued with deleteLater() have to be
        // carried out here, or they would spill into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Widgets are looked up by control id at each call, so these helpers work only after Create().
    QTreeWidget* List(int nId) const { return m_pDlg->Control<QTreeWidget>(nId); }
    QPushButton* Button(int nId) const { return m_pDlg->Control<QPushButton>(nId); }

    CRmonDlg* m_pDlg = nullptr;
    QStringList m_messages;
};

TEST_F(RmonScreen, ListsShowTheStoredTables) {
    // Stored results hold one "name.index=value" line per value, and lines with the same index
    // form a row. Row 7 has just a source and a status, to show what happens to missing values.
    m_pDlg->m_strEtherStatsTable = "etherStatsDataSource.1=ifIndex.2\n"
                                   "etherStatsOctets.1=Counter32: 1234\n"
                                   "etherStatsPkts.1=Counter32: 12\n"
                                   "etherStatsCRCAlignErrors.1=Counter32: 2\n"
                                   "etherStatsCollisions.1=Counter32: 3\n"
                                   "etherStatsOwner.1=STRING: <b>x</b>\n"
                                   "etherStatsStatus.1=INTEGER: valid(1)\n"
                                   "etherStatsDataSource.7=ifIndex.3\n"
                                   "etherStatsStatus.7=INTEGER: underCreation(3)\n";
    m_pDlg->FillStatsList();
    QTreeWidget* p = List(CRmonDlg::IDC_STATS_LIST);
    ASSERT_EQ(p->topLevelItemCount(), 2);
    // The type prefix is cut off, so "Counter32: 1234" reads 1234. The fifth column is a sum of
    // error counters: 2 CRC errors and 3 collisions give 5. The owner's tags must appear as typed,
    // not as formatting.
    const QStringList first = {"1", "ifIndex.2", "1234", "12", "5", "<b>x</b>", "valid(1)"};
    for (int c = 0; c < first.size(); ++c)
        EXPECT_EQ(p->topLevelItem(0)->text(c), first[c]) << c;
    EXPECT_EQ(p->topLevelItem(0)->data(0, kMibIconNameRole).toString(), "NORMAL");
    // Missing counters read 0; a row not yet valid has the unknown icon.
    EXPECT_EQ(p->topLevelItem(1)->text(2), "0");
    EXPECT_EQ(p->topLevelItem(1)->text(4), "0");
    EXPECT_EQ(p->topLevelItem(1)->data(0, kMibIconNameRole).toString(), "UNKNOWN");

    // The threshold is shown as an unsigned 32-bit number, so -5 becomes 4294967296 - 5 =
    // 4294967291.
    m_pDlg->m_strAlarmTable = "alarmVariable.3=etherStatsPkts.1\n"
                              "alarmSampleType.3=INTEGER: deltaValue(2)\n"
                              "alarmRisingThreshold.3=INTEGER: -5\n"
                              "alarmStatus.3=INTEGER: valid(1)\n";
    m_pDlg->FillAlarmList();
    EXPECT_EQ(List(CRmonDlg::IDC_ALARM_LIST)->topLevelItem(0)->text(5), "4294967291");
    EXPECT_EQ(List(CRmonDlg::IDC_ALARM_LIST)->topLevelItem(0)->text(2), "deltaValue(2)");
    // Filling from an empty table must remove the row shown before, so a fill replaces the list
    // and does not add to it.
    m_pDlg->m_strAlarmTable.clear();
    m_pDlg->FillAlarmList();
    EXPECT_EQ(List(CRmonDlg::IDC_ALARM_LIST)->topLevelItemCount(), 0);
}

TEST_F(RmonScreen, StatusLineLaysTheSixCapabilitiesOutSideBySideAtTenPoints) {
    // Two flags that are not neighbours show that each cell follows its own bit: statistics lights
    // cell 0 and matrix lights cell 4, the host cell.
    m_pDlg->m_dwCapabilities = CRmonDlg::kCapStats | CRmonDlg::kCapMatrix;
    m_pDlg->UpdateStatusText();
    // Parsing the HTML with Qt's own rich text engine checks what the label would lay out, not how
    // the markup is spelled.
    QTextDocument doc;
    doc.setHtml(m_pDlg->StatusText());
    QTextTable* pTable = nullptr;
    // QTextTable derives from QTextFrame, so a table appears among the root's child frames; the
    // cast gives null for other frames and the first table ends the search.
    for (QTextFrame* pFrame : doc.rootFrame()->childFrames())
        if ((pTable = qobject_cast<QTextTable*>(pFrame)))
            break;
    ASSERT_NE(pTable, nullptr) << "the segments run together";
    ASSERT_EQ(pTable->rows(), 1);
    ASSERT_EQ(pTable->columns(), 6);
    const char* expected[] = {"統計　　:ON",  "履歴　　:OFF", "アラーム:OFF",
                              "イベント:OFF", "ホスト　:ON",  "RMON2　:OFF"};
    for (int c = 0; c < 6; ++c) {
        const QTextTableCell cell = pTable->cellAt(0, c);
        QTextCursor cursor = cell.firstCursorPosition();
        // Moving the position while the anchor stays at the cell's start selects the whole cell
        // text.
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        EXPECT_EQ(cursor.selectedText(), QString::fromUtf8(expected[c])) << c;
        // charFormat() describes the character before the cursor, so the cursor must stand one
        // past the start to read the first character of this cell. At the start itself it would
        // not.
        cursor.setPosition(cell.firstCursorPosition().position() + 1);
        EXPECT_EQ(cursor.charFormat().fontPointSize(), 10.0) << c;
        EXPECT_EQ(cursor.charFormat().foreground().color(),
                  QColor(c == 0 || c == 4 ? "#00ff00" : "#ff0000"))
            << c;
    }
}

TEST_F(RmonScreen, ButtonsFollowCapabilitiesSelectionAndRun) {
    // Rows are present before any capability is set, so the first check shows that rows alone do
    // not enable adding.
    m_pDlg->m_strHistoryControlTable = "historyControlDataSource.1=ifIndex.2\n"
                                       "historyControlDataSource.2=ifIndex.2\n";
    m_pDlg->FillHistoryList();
    m_pDlg->UpdateButtons();
    EXPECT_FALSE(Button(CRmonDlg::IDC_HISTORY_ADD)->isEnabled());
    // A capability opens its own table only: history can now be added to, statistics still cannot.
    // Delete also waits for a selection.
    m_pDlg->m_dwCapabilities = CRmonDlg::kCapHistory;
    m_pDlg->UpdateButtons();
    EXPECT_TRUE(Button(CRmonDlg::IDC_HISTORY_ADD)->isEnabled());
    EXPECT_FALSE(Button(CRmonDlg::IDC_HISTORY_DEL)->isEnabled());
    EXPECT_FALSE(Button(CRmonDlg::IDC_STATS_ADD)->isEnabled());
    QTreeWidget* p = List(CRmonDlg::IDC_HISTORY_LIST);
    // UpdateButtons() is not called after this, so the selection change itself has to refresh the
    // buttons.
    p->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(Button(CRmonDlg::IDC_HISTORY_DEL)->isEnabled());
    p->topLevelItem(1)->setSelected(true); // two rows: no delete
    EXPECT_FALSE(Button(CRmonDlg::IDC_HISTORY_DEL)->isEnabled());
    // Without history data walked there is nothing to report.
    EXPECT_FALSE(Button(CRmonDlg::IDC_HISTORY_REPORT)->isEnabled());
}

TEST_F(RmonScreen, FreeIndexAndAFullTable) {
    // Indexes 1, 2 and 4 are taken, so the search must return the gap at 3, not 5, the number
    // after the highest.
    m_pDlg->m_strEventTable = "eventType.1=INTEGER: log(2)\neventType.2=INTEGER: log(2)\n"
                              "eventType.4=INTEGER: log(2)\n";
    m_pDlg->FillEventList();
    EXPECT_EQ(CRmonDlg::FindFreeIndex(*List(CRmonDlg::IDC_EVENT_LIST)), 3);
    std::string full;
    // With 1 to 9999 all in use the result is -1; index 10000 is not offered.
    for (int i = 1; i <= 9999; ++i)
        full += "eventType." + std::to_string(i) + "=INTEGER: log(2)\n";
    m_pDlg->m_strEventTable = full;
    m_pDlg->FillEventList();
    EXPECT_EQ(CRmonDlg::FindFreeIndex(*List(CRmonDlg::IDC_EVENT_LIST)), -1);
    bool bAsked = false;
    // Records whether the row dialog was opened at all: a full table must be reported before the
    // user fills in a row that cannot be added.
    CRmonDlg::SetRowDialogRunner([&](QDialog&) {
        bAsked = true;
        return IDCANCEL;
    });
    // Called directly because this test sets no capability, and a click on a disabled button does
    // nothing.
    m_pDlg->OnAddEvent();
    EXPECT_FALSE(bAsked);
    EXPECT_EQ(m_messages, QStringList{"これ以上追加できません。"});
    EXPECT_TRUE(m_pDlg->m_RequestQueue.empty());
}

TEST_F(RmonScreen, CancelledRowDialogSendsNothing) {
    // The button needs this capability. If it stayed disabled, the click would be ignored and the
    // checks below would pass without the dialog ever being asked for.
    m_pDlg->m_dwCapabilities = CRmonDlg::kCapEvent;
    m_pDlg->UpdateButtons();
    CRmonDlg::SetRowDialogRunner([](QDialog&) { return IDCANCEL; });
    Button(CRmonDlg::IDC_EVENT_ADD)->click();
    // A cancel must leave no trace: no queued request, no busy flag and an SNMP state that is
    // still idle.
    EXPECT_TRUE(m_pDlg->m_RequestQueue.empty());
    EXPECT_FALSE(m_pDlg->m_bBusy);
    EXPECT_EQ(m_pDlg->Api().m_nState, CSnmpApi::kStateIdle);
}

TEST_F(RmonScreen, ReportOpenersHandOverWhatWasFetched) {
    std::vector<tagRmonReportRequest> opened;
    // The requests are copied into the vector, so they can be examined after the click has
    // returned.
    CRmonDlg::SetReportRunner(
        [&](CRmonDlg&, const tagRmonReportRequest& req) { opened.push_back(req); });
    // Set by hand in place of a fetch; it must arrive unchanged in the request.
    m_pDlg->m_tProbeStart = 1000;
    auto* pChoice = m_pDlg->Control<QComboBox>(CRmonDlg::IDC_REPORT_CHOICE);
    // The first entry has no source. The second carries one in brackets, of which the index before
    // the colon plus a dot is passed on: "2:ifIndex.3" gives "2.". The third matches no report, so
    // three clicks open two.
    pChoice->addItems({"アドレスマップ", "ホストリスト(2:ifIndex.3)", "なにか"});
    m_pDlg->UpdateButtons();
    ASSERT_TRUE(Button(CRmonDlg::IDC_SHOW_REPORT)->isEnabled());
    for (int i = 0; i < 3; ++i) {
        pChoice->setCurrentIndex(i);
        Button(CRmonDlg::IDC_SHOW_REPORT)->click();
    }
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].nKind, 6);
    EXPECT_EQ(opened[0].strSource, "");
    EXPECT_EQ(opened[0].pProbeDlg, m_pDlg);
    EXPECT_EQ(opened[1].nKind, 3);
    EXPECT_EQ(opened[1].strSource, "2.");
    EXPECT_EQ(opened[1].tProbeStart, 1000);

    // History: the lines of the selected control row only; nothing when it has none.
    m_pDlg->m_strHistoryControlTable = "historyControlDataSource.1=ifIndex.2\n"
                                       "historyControlDataSource.2=ifIndex.5\n";
    m_pDlg->FillHistoryList();
    // The first number after the name is the control row and the second the sample. Selecting row
    // 1 must take .1.1 and .1.2 but not .11.1, which a comparison without the closing dot would
    // let in.
    m_pDlg->m_HistoryDataLines = {"etherHistoryOctets.1.1=Counter32: 5",
                                  "etherHistoryOctets.11.1=Counter32: 6",
                                  "etherHistoryPkts.1.2=Counter32: 7"};
    // Drops the two earlier requests, so that the counts below are those of the history report
    // alone.
    opened.clear();
    List(CRmonDlg::IDC_HISTORY_LIST)->topLevelItem(0)->setSelected(true);
    ASSERT_TRUE(Button(CRmonDlg::IDC_HISTORY_REPORT)->isEnabled());
    Button(CRmonDlg::IDC_HISTORY_REPORT)->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].nKind, 1);
    // The chosen lines keep their order, and each one, the last included, ends with a newline.
    EXPECT_EQ(opened[0].strResult,
              "etherHistoryOctets.1.1=Counter32: 5\netherHistoryPkts.1.2=Counter32: 7\n");
    EXPECT_EQ(opened[0].strSource, "ifIndex.2");
    // Without this, row 1 would stay selected beside row 2.
    List(CRmonDlg::IDC_HISTORY_LIST)->clearSelection();
    List(CRmonDlg::IDC_HISTORY_LIST)->topLevelItem(1)->setSelected(true);
    Button(CRmonDlg::IDC_HISTORY_REPORT)->click();
    // Row 2 has no history lines, so the runner is not called and the count stays at 1.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(RmonScreen, AProbeThatDoesNotAnswerFailsAndCanFetchAgain) {
    // A free port has no listener, so the requests go out but no answer comes.
    m_pDlg->m_strHost = QString("127.0.0.1:%1").arg(testsupport::FreeUdpPort());
    m_pDlg->m_strCommunity = "public";
    m_pDlg->m_nSnmpMode = 1;
    // Copies the changed members into the dialog's controls; a host set in the member alone would
    // not show there.
    m_pDlg->UpdateData(false);
    Button(CRmonDlg::IDC_GET)->click();
    // The click returns with the fetch still running. The request being worked on stays at the
    // front of the queue, so all seven are still counted here.
    EXPECT_EQ(m_pDlg->m_RequestQueue.front(), "N:probeCapabilities hcRMONCapabilities sysUpTime");
    EXPECT_EQ(m_pDlg->m_RequestQueue.size(), 7u);
    EXPECT_EQ(m_pDlg->Picture(), CRmonDlg::kPicRunning);
    EXPECT_TRUE(m_pDlg->StatusText().contains("構成情報　取得中"));
    // Timeouts are handled in the event loop, so the test has to run events until the dialog is no
    // longer busy.
    ASSERT_TRUE(testsupport::RunEventsUntil([this] { return !m_pDlg->m_bBusy; }, 10000));
    EXPECT_EQ(m_pDlg->Picture(), CRmonDlg::kPicFailure);
    EXPECT_TRUE(m_pDlg->StatusText().contains("構成情報取得失敗（応答なし）"));
    // Requests that were waiting must not survive the failure, or they would be mixed into the
    // next fetch.
    EXPECT_TRUE(m_pDlg->m_RequestQueue.empty());
    EXPECT_EQ(Button(CRmonDlg::IDC_GET)->text(), "取得");
    EXPECT_TRUE(Button(CRmonDlg::IDC_CLOSE)->isEnabled());
    // The failure is told in the status line, without a message box.
    EXPECT_TRUE(m_messages.isEmpty());

    // Nothing can be sent without an address: idle again at once, and it says so.
    m_pDlg->m_strHost.clear();
    m_pDlg->UpdateData(false);
    Button(CRmonDlg::IDC_GET)->click();
    // No events are run after this click, so the busy flag has to be cleared within the click
    // itself. The picture returns to idle, not to failure, because no request went out.
    EXPECT_FALSE(m_pDlg->m_bBusy);
    EXPECT_EQ(m_pDlg->Picture(), CRmonDlg::kPicIdle);
    EXPECT_TRUE(m_pDlg->StatusText().contains("要求を開始できません"));
    EXPECT_TRUE(m_messages.isEmpty());
}

// A probe whose statistics table never ends: the walk stops at its bound and says so. A
// later fetch that fails leaves those rows in the list, marked as old.
TEST_F(RmonScreen, AHugeTableStopsAtTheBoundAndAFailedFetchMarksRowsOld) {
    using testsupport::TableSnmpAgent;
    // Declared in the test body, so it goes on answering on its port until the end, also during
    // the second fetch, which is sent elsewhere.
    TableSnmpAgent agent;
    agent.AddScalar("1.3.6.1.2.1.1.3.0", TableSnmpAgent::Integer(100, 0x43)); // sysUpTime
    std::vector<uint32_t> columns; // etherStatsEntry: three whole rows
    for (uint32_t c = 1; c <= 21; ++c)
        columns.push_back(c);
    // Column 21 is the row status and answers 1, valid. The other columns answer their row number,
    // which is enough for three complete rows.
    agent.AddTable("1.3.6.1.2.1.16.1.1.1", columns, 3, [](uint32_t c, uint32_t r) {
        return c == 21 ? TableSnmpAgent::Integer(1) : TableSnmpAgent::Integer(r);
    });
    // logEntry: the table that never ends
    agent.AddTable("1.3.6.1.2.1.16.9.2.1", {1, 2}, 250000,
                   [](uint32_t, uint32_t r) { return TableSnmpAgent::Integer(r); });
    ASSERT_TRUE(agent.Start());
    m_pDlg->m_strHost = QString("127.0.0.1:%1").arg(agent.Port());
    m_pDlg->m_strCommunity = "public";
    m_pDlg->m_nSnmpMode = 1;
    m_pDlg->UpdateData(false);
    Button(CRmonDlg::IDC_GET)->click();
    // Walking up to the bound takes far longer than a lost answer, hence the agent's own limit in
    // place of the 10000 used for failures.
    ASSERT_TRUE(testsupport::RunEventsUntil([this] { return !m_pDlg->m_bBusy; },
                                            TableSnmpAgent::kBoundWalkMs));
    // A walk that was cut still counts as a success; the status line carries the notice.
    EXPECT_EQ(m_pDlg->Picture(), CRmonDlg::kPicSuccess) << m_pDlg->StatusText().toStdString();
    // The expected notice is built by the walk code itself, so this test follows a change of the
    // bound or the wording.
    const QString cut = QString::fromStdString(walkbound::CutText(walkbound::kRmon));
    EXPECT_TRUE(m_pDlg->StatusText().contains(cut)) << m_pDlg->StatusText().toStdString();
    EXPECT_FALSE(m_pDlg->StatusText().contains("前回取得時"));
    EXPECT_GT(List(CRmonDlg::IDC_STATS_LIST)->topLevelItemCount(), 0);

    // Only the address changes. The dialog and its filled lists stay, which is what makes old rows
    // possible.
    m_pDlg->m_strHost = QString("127.0.0.1:%1").arg(testsupport::FreeUdpPort());
    m_pDlg->UpdateData(false);
    Button(CRmonDlg::IDC_GET)->click();
    ASSERT_TRUE(testsupport::RunEventsUntil([this] { return !m_pDlg->m_bBusy; }, 10000));
    EXPECT_EQ(m_pDlg->Picture(), CRmonDlg::kPicFailure);
    // A failed fetch must not empty the list; the note about the previous fetch is what tells the
    // user the rows are old.
    EXPECT_GT(List(CRmonDlg::IDC_STATS_LIST)->topLevelItemCount(), 0);
    EXPECT_TRUE(m_pDlg->StatusText().contains("一覧は前回取得時のものです"))
        << m_pDlg->StatusText().toStdString();
    // The cut notice belongs to the first fetch and must not linger in the status of the second.
    EXPECT_FALSE(m_pDlg->StatusText().contains(cut));
}

} // namespace
