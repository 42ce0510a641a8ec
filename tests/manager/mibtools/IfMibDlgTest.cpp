// The interface screen against the real snmpd in a network namespace of the test's own, whose
// veth pairs give interfaces with known states: up, administratively up but operationally
// down (its peer is down), and administratively down.
#include "common/chart/CChartCtrl.h"
#include "manager/mibtools/CIfMibDlg.h"
#include "tests/manager/mibtools/DeviceScreenTestEnv.h"
#include "tests/manager/netsvc/NetnsLab.h"
#include "tests/support/ChartShot.h"
#include "tests/support/SnmpdFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace devicetest;

namespace {

// The program and snmpwalk may take ifType and ifPhysAddress from different modules
// (enumeration names, hex or colon notation): compare the number and the bytes.
std::string Comparable(int nColumn, const std::string& text) {
    if (nColumn == 2) {
        const size_t n = text.find('(');
        return n == std::string::npos ? text : text.substr(n);
    }
    if (nColumn != 4)
        return text;
    std::string bytes;
    std::string part;
    for (char c : text + ":") {
        if (c == ':' || c == ' ') {
            if (!part.empty())
                bytes += static_cast<char>(std::stoi(part, nullptr, 16));
            part.clear();
        } else {
            part += c;
        }
    }
    return bytes;
}

class IfMibDlgTest : public ScreenTest<CIfMibDlg> {
protected:
    static void SetUpTestSuite() {
        mibtest::ResetState(); // the application and the SNMP library
        if (!probetest::NetnsLab::WhyNot().empty())
            return;
        s_pLab = new probetest::NetnsLab;
        // Fixed addresses with control bytes: a random one can be all printable, and is then
        // shown as a string.
        const bool bOk =
            s_pLab->Add("ifs") &&
            s_pLab->Exec("ifs", "ip link add va address 02:00:00:00:00:0a type veth peer name vb "
                                "address 02:00:00:00:00:0b") &&
            s_pLab->Exec("ifs", "ip link add vc address 02:00:00:00:00:0c type veth peer name vd "
                                "address 02:00:00:00:00:0d") &&
            s_pLab->Exec("ifs", "ip link set va up") && s_pLab->Exec("ifs", "ip link set vc up") &&
            s_pLab->Exec("ifs", "ip link set vd up") && s_pLab->Enter("ifs");
        if (!bOk) {
            s_strWhyNot = s_pLab->Error();
            return;
        }
        // snmpd and every socket of this thread from now on live in the namespace.
        s_pAgent = new testsupport::SnmpdFixture;
        // A veth pair reports its carrier a moment after both ends are up.
        testsupport::RunEventsUntil([] { return OperOf("vc") == "up"; }, 5000);
    }
    static void TearDownTestSuite() {
        delete s_pAgent;
        s_pAgent = nullptr;
        if (s_pLab)
            s_pLab->Leave();
        delete s_pLab;
        s_pLab = nullptr;
    }
    // ifOperStatus of the interface with that name, as snmpwalk shows it.
    static std::string OperOf(const std::string& name) {
        const auto descr = SnmpWalk(s_pAgent->Host(), "ifDescr");
        for (const auto& [key, value] : descr)
            if (value == name) {
                const auto oper = SnmpWalk(s_pAgent->Host(), "ifOperStatus." + key.substr(8));
                return oper.empty() ? std::string() : oper.begin()->second;
            }
        return {};
    }
    void SetUp() override {
        if (!probetest::NetnsLab::WhyNot().empty())
            GTEST_SKIP() << probetest::NetnsLab::WhyNot();
        ASSERT_TRUE(s_strWhyNot.empty()) << s_strWhyNot;
        ASSERT_TRUE(s_pAgent);
        Open(*s_pAgent);
    }
    // The row of an interface name (the list shows strings as the library prints them, quoted).
    QTreeWidgetItem* Row(const char* pName) {
        return RowWith(*m_pScreen->List(), 1, QStringLiteral("\"%1\"").arg(pName));
    }
    // One walk, with the lab's four interfaces in the list.
    void WalkLab() {
        ASSERT_NO_FATAL_FAILURE(Walk());
        for (const char* pName : {"va", "vb", "vc", "vd"})
            ASSERT_TRUE(Row(pName)) << pName;
    }
    // Captions of the chart's points of one series, in order.
    std::vector<std::string> Captions(int nSeries) {
        std::vector<std::string> out;
        const CDataSeries* pSeries = m_pScreen->Chart()->GetDataSeries(nSeries);
        for (int i = 0; pSeries && i < pSeries->GetCount(); ++i) {
            EXPECT_EQ(pSeries->GetAt(i)->m_dX, i + 1);
            out.push_back(pSeries->GetAt(i)->m_strCaption);
        }
        return out;
    }

    static probetest::NetnsLab* s_pLab;
    static testsupport::SnmpdFixture* s_pAgent;
    static std::string s_strWhyNot;
};

probetest::NetnsLab* IfMibDlgTest::s_pLab = nullptr;
testsupport::SnmpdFixture* IfMibDlgTest::s_pAgent = nullptr;
std::string IfMibDlgTest::s_strWhyNot;

} // namespace

TEST_F(IfMibDlgTest, TheListHoldsWhatSnmpwalkShowsWithStateIcons) {
    ASSERT_NO_FATAL_FAILURE(WalkLab());
    QTreeWidget& list = *m_pScreen->List();
    const auto table = SnmpWalk(s_pAgent->Host(), "ifTable");
    const auto indexes = SnmpWalk(s_pAgent->Host(), "ifIndex");
    ASSERT_EQ(list.topLevelItemCount(), static_cast<int>(indexes.size()));
    const char* kObjects[] = {"ifOperStatus", "ifDescr", "ifType", "ifSpeed", "ifPhysAddress"};
    for (const char* pName : {"lo", "va", "vb", "vc", "vd"}) {
        QTreeWidgetItem* pRow = Row(pName);
        ASSERT_TRUE(pRow) << pName;
        const std::string index = pRow->text(CIfMibDlg::kIndexColumn).toStdString();
        ASSERT_FALSE(index.empty()) << pName;
        ASSERT_EQ(index.find_first_not_of("0123456789"), std::string::npos) << pName;
        EXPECT_EQ(pRow->data(0, Qt::UserRole).toInt(), std::stoi(index));
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(Comparable(c, pRow->text(c).remove(QLatin1Char('"')).toStdString()),
                      Comparable(c, table.at(std::string(kObjects[c]) + "." + index)))
                << pName << " " << kObjects[c];
    }
    // Nothing passes an interface without carrier, so its counters hold still between walks.
    for (const char* pName : {"va", "vb"}) {
        const std::string index = Row(pName)->text(CIfMibDlg::kIndexColumn).toStdString();
        const char* kCounters[] = {"ifInOctets",     "ifInUcastPkts",   "ifInNUcastPkts",
                                   "ifInErrors",     "ifInDiscards",    "ifOutOctets",
                                   "ifOutUcastPkts", "ifOutNUcastPkts", "ifOutErrors"};
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(Row(pName)->text(6 + c).toStdString(),
                      table.at(std::string(kCounters[c]) + "." + index))
                << pName << " " << kCounters[c];
    }
    // Rows in the order of ifIndex.
    for (int i = 1; i < list.topLevelItemCount(); ++i)
        EXPECT_LT(list.topLevelItem(i - 1)->data(0, Qt::UserRole).toInt(),
                  list.topLevelItem(i)->data(0, Qt::UserRole).toInt());
    EXPECT_EQ(IconOf(*Row("vc")), "NORMAL");
    EXPECT_EQ(IconOf(*Row("va")), "HIGH");   // up, but its peer is down
    EXPECT_EQ(IconOf(*Row("vb")), "UNKOWN"); // administratively down
    EXPECT_EQ(Row("vb")->text(0).toStdString().find("up"), std::string::npos);

    // The chart: two bars per interface, numbered in list order.
    const int n = list.topLevelItemCount();
    EXPECT_EQ(Captions(0).size(), static_cast<size_t>(n));
    EXPECT_EQ(Captions(1).size(), static_cast<size_t>(n));
    EXPECT_EQ(m_pScreen->Chart()->GetDataSeriesCaption(0), "受信バイト数");
    testsupport::SaveChartShot(*m_pScreen, "interface-chart");
    EXPECT_EQ(Captions(0)[static_cast<size_t>(list.indexOfTopLevelItem(Row("vc")))],
              "\"vc\"-受信(" + Row("vc")->text(6).toStdString() + "バイト)");
    m_pScreen->ChartKind()->setCurrentIndex(3);
    m_pScreen->OnUpdateChart();
    EXPECT_EQ(m_pScreen->Chart()->GetDataSeriesCaption(1), "送信エラー数");
    EXPECT_EQ(Captions(1)[0], list.topLevelItem(0)->text(1).toStdString() + "-送信(" +
                                  list.topLevelItem(0)->text(14).toStdString() + "パケット)");
}

TEST_F(IfMibDlgTest, DeletingAndSortingRenumberTheChart) {
    ASSERT_NO_FATAL_FAILURE(WalkLab());
    QTreeWidget& list = *m_pScreen->List();
    const int n = list.topLevelItemCount();
    Row("va")->setSelected(true);
    Row("vd")->setSelected(true);
    EXPECT_FALSE(m_pScreen->AddButton()->isEnabled()) << "two rows selected";
    m_pScreen->OnDeleteRows();
    ASSERT_EQ(list.topLevelItemCount(), n - 2);
    EXPECT_FALSE(Row("va"));
    EXPECT_EQ(Captions(0).size(), static_cast<size_t>(n - 2));
    // Sorting by name: each click reverses the direction, the chart follows the list.
    m_pScreen->OnColumnClick(1);
    const std::string first = list.topLevelItem(0)->text(1).toStdString();
    EXPECT_EQ(Captions(0)[0].substr(0, first.size() + 1), first + "-");
    m_pScreen->OnColumnClick(1);
    EXPECT_NE(list.topLevelItem(0)->text(1).toStdString(), first);
    EXPECT_EQ(Captions(0).back().substr(0, first.size() + 1), first + "-");
}

TEST_F(IfMibDlgTest, OnlyManagedInterfacesThroughTheNodesInterfaceRecords) {
    ASSERT_NO_FATAL_FAILURE(WalkLab());
    const std::string vaIndex = Row("va")->text(15).toStdString();
    CNodeNetwork& node = *Doc().FindObject("host1");
    enginetest::AddInterface(node, "ifOperStatus." + vaIndex, "ifAdminStatus." + vaIndex, "LOW");
    enginetest::AddInterface(node, "ifOperStatus.9999", "ifAdminStatus.9999", "LOW");
    m_pScreen->ManagedOnly()->setChecked(true);
    m_pScreen->OnGet();
    ASSERT_TRUE(WaitForWalk(*m_pScreen));
    ASSERT_EQ(m_pScreen->List()->topLevelItemCount(), 1);
    EXPECT_EQ(m_pScreen->List()->topLevelItem(0)->text(1), QStringLiteral("\"va\""));
    EXPECT_EQ(Captions(0).size(), 1u);
    // With the node gone from the map the list stays empty.
    Doc().DeleteMapObject("host1");
    m_pScreen->OnGet();
    ASSERT_TRUE(WaitForWalk(*m_pScreen));
    EXPECT_EQ(m_pScreen->Api().m_nError, 0);
    EXPECT_EQ(m_pScreen->List()->topLevelItemCount(), 0);
    EXPECT_EQ(Captions(0).size(), 0u);
}

TEST_F(IfMibDlgTest, ACounterBecomesAPerSecondPollingThatTheEnginePolls) {
    ASSERT_NO_FATAL_FAILURE(WalkLab());
    EXPECT_FALSE(m_pScreen->AddButton()->isEnabled());
    QTreeWidgetItem* pRow = Row("vc");
    pRow->setSelected(true);
    ASSERT_TRUE(m_pScreen->AddButton()->isEnabled());
    const std::string index = pRow->text(15).toStdString();
    m_pScreen->CounterKind()->setCurrentIndex(2);
    m_pScreen->AddButton()->click();
    m_pScreen->CounterKind()->setCurrentIndex(5);
    m_pScreen->AddButton()->click();
    const auto& offered = m_hosts.m_screens.m_offered;
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].strDefinition, "MIBGET:ifInNUcastPkts." + index + ">-1:APS");
    EXPECT_EQ(offered[0].strDescription, "I/F(" + index + ")の毎秒受信マルチキャスト数");
    EXPECT_EQ(offered[1].strDefinition, "MIBGET:ifOutOctets." + index + ">-1:APS");
    EXPECT_EQ(offered[1].strDescription, "I/F(" + index + ")の毎秒送信バイト数");
    CNodeNetwork& node = *Doc().FindObject("host1");
    ASSERT_EQ(node.m_pollings.size(), 2u);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_NE(node.m_pollings[0]->m_strId, node.m_pollings[1]->m_strId);
    // The first sample of a rate is its reference; the second is the first rate.
    EXPECT_GE(PollHeadless(Doc(), *node.m_pollings[1], 1), 1u);
    EXPECT_EQ(node.m_pollings[1]->m_state.GetState(), CVIRELState::STATE_NORMAL);
}
