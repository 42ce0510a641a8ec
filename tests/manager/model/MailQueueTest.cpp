// The mail queue against a real SMTP server on 127.0.0.1, and the report mail's parts.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/charset/Charset.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/netsvc/CBase64.h"
#include "platform/ProgramFolder.h"
#include "tests/manager/model/EngineTestSupport.h"
#include "tests/manager/netsvc/ServiceTestUtil.h"
#include "tests/manager/netsvc/StubResolver.h"
#include "tests/support/TestPaths.h"

namespace {

// Supplies a fixed node status, which the report mail prints in its first section.
class StatusHooks : public CMonitorHooks {
public:
    std::string GetStatusText() const override { return "正常=3 異常=1"; }
};

// 2024-03-02 00:01:00 UTC.
constexpr int64_t kMarch2At0001 = 1709337660;

class MailDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        platform::SetProgramFolder(m_dir.Path());
        m_doc.SetEventSink(&m_sink);
        m_doc.SetMonitorHooks(&m_hooks);
        // Only the last extension is cut off, so the attachments of this map are named
        // "net.map-..." and not "net-...".
        m_doc.SetPathName(m_dir.File("net.map.vrm"));
    }
    void TearDown() override {
        m_doc.SetEventSink(nullptr);
        m_doc.SetMonitorHooks(nullptr);
    }
    // Puts an entry straight into the list with a time of its own, past AddEventLog and its clock,
    // file and view. The end of the list counts as the newest, so callers must add events in order
    // of time.
    void AddEvent(int64_t t, int32_t nLevel, int32_t nType, const std::string& node,
                  const std::string& text) {
        auto p = std::make_unique<CEventLog>();
        p->Set(t, nLevel, nType, node, text);
        m_doc.m_eventList.push_back(std::move(p));
    }
    // Leaves out time and type, because the outcome events of mails sent under the real time would
    // otherwise not compare equal.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& p : m_doc.m_eventList) {
            out.push_back(std::to_string(p->m_nLevel) + "|" + p->m_strNode + "|" + p->m_strText);
        }
        return out;
    }

    // The document comes last, so it is destroyed before the clock, sink and hooks it was given.
    testsupport::TempDir m_dir;
    enginetest::ManualClock m_clock{kMarch2At0001};
    CHeadlessEventSink m_sink;
    StatusHooks m_hooks;
    CVIRELDoc m_doc;
};

std::string PeerScript(const char* name) {
    return testsupport::SourceDir() + "tests/manager/netsvc/peers/" + name;
}

} // namespace

TEST_F(MailDocTest, RecentLogTextIsNewestFirstAndCounted) {
    for (int i = 0; i < 30; ++i) {
        AddEvent(kMarch2At0001 - 100 + i, 1, 2, "n" + std::to_string(i), "t" + std::to_string(i));
    }
    const std::string twenty = m_doc.GetRecentLogText(20);
    // Asking for more than there is returns what the list holds, 30 lines here, without padding.
    const std::string all = m_doc.GetRecentLogText(200);
    auto lines = [](const std::string& s) {
        size_t n = 0;
        // Each step goes on two characters after a match, past the line end just counted, so the
        // search always moves forward and ends.
        for (size_t p = 0; (p = s.find("\r\n", p)) != std::string::npos; p += 2) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(lines(twenty), 20u);
    EXPECT_EQ(lines(all), 30u);
    const std::string first = twenty.substr(0, twenty.find("\r\n") + 2);
    // The newest of the 30 events has i = 29 and lies 71 seconds before 00:01:00, which is
    // 23:59:49 on the day before.
    EXPECT_EQ(first, CEventLog::GetLevelName(1) + "\t2024/03/01 23:59:49\t" +
                         CEventLog::GetTypeName(2) + "\tn29\tt29\r\n");
}

TEST_F(MailDocTest, ReportPartsHoldTheSectionsAndAttachmentsOfTheDayBefore) {
    m_doc.m_strAvailability = "稼働率 99%";
    AddEvent(kMarch2At0001 - 86401, 4, 0, "old", "older than a day"); // not counted
    // The 24-hour window includes its edge: an event exactly 86400 seconds old counts, while the
    // one a second older, just above, does not.
    AddEvent(kMarch2At0001 - 86400, 1, 2, "r1", "down");
    AddEvent(kMarch2At0001 - 50, 0, 0, "sw", "ARP change \"x\"");
    AddEvent(kMarch2At0001 - 40, 0, 2, "r1", "up");
    AddEvent(kMarch2At0001 - 30, 3, 2, "r2", "warn");
    CNodeNetwork& node = enginetest::AddNode(m_doc, "r1", "10.0.0.1");
    CPolling& logged = enginetest::AddPolling(node, "PING");
    logged.m_nLogMode = 1;
    // Pollings have a clock hook of their own; it is set to the moment of the report so that the
    // logged value belongs to the same time.
    CPolling::SetClock([] { return kMarch2At0001; });
    logged.AddLogValue(12.5);
    CPolling& unlisted = enginetest::AddPolling(node, "PING");
    unlisted.m_nLogMode = 1;
    unlisted.AddLogValue(3);
    // Only pollings whose id is listed here get an attachment. Both have a logged value, so the
    // three parts are the text, the event log and this one polling log.
    m_doc.m_plogSend = {logged.m_strId};

    std::vector<std::string> parts;
    m_doc.BuildReportMail(parts);
    ASSERT_EQ(parts.size(), 3u);
    const std::string L = "\t";
    auto line = [&](int lv, const char* when, int type, const char* n, const char* text) {
        return CEventLog::GetLevelName(lv) + L + when + L + CEventLog::GetTypeName(type) + L + n +
               L + text + "\n";
    };
    std::string expected = "Content-Type: text/plain; charset=Shift_JIS\n\n"
                           "【最新ノード稼働情報】\n\n 正常=3 異常=1\n 稼働率 99%\n"
                           "\n【最新24時間ログ統計情報】\n\n";
    // Occurrences for levels 0 to 4. The level 4 entry is older than a day and leaves a 0; the two
    // at level 0 are the ARP change and "up".
    const unsigned counts[5] = {2, 1, 0, 1, 0};
    for (int lv = 0; lv < 5; ++lv) {
        expected += CEventLog::GetLevelName(lv) + "  \t " + std::to_string(counts[lv]) + "回\n";
    }
    expected += "\n【最新24時間MACアドレス変化情報】\n\n " +
                line(0, "2024/03/02 00:00:10", 0, "sw", "ARP change \"x\"") + "\n";
    // The fault section lists the newest first and leaves out the level 0 entries, so "up" and the
    // ARP change are absent although both were counted above.
    expected += "\n【最新24時間障害ログ】\n\n " + line(3, "2024/03/02 00:00:30", 2, "r2", "warn") +
                line(1, "2024/03/01 00:01:00", 2, "r1", "down") + "\n";
    EXPECT_EQ(parts[0], expected);

    auto csv = [](std::initializer_list<std::string> cells) {
        std::string s;
        for (const auto& c : cells) {
            s += (s.empty() ? "" : ",") + c;
        }
        return s + "\n";
    };
    auto q = [](const std::string& s) { return "\"" + s + "\""; };
    // The report sent on 2 March covers the day before, so file name and title carry 1 March even
    // for events stamped after midnight.
    const std::string head =
        "Content-Type: application/octet-stream;name=\"net.map-2024-03-01.csv\"\n"
        "Content-Disposition: attachment;filename=\"net.map-2024-03-01.csv\"\n"
        "Content-Transfer-Encoding: 8bit\n\n\"2024/03/01のイベントログ\"\n";
    EXPECT_EQ(parts[1],
              head +
                  csv({q(CEventLog::GetLevelName(3)), q("2024/03/02 00:00:30"),
                       q(CEventLog::GetTypeName(2)), q("r2"), q("warn")}) +
                  csv({q(CEventLog::GetLevelName(0)), q("2024/03/02 00:00:20"),
                       q(CEventLog::GetTypeName(2)), q("r1"), q("up")}) +
                  csv({q(CEventLog::GetLevelName(0)), q("2024/03/02 00:00:10"),
                       q(CEventLog::GetTypeName(0)), q("sw"), q("ARP change \"\"x\"\"")}) +
                  csv({q(CEventLog::GetLevelName(1)), q("2024/03/01 00:01:00"),
                       q(CEventLog::GetTypeName(2)), q("r1"), q("down")}));
    const std::string file = "net.map-r1-" + logged.m_strId + "-2024-03-01.csv";
    EXPECT_EQ(parts[2],
              "Content-Type: application/octet-stream;name=\"" + file +
                  "\"\nContent-Disposition: attachment;filename=\"" + file +
                  "\"\nContent-Transfer-Encoding: 8bit\n\n\"2024/03/01のポーリングログ\"\n" +
                  logged.MakePollingLogCsv());
}

TEST_F(MailDocTest, QueuedReportEntryNamesTheRecipientAndTime) {
    m_doc.m_strLogSend = "ops@example.com";
    m_doc.QueueReportMail();
    ASSERT_EQ(m_doc.m_mailQueue.size(), 1u);
    // An entry is recipient, subject and body separated by TABs. The body is only the marker
    // $REPORT; the report itself is built when the mail is sent.
    EXPECT_EQ(m_doc.m_mailQueue.front(),
              "ops@example.com\tORVALE 定期レポート(2024年03月02日 00時01分)\t$REPORT");
}

TEST_F(MailDocTest, NothingIsSentOrLoggedWithoutServerOrSender) {
    m_doc.m_mailQueue.push_back("a@example.com\tsubject\tbody");
    m_doc.m_strSmtpServer = "127.0.0.1";
    // Server and sender must both be set. While one is absent the entry stays queued and no event
    // is written, so it can still go out after the setting is completed.
    m_doc.SendQueuedMail(); // no sender
    m_doc.m_strSmtpServer.clear();
    m_doc.m_strMailFrom = "orvale@example.com";
    m_doc.SendQueuedMail(); // no server
    EXPECT_EQ(m_doc.m_mailQueue.size(), 1u);
    EXPECT_TRUE(m_doc.m_eventList.empty());
}

TEST_F(MailDocTest, MalformedAndRefusedEntries) {
    m_doc.m_strSmtpServer = "127.0.0.1:1";
    m_doc.m_strMailFrom = "orvale@example.com";
    // The first entry lacks a second TAB and so has no body field; the second has all three fields
    // but an empty recipient.
    m_doc.m_mailQueue = {"only\tone tab", "\tno recipient\tbody"};
    m_doc.SendQueuedMail();
    EXPECT_EQ(m_doc.m_mailQueue.size(), 1u);
    EXPECT_TRUE(m_doc.m_eventList.empty()); // dropped without a word
    EXPECT_EQ(m_doc.m_smtp.GetSmtpPort(), 1);
    // Each call handles one entry. This one gets as far as the client, which refuses the empty
    // recipient, so the failure is logged with the subject and nothing stays in flight.
    m_doc.SendQueuedMail();
    EXPECT_TRUE(m_doc.m_mailQueue.empty());
    EXPECT_EQ(Events(), (std::vector<std::string>{"1|-|メール送信失敗:no recipient"}));
    EXPECT_TRUE(m_doc.m_strMailInFlight.empty());
}

TEST_F(MailDocTest, ServerWithoutPortKeepsTheClientsPort) {
    m_doc.m_strMailFrom = "orvale@example.com";
    m_doc.m_strSmtpServer = "mail.invalid:587";
    // "x" has no TAB and is dropped as malformed, so the call takes over server and port without
    // starting a mail.
    m_doc.m_mailQueue = {"x"};
    m_doc.SendQueuedMail();
    EXPECT_EQ(m_doc.m_smtp.GetSmtpPort(), 587);
    m_doc.m_strSmtpServer = "mail.invalid";
    m_doc.m_mailQueue = {"x"};
    m_doc.SendQueuedMail();
    EXPECT_EQ(m_doc.m_smtp.GetSmtpPort(), 587);
}

TEST_F(MailDocTest, ClientThatNeverFinishesIsAbortedAfterSixtySeconds) {
    svctest::EnsureApp();
    // A listener that never answers: the connect succeeds and the greeting never comes. And a
    // server name whose lookup never answers.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The kernel completes the connection from the listen queue without accept being called, so
    // the client is left waiting for a greeting.
    ASSERT_EQ(listen(fd, 4), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string port = std::to_string(ntohs(a.sin_port));
    svctest::CStubResolver resolver;
    for (const std::string& server : {"127.0.0.1:" + port, "mail.silent.test:" + port}) {
        SCOPED_TRACE(server);
        m_doc.m_eventList.clear();
        m_doc.m_strSmtpServer = server;
        m_doc.m_strMailFrom = "orvale@example.com";
        m_doc.m_mailQueue = {"a@example.com\tfirst\tbody", "b@example.com\tsecond\tbody"};
        m_clock.Set(std::time(nullptr));
        m_doc.SendQueuedMail();
        ASSERT_EQ(m_doc.m_strMailInFlight, "first");
        m_clock.Advance(60);
        // The limit must be exceeded, not just reached: 60 seconds after the start the client is
        // still busy, and at 61 it is aborted.
        m_doc.SendQueuedMail(); // 60 seconds: still waiting
        EXPECT_NE(m_doc.m_smtp.m_nState, CSMTPC::kIdle);
        m_clock.Advance(1);
        m_doc.SendQueuedMail(); // 61 seconds: aborted
        EXPECT_EQ(m_doc.m_smtp.m_nState, CSMTPC::kIdle);
        // Aborting logs nothing by itself. The next call finds an idle client with a mail still in
        // flight, logs the failure of "first" and starts "second" in the same pass.
        EXPECT_TRUE(m_doc.m_eventList.empty());
        m_doc.SendQueuedMail();
        EXPECT_EQ(Events(), (std::vector<std::string>{"1|-|メール送信失敗:first"}));
        EXPECT_EQ(m_doc.m_strMailInFlight, "second");
        // Leaves client and document idle, so the second server name starts from the same state as
        // the first.
        m_doc.m_smtp.Abort();
        m_doc.m_strMailInFlight.clear();
    }
    close(fd);
}

class MailServerDocTest : public MailDocTest {
protected:
    void SetUp() override {
        MailDocTest::SetUp();
        svctest::EnsureApp();
        // The peer picks its ports itself and reports them in a file, so the test must wait for
        // that file before it can set the server address.
        ASSERT_TRUE(
            m_peer.Start({svctest::Python(), PeerScript("mail_peer.py"), m_mail.Path(), "u", "p"}));
        const std::string ports = svctest::WaitForFile(m_mail.File("ports"), 15000);
        int smtp = 0, pop = 0;
        // The file holds the SMTP port and then the POP port; this fixture uses only the first.
        ASSERT_EQ(std::sscanf(ports.c_str(), "%d %d", &smtp, &pop), 2);
        m_doc.m_strSmtpServer = "127.0.0.1:" + std::to_string(smtp);
        m_doc.m_strMailFrom = "orvale@example.com";
        m_clock.Set(std::time(nullptr));
    }
    // Runs the queue as the tick does until the queue is empty and the last outcome logged.
    void Drain() {
        // An entry leaves the queue when its sending starts, so an empty queue alone would end the
        // loop with the last mail still under way. A failed ASSERT returns only from this helper,
        // and the calling test goes on.
        ASSERT_TRUE(svctest::RunUntil(
            [&] {
                m_doc.SendQueuedMail();
                return m_doc.m_mailQueue.empty() && m_doc.m_strMailInFlight.empty();
            },
            15000));
    }
    std::string Content(int n) {
        // The server stores each mail it accepts as a numbered JSON file, counting from 1. The
        // wait is needed because the file may appear slightly after the client has finished.
        const std::string json =
            svctest::WaitForFile(m_mail.File("mail-" + std::to_string(n) + ".json"), 5000);
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
        std::string content;
        // The content arrives as Base64 of CP932 text. It is decoded with a limit of 16 MiB and
        // turned into UTF-8 to compare with the literals here.
        CBase64::Decode(o["content"].toString().toStdString(), content, 1 << 24);
        return charset::Cp932ToUtf8(content);
    }
    testsupport::TempDir m_mail;
    svctest::CPeerProcess m_peer;
};

TEST_F(MailServerDocTest, QueuedMailsGoOneAtATimeWithLineBreaksAndLogVariables) {
    AddEvent(m_clock.Now() - 5, 1, 2, "r9", "event-one");
    // The doubled backslashes put a literal \r\n into the entry, four characters that become a
    // real line break when the mail is sent.
    m_doc.m_mailQueue = {"a@example.com\tfirst\tline1\\r\\nline2",
                         "b@example.com\tsecond\tlog:\\r\\n$LOG"};
    m_doc.SendQueuedMail();
    EXPECT_EQ(m_doc.m_strMailInFlight, "first");
    EXPECT_EQ(m_doc.m_mailQueue.size(), 1u);
    m_doc.SendQueuedMail(); // still busy or just finished: the second one waits its turn
    EXPECT_EQ(m_doc.m_mailQueue.size(), 1u);
    Drain();
    EXPECT_EQ(Events(), (std::vector<std::string>{"1|r9|event-one", "0|-|メール送信成功:first",
                                                  "0|-|メール送信成功:second"}));
    const std::string first = Content(1);
    EXPECT_NE(first.find("\r\n\r\nline1\r\nline2\r\n"), std::string::npos) << first;
    const std::string second = Content(2);
    // Newest first: the outcome of the first mail heads the list.
    EXPECT_NE(second.find("log:\r\n" + CEventLog::GetLevelName(0) + "\t"), std::string::npos)
        << second;
    // $LOG is filled in when its mail is sent, not when it is queued. That is why the second mail
    // already contains the outcome of the first.
    EXPECT_LT(second.find("メール送信成功:first"), second.find("event-one"));
    EXPECT_NE(second.find("\tr9\tevent-one\r\n"), std::string::npos) << second;
}

TEST_F(MailServerDocTest, ReportBodyIsReplacedByTheReportParts) {
    AddEvent(m_clock.Now() - 5, 1, 2, "r9", "event-one");
    // A body that contains $REPORT is replaced as a whole, so the words around the marker must not
    // reach the recipient.
    m_doc.m_mailQueue = {"a@example.com\treport\tintro $REPORT outro"};
    Drain();
    const std::string mail = Content(1);
    EXPECT_EQ(mail.find("intro"), std::string::npos);
    EXPECT_NE(mail.find("【最新24時間障害ログ】"), std::string::npos);
    EXPECT_NE(mail.find("filename=\"net.map-"), std::string::npos);
    EXPECT_NE(mail.find("のイベントログ\""), std::string::npos);
    EXPECT_EQ(Events().back(), "0|-|メール送信成功:report");
}
