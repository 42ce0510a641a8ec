// The daily jobs on a clock the test moves: the date test, the report files' bytes, the
// event-log rewrite, the value-log saves and the update check against a local HTTP peer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "common/charset/Charset.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/ProgramFolder.h"
#include "platform/UserProfile.h"
#include "tests/manager/model/EngineTestSupport.h"
#include "tests/manager/netsvc/ServiceTestUtil.h"
#include "tests/support/TestPaths.h"

namespace {

// 2024-03-01 10:00:00 UTC and 2024-03-02 00:01:00 UTC.
constexpr int64_t kMarch1At1000 = 1709287200;
constexpr int64_t kMarch2At0001 = 1709337660;

// Takes the place of the main window. The status text is fixed so that the report can be compared
// exactly, m_bFrame switches the window's presence, and the update message is kept so that a later
// check sees what an earlier one set.
class FrameHooks : public CMonitorHooks {
public:
    std::string GetStatusText() const override { return "正常=1 異常=0"; }
    bool HasMainFrame() const override { return m_bFrame; }
    std::string GetUpdateMessage() const override { return m_strUpdate; }
    void SetUpdateMessage(const std::string& s) override { m_strUpdate = s; }
    bool m_bFrame = true;
    std::string m_strUpdate;
};

// The time CPolling reads. It lives at file scope because the lambda given to SetClock captures
// nothing.
int64_t g_now = 0;

// Gives each test a document whose map is net.vrm in a fresh temporary folder; the files it writes
// start with that "net". The time zone is UTC, so the dates in file names and texts follow
// directly from the two constants.
class DailyJobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        // Moves the per-user settings folder into the temporary one, so what one test writes there
        // is not seen by the next.
        setenv("XDG_CONFIG_HOME", m_dir.File("config").c_str(), 1);
        platform::SetProgramFolder(m_dir.Path());
        mkdir(m_dir.File("log").c_str(), 0755);
        mkdir(m_dir.File("rep").c_str(), 0755);
        g_now = kMarch1At1000;
        CPolling::SetClock([] { return g_now; });
        m_doc.SetEventSink(&m_sink);
        m_doc.SetMonitorHooks(&m_hooks);
        m_doc.SetPathName(m_dir.File("net.vrm"));
    }
    void TearDown() override {
        m_doc.SetEventSink(nullptr);
        m_doc.SetMonitorHooks(nullptr);
        // The polling clock is static and outlives the fixture, so it is put back here.
        CPolling::SetClock(nullptr);
    }
    // There are two clocks, the manual one and the one of CPolling. They must move together, or
    // the times of logged values would not match the day the jobs believe it is.
    void At(int64_t t) {
        m_clock.Set(t);
        g_now = t;
    }
    // Appends to the list directly instead of through AddEventLog, so an event can carry a time in
    // the past. Nothing is sorted here; callers add the oldest first.
    void AddEvent(int64_t t, int32_t nLevel, const std::string& node, const std::string& text) {
        auto p = std::make_unique<CEventLog>();
        p->Set(t, nLevel, 2, node, text);
        m_doc.m_eventList.push_back(std::move(p));
    }
    // The reports are stored in CP932, while the expected texts in this file are UTF-8 literals.
    static std::string Utf8(const std::string& path) {
        return charset::Cp932ToUtf8(testsupport::ReadFileBytes(path));
    }
    bool Exists(const std::string& name) {
        struct stat st {};
        return stat(m_dir.File(name).c_str(), &st) == 0;
    }

    // Members are destroyed in reverse order, so the document goes first, ahead of the hooks, the
    // sink and the clock it works with, and the folder goes last.
    testsupport::TempDir m_dir;
    enginetest::ManualClock m_clock{kMarch1At1000};
    CHeadlessEventSink m_sink;
    FrameHooks m_hooks;
    CVIRELDoc m_doc;
};

} // namespace

TEST_F(DailyJobsTest, FirstCallOnlyRecordsTheDateAndJobsRunAfterMidnight) {
    m_doc.m_strLogSaveDir = m_dir.File("rep/");
    m_doc.m_strLogSend = "ops@example.com";
    m_doc.m_strSmtpServer = "127.0.0.1";
    m_doc.m_strMailFrom = "orvale@example.com";
    m_doc.DailyJobs();
    EXPECT_EQ(m_doc.m_strLastJobDate, "24/03/01");
    // 10:00 plus 13 hours is 23:00 on the same date, so the jobs still have nothing to do.
    At(kMarch1At1000 + 3600 * 13);
    m_doc.DailyJobs();
    EXPECT_TRUE(m_doc.m_mailQueue.empty());
    EXPECT_FALSE(Exists("rep/net-2024-03-01.txt"));

    At(kMarch2At0001);
    m_doc.DailyJobs();
    EXPECT_EQ(m_doc.m_strLastJobDate, "24/03/02");
    ASSERT_EQ(m_doc.m_mailQueue.size(), 1u);
    // The queue entry is recipient, subject and body, split by tabs. The subject carries the time
    // of the run, March 2, while the report files are named after the day before.
    EXPECT_EQ(m_doc.m_mailQueue.front(),
              "ops@example.com\tORVALE 定期レポート(2024年03月02日 00時01分)\t$REPORT");
    EXPECT_TRUE(Exists("rep/net-2024-03-01.txt"));
    EXPECT_TRUE(Exists("rep/net-2024-03-01.csv"));
    // Opening another map the same day repeats nothing.
    m_doc.m_mailQueue.clear();
    m_doc.DailyJobs();
    EXPECT_TRUE(m_doc.m_mailQueue.empty());
}

TEST_F(DailyJobsTest, ReportFilesHoldTheDayBeforeInCp932WithCrLf) {
    m_doc.m_strLogSaveDir = m_dir.File("rep/");
    m_doc.m_strAvailability = "稼働率";
    // The report covers 86400 seconds back from 00:01:00 on March 2. An event at 00:01:00 on March
    // 1 is just inside, and this one, a second older, is left out.
    AddEvent(kMarch2At0001 - 86401, 1, "old", "too old");
    AddEvent(kMarch2At0001 - 86400, 1, "r1", "停止");
    // Ten seconds before the run gives 00:00:50. The ARP text puts the event in the MAC address
    // section, and with level 0 it stays out of the fault section.
    AddEvent(kMarch2At0001 - 10, 0, "sw", "ARP新規");
    CNodeNetwork& node = enginetest::AddNode(m_doc, "r1", "10.0.0.1");
    CPolling& kept = enginetest::AddPolling(node, "PING", "LOW", "応答");
    kept.m_nLogMode = 1;
    CPolling& noLog = enginetest::AddPolling(node, "PING");
    noLog.m_nLogMode = 0;
    // This polling has a value and is listed in m_plogSave below, so only its log mode of 0 can be
    // what keeps its file from being written.
    noLog.AddLogValue(1);
    // The value is logged a minute before the run, which gives the 00:00:00 expected in its CSV
    // row.
    At(kMarch2At0001 - 60);
    kept.AddLogValue(7.25);
    At(kMarch2At0001);
    m_doc.m_plogSave = {kept.m_strId, noLog.m_strId};
    m_doc.SaveReportFiles();

    const std::string lv0 = CEventLog::GetLevelName(0), lv1 = CEventLog::GetLevelName(1);
    const std::string ty = CEventLog::GetTypeName(2);
    std::string text = "【最新ノード稼働情報】\r\n\r\n 正常=1 異常=0\r\n 稼働率\r\n"
                       "\r\n【最新24時間ログ統計情報】\r\n\r\n";
    // One event each at levels 0 and 1. If the too old event were counted, level 1 would show 2.
    const int counts[5] = {1, 1, 0, 0, 0};
    for (int lv = 0; lv < 5; ++lv) {
        text += CEventLog::GetLevelName(lv) + "  \t " + std::to_string(counts[lv]) + "回\r\n";
    }
    text += "\r\n【最新24時間MACアドレス変化情報】\r\n\r\n " + lv0 + "\t2024/03/02 00:00:50\t" +
            ty + "\tsw\tARP新規\r\n\r\n";
    text += "\r\n【最新24時間障害ログ】\r\n\r\n " + lv1 + "\t2024/03/01 00:01:00\t" + ty +
            "\tr1\t停止\r\n\r\n";
    EXPECT_EQ(Utf8(m_dir.File("rep/net-2024-03-01.txt")), text);
    // The newest event comes first, the reverse of the order in which they were added. The title
    // names March 1 although the rows reach into March 2, because the content is the last 24 hours
    // and not a calendar day.
    EXPECT_EQ(Utf8(m_dir.File("rep/net-2024-03-01.csv")),
              "\"2024/03/01のイベントログ\"\r\n\"" + lv0 + "\",\"2024/03/02 00:00:50\",\"" + ty +
                  "\",\"sw\",\"ARP新規\"\r\n\"" + lv1 + "\",\"2024/03/01 00:01:00\",\"" + ty +
                  "\",\"r1\",\"停止\"\r\n");
    // Bytes on disk are CP932.
    EXPECT_EQ(testsupport::ReadFileBytes(m_dir.File("rep/net-2024-03-01.csv")).substr(0, 11),
              "\"2024/03/01");
    EXPECT_TRUE(
        charset::IsSjisText(testsupport::ReadFileBytes(m_dir.File("rep/net-2024-03-01.txt"))));
    // The file name joins map, node, polling ID and date. The polling's description heads the
    // value column, and 7.25 is written with six decimals.
    EXPECT_EQ(Utf8(m_dir.File("rep/net-r1-" + kept.m_strId + "-2024-03-01.csv")),
              "\"2024/03/01のポーリングログ\"\r\n\"取得日時\",\"応答\"\r\n\"2024/03/02 "
              "00:00:00\",\"7.250000\"\r\n");
    EXPECT_FALSE(Exists("rep/net-r1-" + noLog.m_strId + "-2024-03-01.csv"));
}

TEST_F(DailyJobsTest, FolderWithoutTrailingSeparatorPrefixesTheFileNames) {
    // The setting is put in front of the name as it stands: "rep" and "net-2024-03-01.txt" give
    // "repnet-2024-03-01.txt", next to the rep folder instead of inside it.
    m_doc.m_strLogSaveDir = m_dir.File("rep");
    At(kMarch2At0001);
    EXPECT_EQ(m_doc.SaveReportFiles(), "");
    EXPECT_TRUE(Exists("repnet-2024-03-01.txt"));
    EXPECT_TRUE(Exists("repnet-2024-03-01.csv"));
    // A folder that does not exist: each file is skipped, nothing breaks, and the caller
    // learns which file failed and why.
    m_doc.m_strLogSaveDir = m_dir.File("missing/");
    const std::string failure = m_doc.SaveReportFiles();
    const std::string path = m_dir.File("missing/net-2024-03-01.txt") + ": ";
    // rfind with position 0 is a test for the start of the string: the result begins with the path
    // of the text file, and the reason follows the colon.
    EXPECT_EQ(failure.rfind(path, 0), 0u) << failure;
    EXPECT_GT(failure.size(), path.size()) << "the reason";
    EXPECT_FALSE(Exists("missing"));
}

TEST_F(DailyJobsTest, DroppedEventsRewriteTheLogAndSavePlogFollowsTheSetting) {
    CNodeNetwork& node = enginetest::AddNode(m_doc, "r1", "10.0.0.1");
    CPolling& p = enginetest::AddPolling(node, "PING");
    p.m_nLogMode = 1;
    p.AddLogValue(5);
    m_doc.m_nLogSize = 2;
    // With a list of 2, e2 and e3 each push out an entry. The file then holds 4, twice the list,
    // and is rewritten, which sets the count back to 0. Adding e4 drops e2 from the list but
    // leaves it in the file, so the count is 1.
    for (int i = 0; i < 5; ++i) {
        m_doc.AddEventLog(0, 2, "r1", "e" + std::to_string(i));
    }
    // The file holds an entry more than the list (it is rewritten once it holds twice the list).
    ASSERT_EQ(m_doc.m_nDroppedEvents, 1);
    const std::string logFile = CVIRELDoc::EventLogPath(m_doc.GetTitle());
    const std::string plog = m_dir.File("log/net-" + p.m_strId + ".log");
    // 0 has to come first: the log file written for 1 would still be there when its absence is
    // checked.
    for (int nSave : {0, 1}) {
        platform::CUserProfile("VIREL").WriteProfileInt("Setup", "SAVE_PLOG", nSave);
        // An older last date makes the jobs due again without moving the clock.
        m_doc.m_strLastJobDate = "24/02/29";
        m_doc.DailyJobs();
        EXPECT_EQ(m_doc.m_nDroppedEvents, 0);
        EXPECT_EQ(Exists("log/net-" + p.m_strId + ".log"), nSave == 1) << nSave;
    }
    // The rewritten file holds only the kept entries.
    const std::string bytes = testsupport::ReadFileBytes(logFile);
    // e2 was still in the file before the jobs ran, so its absence proves the rewrite.
    EXPECT_EQ(bytes.find("e2"), std::string::npos);
    EXPECT_NE(bytes.find("e3"), std::string::npos);
    EXPECT_NE(bytes.find("e4"), std::string::npos);
    (void)plog;
}

// Adds a local HTTP server process that answers with a given status and body. Its folder also
// receives the requests, as request-1.txt and so on, which is how a test sees whether the check
// asked at all.
class UpdateCheckDailyTest : public DailyJobsTest {
protected:
    // Must run before DailyJobs, as it writes the UPDATESERVER setting. The port is known only
    // once the server has written its port file, so that file is awaited first; false means the
    // process did not start or the file stayed empty.
    bool StartPeer(int status, const std::string& body) {
        testsupport::WriteFileBytes(m_http.File("body"), body);
        if (!m_peer.Start({svctest::Python(),
                           testsupport::SourceDir() + "tests/manager/netsvc/peers/http_peer.py",
                           m_http.Path(), std::to_string(status), m_http.File("body")})) {
            return false;
        }
        const std::string port = svctest::WaitForFile(m_http.File("port"), 15000);
        if (port.empty()) {
            return false;
        }
        platform::CUserProfile("VIREL").WriteProfileString(
            "Setup", "UPDATESERVER", "127.0.0.1:" + std::to_string(std::atoi(port.c_str())));
        return true;
    }
    bool Requested() { return !testsupport::ReadFileBytes(m_http.File("request-1.txt")).empty(); }
    // Declared before the process, so the folder is removed only after the process object is gone.
    testsupport::TempDir m_http;
    svctest::CPeerProcess m_peer;
};

TEST_F(UpdateCheckDailyTest, NoServerMeansNoCheck) {
    svctest::EnsureApp();
    m_doc.DailyJobs();
    EXPECT_EQ(m_doc.m_strLastJobDate, "24/03/01");
    EXPECT_TRUE(m_hooks.m_strUpdate.empty());
}

TEST_F(UpdateCheckDailyTest, ErrorReplySetsTheAnnouncementOnce) {
    svctest::EnsureApp();
    ASSERT_TRUE(StartPeer(404, "not here"));
    m_doc.DailyJobs(); // first call of the run: the date and the check
    ASSERT_TRUE(svctest::RunUntil([&] { return !m_hooks.m_strUpdate.empty(); }, 10000));
    // The 404 page does not confirm the version, and that alone is enough for the update message.
    EXPECT_EQ(m_hooks.m_strUpdate, "更新版があります。");
    const std::string request = testsupport::ReadFileBytes(m_http.File("request-1.txt"));
    EXPECT_NE(request.find("GET /cgi-bin/orvale/orvale.cgi?orvver=041107"), std::string::npos);
    // With the message set, the next day's check asks nothing.
    At(kMarch2At0001);
    m_doc.DailyJobs();
    // Runs events for the full 300, so that a request sent by mistake would have time to arrive.
    svctest::RunUntil([] { return false; }, 300);
    EXPECT_TRUE(testsupport::ReadFileBytes(m_http.File("request-2.txt")).empty());
}

TEST_F(UpdateCheckDailyTest, ConfirmedVersionOrNoMainFrameLeavesTheMessageEmpty) {
    svctest::EnsureApp();
    ASSERT_TRUE(StartPeer(200, "<html>#ORVALEVEROK#</html>"));
    m_hooks.m_bFrame = false;
    m_doc.DailyJobs();
    svctest::RunUntil([] { return false; }, 300);
    EXPECT_FALSE(Requested());
    m_hooks.m_bFrame = true;
    // The call without a main frame has already handled this date, so it is set back to make the
    // jobs run again.
    m_doc.m_strLastJobDate = "24/02/29";
    m_doc.DailyJobs();
    ASSERT_TRUE(svctest::RunUntil([&] { return Requested(); }, 10000));
    // The request being on disk does not mean that the reply was handled. Waiting for the check to
    // finish gives the empty message below its meaning.
    svctest::RunUntil([&] { return m_doc.m_pUpdateCheck && !m_doc.m_pUpdateCheck->IsBusy(); },
                      5000);
    EXPECT_TRUE(m_hooks.m_strUpdate.empty());
}
