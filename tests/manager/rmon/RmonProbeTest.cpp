// The RMON probe screen against the real snmpd with the test probe behind it, in a network
// namespace of its own: a veth pair whose traffic moves the probe's counters and fills its
// host, matrix and RMON2 tables. Every result is checked against snmpwalk/snmpget of the same
// agent.
#include "manager/rmon/CRmonASetDlg.h"
#include "manager/rmon/CRmonDlg.h"
#include "manager/rmon/CRmonESetDlg.h"
#include "manager/rmon/CRmonSHSetDlg.h"

#include "common/viewergui/ViewerMessageBox.h"
#include "platform/UserProfile.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"
#include "tests/manager/netsvc/NetnsLab.h"
#include "tests/support/RmonProbeFixture.h"
#include "tests/support/TestPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

using testsupport::RunEventsUntil;

// Drives the probe screen by clicking its buttons and compares its lists, stored tables and texts
// with what the net-snmp tools read from the same agent. Lab builds the namespaces and the probe
// once and all tests share them, while the fixture makes a new dialog for each test. Fetch and
// RunChange click a button and turn the event loop until the screen is idle; row dialogs and
// message boxes are answered by installed handlers, so nothing waits for a user. A stall file
// makes the probe hold a request, which lets tests abort or time out at a known point.
constexpr const char* kStatsStatus = ".1.3.6.1.2.1.16.1.1.1.21";
constexpr const char* kHistoryStatus = ".1.3.6.1.2.1.16.2.1.1.7";
constexpr const char* kAlarmStatus = ".1.3.6.1.2.1.16.3.1.1.12";
constexpr const char* kEventStatus = ".1.3.6.1.2.1.16.9.1.1.7";
constexpr const char* kEventTable = ".1.3.6.1.2.1.16.9.1";

// State shared by all tests of the run. A non-empty why means that the lab could not be built, and
// each test is then skipped with that text.
struct tagLab {
    testsupport::TempDir folder; // the probe's stall file
    std::unique_ptr<probetest::NetnsLab> lab;
    std::unique_ptr<testsupport::RmonProbeFixture> probe;
    std::string why;
    int nIfIndex = 0; // of rmon0 in the probe's namespace
};

// Builds the lab on first use and returns the same one afterwards. It is held by a pointer that is
// never deleted, so no destructor runs for it at exit. Each early return leaves its reason in why,
// with the later members still null or zero.
tagLab& Lab() {
    static tagLab* p = [] {
        auto* l = new tagLab;
        mibtest::ProgramFolder();
        l->why = probetest::NetnsLab::WhyNot();
        if (!l->why.empty())
            return l;
        l->lab = std::make_unique<probetest::NetnsLab>();
        // No IPv6 chatter: the captured tables stay as the test's traffic left them.
        if (!l->lab->AddWithoutIpv6("probe") || !l->lab->AddWithoutIpv6("peer") ||
            !l->lab->Link("probe", "rmon0", "10.77.0.1/24", "peer", "rmon1", "10.77.0.2/24") ||
            !l->lab->Enter("probe")) {
            l->why = l->lab->Error();
            return l;
        }
        // Enter above has no matching Leave here, so the tests go on inside the probe's namespace,
        // where the agent can be reached.
        l->probe = std::make_unique<testsupport::RmonProbeFixture>(
            std::vector<std::string>{"--iface", "rmon0", "--stall-file", l->folder.File("stall")},
            l->lab->Name("probe"));
        if (!l->probe->Ok())
            l->why = l->probe->Error();
        // The kernel numbers the interface, so its index is read and not assumed. Expected data
        // sources are built from it, for instance ifIndex.2.
        std::string out;
        l->lab->Exec("probe", "cat /sys/class/net/rmon0/ifindex", &out);
        l->nIfIndex = std::atoi(out.c_str());
        return l;
    }();
    return *p;
}

// From now on the probe holds back every request at or below oid (and snmpd with it).
void StallOn(const char* oid) {
    testsupport::WriteFileBytes(Lab().folder.File("stall"), oid);
}
// True while the probe really holds a request. Writing the stall file only asks for that; this
// second file shows that a request has arrived and is stuck.
bool Stalled() {
    return access(Lab().folder.File("stall.stalled").c_str(), F_OK) == 0;
}
// Lets the probe go on and waits until it has answered the request it held.
bool Release() {
    // With no stall set the unlink simply fails and the wait ends at once, so this can be called
    // at any time, as TearDown does.
    unlink(Lab().folder.File("stall").c_str());
    return RunEventsUntil([] { return !Stalled(); }, 10000);
}

// Index suffixes under a column, from snmpwalk -Oqn.
std::vector<std::string> WalkIndexes(const char* pszColumn) {
    std::istringstream in(Lab().probe->Tool("snmpwalk", {"-Oqn", pszColumn}));
    std::vector<std::string> out;
    std::string line;
    // The closing dot keeps the match to this column: a walk of column .2 must not take lines of
    // .21. It also drops the line for a missing table, which names the column without an index, so
    // such a table gives an empty list. From "<column>.1.5 7" the suffix "1.5" remains.
    const std::string prefix = std::string(pszColumn) + ".";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line.substr(prefix.size(), line.find(' ') - prefix.size()));
    return out;
}

// Reads one value as the tool prints it: enumerations by name, such as valid, and strings within
// their quotes. The line end is cut so that values compare directly.
std::string Get(const std::string& oid) {
    std::string s = Lab().probe->Tool("snmpget", {"-Oqv", oid});
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The first column of each list holds the row's index. The order is kept, so comparing with
// WalkIndexes checks the sorting as well as the contents.
std::vector<std::string> ListIndexes(const QTreeWidget& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out.push_back(list.topLevelItem(i)->text(0).toStdString());
    return out;
}

// Rows live in the shared probe and outlast a test. Tests that create rows delete them again,
// since the others expect to find row 1 alone in each table.
class RmonProbe : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp before the dialog exists, and TearDown still runs. That is why it
        // tests both why and the pointer.
        if (!Lab().why.empty())
            GTEST_SKIP() << Lab().why;
        mibtest::ResetState();
        // An owner saved by an earlier test would be preset in the row dialogs and counted as this
        // manager's own.
        platform::CUserProfile("VIREL").WriteProfileString("ORVALE", "RMON_OWNER", "");
        m_pDlg = new CRmonDlg;
        m_pDlg->m_strNode = "probe";
        m_pDlg->m_strHost = QString::fromStdString(Lab().probe->Host());
        m_pDlg->m_strCommunity = "private";
        m_pDlg->m_nSnmpMode = 1;
        // Few retries and a short time-out let a fetch from a stalled probe fail within the 20 s
        // its test waits.
        m_pDlg->m_strRetry = "1";
        m_pDlg->m_strTimeout = "2";
        ASSERT_TRUE(m_pDlg->Create());
        // Answers each message box with m_nAnswer and records its text. Plain messages land in
        // m_questions too, so its size counts every box shown.
        SetViewerMessageBoxAnswer([this](const QString& text, unsigned, const QString&) {
            m_questions << text;
            return m_nAnswer;
        });
    }
    void TearDown() override {
        // Comes first because the probe is shared: a test that failed while it was stalled would
        // otherwise block the next one.
        if (Lab().why.empty())
            EXPECT_TRUE(Release());
        // Both handlers may refer to this fixture or to locals of the test, so they are taken back
        // before those go.
        SetViewerMessageBoxAnswer({});
        CRmonDlg::SetRowDialogRunner({});
        if (m_pDlg) {
            m_pDlg->close();
            // Deferred deletions are normally left to a running event loop. Carrying them out here
            // keeps the old dialog from living on into the next test.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QPushButton* Button(int nId) const { return m_pDlg->Control<QPushButton>(nId); }
    QTreeWidget* List(int nId) const { return m_pDlg->Control<QTreeWidget>(nId); }
    bool Idle() const { return !m_pDlg->m_bBusy; }

    void Fetch() {
        ASSERT_TRUE(Button(CRmonDlg::IDC_GET)->isEnabled());
        Button(CRmonDlg::IDC_GET)->click();
        // The screen must be busy as soon as the click returns; otherwise the wait below would be
        // met before the fetch had begun.
        ASSERT_TRUE(m_pDlg->m_bBusy);
        ASSERT_TRUE(RunEventsUntil([this] { return Idle(); }, 60000));
    }
    // For an add button the whole row dialog runs inside the click, so AnswerRowDialog must be
    // called first. The wait then covers the requests that the change sends.
    void RunChange(int nButton) {
        ASSERT_TRUE(Button(nButton)->isEnabled()) << nButton;
        Button(nButton)->click();
        ASSERT_TRUE(RunEventsUntil([this] { return Idle(); }, 30000));
    }
    // Replaces the selection. An index that is not in the list leaves nothing selected.
    void Select(int nList, const std::string& index) {
        QTreeWidget* p = List(nList);
        p->clearSelection();
        for (int i = 0; i < p->topLevelItemCount(); ++i)
            if (p->topLevelItem(i)->text(0).toStdString() == index)
                p->topLevelItem(i)->setSelected(true);
    }
    // Row dialogs answered by fill (which sets the controls); OK is clicked after it.
    void AnswerRowDialog(std::function<void(QDialog&)> fill) {
        // fill is copied into the runner, which is called after this method has returned. Locals
        // that fill holds by reference must live until the button has been clicked.
        CRmonDlg::SetRowDialogRunner([fill](QDialog& d) {
            fill(d);
            auto* pRow = dynamic_cast<CRmonRowDlg*>(&d);
            pRow->Control<QPushButton>(1)->click();
            // A dialog that does not accept its input at the click is reported as 2, like a
            // cancelled one.
            return d.result() == QDialog::Accepted ? 1 : 2;
        });
    }
    std::string Source() const { return "ifIndex." + std::to_string(Lab().nIfIndex); }

    CRmonDlg* m_pDlg = nullptr;
    QStringList m_questions;
    int m_nAnswer = IDYES;
};

TEST_F(RmonProbe, FetchShowsTheTablesAsSnmpwalkDoesAndFollowsTheCapabilities) {
    // Traffic must pass before the fetch, or the packet counter checked below could still be zero.
    Lab().lab->Exec("peer", "ping -c 3 -i 0.2 -W 1 10.77.0.1");
    Fetch();
    EXPECT_EQ(m_pDlg->Picture(), CRmonDlg::kPicSuccess);
    EXPECT_EQ(ListIndexes(*List(CRmonDlg::IDC_STATS_LIST)), WalkIndexes(kStatsStatus));
    EXPECT_EQ(ListIndexes(*List(CRmonDlg::IDC_HISTORY_LIST)), WalkIndexes(kHistoryStatus));
    EXPECT_EQ(ListIndexes(*List(CRmonDlg::IDC_ALARM_LIST)), WalkIndexes(kAlarmStatus));
    EXPECT_EQ(ListIndexes(*List(CRmonDlg::IDC_EVENT_LIST)), WalkIndexes(kEventStatus));
    const QTreeWidgetItem* pStats = List(CRmonDlg::IDC_STATS_LIST)->topLevelItem(0);
    ASSERT_NE(pStats, nullptr);
    EXPECT_EQ(pStats->text(1).toStdString(), Source());
    EXPECT_GT(pStats->text(3).toLongLong(), 0); // the pings moved the packet counter
    EXPECT_EQ(pStats->text(5), "monitor");
    EXPECT_EQ(pStats->text(6), "valid(1)");
    // Every group the probe names in probeCapabilities, and nothing was walked beyond the
    // default fetch.
    EXPECT_EQ(m_pDlg->m_dwCapabilities, 8191u);
    EXPECT_TRUE(m_pDlg->m_HistoryDataLines.empty());
    EXPECT_TRUE(m_pDlg->m_HostTableLines.empty());
    EXPECT_TRUE(m_pDlg->m_ProtocolDirLines.empty());
    // The equals sign ends the index, so ifIndex.1= is not found in a line for ifIndex.12.
    EXPECT_NE(m_pDlg->m_strInterface.find("ifIndex." + std::to_string(Lab().nIfIndex) + "="),
              std::string::npos);
    EXPECT_GT(m_pDlg->m_tProbeStart, 0);
    EXPECT_LE(m_pDlg->m_tProbeStart, CRmonDlg::Now());
    for (const char* p :
         {"統計　　:ON", "履歴　　:ON", "アラーム:ON", "イベント:ON", "ホスト　:ON", "RMON2　:ON"})
        EXPECT_TRUE(m_pDlg->StatusText().contains(QString::fromUtf8(p))) << p;
    // The alarm on the packet counter logs traffic through event 1 (the probe samples its
    // counters when asked, at most once a second).
    ASSERT_TRUE(RunEventsUntil(
        [] {
            // Each round sends another ping, so the counter keeps growing between the probe's
            // samples until the alarm has fired and a log entry exists.
            Lab().lab->Exec("peer", "ping -c 1 -W 1 10.77.0.1");
            return !WalkIndexes(".1.3.6.1.2.1.16.9.2.1.4").empty();
        },
        15000));
    Fetch();
    // The index is the event followed by the log entry: the first entry of event 1. The second
    // fetch is needed because the first may have read the log before the alarm fired.
    EXPECT_NE(m_pDlg->m_strLogTable.find("logDescription.1.1="), std::string::npos);
    // No report dialog in this program yet: the report buttons stay grey.
    EXPECT_FALSE(Button(CRmonDlg::IDC_EVENT_REPORT)->isEnabled());
    EXPECT_TRUE(Button(CRmonDlg::IDC_CLOSE)->isEnabled());
}

TEST_F(RmonProbe, OptionsAddTheHistoryHostMatrixAndRmon2Walks) {
    Lab().lab->Exec("peer", "ping -c 2 -i 0.2 -W 1 10.77.0.1");
    Lab().lab->Exec("peer", "sh -c 'echo x > /dev/udp/10.77.0.1/9'"); // a UDP frame
    // A history bucket is taken and the capture has seen the frames.
    ASSERT_TRUE(RunEventsUntil(
        [] {
            // A ping has two ends, so at least two network-layer hosts must have been captured.
            // Fetching before these tables are filled would make the counts below depend on
            // timing.
            return !WalkIndexes(".1.3.6.1.2.1.16.2.2.1.5").empty() &&
                   WalkIndexes(".1.3.6.1.2.1.16.14.2.1.3").size() >= 2 &&
                   !WalkIndexes(".1.3.6.1.2.1.16.17.1.1.2").empty();
        },
        15000));
    m_pDlg->Control<QCheckBox>(CRmonDlg::IDC_SKIP_HISTORY)->setChecked(false);
    m_pDlg->Control<QCheckBox>(CRmonDlg::IDC_HOST_MATRIX)->setChecked(true);
    m_pDlg->Control<QCheckBox>(CRmonDlg::IDC_RMON2)->setChecked(true);
    Fetch();
    EXPECT_EQ(m_pDlg->Picture(), CRmonDlg::kPicSuccess);
    // Counts the lines of one column. The added dot demands the whole name, so a column whose name
    // merely begins the same is left out.
    auto count = [](const std::vector<std::string>& lines, const char* column) {
        return std::count_if(lines.begin(), lines.end(), [column](const std::string& l) {
            return l.rfind(std::string(column) + ".", 0) == 0;
        });
    };
    EXPECT_GT(count(m_pDlg->m_HistoryDataLines, "etherHistoryOctets"), 0);
    // This walk runs after the fetch, yet the sizes can agree because the test sends no further
    // frames and IPv6 is off.
    EXPECT_EQ(static_cast<size_t>(count(m_pDlg->m_HostTableLines, "hostInPkts")),
              WalkIndexes(".1.3.6.1.2.1.16.4.2.1.4").size());
    EXPECT_EQ(static_cast<size_t>(count(m_pDlg->m_MatrixSDTableLines, "matrixSDPkts")),
              WalkIndexes(".1.3.6.1.2.1.16.6.2.1.4").size());
    EXPECT_EQ(static_cast<size_t>(count(m_pDlg->m_NlHostTableLines, "nlHostInPkts")),
              WalkIndexes(".1.3.6.1.2.1.16.14.2.1.3").size());
    EXPECT_GE(count(m_pDlg->m_NlHostTableLines, "nlHostInPkts"), 2);
    EXPECT_GT(count(m_pDlg->m_NlMatrixSDTableLines, "nlMatrixSDPkts"), 0);
    EXPECT_GT(count(m_pDlg->m_AlHostTableLines, "alHostInPkts"), 0);
    EXPECT_GT(count(m_pDlg->m_AlMatrixSDTableLines, "alMatrixSDPkts"), 0);
    EXPECT_GT(count(m_pDlg->m_AddressMapTableLines, "addressMapPhysicalAddress"), 0);
    EXPECT_GT(count(m_pDlg->m_ProtocolDistStatsTableLines, "protocolDistStatsPkts"), 0);
    const std::map<std::string, std::string> names = {{"1", "ether2"},
                                                      {"2", "ether2.ip"},
                                                      {"3", "ether2.icmp"},
                                                      {"4", "ether2.tcp"},
                                                      {"5", "ether2.udp"}};
    // Maps the index of each protocol directory entry to its name; tcp is listed although the test
    // sends no such traffic.
    EXPECT_EQ(m_pDlg->m_ProtocolNames, names);
    const QString source = QString::fromStdString(Source());
    // The order counts. Choices tied to an interface carry the control row and its source, as in
    // 1:ifIndex.2, while the address map has neither.
    EXPECT_EQ(
        m_pDlg->ReportChoices(),
        QStringList({"ホストリスト(1:" + source + ")", "マトリックス(1:" + source + ")",
                     "プロトコル分布(1:" + source + ")", "アドレスマップ",
                     "IPホストリスト(1:" + source + ")", "APホストリスト(1:" + source + ")",
                     "IPマトリックス(1:" + source + ")", "APマトリックス(1:" + source + ")"}));

    // A second fetch without the options keeps what the first one walked.
    m_pDlg->Control<QCheckBox>(CRmonDlg::IDC_SKIP_HISTORY)->setChecked(true);
    m_pDlg->Control<QCheckBox>(CRmonDlg::IDC_HOST_MATRIX)->setChecked(false);
    m_pDlg->Control<QCheckBox>(CRmonDlg::IDC_RMON2)->setChecked(false);
    Fetch();
    EXPECT_FALSE(m_pDlg->m_HostTableLines.empty());
    EXPECT_FALSE(m_pDlg->m_NlHostTableLines.empty());
    // History data is the exception: a fetch that skips it leaves it empty, while the host, matrix
    // and RMON2 lines stay and still give all eight choices.
    EXPECT_TRUE(m_pDlg->m_HistoryDataLines.empty());
    EXPECT_EQ(m_pDlg->ReportChoices().size(), 8);
}

TEST_F(RmonProbe, RowsOfEachKindAreCreatedValidAndDeleted) {
    Fetch();
    // Statistics row on the probe's interface.
    AnswerRowDialog([this](QDialog& d) {
        auto& dlg = dynamic_cast<CRmonSHSetDlg&>(d);
        auto* pSource = dlg.Control<QListWidget>(CRmonSHSetDlg::IDC_SOURCE);
        // An exact match is needed, since ifIndex.1 would otherwise also find ifIndex.12.
        const auto found = pSource->findItems(QString::fromStdString(Source()), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.front()->setSelected(true);
        dlg.Control<QLineEdit>(CRmonSHSetDlg::IDC_OWNER)->setText("tester");
    });
    RunChange(CRmonDlg::IDC_STATS_ADD);
    // Row 1 belongs to the probe, so the new row gets the next number, 2. The same holds for the
    // other three kinds below.
    EXPECT_EQ(Get("RMON-MIB::etherStatsStatus.2"), "valid");
    EXPECT_EQ(Get("RMON-MIB::etherStatsOwner.2"), "\"tester\"");
    EXPECT_EQ(ListIndexes(*List(CRmonDlg::IDC_STATS_LIST)), WalkIndexes(kStatsStatus));
    // Accepting the dialog stores the owner, which the history dialog then offers.
    EXPECT_EQ(platform::CUserProfile("VIREL").GetProfileString("ORVALE", "RMON_OWNER"), "tester");
    EXPECT_FALSE(m_pDlg->m_bSetFailed);

    // History row: the saved owner comes preset.
    QString presetOwner;
    AnswerRowDialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<CRmonSHSetDlg&>(d);
        // Read before anything is filled in, so it shows what the dialog itself had put there. The
        // owner is left as it is.
        presetOwner = dlg.Control<QLineEdit>(CRmonSHSetDlg::IDC_OWNER)->text();
        const auto found = dlg.Control<QListWidget>(CRmonSHSetDlg::IDC_SOURCE)
                               ->findItems(QString::fromStdString(Source()), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.front()->setSelected(true);
        dlg.Control<QLineEdit>(CRmonSHSetDlg::IDC_INTERVAL)->setText("30");
        dlg.Control<QLineEdit>(CRmonSHSetDlg::IDC_BUCKETS)->setText("20");
    });
    RunChange(CRmonDlg::IDC_HISTORY_ADD);
    EXPECT_EQ(presetOwner, "tester");
    EXPECT_EQ(Get("RMON-MIB::historyControlStatus.2"), "valid");
    EXPECT_EQ(Get("RMON-MIB::historyControlInterval.2"), "30");
    EXPECT_EQ(Get("RMON-MIB::historyControlBucketsRequested.2"), "20");

    // Event row, then an alarm on statistics row 2 that raises it.
    AnswerRowDialog([](QDialog& d) {
        auto& dlg = dynamic_cast<CRmonESetDlg&>(d);
        dlg.Control<QLineEdit>(CRmonESetDlg::IDC_DESCRIPTION)->setText("トラフィック警告");
        // The second entry of the box is the one that reads back as log.
        dlg.Control<QComboBox>(CRmonESetDlg::IDC_ACTION)->setCurrentIndex(1);
        dlg.Control<QLineEdit>(CRmonESetDlg::IDC_COMMUNITY)->setText("public");
    });
    RunChange(CRmonDlg::IDC_EVENT_ADD);
    EXPECT_EQ(Get("RMON-MIB::eventStatus.2"), "valid");
    EXPECT_EQ(Get("RMON-MIB::eventType.2"), "log");
    // Stops the test if the second row is missing, because the next line uses the item.
    ASSERT_NE(List(CRmonDlg::IDC_EVENT_LIST)->topLevelItem(1), nullptr);
    EXPECT_EQ(List(CRmonDlg::IDC_EVENT_LIST)->topLevelItem(1)->text(1), "トラフィック警告");

    QStringList sources, events;
    AnswerRowDialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<CRmonASetDlg&>(d);
        auto* pSource = dlg.Control<QComboBox>(CRmonASetDlg::IDC_SOURCE);
        for (int i = 0; i < pSource->count(); ++i)
            sources << pSource->itemText(i);
        auto* pEvent = dlg.Control<QComboBox>(CRmonASetDlg::IDC_RISING_EVENT);
        for (int i = 0; i < pEvent->count(); ++i)
            events << pEvent->itemText(i);
        // Position 1 is the second source, statistics row 2, so the alarm must watch
        // etherStatsPkts.2. The row created at the start of this test has to exist by now.
        pSource->setCurrentIndex(1);
        dlg.Control<QComboBox>(CRmonASetDlg::IDC_OBJECT)->setCurrentText("etherStatsPkts");
        dlg.Control<QComboBox>(CRmonASetDlg::IDC_SAMPLING)->setCurrentIndex(1);
        dlg.Control<QComboBox>(CRmonASetDlg::IDC_INTERVAL)->setCurrentText("10");
        dlg.Control<QLineEdit>(CRmonASetDlg::IDC_RISING)->setText("100");
        dlg.Control<QLineEdit>(CRmonASetDlg::IDC_FALLING)->setText("10");
        // The box begins with 0, no event, so here the position equals the event's number:
        // position 2 is event 2. The falling event is left alone and reads back as 0.
        pEvent->setCurrentIndex(2);
    });
    RunChange(CRmonDlg::IDC_ALARM_ADD);
    const QString source = QString::fromStdString(Source());
    EXPECT_EQ(sources, QStringList({"1:" + source, "2:" + source}));
    EXPECT_EQ(events, QStringList({"0:なし", "1:packets seen", "2:トラフィック警告"}));
    EXPECT_EQ(Get("RMON-MIB::alarmStatus.2"), "valid");
    EXPECT_NE(Get("RMON-MIB::alarmVariable.2").find("::etherStatsPkts.2"), std::string::npos);
    EXPECT_EQ(Get("RMON-MIB::alarmSampleType.2"), "deltaValue");
    // The dialog's fill does not touch this setting, so the value is the screen's own default.
    EXPECT_EQ(Get("RMON-MIB::alarmStartupAlarm.2"), "risingAlarm");
    EXPECT_EQ(Get("RMON-MIB::alarmRisingEventIndex.2"), "2");
    EXPECT_EQ(Get("RMON-MIB::alarmFallingEventIndex.2"), "0");
    EXPECT_EQ(Get("RMON-MIB::alarmRisingThreshold.2"), "100");
    EXPECT_FALSE(m_pDlg->m_bSetFailed);

    // Our own rows go without a question; the probe's "monitor" row asks first.
    const struct {
        int nList, nDelete;
        const char* pszStatus;
    } kinds[] = {{CRmonDlg::IDC_STATS_LIST, CRmonDlg::IDC_STATS_DEL, kStatsStatus},
                 {CRmonDlg::IDC_HISTORY_LIST, CRmonDlg::IDC_HISTORY_DEL, kHistoryStatus},
                 {CRmonDlg::IDC_ALARM_LIST, CRmonDlg::IDC_ALARM_DEL, kAlarmStatus},
                 {CRmonDlg::IDC_EVENT_LIST, CRmonDlg::IDC_EVENT_DEL, kEventStatus}};
    for (const auto& k : kinds) {
        Select(k.nList, "2");
        RunChange(k.nDelete);
        // The probe and the screen are checked separately: the row must be gone from the agent,
        // and the list must have followed.
        EXPECT_EQ(WalkIndexes(k.pszStatus), std::vector<std::string>{"1"}) << k.pszStatus;
        EXPECT_EQ(ListIndexes(*List(k.nList)), std::vector<std::string>{"1"});
    }
    // The prepared answer was still yes, so a question would not have stopped the deletions; only
    // this empty list shows that none was asked.
    EXPECT_TRUE(m_questions.isEmpty());
    m_nAnswer = IDNO;
    Select(CRmonDlg::IDC_EVENT_LIST, "1");
    // Clicked directly, because after a no there is nothing to wait for: the screen must be idle
    // with an empty queue when the click returns.
    Button(CRmonDlg::IDC_EVENT_DEL)->click();
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_EQ(m_questions.front(),
              "このマネージャで設定したエントリーではありません。\n削除しますか？");
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(m_pDlg->m_RequestQueue.empty());
    EXPECT_EQ(WalkIndexes(kEventStatus), std::vector<std::string>{"1"});

    // A row another manager made goes after a yes.
    Lab().probe->Tool("snmpset",
                      {"RMON-MIB::eventOwner.7", "s", "other", "RMON-MIB::eventStatus.7", "i", "2"},
                      true);
    // A status of 2 asked for the row's creation, together with its owner; 1 now makes it valid.
    Lab().probe->Tool("snmpset", {"RMON-MIB::eventStatus.7", "i", "1"}, true);
    ASSERT_EQ(WalkIndexes(kEventStatus), (std::vector<std::string>{"1", "7"}));
    // The row was made behind the screen's back, so it can be selected only after another fetch.
    Fetch();
    m_questions.clear();
    m_nAnswer = IDYES;
    Select(CRmonDlg::IDC_EVENT_LIST, "7");
    RunChange(CRmonDlg::IDC_EVENT_DEL);
    EXPECT_EQ(m_questions.size(), 1);
    EXPECT_EQ(WalkIndexes(kEventStatus), std::vector<std::string>{"1"});
}

TEST_F(RmonProbe, RefusedRowsLeaveNothingBehindAndSaySo) {
    Fetch();
    // The probe watches rmon0 only: a statistics row on another interface is a wrong value.
    AnswerRowDialog([this](QDialog& d) {
        auto& dlg = dynamic_cast<CRmonSHSetDlg&>(d);
        auto* pSource = dlg.Control<QListWidget>(CRmonSHSetDlg::IDC_SOURCE);
        // Picks whatever is not the probe's interface, such as the namespace's loopback device.
        for (int i = 0; i < pSource->count(); ++i)
            if (pSource->item(i)->text().toStdString() != Source())
                pSource->item(i)->setSelected(true);
        dlg.Control<QLineEdit>(CRmonSHSetDlg::IDC_OWNER)->setText("tester");
    });
    RunChange(CRmonDlg::IDC_STATS_ADD);
    EXPECT_TRUE(m_pDlg->m_bSetFailed);
    EXPECT_TRUE(m_pDlg->StatusText().contains("設定失敗"));
    // A refused creation must leave neither a row in the agent nor one on the screen.
    EXPECT_EQ(WalkIndexes(kStatsStatus), std::vector<std::string>{"1"});
    EXPECT_EQ(ListIndexes(*List(CRmonDlg::IDC_STATS_LIST)), std::vector<std::string>{"1"});

    // An alarm on a statistics row the probe lacks is created but cannot be made valid: the
    // screen takes the half-made row away again.
    AnswerRowDialog([](QDialog& d) {
        auto& dlg = dynamic_cast<CRmonASetDlg&>(d);
        // Typed in because the list offers no such row. It has the form of the real entries,
        // number first, so it asks for statistics row 9.
        dlg.Control<QComboBox>(CRmonASetDlg::IDC_SOURCE)->setEditText("9:nothing");
    });
    RunChange(CRmonDlg::IDC_ALARM_ADD);
    EXPECT_TRUE(m_pDlg->m_bSetFailed);
    EXPECT_EQ(WalkIndexes(kAlarmStatus), std::vector<std::string>{"1"});
    EXPECT_EQ(ListIndexes(*List(CRmonDlg::IDC_ALARM_LIST)), std::vector<std::string>{"1"});
    // A refused change shows in the status text alone; the picture still tells of the last fetch,
    // which succeeded.
    EXPECT_EQ(m_pDlg->Picture(), CRmonDlg::kPicSuccess);

    // The next fetch clears the failure line.
    Fetch();
    EXPECT_FALSE(m_pDlg->StatusText().contains("設定失敗"));
}

TEST_F(RmonProbe, AbortKeepsWhatWasStoredAndAStalledProbeFailsClearly) {
    // The probe holds the walk of the event table: the statistics table is stored by then and
    // the fetch is still running.
    StallOn(kEventTable);
    m_pDlg->Control<QCheckBox>(CRmonDlg::IDC_SKIP_HISTORY)->setChecked(false);
    Button(CRmonDlg::IDC_GET)->click();
    // Waiting for the hold, and not for a fixed time, puts the abort at a known point: inside the
    // event table's walk.
    ASSERT_TRUE(RunEventsUntil([] { return Stalled(); }, 20000));
    ASSERT_TRUE(m_pDlg->m_bBusy);
    EXPECT_FALSE(m_pDlg->m_strEtherStatsTable.empty());
    // One button serves both purposes: it reads abort while a fetch runs and fetch when idle.
    EXPECT_EQ(Button(CRmonDlg::IDC_GET)->text(), "中止");
    EXPECT_FALSE(Button(CRmonDlg::IDC_CLOSE)->isEnabled());
    Button(CRmonDlg::IDC_GET)->click(); // abort
    // No events are run in between, so the abort must take effect within the click, although the
    // probe still holds the request.
    EXPECT_TRUE(Idle());
    EXPECT_EQ(m_pDlg->Api().m_nState, CSnmpApi::kStateIdle);
    // The history walk has an API object of its own, so an abort must leave both objects idle.
    EXPECT_EQ(m_pDlg->m_apiHistory.m_nState, CSnmpApi::kStateIdle);
    EXPECT_TRUE(m_pDlg->m_RequestQueue.empty());
    EXPECT_FALSE(m_pDlg->m_strEtherStatsTable.empty());
    // The list is filled from the table stored before the abort, so what had already arrived is
    // not lost.
    EXPECT_EQ(List(CRmonDlg::IDC_STATS_LIST)->topLevelItemCount(), 1);
    EXPECT_EQ(m_pDlg->Picture(), CRmonDlg::kPicIdle);
    EXPECT_EQ(Button(CRmonDlg::IDC_GET)->text(), "取得");
    // Waits until the first hold is over. Its marker file would otherwise still be there and make
    // the second stall look reached too early.
    ASSERT_TRUE(Release());

    // The probe stops answering part-way: the run fails with a text that names the table, the
    // lists stay and the screen can fetch again once it answers.
    StallOn(kEventTable);
    Button(CRmonDlg::IDC_GET)->click();
    ASSERT_TRUE(RunEventsUntil([this] { return Idle(); }, 20000));
    // The probe is still holding the request, so the fetch ended through its own time-out and not
    // through a late answer.
    EXPECT_TRUE(Stalled());
    ASSERT_TRUE(Release());
    EXPECT_EQ(m_pDlg->Picture(), CRmonDlg::kPicFailure);
    EXPECT_TRUE(m_pDlg->StatusText().contains("イベント制御取得失敗（応答なし）"))
        << m_pDlg->StatusText().toStdString();
    EXPECT_EQ(List(CRmonDlg::IDC_STATS_LIST)->topLevelItemCount(), 1);
    EXPECT_TRUE(Button(CRmonDlg::IDC_GET)->isEnabled());
    Fetch();
    EXPECT_EQ(m_pDlg->Picture(), CRmonDlg::kPicSuccess);
    EXPECT_FALSE(m_pDlg->StatusText().contains("取得失敗"));
}

TEST_F(RmonProbe, AnAgentWithoutRmonReadsAsHavingNoGroups) {
    // The fixture's plain snmpd (no probe behind it) answers the RMON subtree with nothing.
    testsupport::SnmpdFixture plain;
    ASSERT_TRUE(plain.Ok()) << plain.Error();
    m_pDlg->m_strHost = QString::fromStdString(plain.Host());
    // Carries the new host from the member to the dialog's control before the fetch starts.
    m_pDlg->UpdateData(false);
    Fetch();
    // Missing groups are a valid answer, not an error: the fetch succeeds with no capability bit
    // set, and the buttons that need a group stay grey.
    EXPECT_EQ(m_pDlg->Picture(), CRmonDlg::kPicSuccess);
    EXPECT_EQ(m_pDlg->m_dwCapabilities, 0u);
    EXPECT_EQ(List(CRmonDlg::IDC_STATS_LIST)->topLevelItemCount(), 0);
    EXPECT_FALSE(Button(CRmonDlg::IDC_STATS_ADD)->isEnabled());
    EXPECT_TRUE(m_pDlg->StatusText().contains("統計　　:OFF"));
}

TEST_F(RmonProbe, AFetchFromAnAgentThatLostTheGroupsDropsTheirReports) {
    m_pDlg->Control<QCheckBox>(CRmonDlg::IDC_HOST_MATRIX)->setChecked(true);
    m_pDlg->Control<QCheckBox>(CRmonDlg::IDC_RMON2)->setChecked(true);
    Fetch();
    // Makes sure that there are reports to lose; otherwise the empty list at the end would prove
    // nothing.
    ASSERT_FALSE(m_pDlg->ReportChoices().filter("IPホストリスト").isEmpty())
        << m_pDlg->ReportChoices().join("|").toStdString();
    testsupport::SnmpdFixture plain; // no probe behind it: no group at all
    ASSERT_TRUE(plain.Ok()) << plain.Error();
    m_pDlg->m_strHost = QString::fromStdString(plain.Host());
    m_pDlg->UpdateData(false);
    Fetch();
    // Leaving an option off keeps older tables, but an agent without the groups clears them. The
    // options are still ticked here, so the difference comes from the agent alone.
    EXPECT_EQ(m_pDlg->ReportChoices(), QStringList());
    EXPECT_TRUE(m_pDlg->m_NlHostTableLines.empty());
}

TEST_F(RmonProbe, AJapaneseOwnerReadsBackAsTextAndAnUnknownAlarmObjectStaysLocal) {
    Fetch();
    AnswerRowDialog([](QDialog& d) {
        auto& dlg = dynamic_cast<CRmonESetDlg&>(d);
        dlg.Control<QLineEdit>(CRmonESetDlg::IDC_DESCRIPTION)->setText("owner test");
        // Text outside ASCII has to survive the way to the agent and back, and the fourth column
        // after the index must show it unchanged.
        dlg.Control<QLineEdit>(CRmonESetDlg::IDC_OWNER)->setText("運用 オーナー");
    });
    RunChange(CRmonDlg::IDC_EVENT_ADD);
    EXPECT_EQ(Get("RMON-MIB::eventStatus.2"), "valid");
    ASSERT_EQ(List(CRmonDlg::IDC_EVENT_LIST)->topLevelItemCount(), 2);
    EXPECT_EQ(List(CRmonDlg::IDC_EVENT_LIST)->topLevelItem(1)->text(4), "運用 オーナー");
    // The user's own row goes without a question.
    Select(CRmonDlg::IDC_EVENT_LIST, "2");
    RunChange(CRmonDlg::IDC_EVENT_DEL);
    // An owner garbled on the way would make the row look like another manager's and bring up the
    // question.
    EXPECT_TRUE(m_questions.isEmpty()) << m_questions.join("|").toStdString();
    EXPECT_EQ(WalkIndexes(kEventStatus), std::vector<std::string>{"1"});

    // An object name that does not resolve sends nothing and says which name it was.
    AnswerRowDialog([](QDialog& d) {
        auto& dlg = dynamic_cast<CRmonASetDlg&>(d);
        dlg.Control<QComboBox>(CRmonASetDlg::IDC_OBJECT)->setCurrentText("nosuchObjX");
    });
    // Clicked directly, because the name is looked up before anything is sent, and the screen must
    // be idle when the click returns.
    Button(CRmonDlg::IDC_ALARM_ADD)->click();
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(m_pDlg->m_RequestQueue.empty());
    // The only box since the start of the test is the message about the name, recorded by the same
    // handler as the questions.
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_TRUE(m_questions.front().contains("nosuchObjX")) << m_questions.front().toStdString();
    EXPECT_EQ(WalkIndexes(kAlarmStatus), std::vector<std::string>{"1"});
}

} // namespace
