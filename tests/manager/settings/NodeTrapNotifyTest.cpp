// The trap and notification page: rows from the node's rule lines, the editors, and OK
// writing both lists back in row order.
#include "manager/model/CNodeNetwork.h"
#include "manager/settings/CAddModAlarmList.h"
#include "manager/settings/CAddModTrapList.h"
#include "manager/settings/CNodePropertySheet.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/SettingsTestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

// Checks the page that edits a node's trap and alarm rules, which are stored as plain text lines.
// The fixture writes known lines into the node and runs the property sheet once with Cancel, so
// the page holds rows parsed from them. Tests then select rows, call the page's commands while a
// queued answer plays the user in the editor, and finally call OnOK on the sheet. That call turns
// the rows back into lines, and comparing them with the expected text covers both parsing and
// writing.
const std::vector<std::string> kTrapLines = {
    "HIGH:linkDown:MAIL:a@b\tT\tbody\t:.*ifIndex.*",
    "LOW:ANY:EXEC:\"/opt/x\" $NODE\t:",
};
// An alarm line starts with the level and has no trap name. The suffix "_NOR" goes with an
// unchecked recovery box in the editor; the part after the last tab and colon is the expression,
// which may be empty.
const std::vector<std::string> kAlarmLines = {
    "HIGH_NOR:MAIL:a@b\tT\t$EVENT\t:",
    "LOG:EXEC:/opt/y\t:.*down.*",
};

} // namespace

class NodeTrapNotifyPage : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_TRUE(Doc().AddNode("R1", 10, 10, "ROUTER", "{\nIPADDR 192.0.2.1\n}\n"));
        m_pNode = Doc().FindObject("R1");
        ASSERT_NE(m_pNode, nullptr);
        m_pNode->m_trapRules = kTrapLines;
        m_pNode->m_alarmRules = kAlarmLines;
        // Cleared after the setup's own changes, so that a modified map in a test can be credited
        // to OnOK.
        Doc().SetModifiedFlag(false);
        m_pSheet = std::make_unique<CNodePropertySheet>("ノードプロパティ", nullptr,
                                                        CNodePropertySheet::kPageTrapNotify);
        m_pSheet->SetNode(m_pNode);
        AnswerNextDialog([](QDialog&) { return IDCANCEL; });
        // The rows are read from the node while the sheet opens. A test that assigns other rules
        // afterwards needs a new sheet to see them.
        m_pSheet->DoModal();
        m_pPage = &m_pSheet->m_trapPage;
        ASSERT_TRUE(m_pPage->IsCreated());
    }
    void TearDown() override {
        // The sheet keeps a pointer to the node, so it goes before the base class tears down the
        // document.
        m_pSheet.reset();
        SettingsTest::TearDown();
    }
    void Select(QTreeWidget* pList, std::initializer_list<int> rows) {
        pList->clearSelection();
        for (int n : rows)
            pList->topLevelItem(n)->setSelected(true);
    }

    CNodeNetwork* m_pNode = nullptr;
    std::unique_ptr<CNodePropertySheet> m_pSheet;
    CNodeTrapNotify* m_pPage = nullptr;
};

// Opening and confirming without an edit must reproduce each line exactly, including tabs, quotes
// and empty expressions, yet the map still counts as modified.
TEST_F(NodeTrapNotifyPage, OpenAndOkRewritesTheSameLines) {
    ASSERT_EQ(m_pPage->m_pTrapList->topLevelItemCount(), 2);
    EXPECT_EQ(m_pPage->m_pTrapList->topLevelItem(0)->text(1), "linkDown");
    EXPECT_EQ(m_pPage->m_pTrapList->topLevelItem(0)->text(4), ".*ifIndex.*");
    EXPECT_EQ(m_pPage->m_pAlarmList->topLevelItem(0)->text(0), "HIGH_NOR");
    ASSERT_TRUE(m_pSheet->OnOK());
    EXPECT_EQ(m_pNode->m_trapRules, kTrapLines);
    EXPECT_EQ(m_pNode->m_alarmRules, kAlarmLines);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(NodeTrapNotifyPage, LineWithoutSeparatorGetsAnEmptyExpression) {
    m_pNode->m_alarmRules = {"HIGH:EXEC:/opt/z"};
    // A second sheet is needed because the fixture's one has already read the earlier rules.
    CNodePropertySheet sheet("ノードプロパティ", nullptr, CNodePropertySheet::kPageTrapNotify);
    sheet.SetNode(m_pNode);
    AnswerNextDialog([&](QDialog&) { return sheet.OnOK() ? IDOK : IDCANCEL; });
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(m_pNode->m_alarmRules, std::vector<std::string>{"HIGH:EXEC:/opt/z\t:"});
}

TEST_F(NodeTrapNotifyPage, NewRulesGoToTheTop) {
    struct Case {
        const char* name;
        bool copySelection;
        std::vector<std::string> alarms; // after OK
    } cases[] = {
        // Defaults: "OFF" and "_NOR".
        {"defaults",
         false,
         {"OFF_NOR:MAIL:\tORVALE通知 $NODE \t$EVENT\t:", kAlarmLines[0], kAlarmLines[1]}},
        // A copy of "HIGH_NOR" opens unchecked and comes back with "_NOR".
        {"copy of HIGH_NOR",
         true,
         {"HIGH_NOR:MAIL:a@b\tT\t$EVENT\t:", kAlarmLines[0], kAlarmLines[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pNode->m_alarmRules = kAlarmLines;
        CNodePropertySheet sheet("ノードプロパティ", nullptr, CNodePropertySheet::kPageTrapNotify);
        sheet.SetNode(m_pNode);
        // Two dialogs are nested here: this answer runs while the sheet is open and queues another
        // for the editor. The inner one must be queued before OnNewAlarm, which does not return
        // until the editor closes.
        AnswerNextDialog([&](QDialog&) {
            CNodeTrapNotify& page = sheet.m_trapPage;
            if (c.copySelection)
                Select(page.m_pAlarmList, {0});
            else
                page.m_pAlarmList->clearSelection();
            AnswerNextDialog([&](QDialog& d) {
                auto& dlg = As<CAddModAlarmList>(d);
                // The box starts unchecked in both cases. For the copy, "HIGH_NOR" is split into
                // the level HIGH and an unchecked box, and OK joins them into "HIGH_NOR" again.
                EXPECT_EQ(dlg.m_pNotifyRecovery->isChecked(), false);
                return dlg.OnOK() ? IDOK : IDCANCEL;
            });
            page.OnNewAlarm();
            return sheet.OnOK() ? IDOK : IDCANCEL;
        });
        ASSERT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(m_pNode->m_alarmRules, c.alarms);
    }
}

// With the level LOG, an unchecked recovery box must not add "_NOR", unlike the other levels. The
// copy therefore equals the line it was made from.
TEST_F(NodeTrapNotifyPage, CopyOfLogRuleNeverGetsNor) {
    Select(m_pPage->m_pAlarmList, {1});
    AnswerNextDialog([](QDialog& d) {
        auto& dlg = As<CAddModAlarmList>(d);
        EXPECT_EQ(dlg.m_strLevel, "LOG");
        dlg.m_pNotifyRecovery->setChecked(false);
        return dlg.OnOK() ? IDOK : IDCANCEL;
    });
    m_pPage->OnNewAlarm();
    ASSERT_TRUE(m_pSheet->OnOK());
    ASSERT_EQ(m_pNode->m_alarmRules.size(), 3u);
    EXPECT_EQ(m_pNode->m_alarmRules[0], "LOG:EXEC:/opt/y\t:.*down.*");
}

TEST_F(NodeTrapNotifyPage, NewTrapCopiesSelectionAndEditReplacesRow) {
    // Row 1 is copied, raised to HIGH and inserted at row 0. That moves linkDown from row 0 to row
    // 1 and the copied rule to row 2, which is the order expected at the end.
    Select(m_pPage->m_pTrapList, {1});
    AnswerNextDialog([](QDialog& d) {
        auto& dlg = As<CAddModTrapList>(d);
        EXPECT_EQ(dlg.m_strTrapOid, "ANY");
        EXPECT_EQ(dlg.m_pTarget->text(), "\"/opt/x\" $NODE");
        dlg.m_pLevel->setCurrentIndex(dlg.m_pLevel->findText("HIGH"));
        return dlg.OnOK() ? IDOK : IDCANCEL;
    });
    m_pPage->OnNewTrap();
    // Edit the row the new one pushed down to position 1.
    Select(m_pPage->m_pTrapList, {1});
    AnswerNextDialog([](QDialog& d) {
        // The title "T" confirms that the editor opened on the linkDown rule and not on the new
        // one, which has no title.
        auto& dlg = As<CAddModTrapList>(d);
        EXPECT_EQ(dlg.m_pTitle->text(), "T");
        dlg.m_pRegex->setText(".*");
        return dlg.OnOK() ? IDOK : IDCANCEL;
    });
    m_pPage->OnEditTrap();
    ASSERT_TRUE(m_pSheet->OnOK());
    const std::vector<std::string> expected = {
        "HIGH:ANY:EXEC:\"/opt/x\" $NODE\t:",
        "HIGH:linkDown:MAIL:a@b\tT\tbody\t:.*",
        kTrapLines[1],
    };
    EXPECT_EQ(m_pNode->m_trapRules, expected);
}

TEST_F(NodeTrapNotifyPage, ColumnsAreRefittedWhenARuleIsAdded) {
    m_pPage->m_pAlarmList->clearSelection();
    AnswerNextDialog([](QDialog& d) {
        auto& dlg = As<CAddModAlarmList>(d);
        // Longer than any target in the fixture's rules, so widths fitted before the insertion
        // would be too small for it.
        dlg.m_pTarget->setText("operations-team-on-call@example.org");
        return dlg.OnOK() ? IDOK : IDCANCEL;
    });
    m_pPage->OnNewAlarm();
    QTreeWidget& list = *m_pPage->m_pAlarmList;
    ASSERT_EQ(list.topLevelItemCount(), 3);
    // The last column takes what is left; every other one fits its cells.
    for (int c = 0; c + 1 < list.columnCount(); ++c) {
        // The width the page left is saved first, because the next call refits the column and
        // gives the minimum to compare with. The loop stops before the last column.
        const int nWidth = list.columnWidth(c);
        list.resizeColumnToContents(c);
        EXPECT_GE(nWidth, list.columnWidth(c)) << "column " << c;
    }
}

TEST_F(NodeTrapNotifyPage, CancelledEditorChangesNothing) {
    Select(m_pPage->m_pTrapList, {0});
    AnswerNextDialog([](QDialog& d) {
        // The field is really altered before cancelling, so the check shows that the editor's
        // contents are dropped and not merely unchanged.
        As<CAddModTrapList>(d).m_pRegex->setText("changed");
        return IDCANCEL;
    });
    m_pPage->OnEditTrap();
    AnswerNextDialog([](QDialog&) { return IDCANCEL; });
    m_pPage->OnNewAlarm();
    ASSERT_TRUE(m_pSheet->OnOK());
    EXPECT_EQ(m_pNode->m_trapRules, kTrapLines);
    EXPECT_EQ(m_pNode->m_alarmRules, kAlarmLines);
}

TEST_F(NodeTrapNotifyPage, DeleteKeyAndCommandsRemoveEverySelectedRow) {
    Select(m_pPage->m_pTrapList, {0, 1});
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    // Both rows are selected, and removing one must not make the other be skipped.
    QCoreApplication::sendEvent(m_pPage->m_pTrapList, &key);
    EXPECT_EQ(m_pPage->m_pTrapList->topLevelItemCount(), 0);
    Select(m_pPage->m_pAlarmList, {1});
    EXPECT_TRUE(m_pPage->OnCommand(CNodeTrapNotify::kCmdDeleteAlarm));
    // A command the page does not handle returns false and leaves the rows alone.
    EXPECT_FALSE(m_pPage->OnCommand(32804));
    ASSERT_TRUE(m_pSheet->OnOK());
    EXPECT_TRUE(m_pNode->m_trapRules.empty());
    EXPECT_EQ(m_pNode->m_alarmRules, std::vector<std::string>{kAlarmLines[0]});
}

TEST_F(NodeTrapNotifyPage, DoubleClickOnEmptySelectionOpensANewRule) {
    // Both lists must open their own editor, told apart by the window title.
    for (QTreeWidget* pList : {m_pPage->m_pTrapList, m_pPage->m_pAlarmList}) {
        pList->clearSelection();
        const bool bTrap = pList == m_pPage->m_pTrapList;
        AnswerNextDialog([bTrap](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), bTrap ? "TRAPの設定" : "通知の設定");
            return IDCANCEL;
        });
        // Two pixels above the bottom of the viewport, below the two rows, so the click hits no
        // item. Positions are relative to the viewport, which is also where the event has to be
        // sent.
        const QPointF pt(5, pList->viewport()->height() - 2);
        QMouseEvent click(QEvent::MouseButtonDblClick, pt, pList->viewport()->mapToGlobal(pt),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pList->viewport(), &click);
    }
}
