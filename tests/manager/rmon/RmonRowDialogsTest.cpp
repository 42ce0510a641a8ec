// The row dialogs of the RMON probe screen: their checks and the values they hand back.
#include "manager/rmon/CRmonASetDlg.h"
#include "manager/rmon/CRmonDlg.h"
#include "manager/rmon/CRmonESetDlg.h"
#include "manager/rmon/CRmonSHSetDlg.h"

#include "common/viewergui/ViewerMessageBox.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs the modal row dialogs without a user: DoModal() reaches the runner set here, which plays
// m_steps, clicks OK and reports the outcome, while message boxes are answered at once and their
// texts kept in m_messages.
class RmonRowDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        mibtest::ResetState();
        SetViewerMessageBoxAnswer([this](const QString& text, unsigned, const QString&) {
            m_messages << text;
            return IDOK;
        });
        // Each run: the test's steps, then OK; the result tells whether the dialog closed.
        CRmonDlg::SetRowDialogRunner([this](QDialog& d) {
            // An empty m_steps is allowed and means OK is clicked on the dialog just as it opened.
            if (m_steps)
                m_steps(d);
            // click() runs the OK handler before it returns, so result() can be read on the next
            // line. A dialog that is not a CRmonRowDlg makes the reference cast throw and fails
            // the test.
            dynamic_cast<CRmonRowDlg&>(d).Control<QPushButton>(IDOK)->click();
            return d.result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
    }
    void TearDown() override {
        // Both hooks capture this and are set through functions outside the fixture, so they must
        // be cleared before the fixture goes away.
        SetViewerMessageBoxAnswer({});
        CRmonDlg::SetRowDialogRunner({});
    }
    // Called inside DoModal(); locals that a test captures by reference must still be alive then.
    std::function<void(QDialog&)> m_steps;
    QStringList m_messages;
};

TEST_F(RmonRowDialogs, StatisticsAndHistoryRows) {
    CRmonSHSetDlg stats;
    // The text before "=" becomes a list entry. "bad line" has no "=" and "=x" has no name, so
    // five lines give three entries.
    stats.m_strInterface = "ifIndex.1=INTEGER: 1\nifIndex.2=INTEGER: 2\nbad line\n=x\n"
                           "ifIndex.3=INTEGER: 3\n";
    stats.m_strOwner = "me";
    QStringList entries;
    m_steps = [&](QDialog& d) {
        auto* p = dynamic_cast<CRmonSHSetDlg&>(d).Control<QListWidget>(CRmonSHSetDlg::IDC_SOURCE);
        for (int i = 0; i < p->count(); ++i)
            entries << p->item(i)->text();
        EXPECT_FALSE(
            dynamic_cast<CRmonSHSetDlg&>(d).Control(CRmonSHSetDlg::IDC_BUCKETS)->isEnabled());
    };
    // No data source chosen: OK keeps it open without a message.
    EXPECT_EQ(stats.DoModal(), IDCANCEL);
    EXPECT_EQ(entries, QStringList({"ifIndex.1", "ifIndex.2", "ifIndex.3"}));
    EXPECT_EQ(stats.windowTitle(), "RMON統計設定");
    // item(1) counts from zero, so this picks ifIndex.2.
    m_steps = [](QDialog& d) {
        dynamic_cast<CRmonSHSetDlg&>(d)
            .Control<QListWidget>(CRmonSHSetDlg::IDC_SOURCE)
            ->item(1)
            ->setSelected(true);
    };
    EXPECT_EQ(stats.DoModal(), IDOK); // the disabled edits keep 1800 and 300
    EXPECT_EQ(stats.m_strDataSource, "ifIndex.2");
    EXPECT_EQ(stats.m_nBuckets, 300u);
    EXPECT_TRUE(m_messages.isEmpty());

    CRmonSHSetDlg history;
    history.m_nMode = 1;
    history.m_strInterface = "ifIndex.7=INTEGER: 7\n";
    history.m_strOwner = "me";
    // 5 buckets lie below the minimum of 10 and an interval of 0 below the minimum of 1, so each
    // names its range. An empty interval gets the plain integer message instead. 1 and 10 are the
    // lowest values accepted.
    const struct {
        const char *pszInterval, *pszBuckets;
        int nResult;
        const char* pszMessage;
    } cases[] = {{"1800", "5", IDCANCEL, "10 から 10000 までの整数を入力してください。"},
                 {"0", "300", IDCANCEL, "1 から 100000 までの整数を入力してください。"},
                 {"", "300", IDCANCEL, "整数を入力してください。"},
                 {"1", "10", IDOK, nullptr}};
    for (const auto& c : cases) {
        m_messages.clear();
        // The same dialog object is opened for each case, so the steps set the source and both
        // edits anew each time.
        m_steps = [&](QDialog& d) {
            auto& dlg = dynamic_cast<CRmonSHSetDlg&>(d);
            dlg.Control<QListWidget>(CRmonSHSetDlg::IDC_SOURCE)->item(0)->setSelected(true);
            dlg.Control<QLineEdit>(CRmonSHSetDlg::IDC_INTERVAL)->setText(c.pszInterval);
            dlg.Control<QLineEdit>(CRmonSHSetDlg::IDC_BUCKETS)->setText(c.pszBuckets);
        };
        EXPECT_EQ(history.DoModal(), c.nResult) << c.pszInterval << " " << c.pszBuckets;
        EXPECT_EQ(m_messages, c.pszMessage ? QStringList{c.pszMessage} : QStringList{});
    }
    EXPECT_EQ(history.windowTitle(), "RMON履歴設定");
    // The accepted case is the last one, so the members hold its 1 and 10.
    EXPECT_EQ(history.m_nInterval, 1u);
    EXPECT_EQ(history.m_nBuckets, 10u);
}

TEST_F(RmonRowDialogs, AlarmChecks) {
    // Equal thresholds pass, so rising may match falling but not be lower, as 50 against 100
    // shows. With both startup boxes off, even the good pair 100/10 is refused. -1/0 also has
    // rising below falling, yet the integer message comes, so the number check goes first.
    const struct {
        const char *pszRising, *pszFalling;
        bool bRisingStartup, bFallingStartup;
        int nResult;
        const char* pszMessage;
    } cases[] = {{"100", "100", true, false, IDOK, nullptr},
                 {"50", "100", true, false, IDCANCEL, "上下の閾値が正しくありません。"},
                 {"100", "10", false, false, IDCANCEL, "初回は、どちらか設定が必要です。"},
                 {"-1", "0", true, false, IDCANCEL, "整数を入力してください。"}};
    for (const auto& c : cases) {
        m_messages.clear();
        // A new dialog per case keeps values from one case out of the next.
        CRmonASetDlg dlg;
        dlg.m_DataSourceItems = {"1:ifIndex.2", "3:ifIndex.4"};
        dlg.m_strDataSource = "1:ifIndex.2";
        dlg.m_EventItems = {"0:なし", "1:log"};
        dlg.m_strOwner = "me";
        m_steps = [&](QDialog& d) {
            auto& a = dynamic_cast<CRmonASetDlg&>(d);
            a.Control<QLineEdit>(CRmonASetDlg::IDC_RISING)->setText(c.pszRising);
            a.Control<QLineEdit>(CRmonASetDlg::IDC_FALLING)->setText(c.pszFalling);
            a.Control<QCheckBox>(CRmonASetDlg::IDC_RISING_STARTUP)->setChecked(c.bRisingStartup);
            a.Control<QCheckBox>(CRmonASetDlg::IDC_FALLING_STARTUP)->setChecked(c.bFallingStartup);
        };
        EXPECT_EQ(dlg.DoModal(), c.nResult) << c.pszRising << "/" << c.pszFalling;
        EXPECT_EQ(m_messages, c.pszMessage ? QStringList{c.pszMessage} : QStringList{});
        if (c.nResult == IDOK) {
            // The steps touch just the thresholds and startup boxes. The object and the interval
            // of 60 are therefore the dialog's own defaults, and the event is the first of
            // m_EventItems.
            EXPECT_EQ(dlg.m_strObject, "etherStatsDropEvents");
            EXPECT_EQ(dlg.m_strDataSource, "1:ifIndex.2");
            EXPECT_EQ(dlg.m_strRisingEvent, "0:なし");
            EXPECT_EQ(dlg.m_strInterval, "60");
        }
    }
    // No statistics rows: an empty data source, and OK stays silent.
    m_messages.clear();
    CRmonASetDlg empty;
    empty.m_strOwner = "me";
    // The steps left from the loop would type -1 and 0 into this dialog; without them the missing
    // data source is what stops OK.
    m_steps = {};
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(RmonRowDialogs, EventAcceptsEmptyValues) {
    // Unlike the other dialogs here, no owner is set before opening, and OK still closes it.
    CRmonESetDlg dlg;
    m_steps = [](QDialog& d) {
        dynamic_cast<CRmonESetDlg&>(d)
            .Control<QComboBox>(CRmonESetDlg::IDC_ACTION)
            ->setCurrentIndex(3);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The zero-based index of the action box comes back unchanged: 3 is its fourth entry.
    EXPECT_EQ(dlg.m_nAction, 3);
    EXPECT_TRUE(dlg.m_strDescription.isEmpty());
}

} // namespace
