// The polling step of the MIB table viewer against a real snmpd on 127.0.0.1.
#include "common/charset/Charset.h"
#include "common/snmp/SnmpLibrary.h"
#include "mibtable/ZANKODoc.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TableSnmpAgent.h"
#include "tests/support/TestPaths.h"
#include "tests/support/ViewerAgentSuite.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <regex>

using testsupport::RunEventsUntil;
using testsupport::SnmpdFixture;

namespace {

// One snmpd serves the whole suite, while each test gets a fresh temp folder, settings and
// document. No timer runs here: the test drives the document by calling PollStep itself, where one
// call sends a request and later ones collect its result. Tests then look at the document's state
// between the steps.
class ZankoAgent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_suite =
            std::make_unique<testsupport::ViewerAgentSuite>("zanko_agent_test", kSnmpAppZanko);
        // Only borrowed: s_suite owns the agent, so TearDownTestSuite clears this pointer before
        // it destroys the owner.
        s_agent = &s_suite->Agent();
    }
    static void TearDownTestSuite() {
        s_agent = nullptr;
        s_suite.reset();
    }

    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test waits for an agent that did not
        // start.
        ASSERT_TRUE(s_agent->Ok()) << s_agent->Error();
        testsupport::UseAgent(m_settings, *s_agent, 0);
    }

    // A document read from a setting file of these lines.
    void Open(const std::string& lines) {
        // A second Open in the same test overwrites this file. The lines are UTF-8 in the source
        // and go to disk as CP932, the encoding the setting files are written in here.
        m_file = m_dir.File("t.zko");
        ASSERT_TRUE(testsupport::WriteFileBytes(m_file, charset::Utf8ToCp932(lines)));
        ASSERT_TRUE(m_doc.OnOpenDocument(m_file));
    }

    // Runs polling steps, as the view's timer does, until done() or the time is up.
    bool StepUntil(const std::function<bool()>& done, int msTimeout = 15000) {
        return RunEventsUntil(
            [&] {
                // The step runs before the check, so done() judges the state that this very step
                // has left.
                m_doc.PollStep();
                return done();
            },
            msTimeout);
    }
    // Sends one request and collects it.
    bool RefreshAndCollect(int msTimeout = 15000) {
        // Asks for one request outside the schedule; a table is not fetched again without it.
        m_settings.m_bRefresh = true;
        m_doc.PollStep(); // sends
        // Still idle means the step sent nothing. Without this check the wait below, which also
        // looks for the idle state, would pass at once for an answer that was never requested.
        if (m_doc.m_snmp.m_nState == CSnmpApi::kStateIdle)
            return false;
        return StepUntil([&] { return m_doc.m_snmp.m_nState == CSnmpApi::kStateIdle; }, msTimeout);
    }

    static std::unique_ptr<testsupport::ViewerAgentSuite> s_suite;
    static SnmpdFixture* s_agent;
    testsupport::TempDir m_dir;
    std::string m_file;
    CZANKOSettings m_settings;
    // The document works on the fixture's m_settings, not on a snapshot: Open leaves its flags
    // there, and a test may change the address or the timeout there between two steps. It is built
    // from m_settings and so has to be declared after it.
    CZANKODoc m_doc{m_settings};
};

std::unique_ptr<testsupport::ViewerAgentSuite> ZankoAgent::s_suite;
SnmpdFixture* ZankoAgent::s_agent = nullptr;

// The values snmpwalk prints for a column, by index, with its type prefix and quotes taken off.
std::map<std::string, std::string> SnmpWalkColumn(const std::string& host, const char* column) {
    QProcess p;
    // -Os prints the bare object name and -OU leaves the units out, so a line looks like
    // "ifDescr.2 = STRING: eth0".
    p.start("snmpwalk", {"-v2c", "-c", "public", "-m", "IF-MIB", "-M",
                         QString::fromStdString(testsupport::ProgramDir() + "Mibs"), "-OsU",
                         QString::fromStdString(host), QString("IF-MIB::") + column});
    p.waitForFinished(20000);
    std::map<std::string, std::string> cells;
    // Takes lines with a single numeric index and a type before the value; the others are skipped
    // below. "ifDescr.2 = STRING: eth0" becomes the key ".2" with the value "eth0".
    const std::regex line(std::string(column) + R"(\.(\d+) = [A-Za-z0-9-]+: (.*))");
    for (const QByteArray& raw : p.readAllStandardOutput().split('\n')) {
        std::smatch m;
        std::string s = raw.toStdString();
        if (!std::regex_match(s, m, line))
            continue;
        std::string v = m[2];
        // The length test keeps a value that is one lone quote from counting as both the opening
        // and the closing one.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        cells["." + m[1].str()] = v;
    }
    return cells;
}

} // namespace

TEST_F(ZankoAgent, TableGivesTheRowsAndCellsOfSnmpwalk) {
    Open("TITLE ifs\r\nMODE TABLE\r\nifIndex\r\nifDescr\r\nifOperStatus\r\n");
    EXPECT_FALSE(m_settings.m_bPeriodic); // a table is fetched once, then on request
    // The refresh is already due after Open, so the first PollStep sends without being asked.
    EXPECT_TRUE(m_settings.m_bRefresh);
    m_doc.PollStep();
    EXPECT_EQ(m_doc.m_snmp.m_nRequest, CSnmpApi::kRequestWalk);
    ASSERT_TRUE(StepUntil([&] { return !m_doc.m_strLastResult.empty(); }));
    // After a good result the status is the time of the fetch and nothing else; a failure puts an
    // error text there instead.
    EXPECT_TRUE(
        std::regex_match(m_doc.m_strStatus, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)")))
        << m_doc.m_strStatus;

    const auto index = SnmpWalkColumn(s_agent->Host(), "ifIndex");
    const auto descr = SnmpWalkColumn(s_agent->Host(), "ifDescr");
    const auto oper = SnmpWalkColumn(s_agent->Host(), "ifOperStatus");
    ASSERT_FALSE(index.empty());
    const CZankoTable& t = m_doc.m_table;
    EXPECT_EQ(t.m_columns, (std::vector<std::string>{"ifIndex", "ifDescr", "ifOperStatus"}));
    ASSERT_EQ(t.m_rows.size(), index.size());
    size_t r = 0;
    for (const auto& [idx, value] : index) { // snmpwalk order is index order, as ours
        SCOPED_TRACE(idx);
        EXPECT_EQ(t.m_rows[r][0], value);
        // at() throws when a column lacks this index, so a gap fails the test and is not taken for
        // an empty cell.
        EXPECT_EQ(t.m_rows[r][1], descr.at(idx));
        EXPECT_EQ(t.m_rows[r][2], oper.at(idx));
        ++r;
    }
    // Fetched once: no second request without a refresh.
    for (int i = 0; i < 3; ++i)
        m_doc.PollStep();
    // An idle state after three more steps shows that the first request used up the refresh.
    EXPECT_EQ(m_doc.m_snmp.m_nState, CSnmpApi::kStateIdle);
}

// The form of the names selects the request: "sysName.0" carries an instance and is fetched with
// GET, while the bare "sysName" needs GETNEXT, whose answer brings the instance, so both end up as
// a row named "sysName.0". The second file has no MODE line and is polled in the same way.
TEST_F(ZankoAgent, NormalGetsWithAnInstanceAndGetsNextWithout) {
    Open("MODE NORMAL\r\nsysName.0\r\nsysDescr.0\r\n");
    m_doc.PollStep();
    EXPECT_EQ(m_doc.m_snmp.m_nRequest, CSnmpApi::kRequestGet);
    ASSERT_TRUE(StepUntil([&] { return !m_doc.m_strLastResult.empty(); }));
    EXPECT_EQ(m_doc.m_table.m_rows,
              (std::vector<std::vector<std::string>>{{"sysName.0", testsupport::kSysName},
                                                     {"sysDescr.0", testsupport::kSysDescr}}));
    // Joined with tabs, the form in which the dump's header line takes the names.
    EXPECT_EQ(m_doc.m_strNames, "sysName.0\tsysDescr.0");

    Open("sysName\r\n");
    m_doc.PollStep();
    EXPECT_EQ(m_doc.m_snmp.m_nRequest, CSnmpApi::kRequestGetNext);
    ASSERT_TRUE(StepUntil([&] { return !m_doc.m_strLastResult.empty(); }));
    EXPECT_EQ(m_doc.m_table.m_rows,
              (std::vector<std::vector<std::string>>{{"sysName.0", testsupport::kSysName}}));
}

TEST_F(ZankoAgent, ThePortInformationOfThePanelsWorksWithAnIndex) {
    // What a panel port's "情報表示" opens: the shipped file with the port's index.
    m_settings.m_strIndex = "1";
    ASSERT_TRUE(m_doc.OnOpenDocument(testsupport::SourceDir() + "dist/zanko/PortInfo.zko"));
    ASSERT_TRUE(StepUntil([&] { return !m_doc.m_strLastResult.empty(); }));
    EXPECT_EQ(m_doc.m_strStatus.find("取得失敗"), std::string::npos) << m_doc.m_strStatus;
    ASSERT_FALSE(m_doc.m_table.m_rows.empty());
    // The ".1" is the index from the settings, which was set before the file was opened.
    EXPECT_EQ(m_doc.m_table.m_rows[0][0], "ifDescr.1");
    EXPECT_FALSE(m_doc.m_table.m_rows[0][1].empty());
}

TEST_F(ZankoAgent, UnreachableAgentShowsTheErrorAndKeepsTheRows) {
    Open("MODE TABLE\r\nifIndex\r\nifDescr\r\n");
    ASSERT_TRUE(StepUntil([&] { return !m_doc.m_strLastResult.empty(); }));
    // A copy, since the failed request below works on the same document and has to leave its table
    // alone.
    const auto rows = m_doc.m_table.m_rows;
    ASSERT_FALSE(rows.empty());

    // A free port has no one to answer, and the short timeout without retries ends the request
    // quickly.
    m_settings.m_strAddress = "127.0.0.1:" + std::to_string(testsupport::FreeUdpPort());
    m_settings.m_nTimeout = 1;
    m_settings.m_nRetry = 0;
    // True only says that the request was sent and has ended, be it with an error; the status
    // below tells which.
    ASSERT_TRUE(RefreshAndCollect());
    EXPECT_EQ(m_doc.m_strStatus, "取得失敗 Error Code= -1");
    EXPECT_EQ(m_doc.m_table.m_rows, rows);
}

TEST_F(ZankoAgent, AWalkCutShortByATimeoutIsNoTable) {
    // A long walk, stopped half-way by an agent that stops answering.
    Open("MODE TABLE\r\niso\r\n");
    m_doc.SetDumpPath(m_dir.File("dump.txt"));
    m_settings.m_nTimeout = 1;
    m_settings.m_nRetry = 0;
    m_doc.PollStep();
    // Only events run here, no PollStep: at least five lines have to be in while the walk is still
    // under way, so that the pause hits it in the middle.
    ASSERT_TRUE(RunEventsUntil([&] { return m_doc.m_snmp.GetResultLines().size() >= 5; }, 10000));
    s_agent->Pause();
    ASSERT_TRUE(StepUntil([&] { return m_doc.m_snmp.m_nState == CSnmpApi::kStateIdle; }));
    // The agent is shared by the suite and has to answer again for the tests that follow.
    s_agent->Resume();
    EXPECT_EQ(m_doc.m_strStatus, "取得失敗 Error Code= -1");
    // The lines that did arrive are thrown away, since a partial walk would look just like a
    // complete, shorter table. Last result, table and dump all stay as they were before the
    // request.
    EXPECT_TRUE(m_doc.m_strLastResult.empty());
    EXPECT_TRUE(m_doc.m_table.m_rows.empty());
    EXPECT_EQ(m_doc.m_nDumpCount, 0);
    EXPECT_EQ(testsupport::ReadFileBytes(m_dir.File("dump.txt")), "");
}

TEST_F(ZankoAgent, NormalDumpsEveryResultAndCloseComesWithTheLastRecord) {
    Open("MODE NORMAL\r\nsysName.0\r\nsysServices.0\r\n");
    m_doc.SetDumpPath(m_dir.File("n.txt"));
    m_settings.m_nLogCount = 3;
    int nCloseAt = -1;
    // Keeps the count at the first close request only. A value of 3 proves that the request comes
    // once the third record is counted, neither before it nor a poll later.
    m_doc.m_onCloseRequest = [&] {
        if (nCloseAt < 0)
            nCloseAt = m_doc.m_nDumpCount;
    };
    // No refresh is needed between the records: NORMAL mode goes on polling by itself, unlike a
    // table.
    ASSERT_TRUE(StepUntil([&] { return nCloseAt >= 0; }));
    EXPECT_EQ(nCloseAt, 3);
    const std::string bytes = testsupport::ReadFileBytes(m_dir.File("n.txt"));
    const std::string rec =
        R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\t)" + std::string(testsupport::kSysName) + "\t72\r\n";
    // regex_match has to cover the whole file, so a second header or a fourth record would fail as
    // well.
    EXPECT_TRUE(
        std::regex_match(bytes, std::regex(charset::Utf8ToCp932("取得時刻") +
                                           "\tsysName.0\tsysServices.0\r\n(" + rec + "){3}")))
        << bytes;
}

TEST_F(ZankoAgent, AnUnchangedTableIsDumpedOnce) {
    Open("MODE TABLE\r\nsysORID\r\n");
    m_doc.SetDumpPath(m_dir.File("t.txt"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RefreshAndCollect());
    // The three refreshes bring the same table; the first is written and the other two add neither
    // a record nor a count.
    EXPECT_EQ(m_doc.m_nDumpCount, 1);
    const std::string bytes = testsupport::ReadFileBytes(m_dir.File("t.txt"));
    // rfind with position 0 can match at the start only, so this tests how the file begins.
    EXPECT_EQ(bytes.rfind(charset::Utf8ToCp932("取得時刻:"), 0), 0u);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n");
    EXPECT_NE(bytes.find("\r\nsysORID\r\n"), std::string::npos);
}

TEST_F(ZankoAgent, AnUnwritableDumpFileIsReportedAndLogCountStillCloses) {
    Open("MODE NORMAL\r\nsysName.0\r\n");
    m_doc.SetDumpPath(m_dir.File("missing-folder/dump.txt"));
    m_settings.m_nLogCount = 2;
    bool bClose = false;
    m_doc.m_onCloseRequest = [&] { bClose = true; };
    ASSERT_TRUE(StepUntil([&] { return bClose; }));
    // A record that could not be written still counts towards m_nLogCount; otherwise a run with a
    // log count would never end when its file cannot be opened.
    EXPECT_EQ(m_doc.m_nDumpCount, 2);
    EXPECT_TRUE(m_doc.m_bDumpFailed);
    EXPECT_NE(m_doc.m_strStatus.find("ﾌｧｲﾙ出力失敗: "), std::string::npos) << m_doc.m_strStatus;
}

TEST_F(ZankoAgent, MissingSettingsAreNamedAndTheRefreshWaitsForThem) {
    // As started by hand with a file and no switches: nothing is requested, and the status
    // says why.
    const std::string address = m_settings.m_strAddress;
    m_settings.m_strAddress.clear();
    Open("MODE TABLE\r\nifIndex\r\n");
    m_doc.PollStep();
    EXPECT_EQ(m_doc.m_snmp.m_nState, CSnmpApi::kStateIdle);
    EXPECT_EQ(m_doc.m_strStatus, "設定不足: ＩＰアドレス");

    // With only an address nothing would ever succeed.
    m_settings.m_strAddress = address;
    m_settings.m_strComOrUser.clear();
    m_settings.m_nSnmpMode = 0;
    m_settings.m_nTimeout = 0;
    Open("MODE TABLE\r\nifIndex\r\n");
    m_doc.PollStep();
    EXPECT_EQ(m_doc.m_snmp.m_nState, CSnmpApi::kStateIdle);
    // An empty user, mode 0 and timeout 0 each count as missing. They are all named at once, in
    // the document's own order and not in the order they were cleared above.
    EXPECT_EQ(m_doc.m_strStatus, "設定不足: SNMPモード, タイムアウト, Community/User");

    m_settings.m_strComOrUser = "public";
    m_settings.m_nSnmpMode = 1;
    m_settings.m_nTimeout = 3;
    // Neither Open nor a refresh comes before this wait: the refresh left by the last Open has to
    // survive the refused step, or the table would never be fetched.
    ASSERT_TRUE(StepUntil([&] { return !m_doc.m_strLastResult.empty(); }));
    EXPECT_FALSE(m_doc.m_table.m_rows.empty());
}

TEST_F(ZankoAgent, AWalkTheAgentEndsWithAnErrorAfterRowsIsATable) {
    // An SNMPv1 agent answers a GETNEXT past the end of its view with noSuchName; the walk has
    // its rows by then.
    SnmpdFixture agent({"rocommunity v1system 127.0.0.1 .1.3.6.1.2.1.1"});
    ASSERT_TRUE(agent.Ok()) << agent.Error();
    m_settings.m_strAddress = agent.Host();
    m_settings.m_strComOrUser = "v1system";
    m_settings.m_nSnmpMode = 1;
    Open("MODE TABLE\r\nsysORUpTime\r\n");
    m_doc.SetDumpPath(m_dir.File("v1.txt"));
    m_doc.PollStep();
    ASSERT_TRUE(StepUntil([&] { return m_doc.m_snmp.m_nState == CSnmpApi::kStateIdle; }));
    // Unlike the timeout above, this error marks the natural end of the walk, so the rows are kept
    // and dumped.
    EXPECT_FALSE(m_doc.m_table.m_rows.empty()) << m_doc.m_strStatus;
    EXPECT_EQ(m_doc.m_table.m_columns, std::vector<std::string>{"sysORUpTime"});
    EXPECT_EQ(m_doc.m_nDumpCount, 1);
}

// A table that never ends stops at the bound: the rows taken are shown and the status says
// the walk was cut.
TEST_F(ZankoAgent, AHugeTableStopsAtTheBoundAndSaysSo) {
    testsupport::TableSnmpAgent agent;
    // One column whose cells hold their own row number, with more rows than the bound, so that the
    // bound and not the table's end stops the walk.
    agent.AddTable("1.3.6.1.2.1.2.2.1", {1}, 250000,
                   [](uint32_t, uint32_t r) { return testsupport::TableSnmpAgent::Integer(r); });
    ASSERT_TRUE(agent.Start());
    m_settings.m_strAddress = "127.0.0.1:" + std::to_string(agent.Port());
    // Each of the many answers is built in this process: time enough for a loaded machine.
    m_settings.m_nTimeout = 10;
    Open("MODE TABLE\r\nifIndex\r\n");
    m_doc.PollStep();
    ASSERT_TRUE(StepUntil([&] { return m_doc.m_snmp.m_nState == CSnmpApi::kStateIdle; },
                          testsupport::TableSnmpAgent::kBoundWalkMs));
    // Exactly the bound: the rows up to it are kept, not dropped as after a timeout.
    EXPECT_EQ(m_doc.m_table.m_rows.size(), walkbound::kMibTable);
    EXPECT_NE(m_doc.m_strStatus.find(walkbound::CutText(walkbound::kMibTable)), std::string::npos)
        << m_doc.m_strStatus;
}
