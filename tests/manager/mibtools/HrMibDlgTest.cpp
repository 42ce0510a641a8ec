// The host-resources screen against the real snmpd: its lists hold what snmpwalk shows of the
// same objects, its buttons follow the selection, and a row becomes a polling that a headless
// run of the map polls.
#include "manager/mibtools/CHrMibDlg.h"
#include "manager/mibtools/CIfMibDlg.h"
#include "manager/mibtools/CPrMibDlg.h"
#include "tests/manager/mibtools/DeviceScreenTestEnv.h"
#include "tests/support/SnmpdFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace devicetest;

namespace {

// The agent runs under a name of its own: its process polling must not find another test's
// snmpd (which may be stopped on purpose).
const std::string& AgentName() {
    // The process id keeps the name apart from agents of test programs running at the same time;
    // being static, the name is the same on every call.
    static const std::string name = "hrsnmpd" + std::to_string(getpid());
    return name;
}

// One snmpd shared by the tests of this program, created by the first call and destroyed at
// program exit.
testsupport::SnmpdFixture& Agent() {
    static testsupport::SnmpdFixture agent({}, AgentName());
    return agent;
}

// Opens a new screen on the shared agent for each test. A failed agent start fails SetUp, and the
// test body is then not run.
class HrMibDlgTest : public ScreenTest<CHrMibDlg> {
protected:
    void SetUp() override { Open(Agent()); }
};

} // namespace

TEST_F(HrMibDlgTest, ListsHoldWhatSnmpwalkShows) {
    EXPECT_FALSE(m_pScreen->AddHostButton()->isEnabled());
    EXPECT_FALSE(m_pScreen->AddProcessButton()->isEnabled());
    // An ASSERT inside Walk() only leaves Walk(); the macro makes it end the test too, before
    // half-filled lists are compared.
    ASSERT_NO_FATAL_FAILURE(Walk());
    QTreeWidget& hosts = *m_pScreen->HostList();
    QTreeWidget& procs = *m_pScreen->ProcessList();
    const auto system = SnmpWalk(Agent().Host(), "hrSystem");
    const auto storage = SnmpWalk(Agent().Host(), "hrStorageTable");
    const auto cpus = SnmpWalk(Agent().Host(), "hrProcessorLoad");
    const auto mem = SnmpWalk(Agent().Host(), "hrMemorySize");
    // An empty map means that snmpwalk failed; the storage loop below would then check nothing.
    ASSERT_FALSE(system.empty());
    ASSERT_FALSE(storage.empty());

    // System rows: items, kinds and values (the blank after the type's colon stays).
    struct tagSpot {
        const char* pItem;
        const char* pKind;
        std::string strValue;
    };
    const tagSpot spots[] = {
        {"システムユーザ数", "3.システムユーザ数", system.at("hrSystemNumUsers.0")},
        {"メモリサイズ", "5.メモリサイズ", mem.at("hrMemorySize.0")},
    };
    for (const tagSpot& s : spots) {
        QTreeWidgetItem* pRow = RowWith(hosts, 0, QString::fromUtf8(s.pItem));
        ASSERT_TRUE(pRow) << s.pItem;
        EXPECT_EQ(pRow->text(1).toStdString(), " " + s.strValue) << s.pItem;
        // The leading digit of the kind is what orders the list: 3 and 5 for these system rows, 6
        // for storage, 7 for processors.
        EXPECT_EQ(pRow->text(2).toStdString(), s.pKind);
    }
    // One row per storage area with a size, named after its description and type.
    int nStorage = 0;
    for (const auto& [name, descr] : storage) {
        if (name.rfind("hrStorageDescr.", 0) != 0)
            continue;
        // 15 is the length of "hrStorageDescr.", so "hrStorageDescr.31" leaves the index "31".
        const std::string index = name.substr(15);
        const std::string type = storage.at("hrStorageType." + index);
        // The order matters for one pair: "hrStorageRamDisk" also contains "hrStorageRam", so it
        // has to be tried first or a RAM disk would be taken for real memory.
        const char* pType =
            type.find("hrStorageFixedDisk") != std::string::npos       ? "固定ディスク"
            : type.find("hrStorageVirtualMemory") != std::string::npos ? "仮想メモリ"
            : type.find("hrStorageRamDisk") != std::string::npos       ? "RAMディスク"
            : type.find("hrStorageRam") != std::string::npos           ? "実メモリ"
            : type.find("hrStorageOther") != std::string::npos         ? "その他"
            : type.find("hrStorageNetworkDisk") != std::string::npos ? "ネットワークドライブ"
                                                                     : nullptr;
        if (!pType || !storage.count("hrStorageSize." + index))
            continue;
        ++nStorage;
        const QString item = QString::fromStdString(" " + descr + "(") + QString::fromUtf8(pType) +
                             QStringLiteral(")");
        QTreeWidgetItem* pRow = RowWith(hosts, 0, item);
        ASSERT_TRUE(pRow) << item.toStdString();
        // Zero-padding to four digits makes text order follow number order: 31 becomes "0031" and
        // sorts before "0100".
        EXPECT_EQ(pRow->text(2), QStringLiteral("6.記憶装置(%1)").arg(index.c_str(), 4, '0'));
        const double dSize = std::atof(storage.at("hrStorageSize." + index).c_str());
        if (dSize <= 0) {
            EXPECT_EQ(pRow->text(1), QStringLiteral("未接続"));
        } else {
            // Used and size count the same allocation units, so the units cancel: 30 of 120 is 25
            // per cent.
            const double dPercent =
                std::atof(storage.at("hrStorageUsed." + index).c_str()) * 100.0 / dSize;
            const double dShown = std::atof(pRow->text(1).toUtf8().constData());
            // Memory is the host's, and other programs take and give back several per cent
            // of it between two walks: only a disk's use holds still long enough to compare.
            if (type.find("hrStorageFixedDisk") != std::string::npos)
                EXPECT_NEAR(dShown, dPercent, 2.0) << item.toStdString();
            EXPECT_GE(dShown, 0.0) << item.toStdString();
            EXPECT_LE(dShown, 100.0) << item.toStdString();
            EXPECT_TRUE(pRow->text(1).endsWith(QStringLiteral("%使用")));
        }
    }
    EXPECT_GT(nStorage, 0);
    // One row per processor, counted in walk order.
    int nCpu = 1;
    // The map iterates in text order, which is also walk order while the indexes have equal
    // length: 196608 is CPU1 and 196609 is CPU2.
    for (const auto& [name, load] : cpus) {
        const std::string index = name.substr(name.find('.') + 1);
        QTreeWidgetItem* pRow = RowWith(hosts, 0, QStringLiteral("CPU%1負荷").arg(nCpu));
        ASSERT_TRUE(pRow) << name;
        EXPECT_EQ(pRow->text(2), QStringLiteral("7.CPU負荷(%1)").arg(index.c_str(), 4, '0'));
        // Column 3 carries the polling this row offers: definition, a tab, then description. The
        // index is not padded here, since it is part of the object name to be polled.
        EXPECT_EQ(pRow->text(3), QStringLiteral("MIBGET:hrProcessorLoad.%1>-1:ABS\tCPU%2使用率監視")
                                     .arg(index.c_str())
                                     .arg(nCpu));
        ++nCpu;
    }
    // Ordered by kind: system rows first, processors last.
    for (int i = 1; i < hosts.topLevelItemCount(); ++i)
        EXPECT_LE(hosts.topLevelItem(i - 1)->text(2).toUtf8(),
                  hosts.topLevelItem(i)->text(2).toUtf8());

    // The agent itself among the processes, with its type; numbers ascending as numbers.
    const std::string pid = std::to_string(Agent().Pid());
    const auto run = SnmpWalk(Agent().Host(), "hrSWRunType." + pid);
    QTreeWidgetItem* pAgent = RowWith(procs, 0, QString::fromStdString(pid));
    ASSERT_TRUE(pAgent);
    EXPECT_EQ(pAgent->text(1).toStdString(), AgentName());
    EXPECT_EQ(pAgent->text(2).toStdString(), " " + run.at("hrSWRunType." + pid));
    // Compared as numbers: as text, "1000" would come before "999".
    for (int i = 1; i < procs.topLevelItemCount(); ++i)
        EXPECT_LT(procs.topLevelItem(i - 1)->text(0).toInt(),
                  procs.topLevelItem(i)->text(0).toInt());
}

TEST_F(HrMibDlgTest, RowsBecomePollingsThatTheEnginePolls) {
    ASSERT_NO_FATAL_FAILURE(Walk());
    QTreeWidget& hosts = *m_pScreen->HostList();
    // A row without a polling leaves the button off.
    QTreeWidgetItem* pMemory = RowWith(hosts, 0, QStringLiteral("メモリサイズ"));
    ASSERT_TRUE(pMemory);
    pMemory->setSelected(true);
    EXPECT_FALSE(m_pScreen->AddHostButton()->isEnabled());
    hosts.clearSelection();
    QTreeWidgetItem* pProcesses = RowWith(hosts, 0, QStringLiteral("システムプロセス数"));
    ASSERT_TRUE(pProcesses);
    pProcesses->setSelected(true);
    ASSERT_TRUE(m_pScreen->AddHostButton()->isEnabled());
    // The map host answers the dialog with OK at once, so no user input is awaited and the click
    // runs through to the new polling.
    m_pScreen->AddHostButton()->click();

    QTreeWidget& procs = *m_pScreen->ProcessList();
    const QString pid = QString::number(Agent().Pid());
    QTreeWidgetItem* pAgent = RowWith(procs, 0, pid);
    ASSERT_TRUE(pAgent);
    pAgent->setSelected(true);
    ASSERT_TRUE(m_pScreen->AddProcessButton()->isEnabled());
    m_pScreen->ProcessKind()->setCurrentIndex(0);
    m_pScreen->AddProcessButton()->click();
    m_pScreen->ProcessKind()->setCurrentIndex(2);
    m_pScreen->AddProcessButton()->click();

    const auto& offered = m_hosts.m_screens.m_offered;
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].strDefinition, "MIBGET:hrSystemProcesses.0>-1:ABS");
    EXPECT_EQ(offered[0].strDescription, "プロセス数監視");
    // m_offered records the values the dialog was opened with, before the host's answer, which is
    // why the level is OFF and not LOW.
    EXPECT_EQ(offered[0].strLevel, "OFF");
    EXPECT_EQ(offered[1].strDefinition, "MIBGET:hrSWRunName=" + AgentName() + ":PROC");
    EXPECT_EQ(offered[1].strDescription, "プロセス(" + AgentName() + ")の動作監視");
    // This polling is tied to one process id, while the one above finds the process by name, hence
    // the agent's unique name.
    EXPECT_EQ(offered[2].strDefinition, "MIBGET:hrSWRunPerfMem." + pid.toStdString() + ">-1:ABS");
    EXPECT_EQ(offered[2].strDescription, "プロセス(" + AgentName() + ")のメモリ使用量監視");

    CVIRELDoc& doc = Doc();
    CNodeNetwork& node = *doc.FindObject("host1");
    ASSERT_EQ(node.m_pollings.size(), 3u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(node.m_pollings[1]->m_strDefinition, "MIBGET:hrSWRunName=" + AgentName() + ":PROC");
    for (const auto& pPolling : node.m_pollings) {
        // The polling reaches the agent through the port and community that Open() gave the node;
        // one success is enough to check its state.
        EXPECT_GE(PollHeadless(doc, *pPolling, 1), 1u) << pPolling->m_strDefinition;
        EXPECT_EQ(pPolling->m_state.GetState(), CVIRELState::STATE_NORMAL)
            << pPolling->m_strDefinition;
    }
}

TEST_F(HrMibDlgTest, AnAgentThatDoesNotAnswerLeavesEmptyListsThatCanRefresh) {
    ASSERT_NO_FATAL_FAILURE(Walk());
    // The lists must hold rows first, or their being empty later would prove nothing.
    ASSERT_GT(m_pScreen->HostList()->topLevelItemCount(), 0);
    // The port is a free one, so no agent answers there; one second without retries keeps the wait
    // short.
    m_pScreen->m_strHost = QStringLiteral("127.0.0.1:%1").arg(testsupport::FreeUdpPort());
    m_pScreen->m_strTimeout = QStringLiteral("1");
    m_pScreen->m_strRetry = QStringLiteral("0");
    // False copies the members into the dialog's controls, which would otherwise still hold the
    // running agent's address.
    m_pScreen->UpdateData(false);
    m_pScreen->OnGet();
    // A walk that times out also counts as finished. Walk() cannot be used here because it demands
    // error 0.
    ASSERT_TRUE(WaitForWalk(*m_pScreen));
    EXPECT_EQ(m_pScreen->Api().m_nError, -1);
    EXPECT_EQ(m_pScreen->StatusText(),
              QStringLiteral("<font face=Terminal size=10pt color=#ff0000>取得エラー=-1</font>"));
    EXPECT_EQ(m_pScreen->HostList()->topLevelItemCount(), 0);
    EXPECT_EQ(m_pScreen->ProcessList()->topLevelItemCount(), 0);
    EXPECT_TRUE(m_pScreen->GetButton()->isEnabled());
}

// No agent is needed: without a host the request already fails when it is to be sent, so each
// screen must report that in its own words and stay usable.
TEST(DeviceScreens, EachSaysWhenItsWalkCannotStart) {
    HostScope hosts;
    const struct {
        CSnmpDeviceScreen* pScreen;
        const char* pText;
    } cases[] = {
        {new CHrMibDlg, "ホストリソースMIBを取得するリクエストを送信できません。"},
        {new CIfMibDlg, "I/F MIBを取得するリクエストを送信できません。"},
        {new CPrMibDlg, "プリンタMIBを取得するリクエストを送信できません。"},
    };
    for (const auto& c : cases) {
        hosts.m_tools.m_messages.clear();
        ASSERT_TRUE(c.pScreen->Create());
        c.pScreen->OnGet(); // no host
        EXPECT_EQ(hosts.m_tools.m_messages, QStringList{QString::fromUtf8(c.pText)});
        EXPECT_EQ(c.pScreen->Api().m_nState, CSnmpApi::kStateIdle);
        EXPECT_TRUE(c.pScreen->GetButton()->isEnabled());
        c.pScreen->OnOK();
    }
    // Closed screens are deleted through a posted event, and this test runs no event loop;
    // delivering it here deletes them while the hosts are still installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
