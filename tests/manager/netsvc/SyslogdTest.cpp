// Syslog receiver: queue lines of hand-made datagrams (priority decoding, the name tables,
// ignored and malformed datagrams, Japanese bodies in three encodings, control characters),
// and the live receiver fed by logger and by a raw sender on loopback.
#include "common/charset/Charset.h"
#include "manager/netsvc/CSyslogd.h"
#include "tests/manager/netsvc/ProbeTestUtil.h"
#include "tests/manager/netsvc/ReceiverTestUtil.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UdpFlood.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using probetest::EnsureApp;
using probetest::RunUntil;
using receivertest::SendUdp;

namespace {

// Turns one datagram into its queue line without a socket. Datagrams that MakeLine refuses become
// "(ignored)", so the tables can list them beside the accepted ones.
std::string Line(std::string_view datagram, const std::string& sender = "10.0.0.9") {
    std::string line;
    if (!CSyslogd::MakeLine(datagram, sender, &line))
        return "(ignored)";
    return line;
}

struct LineCase {
    const char* what;
    std::string datagram;
    std::string expected;
};

// A line is the sender, the severity number, then the severity name, facility name and message,
// with tabs between the first three fields. The priority is facility times 8 plus severity: 34 is
// 4 * 8 + 2, so severity 2 and facility 4, and 99 is 12 * 8 + 3, where facility 12 has no name.
TEST(SyslogLine, DatagramsBecomeQueueLines) {
    // Strings with a NUL inside are given their length, 10 and 7 bytes, as they would otherwise
    // end at the NUL. The literal with \xff\xfe is split before "b" because b is a hex digit and
    // would be read as part of the escape.
    const LineCase cases[] = {
        {"user notice", "<13>Jan  1 00:00:00 host test",
         "10.0.0.9\t5\t通知 ユーザ Jan  1 00:00:00 host test"},
        {"pri 0", "<0>boot", "10.0.0.9\t0\t緊急 カーネル boot"},
        {"pri 191", "<191>x", "10.0.0.9\t7\tデバック ローカル7 x"},
        {"pri 99 is no facility", "<99>x", "10.0.0.9\t3\tエラー 未定義 x"},
        {"text before < is skipped", "ab<34>msg", "10.0.0.9\t2\t致命的 認証 msg"},
        {"blanks and sign", "< +20>m", "10.0.0.9\t4\t注意 メール m"},
        {"negative pri", "<-3>m", "10.0.0.9\t5\t通知 未定義 m"},
        {"no digits", "<x>m", "10.0.0.9\t0\t緊急 カーネル m"},
        {"huge pri saturates", "<99999999999999999999>m", "10.0.0.9\t7\tデバック 未定義 m"},
        {"empty message", "<14>", "10.0.0.9\t6\t情報 ユーザ "},
        {"only the first > ends pri", "<14>a>b", "10.0.0.9\t6\t情報 ユーザ a>b"},
        {"two bytes", "ab", "(ignored)"},
        {"two bytes that look like a start", "<>", "(ignored)"},
        {"no <", "hello world", "(ignored)"},
        {"no > after <", "x<13 hello", "(ignored)"},
        {"> only before <", "a>b<13 c", "(ignored)"},
        {"line break inside", "<13>one\ntwo\r\tthree", "10.0.0.9\t5\t通知 ユーザ one two  three"},
        {"framing at the end", std::string("<13>msg\r\n\0", 10), "10.0.0.9\t5\t通知 ユーザ msg"},
        {"NUL inside", std::string("<13>a\0b", 7), "10.0.0.9\t5\t通知 ユーザ a b"},
        {"bytes of no encoding",
         "<13>a\xff\xfe"
         "b",
         "10.0.0.9\t5\t通知 ユーザ a..b"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(Line(c.datagram), c.expected) << c.what;
}

// Goes through all 256 priorities of facilities 0 to 31, so a shifted entry in either name table
// shows up. The last check uses 1030, which is 128 * 8 + 6: facility 128 wraps to 0 and the line
// equals that of priority 6.
TEST(SyslogLine, EveryFacilityAndSeverityName) {
    const char* facilities[32] = {
        "カーネル",  "ユーザ",    "メール",    "デーモン",  "認証",      "syslog",    "プリンタ",
        "ニュース",  "UUCP",      "定期処理",  "認証",      "FTP",       "未定義",    "未定義",
        "未定義",    "未定義",    "ローカル0", "ローカル1", "ローカル2", "ローカル3", "ローカル4",
        "ローカル5", "ローカル6", "ローカル7", "マーク",    "未定義",    "未定義",    "未定義",
        "未定義",    "未定義",    "未定義",    "未定義"};
    const char* severities[8] = {"緊急", "警報", "致命的", "エラー",
                                 "注意", "通知", "情報",   "デバック"};
    for (int f = 0; f < 32; ++f)
        for (int s = 0; s < 8; ++s) {
            const int pri = f * 8 + s;
            EXPECT_EQ(Line("<" + std::to_string(pri) + ">m", "1.2.3.4"),
                      "1.2.3.4\t" + std::to_string(s) + "\t" + severities[s] + " " + facilities[f] +
                          " m")
                << "pri " << pri;
        }
    // Only the bits of facilities 0 to 127 count, as in the priority field.
    EXPECT_EQ(Line("<1030>m"), Line("<6>m"));
}

// The same text in UTF-8, Shift_JIS and EUC-JP must give the same line, although the datagram does
// not say which encoding it uses.
TEST(SyslogLine, JapaneseBodiesArriveAsUtf8) {
    const std::string text = "日本語のテスト メッセージ";
    const std::string sjis = charset::Utf8ToCp932(text);
    const std::string euc = charset::Cp932ToEucJp(sjis);
    // Proves that the conversions changed the bytes; otherwise the loop would test one encoding
    // several times.
    ASSERT_NE(sjis, text);
    ASSERT_NE(euc, sjis);
    for (const std::string& body : {text, sjis, euc})
        EXPECT_EQ(Line("<13>" + body), "10.0.0.9\t5\t通知 ユーザ " + text);
}

// A receiver on a free loopback port with helpers to wait for its lines.
class SyslogReceiver : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        // Port 0 lets the kernel choose a free port, so tests running side by side do not collide;
        // GetPort then tells the senders where to go.
        ASSERT_TRUE(m_syslogd.Start(0)) << m_syslogd.GetError();
        m_nPort = m_syslogd.GetPort();
        ASSERT_GT(m_nPort, 0);
    }
    // Waits for at least n lines, so a test that expects an exact number checks the size
    // afterwards.
    bool WaitLines(size_t n, int timeoutMs = 5000) {
        return RunUntil([&] { return m_syslogd.m_lineList.size() >= n; }, timeoutMs);
    }
    // Sends one message with the system's logger program over UDP and waits for it to end, which
    // keeps the messages of successive calls in order. The wait does not run the event loop, so
    // datagrams stay in the socket until WaitLines. A failed ASSERT here leaves only this helper,
    // not the calling test.
    void Logger(const std::vector<std::string>& extra) {
        testsupport::TempDir dir;
        std::vector<std::string> argv = {
            "logger", "-n", "127.0.0.1", "-P", std::to_string(m_nPort), "-d", "--rfc3164"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        receivertest::Child logger;
        ASSERT_TRUE(logger.Start(argv, dir.File("logger.out")));
        ASSERT_EQ(logger.Wait(10000), 0) << testsupport::ReadFileBytes(dir.File("logger.out"));
    }
    CSyslogd m_syslogd;
    int m_nPort = 0;
};

TEST_F(SyslogReceiver, LoggerMessagesAreQueuedInOrder) {
    Logger({"-p", "local3.err", "-t", "orvtest", "disk failed"});
    Logger({"-p", "user.notice", "-t", "orvtest", "second"});
    Logger({"-p", "auth.debug", "-t", "orvtest", "third"});
    ASSERT_TRUE(WaitLines(3));
    ASSERT_EQ(m_syslogd.m_lineList.size(), 3u);
    // The number is the severity and the names follow from the -p argument: local3.err gives
    // severity 3 and the name of local facility 3.
    const std::string prefixes[] = {"127.0.0.1\t3\tエラー ローカル3 ", "127.0.0.1\t5\t通知 ユーザ ",
                                    "127.0.0.1\t7\tデバック 認証 "};
    const std::string tails[] = {"orvtest: disk failed", "orvtest: second", "orvtest: third"};
    int i = 0;
    for (const std::string& line : m_syslogd.m_lineList) {
        // rfind from position 0 finds the prefix only at the very start of the line.
        EXPECT_EQ(line.rfind(prefixes[i], 0), 0u) << line;
        // The time stamp and host name stay in the message.
        EXPECT_NE(line.find(tails[i]), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        ++i;
    }
}

TEST_F(SyslogReceiver, LoggerJapaneseText) {
    Logger({"-p", "daemon.info", "日本語 ログ"});
    ASSERT_TRUE(WaitLines(1));
    const std::string& line = m_syslogd.m_lineList.front();
    EXPECT_EQ(line.rfind("127.0.0.1\t6\t情報 デーモン ", 0), 0u) << line;
    EXPECT_NE(line.find("日本語 ログ"), std::string::npos) << line;
}

TEST_F(SyslogReceiver, RawDatagramsIgnoredTooLongAndEncodings) {
    const std::string text = "障害が発生しました";
    const std::string sjis = charset::Utf8ToCp932(text);
    const std::string euc = charset::Cp932ToEucJp(sjis);
    // Exactly kMaxDatagram bytes with the four of "<11>", so adding one byte makes it too long.
    const std::string longest = "<11>" + std::string(CSyslogd::kMaxDatagram - 4, 'x');
    const std::string datagrams[] = {
        "ab",               // too short
        "no priority here", // no "<"
        "<13>" + sjis,      // Shift-JIS
        longest + "y",      // one byte too long for the buffer
        "<13>" + euc,       // EUC-JP
        "<13 and no end",   // no ">"
        longest,            // just fits
        "<13>" + text,      // UTF-8
        std::string(),      // empty datagram
    };
    for (const std::string& d : datagrams)
        ASSERT_TRUE(SendUdp("127.0.0.1", m_nPort, d));
    // A marker sent last: once its line is there, the datagrams before it have been dealt with. Of
    // the ten sent, four are ignored and one is too long, which leaves five lines.
    ASSERT_TRUE(SendUdp("127.0.0.1", m_nPort, "<13>end"));
    ASSERT_TRUE(WaitLines(5));
    std::vector<std::string> lines(m_syslogd.m_lineList.begin(), m_syslogd.m_lineList.end());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "127.0.0.1\t5\t通知 ユーザ " + text);
    EXPECT_EQ(lines[1], "127.0.0.1\t5\t通知 ユーザ " + text);
    // Priority 11 is 1 * 8 + 3, so severity 3 from the user facility; substr(4) takes off "<11>"
    // and the whole rest must have survived.
    EXPECT_EQ(lines[2], "127.0.0.1\t3\tエラー ユーザ " + longest.substr(4));
    EXPECT_EQ(lines[3], "127.0.0.1\t5\t通知 ユーザ " + text);
    EXPECT_EQ(lines[4], "127.0.0.1\t5\t通知 ユーザ end");
    // The over-size one is counted as lost.
    EXPECT_EQ(m_syslogd.GetOtherDrops(), 1u);
    // The ignored datagrams appear in neither counter; only lost ones are counted.
    EXPECT_EQ(m_syslogd.GetQueueDrops(), 0u);
}

TEST_F(SyslogReceiver, AFloodIsCountedToTheLastDatagram) {
    // Sent while nothing reads: the socket's queue overflows and the kernel drops the rest.
    const int sent = testsupport::FloodUdp(m_nPort, "<13>" + std::string(1000, 'f'), 20000);
    // The last one read carries the kernel's count: read until the socket is empty. The
    // receiver reads a bounded share per wake-up, so that may take several turns of the loop.
    auto accounted = [&] {
        // A datagram either became a line or was counted in one of the two drop counters, so the
        // sum can be held against the number sent.
        return m_syslogd.m_lineList.size() + m_syslogd.GetQueueDrops() + m_syslogd.GetOtherDrops();
    };
    probetest::RunUntil([&] { return accounted() >= size_t(sent); }, 20000);
    // Without an overflow the test would pass without having tested the kernel's count.
    EXPECT_GT(m_syslogd.GetQueueDrops(), 0u);
    // The wait accepts a sum that is too high; this check rules out datagrams counted twice.
    EXPECT_EQ(accounted(), size_t(sent));
}

// Starts the running receiver again on its own port, which works only if Start gives up the old
// socket first. Lines not yet taken from the queue are gone after a restart and after a stop.
TEST_F(SyslogReceiver, RestartAndStopEmptyTheQueue) {
    ASSERT_TRUE(SendUdp("127.0.0.1", m_nPort, "<13>one"));
    ASSERT_TRUE(WaitLines(1));
    const int port = m_nPort;
    ASSERT_TRUE(m_syslogd.Start(port)) << m_syslogd.GetError();
    EXPECT_TRUE(m_syslogd.m_lineList.empty());
    ASSERT_TRUE(SendUdp("127.0.0.1", port, "<13>two"));
    ASSERT_TRUE(WaitLines(1));
    EXPECT_EQ(m_syslogd.m_lineList.back(), "127.0.0.1\t5\t通知 ユーザ two");
    m_syslogd.Stop();
    EXPECT_TRUE(m_syslogd.m_lineList.empty());
    EXPECT_FALSE(m_syslogd.IsOpen());
    // Nothing arrives once stopped.
    SendUdp("127.0.0.1", port, "<13>three");
    // Runs the loop for a while, so that a socket still being watched would have time to deliver
    // the line.
    probetest::RunFor(200);
    EXPECT_TRUE(m_syslogd.m_lineList.empty());
}

// A failed Start must leave the object closed, with an error text that names the port, and must
// not disturb the receiver that holds it.
TEST_F(SyslogReceiver, PortInUseFailsWithAReason) {
    CSyslogd second;
    EXPECT_FALSE(second.Start(m_nPort));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_NE(second.GetError().find(std::to_string(m_nPort)), std::string::npos)
        << second.GetError();
    CSyslogd bad;
    // Above the highest port, 65535; cut to 16 bits it would become 4464 and open a port nobody
    // asked for.
    EXPECT_FALSE(bad.Start(70000));
    EXPECT_FALSE(bad.GetError().empty());
    // The first receiver keeps working.
    ASSERT_TRUE(SendUdp("127.0.0.1", m_nPort, "<13>still"));
    EXPECT_TRUE(WaitLines(1));
}

} // namespace
