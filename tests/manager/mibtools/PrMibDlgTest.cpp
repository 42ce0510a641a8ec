// The printer screen against the real snmpd serving a printer's Printer-MIB through its
// pass_persist extension (tests/support/printer_agent.py), and against a plain host that has
// no Printer-MIB at all.
#include "manager/mibtools/CPrMibDlg.h"
#include "tests/manager/mibtools/DeviceScreenTestEnv.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace devicetest;

namespace {

// Started on first use and then shared by the tests of the process. The extension line hands the
// whole subtree 1.3.6.1.2.1.43 to the script, which runs from the source folder.
testsupport::SnmpdFixture& Printer() {
    static testsupport::SnmpdFixture agent({"pass_persist .1.3.6.1.2.1.43 /usr/bin/python3 " +
                                            testsupport::SourceDir() +
                                            "tests/support/printer_agent.py"});
    return agent;
}

// The same agent without the extension line, so the printer subtree has no one to answer for it.
testsupport::SnmpdFixture& PlainHost() {
    static testsupport::SnmpdFixture agent;
    return agent;
}

// Each test begins with the screen opened for the printer but with no values fetched; Walk() fills
// the list.
class PrMibDlgTest : public ScreenTest<CPrMibDlg> {
protected:
    void SetUp() override { Open(Printer()); }
    // Finds a row by its first column, for example "給紙状態(1.2)", where the brackets hold the index
    // of the object.
    QTreeWidgetItem* Row(const char* pItem) {
        return RowWith(*m_pScreen->List(), 0, QString::fromUtf8(pItem));
    }
};

} // namespace

TEST_F(PrMibDlgTest, RowsShowStatesAndSpecialValuesAsSnmpwalkHasThem) {
    // A fatal failure inside Walk() would leave only that helper; the macro makes it end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(Walk());
    // A separate walk of the same agent serves as the reference, so the expected values are not
    // written into the test.
    const auto walk = SnmpWalk(Printer().Host(), "printmib");
    ASSERT_FALSE(walk.empty());
    // In each entry exactly one of pObject and pValue is set. It decides whether the text is
    // checked against snmpwalk or against wording that the screen puts in place of the number.
    struct tagSpot {
        const char* pItem;
        const char* pObject; // what snmpwalk shows, or nullptr
        const char* pValue;  // the screen's own text, or nullptr
        const char* pKind;
        const char* pIcon;
        const char* pPolling;
    };
    // The entries cover the branches of the display. Feeder 1.1 has paper but no count, so its
    // polling tests "!0", while 1.2 has a count and tests ">0". The input states run from idle
    // (NORMAL) over error (LOW) to fatal error (HIGH). The remaining capacity of output 1.1 cannot
    // be measured and has no polling, whereas 1.2 has one although its icon is INFO as well.
    const tagSpot spots[] = {
        {"管理者(1)", "prtGeneralCurrentOperator.1", nullptr, "1.本体情報(1)", "INFO", ""},
        {"保守担当者(1)", "prtGeneralServicePerson.1", nullptr, "1.本体情報(1)", "INFO", ""},
        {"給紙タイプ(1.1)", "prtInputType.1.1", nullptr, "2.給紙情報(1.1)", "INFO", ""},
        {"給紙単位(1.2)", "prtInputCapacityUnit.1.2", nullptr, "2.給紙情報(1.2)", "INFO", ""},
        {"給紙最大容量(1.2)", "prtInputMaxCapacity.1.2", nullptr, "2.給紙情報(1.2)", "INFO", ""},
        {"給紙現在レベル(1.1)", nullptr, "用紙有り（枚数不明)", "2.給紙情報(1.1)", "NORMAL",
         "MIBGET:prtInputCurrentLevel.1.1!0:ABS\t用紙切れ監視(1.1)"},
        {"給紙現在レベル(1.2)", "prtInputCurrentLevel.1.2", nullptr, "2.給紙情報(1.2)", "NORMAL",
         "MIBGET:prtInputCurrentLevel.1.2>0:ABS\t用紙残量監視(1.2)"},
        {"給紙状態(1.1)", nullptr, "アイドル", "2.給紙情報(1.1)", "NORMAL",
         "MIBGET:prtInputStatus.1.1<8:ABS\t給紙状態監視(1.1)"},
        {"給紙状態(1.2)", nullptr, "エラー", "2.給紙情報(1.2)", "LOW",
         "MIBGET:prtInputStatus.1.2<8:ABS\t給紙状態監視(1.2)"},
        {"給紙状態(1.3)", nullptr, "致命的エラー", "2.給紙情報(1.3)", "HIGH",
         "MIBGET:prtInputStatus.1.3<8:ABS\t給紙状態監視(1.3)"},
        {"給紙名(1.3)", "prtInputName.1.3", nullptr, "2.給紙情報(1.3)", "INFO", ""},
        {"排紙タイプ(1.2)", "prtOutputType.1.2", nullptr, "3.排紙情報(1.2)", "INFO", ""},
        {"排紙最大容量(1.1)", nullptr, "測定機能なし", "3.排紙情報(1.1)", "INFO", ""},
        {"排紙残容量(1.1)", nullptr, "測定機能なし", "3.排紙情報(1.1)", "INFO", ""},
        {"排紙残容量(1.2)", "prtOutputRemainingCapacity.1.2", nullptr, "3.排紙情報(1.2)", "INFO",
         "MIBGET:prtOutputRemainingCapacity.1.2>-1:ABS\t排紙残り容量(1.2)"},
        {"排紙状態(1.1)", nullptr, "オフライン", "3.排紙情報(1.1)", "NORMAL",
         "MIBGET:prtOutputStatus.1.1<8:ABS\t排紙状態監視(1.1)"},
        {"排紙状態(1.2)", nullptr, "ビジー", "3.排紙情報(1.2)", "NORMAL",
         "MIBGET:prtOutputStatus.1.2<8:ABS\t排紙状態監視(1.2)"},
        {"マーカ種別(1.1)", "prtMarkerMarkTech.1.1", nullptr, "4.マーカ情報(1.1)", "INFO", ""},
        {"カウンタ単位(1.1)", "prtMarkerCounterUnit.1.1", nullptr, "4.マーカ情報(1.1)", "INFO", ""},
        {"印刷回数(1.1)", "prtMarkerLifeCount.1.1", nullptr, "4.マーカ情報(1.1)", "NORMAL",
         "MIBGET:prtMarkerLifeCount.1.1>-1:ADEL\t印刷数(1.1)"},
        {"マーカ電源ON回数(1.1)", "prtMarkerPowerOnCount.1.1", nullptr, "4.マーカ情報(1.1)",
         "NORMAL", "MIBGET:prtMarkerPowerOnCount.1.1>-1:ADEL\tマーカ電源ON回数(1.1)"},
        {"マーカ状態(1.1)", nullptr, "不明", "4.マーカ情報(1.1)", "NORMAL",
         "MIBGET:prtMarkerStatus.1.1<8:ABS\tマーカ状態監視(1.1)"},
    };
    for (const tagSpot& s : spots) {
        QTreeWidgetItem* pRow = Row(s.pItem);
        ASSERT_TRUE(pRow) << s.pItem;
        QString value = pRow->text(1);
        if (s.pObject) {
            // The screen puts a space before a fetched value and may quote it; the quotes are
            // removed here and the space is added to the expected side.
            value.remove(QLatin1Char('"'));
            EXPECT_EQ(value.toStdString(), " " + walk.at(s.pObject)) << s.pItem;
        } else {
            EXPECT_EQ(value, QString::fromUtf8(s.pValue)) << s.pItem;
        }
        EXPECT_EQ(pRow->text(2), QString::fromUtf8(s.pKind)) << s.pItem;
        EXPECT_EQ(IconOf(*pRow), s.pIcon) << s.pItem;
        // The last column holds the definition and the description of the polling, separated by a
        // tab, or nothing when the row offers no polling.
        EXPECT_EQ(pRow->text(3), QString::fromUtf8(s.pPolling)) << s.pItem;
    }
    // 2 general, 18 input, 10 output and 5 marker rows; supplies, covers and alerts have none.
    QTreeWidget& list = *m_pScreen->List();
    EXPECT_EQ(list.topLevelItemCount(), 35);
    // Neighbours are compared by the bytes of the kind column, whose leading digit keeps the
    // groups apart: "1.本体情報(1)" comes before "2.給紙情報(1.1)". Equal texts are allowed, as several
    // rows share one kind.
    for (int i = 1; i < list.topLevelItemCount(); ++i)
        EXPECT_LE(list.topLevelItem(i - 1)->text(2).toUtf8(),
                  list.topLevelItem(i)->text(2).toUtf8());
}

TEST_F(PrMibDlgTest, ARowBecomesAPollingThatTheEnginePolls) {
    ASSERT_NO_FATAL_FAILURE(Walk());
    // Checked up front because the rows are used below without a test for null.
    for (const char* pItem : {"排紙残容量(1.1)", "給紙現在レベル(1.1)", "印刷回数(1.1)"})
        ASSERT_TRUE(Row(pItem)) << pItem;
    EXPECT_FALSE(m_pScreen->AddButton()->isEnabled());
    Row("排紙残容量(1.1)")->setSelected(true);
    EXPECT_FALSE(m_pScreen->AddButton()->isEnabled()) << "nothing to measure, nothing to watch";
    // The selection is emptied between the steps so that a click on the button concerns one row
    // only.
    m_pScreen->List()->clearSelection();
    Row("給紙現在レベル(1.1)")->setSelected(true);
    ASSERT_TRUE(m_pScreen->AddButton()->isEnabled());
    m_pScreen->AddButton()->click();
    m_pScreen->List()->clearSelection();
    Row("印刷回数(1.1)")->setSelected(true);
    m_pScreen->AddButton()->click();
    // A cancelled dialog adds nothing.
    m_hosts.m_screens.m_bAccept = false;
    // The print count row is still selected, so the same polling is offered a second time and then
    // turned down.
    m_pScreen->AddButton()->click();

    const auto& offered = m_hosts.m_screens.m_offered;
    // Three clicks made three offers, but only the two accepted ones reach the node below.
    ASSERT_EQ(offered.size(), 3u);
    // The tab in the row's last column has split the text into definition and description.
    EXPECT_EQ(offered[0].strDefinition, "MIBGET:prtInputCurrentLevel.1.1!0:ABS");
    EXPECT_EQ(offered[0].strDescription, "用紙切れ監視(1.1)");
    EXPECT_EQ(offered[1].strDefinition, "MIBGET:prtMarkerLifeCount.1.1>-1:ADEL");
    EXPECT_EQ(offered[1].strDescription, "印刷数(1.1)");
    CVIRELDoc& doc = Doc();
    CNodeNetwork& node = *doc.FindObject("host1");
    ASSERT_EQ(node.m_pollings.size(), 2u);
    EXPECT_EQ(node.m_pollings[0]->m_strLevel, "LOW");
    EXPECT_EQ(node.m_pollings[0]->m_strNodeName, "host1");
    EXPECT_GE(PollHeadless(doc, *node.m_pollings[0], 1), 1u);
    // The definition tests for a level other than 0. The agent reports paper of unknown amount,
    // which is not 0, so the state is normal.
    EXPECT_EQ(node.m_pollings[0]->m_state.GetState(), CVIRELState::STATE_NORMAL);
    EXPECT_GE(PollHeadless(doc, *node.m_pollings[1], 1), 1u); // after its reference sample
}

TEST_F(PrMibDlgTest, AHostWithoutPrinterMibGivesAnEmptyScreenThatCanRefresh) {
    ASSERT_TRUE(PlainHost().Ok()) << PlainHost().Error();
    ASSERT_NO_FATAL_FAILURE(Walk());
    // Rows from the printer must be there first; otherwise the empty list below would not show
    // that the failed walk removed them.
    ASSERT_GT(m_pScreen->List()->topLevelItemCount(), 0);
    m_pScreen->m_strHost = QString::fromStdString(PlainHost().Host());
    // Takes the new host from the member into the screen's field before the fetch is started.
    m_pScreen->UpdateData(false);
    m_pScreen->OnGet();
    ASSERT_TRUE(WaitForWalk(*m_pScreen));
    // The error number is kept with the walk, and the same number appears in the red status text.
    EXPECT_EQ(m_pScreen->Api().m_nError, 2);
    EXPECT_EQ(m_pScreen->StatusText(),
              QStringLiteral("<font face=Terminal size=10pt color=#ff0000>取得エラー=2</font>"));
    EXPECT_EQ(m_pScreen->List()->topLevelItemCount(), 0);
    EXPECT_FALSE(m_pScreen->AddButton()->isEnabled());
    // The failed walk has ended properly: the button can be used again and carries its resting
    // text.
    EXPECT_TRUE(m_pScreen->GetButton()->isEnabled());
    EXPECT_EQ(m_pScreen->GetButton()->text(), QStringLiteral("取得"));
    // Back at the printer the same screen fills again.
    m_pScreen->m_strHost = QString::fromStdString(Printer().Host());
    m_pScreen->UpdateData(false);
    ASSERT_NO_FATAL_FAILURE(Walk());
    // Again 35 and not more, so a new walk replaces the rows instead of adding to them.
    EXPECT_EQ(m_pScreen->List()->topLevelItemCount(), 35);
}
