// The SMTP client against a real SMTP server (aiosmtpd, with AUTH LOGIN and CRAM-MD5, and a
// POP3 login service) and against a scripted peer that shows the exact client lines.
#include "common/charset/Charset.h"
#include "manager/netsvc/CBase64.h"
#include "manager/netsvc/CSMTPC.h"
#include "tests/manager/netsvc/ServiceTestUtil.h"
#include "tests/manager/netsvc/StubResolver.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* kUser = "watcher";
const char* kPassword = "s3cret-pw";

std::string PeerScript(const char* name) {
    return testsupport::SourceDir() + "tests/manager/netsvc/peers/" + name;
}

// One mail as the peer recorded it: the JSON record holds the envelope and session facts, content
// the decoded bytes of its "content" field.
struct Mail {
    QJsonObject record;
    std::string content; // bytes as the server stored them
};

// Runs each test against a fresh mail server process with its own directory. The server reports
// its ports, its mails and its POP3 logins through files there, so the tests judge what arrived
// and not only what the client believes.
class MailServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        svctest::EnsureApp();
        ASSERT_TRUE(m_peer.Start(
            {svctest::Python(), PeerScript("mail_peer.py"), m_dir.Path(), kUser, kPassword}));
        // The server picks its ports and writes them as one line, SMTP first and POP3 second; the
        // file also shows that it has started.
        std::string ports = svctest::WaitForFile(m_dir.File("ports"), 15000);
        ASSERT_EQ(std::sscanf(ports.c_str(), "%d %d", &m_nSmtpPort, &m_nPopPort), 2)
            << "the mail server did not start";
    }

    // Sends one mail and runs the event loop until the client is idle again. True means only that
    // the attempt was accepted and has ended within 10 seconds; whether the mail went out is in
    // smtp.m_nResult. The parts come by value because SendMail empties the list it is given.
    bool Send(CSMTPC& smtp, int mode, const std::string& password, const std::string& to,
              const std::string& subject, std::vector<std::string> parts) {
        smtp.SetServer(m_strServer, m_nSmtpPort, mode, kUser, password);
        smtp.SetPopPort(m_nPopPort);
        if (!smtp.SendMail(to, "orvale@example.com", subject, parts))
            return false;
        return svctest::RunUntil([&] { return smtp.m_nState == CSMTPC::kIdle; }, 10000);
    }

    // Reads the n-th stored mail, counted from 1. If the file does not come in time, the record
    // and content are empty and the caller's checks fail. The body travels as Base64 inside the
    // JSON, which keeps bytes that are not UTF-8 intact.
    Mail ReadMail(int n) {
        std::string json =
            svctest::WaitForFile(m_dir.File("mail-" + std::to_string(n) + ".json"), 5000);
        Mail mail;
        mail.record = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
        std::string content;
        CBase64::Decode(mail.record["content"].toString().toStdString(), content, 1 << 24);
        mail.content = content;
        return mail;
    }

    int PopLogins() {
        std::string log = testsupport::ReadFileBytes(m_dir.File("pop.log"));
        // The log has one line for each login, so counting line ends counts logins.
        return int(std::count(log.begin(), log.end(), '\n'));
    }

    testsupport::TempDir m_dir;
    svctest::CPeerProcess m_peer;
    // A test may replace this before Send, for example with a host name to take the lookup path.
    std::string m_strServer = "127.0.0.1";
    int m_nSmtpPort = 0;
    int m_nPopPort = 0;
};

TEST_F(MailServerTest, PlainSmtpDeliversTheTextIntact) {
    CSMTPC smtp;
    // The body holds what SMTP could damage: a line of a single dot, which would end the message
    // if sent as it is, a line starting with a dot, leading blanks, and a last line without a line
    // end.
    std::string body = "障害を検出しました。\r\n  字下げした行\r\n.\r\n.hidden\r\n最後の行";
    ASSERT_TRUE(Send(smtp, CSMTPC::kAuthNone, "", "ops@example.com, <desk@example.com>,",
                     "ノード障害", {body}));
    EXPECT_EQ(smtp.m_nResult, 0);

    Mail mail = ReadMail(1);
    EXPECT_FALSE(mail.record["esmtp"].toBool()); // HELO
    EXPECT_EQ(mail.record["mail_from"].toString(), "orvale@example.com");
    // The envelope has two bare addresses: the angle brackets are stripped and the empty entry
    // after the last comma is dropped, while the To header below keeps the list as given.
    EXPECT_EQ(mail.record["rcpt_tos"].toArray(),
              (QJsonArray{"ops@example.com", "desk@example.com"}));
    EXPECT_NE(mail.content.find("To: ops@example.com, <desk@example.com>,\r\n"), std::string::npos);
    // The header goes out as an encoded word in ISO-2022-JP, unlike the body, which is sent in
    // Shift_JIS.
    EXPECT_NE(mail.content.find("Subject: =?ISO-2022-JP?B?GyRCJU4hPCVJPmMzMhsoQg==?=\r\n"),
              std::string::npos);
    EXPECT_NE(mail.content.find("Content-Type: text/plain; charset=Shift_JIS\r\n"),
              std::string::npos);
    // The body arrives in CP932, dot lines and leading blanks unchanged.
    std::string expected = charset::Utf8ToCp932(
        "\r\n\r\n障害を検出しました。\r\n  字下げした行\r\n.\r\n.hidden\r\n最後の行\r\n");
    // Checked first because the subtraction below would wrap around for shorter content and substr
    // would throw.
    ASSERT_GE(mail.content.size(), expected.size());
    EXPECT_EQ(mail.content.substr(mail.content.size() - expected.size()), expected);
}

TEST_F(MailServerTest, ABodyLargerThanTheSocketTakesAtOnceGoesOutWhole) {
    std::string body;
    // About 4 MB is built, far more than one socket write usually takes, so the client must keep
    // the unsent rest and go on when the socket is writable again.
    for (int i = 0; body.size() < 4000000; ++i)
        body += "line " + std::to_string(i) + " of the daily report, padded to a fair width\n";
    CSMTPC smtp;
    ASSERT_TRUE(Send(smtp, CSMTPC::kAuthNone, "", "ops@example.com", "big", {body}));
    EXPECT_EQ(smtp.m_nResult, 0);
    std::string content = ReadMail(1).content;
    std::string expected;
    // The body uses bare \n and the mail must carry \r\n, so each line is rebuilt with the longer
    // ending. The body ends in \n, so the loop leaves no tail behind.
    for (size_t pos = 0, eol; (eol = body.find('\n', pos)) != std::string::npos; pos = eol + 1)
        expected += body.substr(pos, eol - pos) + "\r\n";
    ASSERT_GE(content.size(), expected.size());
    // Compared with == inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(content.substr(content.size() - expected.size()) == expected);
}

// Sends one mail by each method over separate connections, which the server stores as mails 1 and
// 2, then checks that both sessions used EHLO and were logged in as the right user.
TEST_F(MailServerTest, AuthLoginAndCramMd5LogIn) {
    for (int mode : {int(CSMTPC::kAuthLogin), int(CSMTPC::kAuthCramMd5)}) {
        CSMTPC smtp;
        ASSERT_TRUE(Send(smtp, mode, kPassword, "ops@example.com", "Test", {"x"})) << mode;
        EXPECT_EQ(smtp.m_nResult, 0) << mode;
    }
    for (int n : {1, 2}) {
        Mail mail = ReadMail(n);
        EXPECT_TRUE(mail.record["esmtp"].toBool());
        EXPECT_EQ(mail.record["login"].toString(), kUser) << n;
    }
}

// Each case gets past SendMail and fails later, in the dialogue with the server. Send must still
// return true, since the client has to come back to idle, and only m_nResult shows the failure.
TEST_F(MailServerTest, FailuresEndIdleWithResultMinusOne) {
    struct Case {
        const char* name;
        int mode;
        const char* password;
        const char* to;
    };
    // In the third case the first recipient is acceptable and the second is refused; one refusal
    // must fail the whole mail and not deliver it to the rest.
    const Case cases[] = {
        {"wrong LOGIN password", CSMTPC::kAuthLogin, "nope", "ops@example.com"},
        {"wrong CRAM-MD5 password", CSMTPC::kAuthCramMd5, "nope", "ops@example.com"},
        {"550 to RCPT TO", CSMTPC::kAuthNone, "", "ops@example.com, reject@example.com"},
    };
    for (const auto& c : cases) {
        CSMTPC smtp;
        ASSERT_TRUE(Send(smtp, c.mode, c.password, c.to, "Test", {"x"})) << c.name;
        EXPECT_EQ(smtp.m_nResult, -1) << c.name;
    }
    // The server numbers stored mails from 1, so a missing first file means that none of the cases
    // delivered anything.
    EXPECT_FALSE(std::ifstream(m_dir.File("mail-1.json")).good());
}

// One client object is used throughout, because the time of the last POP3 login is kept in its
// m_tLastPop. The login count in the server's log shows whether a mail logged in again or went
// straight to SMTP.
TEST_F(MailServerTest, PopBeforeSmtpLogsInAtMostOncePerMinute) {
    m_strServer = "localhost"; // looked up, then the POP3 and the SMTP server
    CSMTPC smtp;
    ASSERT_TRUE(Send(smtp, CSMTPC::kAuthPopBeforeSmtp, kPassword, "ops@example.com", "1", {"a"}));
    EXPECT_EQ(smtp.m_nResult, 0);
    EXPECT_EQ(PopLogins(), 1);
    // A successful login must leave its time here, or the next mail would log in again.
    EXPECT_NE(smtp.m_tLastPop, 0);

    ASSERT_TRUE(Send(smtp, CSMTPC::kAuthPopBeforeSmtp, kPassword, "ops@example.com", "2", {"b"}));
    EXPECT_EQ(smtp.m_nResult, 0);
    EXPECT_EQ(PopLogins(), 1); // within 60 seconds: straight to SMTP

    // Moves the last login 61 seconds into the past, just beyond the 60-second limit, so the test
    // need not wait a minute.
    smtp.m_tLastPop -= 61;
    ASSERT_TRUE(Send(smtp, CSMTPC::kAuthPopBeforeSmtp, kPassword, "ops@example.com", "3", {"c"}));
    EXPECT_EQ(smtp.m_nResult, 0);
    EXPECT_EQ(PopLogins(), 2);
    // This method logs in over POP3 only, so the SMTP session itself is opened with HELO.
    EXPECT_FALSE(ReadMail(3).record["esmtp"].toBool());

    // A refused POP3 login sends nothing.
    smtp.m_tLastPop = 0;
    // The zero set above forces a new login; within the minute the wrong password would not have
    // been tried at all.
    ASSERT_TRUE(Send(smtp, CSMTPC::kAuthPopBeforeSmtp, "nope", "ops@example.com", "4", {"d"}));
    EXPECT_EQ(smtp.m_nResult, -1);
}

// Checks arguments that SendMail must refuse on the spot: an empty server, recipient, sender or
// subject, a recipient list of nothing but separators, and line breaks in an address, which would
// otherwise start an SMTP command of their own.
TEST(SmtpArgumentsTest, RefusesWhatCannotBeSent) {
    svctest::EnsureApp();
    struct Case {
        const char *server, *to, *from, *subject;
    };
    const Case cases[] = {
        {"", "a@x", "me@x", "s"},
        {"127.0.0.1", "", "me@x", "s"},
        {"127.0.0.1", "a@x", "", "s"},
        {"127.0.0.1", "a@x", "me@x", ""},
        {"127.0.0.1", " , ,", "me@x", "s"},
        {"127.0.0.1", "a@x\r\nRCPT TO:<b@x>", "me@x", "s"}, // no commands smuggled in
        {"127.0.0.1", "a@x", "me@x\nRSET", "s"},
    };
    for (const auto& c : cases) {
        CSMTPC smtp;
        // No server is needed on this port, since a refusal must come before the client leaves its
        // idle state.
        smtp.SetServer(c.server, 2525, 0, "", "");
        std::vector<std::string> parts{"body"};
        EXPECT_FALSE(smtp.SendMail(c.to, c.from, c.subject, parts)) << c.to << "|" << c.from;
        EXPECT_EQ(smtp.m_nState, CSMTPC::kIdle);
        EXPECT_TRUE(parts.empty()); // consumed either way
    }
}

TEST(SmtpArgumentsTest, ARefusedConnectEndsIdleAndFailed) {
    svctest::EnsureApp();
    // A port nobody listens on: bound, never listening.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the kernel picks a free one at bind and getsockname reads it back. The
    // socket is kept open to the end of the test so that no other program can take the port.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    CSMTPC smtp;
    smtp.SetServer("127.0.0.1", ntohs(a.sin_port), 0, "", "");
    std::vector<std::string> parts{"body"};
    bool started = smtp.SendMail("a@x", "me@x", "s", parts);
    // A refused loopback connection may show up inside SendMail or only later in the event loop.
    // Both are accepted, as long as the client ends idle and failed.
    if (started) {
        EXPECT_TRUE(svctest::RunUntil([&] { return smtp.m_nState == CSMTPC::kIdle; }, 5000));
    }
    EXPECT_EQ(smtp.m_nState, CSMTPC::kIdle);
    EXPECT_EQ(smtp.m_nResult, -1);
    close(fd);
}

// The server's name is looked up in a child: a name the resolver does not know fails the
// mail, and an abort while it runs kills the lookup.
TEST(SmtpArgumentsTest, ServerNameThatIsUnknownOrAbortedEndsIdleAndFailed) {
    svctest::EnsureApp();
    std::vector<std::string> parts{"body"};
    {
        // Lives in its own block: its destructor puts the real resolver back, which would undo the
        // second stub if the two overlapped.
        svctest::CStubResolver resolver(svctest::CStubResolver::kNotFound);
        CSMTPC smtp;
        smtp.SetServer("mail.unknown.test", 25, CSMTPC::kAuthNone, "", "");
        ASSERT_TRUE(smtp.SendMail("a@x", "me@x", "s", parts));
        // The mail is accepted and under way before the name is known; the failure comes later,
        // from the event loop.
        EXPECT_EQ(smtp.m_nState, 0);
        EXPECT_TRUE(svctest::RunUntil([&] { return smtp.m_nState == CSMTPC::kIdle; }, 5000));
        EXPECT_EQ(smtp.m_nResult, -1);
    }
    svctest::CStubResolver resolver;
    CSMTPC smtp;
    smtp.SetServer("mail.silent.test", 25, CSMTPC::kAuthPopBeforeSmtp, kUser, kPassword);
    // Filled again because the first SendMail consumed the list.
    parts = {"body"};
    ASSERT_TRUE(smtp.SendMail("a@x", "me@x", "s", parts));
    // Waits until the lookup's child really runs, so that the abort has a process to kill.
    const pid_t child = resolver.WaitForChild(5000);
    ASSERT_GT(child, 0);
    EXPECT_EQ(smtp.m_nState, 8); // as while connecting to the POP3 server
    smtp.Abort();
    EXPECT_EQ(smtp.m_nState, CSMTPC::kIdle);
    EXPECT_TRUE(svctest::CStubResolver::WaitGone(child, 5000));
    // Looked at again after the child is gone: the end of the killed lookup must not bring the
    // aborted mail back to life.
    EXPECT_EQ(smtp.m_nState, CSMTPC::kIdle);
    EXPECT_EQ(smtp.m_nResult, -1);
}

// A non-blocking listener on a free loopback port; -1 when none could be opened.
int LoopbackListener(int& port) {
    // Non-blocking, so that accept can be polled from a RunUntil predicate without stopping the
    // event loop the client runs on.
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
        listen(listener, 1) != 0) {
        if (listener >= 0)
            close(listener);
        return -1;
    }
    // Set only on success; the caller's port is left alone when -1 is returned.
    port = ntohs(a.sin_port);
    return listener;
}

// The test plays the server's side of one connection the client opened for a mail.
class HandPlayedServerTest : public ::testing::Test {
protected:
    // Leaves the client connected and waiting for a greeting, with the server's end in m_conn.
    // Client and server share one thread, so the connection can only come about while the event
    // loop runs.
    void SetUp() override {
        svctest::EnsureApp();
        int port = 0;
        m_listener = LoopbackListener(port);
        ASSERT_GE(m_listener, 0);
        m_smtp.SetServer("127.0.0.1", port, 0, "", "");
        std::vector<std::string> parts{"body"};
        ASSERT_TRUE(m_smtp.SendMail("a@x", "me@x", "s", parts));
        // accept gives -1 until the client has connected, and the predicate keeps the last value
        // in m_conn.
        ASSERT_TRUE(svctest::RunUntil(
            [&] { return (m_conn = accept(m_listener, nullptr, nullptr)) >= 0; }, 5000));
    }
    void TearDown() override {
        if (m_conn >= 0)
            close(m_conn);
        if (m_listener >= 0)
            close(m_listener);
    }

    CSMTPC m_smtp;
    int m_listener = -1;
    int m_conn = -1;
};

TEST_F(HandPlayedServerTest, AServerThatHangsUpMidwayFailsTheMail) {
    // A greeting cut off before its line end, then the end of the connection.
    ASSERT_EQ(send(m_conn, "220 half", 8, 0), 8);
    close(m_conn);
    // Marks the socket as closed, so TearDown does not close the same number a second time.
    m_conn = -1;
    EXPECT_TRUE(svctest::RunUntil([&] { return m_smtp.m_nState == CSMTPC::kIdle; }, 5000));
    EXPECT_EQ(m_smtp.m_nResult, -1);
}

// A server that streams a greeting without ever ending the line: the client gives up once
// its reply buffer is full instead of growing it without bound.
TEST_F(HandPlayedServerTest, AReplyWithoutLineEndFailsAtTheBufferCap) {
    // 64 KiB without a line end. The first four bytes make it look like the start of a valid
    // greeting, so the client has no reason to fail before its buffer is full.
    std::string chunk(64 * 1024, 'x');
    chunk.replace(0, 4, "220 ");
    size_t sent = 0;
    const bool idle = svctest::RunUntil(
        [&] {
            // Stops feeding at four times the client's limit; a client without a limit would then
            // never go idle and the wait would time out.
            if (sent < 4 * CLineReader::kMaxBuffer) {
                // MSG_DONTWAIT returns to the event loop when the socket is full, as the client
                // reads on this same thread; a blocking send would hang both. MSG_NOSIGNAL turns a
                // send after the client has closed into an error instead of a SIGPIPE that ends
                // the test program.
                const ssize_t n =
                    send(m_conn, chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                if (n > 0)
                    sent += size_t(n);
            }
            return m_smtp.m_nState == CSMTPC::kIdle;
        },
        20000);
    EXPECT_TRUE(idle);
    EXPECT_EQ(m_smtp.m_nResult, -1);
    // More than one full buffer was sent, so the client did not give up before the limit could be
    // reached.
    EXPECT_GT(sent, CLineReader::kMaxBuffer);
}

// Runs the client against a peer that writes down the lines it receives, so the tests can compare
// the exact commands and message text. The peer reports its port through a file in the test's
// directory.
class ScriptedPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        svctest::EnsureApp();
        ASSERT_TRUE(
            m_peer.Start({svctest::Python(), PeerScript("scripted_smtp.py"), m_dir.Path()}));
        std::string port = svctest::WaitForFile(m_dir.File("port"), 15000);
        // Empty or unreadable text gives 0, which the next check rejects.
        m_nPort = std::atoi(port.c_str());
        ASSERT_GT(m_nPort, 0);
    }
    testsupport::TempDir m_dir;
    svctest::CPeerProcess m_peer;
    int m_nPort = 0;
};

TEST_F(ScriptedPeerTest, AuthLoginDialogueLineByLine) {
    CSMTPC smtp;
    smtp.SetServer("127.0.0.1", m_nPort, CSMTPC::kAuthLogin, kUser, kPassword);
    // The lone dot and the line "..two" both need a further dot on the wire, and the lines end in
    // bare \n to show the conversion to \r\n.
    std::vector<std::string> parts{"first\n.\n..two\nlast"};
    ASSERT_TRUE(smtp.SendMail("a@example.com,b@example.com", "<me@example.com>", "Hi", parts));
    // The EHLO answer comes in three pieces; it is still one reply.
    ASSERT_TRUE(svctest::RunUntil([&] { return smtp.m_nState == CSMTPC::kIdle; }, 10000));
    EXPECT_EQ(smtp.m_nResult, 0);

    std::string t = svctest::WaitForFile(m_dir.File("transcript-1.txt"), 5000);
    ASSERT_EQ(t.rfind("EHLO ", 0), 0u) << t;
    // The name after EHLO depends on the machine, so only the verb is checked and the exact
    // comparison starts at the next line.
    size_t head = t.find("\r\n") + 2;
    std::string rest = t.substr(head);
    std::string dataStart = "DATA\r\n";
    size_t data = rest.find(dataStart);
    ASSERT_NE(data, std::string::npos) << t;
    // Everything between EHLO and DATA is compared as one string, which fixes the order and leaves
    // no room for extra commands. The sender was given in angle brackets and must not get a second
    // pair.
    EXPECT_EQ(rest.substr(0, data),
              "AUTH LOGIN\r\n" + CBase64::Encode(kUser) + "\r\n" + CBase64::Encode(kPassword) +
                  "\r\nMAIL FROM:<me@example.com>\r\nRCPT TO:<a@example.com>\r\n"
                  "RCPT TO:<b@example.com>\r\n");
    std::string text = rest.substr(data + dataStart.size());
    // "." arrives as ".." and "..two" as "...two", each with one dot added, while the single "."
    // before QUIT is the client's own end of message.
    EXPECT_NE(text.find("\r\n\r\nfirst\r\n..\r\n...two\r\nlast\r\n.\r\nQUIT\r\n--end--\n"),
              std::string::npos)
        << text;
}

// A list of one part is sent as plain text, and a second part switches the mail to multipart. This
// test also covers the session without a login, which opens with HELO.
TEST_F(ScriptedPeerTest, TwoPartsGoAsMultipart) {
    CSMTPC smtp;
    smtp.SetServer("127.0.0.1", m_nPort, CSMTPC::kAuthNone, "", "");
    std::vector<std::string> parts{"part one", "part two"};
    ASSERT_TRUE(smtp.SendMail("a@example.com", "me@example.com", "Hi", parts));
    ASSERT_TRUE(svctest::RunUntil([&] { return smtp.m_nState == CSMTPC::kIdle; }, 10000));
    EXPECT_EQ(smtp.m_nResult, 0);
    std::string t = svctest::WaitForFile(m_dir.File("transcript-1.txt"), 5000);
    EXPECT_EQ(t.rfind("HELO ", 0), 0u);
    EXPECT_NE(t.find("Content-Type: MultiPart/Mixed;Boundary=\"----KALMO-Boundary----\"\r\n"),
              std::string::npos);
    // The header's boundary starts with four dashes, and each separator puts two more in front,
    // making six. The closing one adds two at the end as well, and only then comes the dot that
    // ends the message.
    EXPECT_NE(t.find("\r\n\r\n------KALMO-Boundary----\r\npart one\r\n\r\n"
                     "------KALMO-Boundary----\r\npart two\r\n------KALMO-Boundary------\r\n.\r\n"),
              std::string::npos)
        << t;
}

} // namespace
