// The node sheet's automatic functions against the lab's agent a1 (four interfaces: lo, eth0 up
// with an address, eth1 down with 10.127.0.1, eth2 up without an address): the interface rows
// of every level policy, and the pollings registered after the TCP and MIB tests.
#include "common/snmp/SnmpLibrary.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/settings/CAutoPollDlg.h"
#include "manager/settings/CNodePropertySheet.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/discovery/DiscoveryLab.h"
#include "tests/manager/settings/SettingsTestEnv.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestProgramFolder.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace discoverylab;

namespace {
// The lab is shared by the whole suite. It stays null when it cannot be set up, and g_why then
// holds the reason that SetUp prints as it skips.
std::unique_ptr<DiscoveryLab> g_lab;
std::string g_why;

// Rows of a list by one column: the texts of two others, joined by a blank.
std::map<std::string, std::string> RowsBy(const QTreeWidget* pList, int nKey, int nFirst,
                                          int nSecond) {
    // Keyed by text, so two rows with the same key become one entry, the later row winning. The
    // map also sorts, which makes the result independent of the order in the list.
    std::map<std::string, std::string> rows;
    for (int i = 0; i < pList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* p = pList->topLevelItem(i);
        rows[p->text(nKey).toStdString()] =
            p->text(nFirst).toStdString() + " " + p->text(nSecond).toStdString();
    }
    return rows;
}
} // namespace

class InterfaceScanLab : public SettingsTest {
protected:
    static void SetUpTestSuite() {
        InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir());
        g_lab = MakeDiscoveryLab(g_why);
    }
    static void TearDownTestSuite() {
        g_lab.reset();
        ShutdownSnmpLibrary(kSnmpAppManager);
    }
    void SetUp() override {
        SettingsTest::SetUp();
        // GTEST_SKIP returns from SetUp but TearDown still runs, so TearDown has to cope with an
        // empty m_pSheet and a null g_lab.
        if (!g_lab)
            GTEST_SKIP() << g_why;
        // Every socket of the test is opened inside the client namespace.
        ASSERT_TRUE(g_lab->Netns().Enter("c")) << g_lab->Netns().Error();
        ASSERT_TRUE(Doc().OnNewDocument());
        Doc().m_nDefTimeout = 1;
        Doc().m_nDefRetry = 0;
        // The node starts with one polling of its own, PING at LOW, which must survive in the
        // polling tests below.
        ASSERT_TRUE(Doc().AddNode("a1", 10, 10, "ROUTER",
                                  std::string("{\nIPADDR ") + kAgent1 + "\nPOLLING PING LOW\n}\n"));
        m_pSheet = std::make_unique<CNodePropertySheet>("ノードプロパティ");
        m_pSheet->SetNode(Doc().FindObject("a1"));
        // DoModal would block, so the answer that cancels it is set first. The page is then
        // created by hand and driven directly.
        AnswerNextDialog([](QDialog&) { return IDCANCEL; });
        m_pSheet->DoModal();
        m_pSheet->m_ifPollPage.Create();
    }
    void TearDown() override {
        // The sheet was given a node of the document, so it goes before the namespace is left and
        // the base class takes down its own state.
        m_pSheet.reset();
        if (g_lab)
            g_lab->Netns().Leave();
        SettingsTest::TearDown();
    }
    CNodeIFPoll& Page() { return m_pSheet->m_ifPollPage; }
    std::unique_ptr<CNodePropertySheet> m_pSheet;
};

// Positions 0 to 2 give one level to all four interfaces. Positions 3 and 4 leave lo and the
// address-less eth2 at OFF, and 5 and 6 leave out eth1, which is down.
TEST_F(InterfaceScanLab, EachPolicyGivesItsInterfaceRows) {
    // Levels of lo, eth0, eth1, eth2 under positions 0 to 6.
    const std::vector<std::vector<std::string>> expected = {
        {"OFF", "OFF", "OFF", "OFF"},     {"LOW", "LOW", "LOW", "LOW"},
        {"HIGH", "HIGH", "HIGH", "HIGH"}, {"OFF", "LOW", "LOW", "OFF"},
        {"OFF", "HIGH", "HIGH", "OFF"},   {"LOW", "LOW", "OFF", "LOW"},
        {"HIGH", "HIGH", "OFF", "HIGH"},
    };
    const std::vector<std::string> names = {"lo", "eth0", "eth1", "eth2"};
    for (int nPolicy = 0; nPolicy < 7; ++nPolicy) {
        Page().m_pIfPolicy->setCurrentIndex(nPolicy);
        // The call returns with the scan still running. The button is off until the scan ends, and
        // events must be pumped for that, so the rows are read after the wait.
        ASSERT_TRUE(Page().OnAutoInterfaces());
        EXPECT_FALSE(Page().m_pIfAuto->isEnabled());
        ASSERT_TRUE(
            testsupport::RunEventsUntil([&] { return Page().m_pIfAuto->isEnabled(); }, 10000));
        const std::map<std::string, std::string> rows =
            RowsBy(Page().m_pIfList, CNodeIFPoll::kIfDescr, CNodeIFPoll::kIfLevel,
                   CNodeIFPoll::kIfAddress);
        for (int i = 0; i < Page().m_pIfList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* p = Page().m_pIfList->topLevelItem(i);
            EXPECT_TRUE(p->text(CNodeIFPoll::kIfOperVar).startsWith("ifOperStatus."));
            EXPECT_EQ(p->text(CNodeIFPoll::kIfOperValues), "1:2");
        }
        // In the order of names. eth1 shows its address although it is down, and eth2, which has
        // none, shows 0.0.0.0.
        const std::vector<std::string> addresses = {"127.0.0.1", kAgent1, "10.127.0.1", "0.0.0.0"};
        std::map<std::string, std::string> want;
        // For policy 3 and eth0 this gives "LOW " plus kAgent1. Comparing whole maps also catches
        // an interface too many or too few.
        for (size_t i = 0; i < names.size(); ++i)
            want[names[i]] = expected[nPolicy][i] + " " + addresses[i];
        EXPECT_EQ(rows, want) << "policy " << nPolicy;
    }
    // OK writes the scanned rows into the node.
    Page().OnOK();
    EXPECT_EQ(Doc().FindObject("a1")->m_interfaces.size(), 4u);
}

TEST_F(InterfaceScanLab, RegistersThePollingsTheDeviceAnswers) {
    // The text after a definition is its name, a tab and its group. Eight entries are in basic;
    // the three TCP and three MIBGET ones among them need a test, hence the 6 in the progress
    // text, while PING and EXEC stay outside that count. The last entry has no tab and so no
    // group.
    m_app->m_pollingCatalog = {
        {"PING", "Ping\tbasic"},
        {"EXEC:chk:true=0", "Command\tbasic"},
        {"TCP:broken", "Broken\tbasic"},
        {"TCP:closed:2399", "Closed\tbasic"},
        {"TCP:lab:2323", "Lab service\tbasic"},
        {"TCP:other:2323", "Elsewhere\tother"},
        {"MIBGET:ifOperStatus.$i=1", "I/F $i\tbasic"},
        {"MIBGET:sysServices>0", "Services\tbasic"},
        {"MIBGET:ipForwarding.7>0", "Missing\tbasic"},
        {"MIBGET:sysUpTime.0>0", "Other uptime\tother"},
        {"MIBGET:sysContact.0=x:STRCMP", "Ungrouped"},
    };
    m_app->m_pollingGroups = {{"basic", "ON"}, {"other", "ON"}};
    // Both groups are on in the application, but the answer replaces the map with basic alone, so
    // the two definitions of other must not show up.
    AnswerNextDialog([](QDialog& d) {
        As<CAutoPollDlg>(d).m_mapGroups = {{"basic", "ON"}};
        return IDOK;
    });
    Page().OnAutoPollings();
    // No events have been pumped yet, so the 1 comes from a definition that ended inside the call.
    // Five are still open, which keeps the button off.
    EXPECT_EQ(Page().m_pProgressText->text(), "1/6完了") << "TCP:broken cannot start: done";
    EXPECT_FALSE(Page().m_pPollAuto->isEnabled());
    ASSERT_TRUE(
        testsupport::RunEventsUntil([&] { return Page().m_pPollAuto->isEnabled(); }, 20000));
    EXPECT_EQ(Page().m_pProgressText->text(), "6/6完了");
    std::map<std::string, std::string> rows =
        RowsBy(Page().m_pPollList, CNodeIFPoll::kPollDefinition, CNodeIFPoll::kPollLevel,
               CNodeIFPoll::kPollName);
    std::string strAll;
    for (const auto& [def, row] : rows)
        strAll += def + " -> " + row + "\n";
    SCOPED_TRACE(strAll);
    // The page was filled before the catalog changed: the node's own row stays as it was.
    EXPECT_EQ(rows["PING"], "LOW (PING)");
    EXPECT_EQ(rows["EXEC:chk:true=0"], "OFF Command");
    EXPECT_EQ(rows["TCP:lab:2323"], "OFF Lab service");
    EXPECT_EQ(rows["MIBGET:sysServices>0"], "OFF Services");
    int nIfRows = 0;
    for (const auto& [def, row] : rows) {
        // Searching backwards from position 0 makes this a prefix test.
        if (def.rfind("MIBGET:ifOperStatus.", 0) == 0) {
            ++nIfRows;
            // The prefix is 20 characters long. From "MIBGET:ifOperStatus.3=1" the cut runs from
            // 20 up to the = at 21 and gives "3", so the row must read "OFF I/F 3": $i is replaced
            // in the name as well as in the definition.
            const std::string strIndex = def.substr(20, def.find('=') - 20);
            EXPECT_EQ(row, "OFF I/F " + strIndex);
        }
    }
    EXPECT_EQ(nIfRows, 4);
    // PING, EXEC, TCP:lab and sysServices, plus one row per interface. A lookup with rows[...]
    // above inserts a missing key, but it has then already failed its own check.
    EXPECT_EQ(rows.size(), 4u + 4u) << "no closed port, broken, missing or unchosen definition";
}

TEST_F(InterfaceScanLab, AnAgentThatDoesNotAnswerEndsTheTests) {
    // The address is changed in the sheet while the node keeps kAgent1, so the automatic functions
    // have to work from the sheet's address.
    m_pSheet->m_genPage.m_strAddress = kSilent;
    m_app->m_pollingCatalog = {{"MIBGET:sysUpTime>0", "Uptime\tbasic"},
                               {"MIBGET:sysServices.0>0", "Services\tbasic"},
                               {"MIBGET:sysName.0=x:STRCMP", "Name\tbasic"}};
    AnswerNextDialog([](QDialog& d) {
        As<CAutoPollDlg>(d).m_mapGroups = {{"basic", "ON"}};
        return IDOK;
    });
    Page().OnAutoPollings();
    ASSERT_TRUE(
        testsupport::RunEventsUntil([&] { return Page().m_pPollAuto->isEnabled(); }, 10000));
    // A test without an answer counts as done like any other; otherwise the count would stop short
    // and the button stay off.
    EXPECT_EQ(Page().m_pProgressText->text(), "3/3完了");
    EXPECT_EQ(Page().m_pPollList->topLevelItemCount(), 1) << "only the node's own ping";
    // A failed interface walk leaves the interface list empty.
    ASSERT_TRUE(Page().OnAutoInterfaces());
    // The true returned above means that the walk was started. Its failure comes later and shows
    // in the empty list.
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return Page().m_pIfAuto->isEnabled(); }, 10000));
    EXPECT_EQ(Page().m_pIfList->topLevelItemCount(), 0);
}

// Definitions that cannot be sent need no agent: they are dropped before any request.
class AutoPollingDrops : public SettingsTest {
protected:
    static void SetUpTestSuite() { InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir()); }
    static void TearDownTestSuite() { ShutdownSnmpLibrary(kSnmpAppManager); }
};

TEST_F(AutoPollingDrops, ADroppedDefinitionCountsAsDoneAndFreesTheButton) {
    ASSERT_TRUE(Doc().OnNewDocument());
    ASSERT_TRUE(Doc().AddNode("n", 10, 10, "PC", "{\nIPADDR 127.0.0.1\n}\n"));
    CNodePropertySheet sheet("ノードプロパティ");
    sheet.SetNode(Doc().FindObject("n"));
    AnswerNextDialog([](QDialog&) { return IDCANCEL; });
    sheet.DoModal();
    sheet.m_ifPollPage.Create();
    CNodeIFPoll& page = sheet.m_ifPollPage;
    // One object name comes with an instance and one without, so both spellings pass through the
    // drop.
    m_app->m_pollingCatalog = {{"MIBGET:nosuchObjX.0>0", "X\tbasic"},
                               {"MIBGET:nosuchObjY>0", "Y\tbasic"}};
    m_app->m_pollingGroups = {{"basic", "ON"}};
    AnswerNextDialog([](QDialog& d) {
        As<CAutoPollDlg>(d).m_mapGroups = {{"basic", "ON"}};
        return IDOK;
    });
    page.OnAutoPollings();
    // No events are pumped here, so both definitions must be counted inside OnAutoPollings itself.
    // No reply will follow that could release the button, so the same call has to do it.
    EXPECT_EQ(page.m_pProgressText->text(), "2/2完了");
    EXPECT_TRUE(page.m_pPollAuto->isEnabled());
}
