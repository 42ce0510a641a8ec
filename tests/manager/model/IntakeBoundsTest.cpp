// What a hostile or storming sender cannot do: grow the event-log file or list without bound,
// pin memory with one huge trap, start a process per trap, move text between the fields of a
// mail, or overflow numbers read from a map; and the one event that reports what was lost.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "common/charset/Charset.h"
#include "manager/model/CMapDocHost.h"
#include "platform/ProgramFolder.h"
#include "tests/manager/model/EngineTestSupport.h"
#include "tests/support/TestPaths.h"

using namespace enginetest;

namespace {

size_t CountLines(const std::string& bytes) {
    return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

struct LoggedDoc : TestDoc {
    LoggedDoc() {
        platform::SetProgramFolder(dir.Path());
        mkdir(dir.File("log").c_str(), 0700);
        doc.SetPathName(dir.File("net.vrm"));
    }
    std::string LogBytes() const { return testsupport::ReadFileBytes(dir.File("log/net.log")); }
    testsupport::TempDir dir;
};

TEST(IntakeBoundsTest, EventLogFileStaysWithinTwiceTheListAndLoadsOnlyItsTail) {
    LoggedDoc t;
    t.doc.m_nLogSize = 10;
    size_t nMaxLines = 0;
    for (int i = 0; i < 205; ++i) {
        t.doc.AddEventLog(0, 4, "n", "message " + std::to_string(i));
        nMaxLines = std::max(nMaxLines, CountLines(t.LogBytes()));
    }
    EXPECT_EQ(t.doc.m_eventList.size(), 10u);
    EXPECT_LE(nMaxLines, 20u);
    EXPECT_GE(nMaxLines, 19u); // appends still happen between the rewrites
    const std::string bytes = t.LogBytes();
    EXPECT_NE(bytes.find("\tmessage 204\r\n"), std::string::npos);

    // A file left long (an older version, a crash) is read from its end.
    std::string longFile;
    for (int i = 0; i < 5000; ++i)
        longFile += "0\t2026/12/27 01:00:00\t4\tn\tline " + std::to_string(i) + "\r\n";
    longFile += "0\t2026/12/27 01:00:00\t4\tn\tlast without line end";
    ASSERT_TRUE(testsupport::WriteFileBytes(t.dir.File("log/net.log"), longFile));
    t.doc.LoadEventLog("net.vrm");
    ASSERT_EQ(t.doc.m_eventList.size(), 10u);
    EXPECT_EQ(t.doc.m_eventList.front()->m_strText, "line 4991");
    EXPECT_EQ(t.doc.m_eventList.back()->m_strText, "last without line end");
    EXPECT_EQ(t.doc.m_nDroppedEvents, 4991);
}

TEST(IntakeBoundsTest, EventListIsBoundByBytesAsWellAsByCount) {
    LoggedDoc t;
    t.doc.m_nLogSize = 100000;
    t.doc.m_nMaxEventListBytes = 64 * 1024;
    const std::string big(4000, 'x');
    for (int i = 0; i < 100; ++i)
        t.doc.AddEventLog(0, 4, "n", big + std::to_string(i));
    EXPECT_LT(t.doc.m_eventList.size(), 17u);
    EXPECT_GT(t.doc.m_eventList.size(), 10u);
    EXPECT_EQ(t.doc.m_eventList.back()->m_strText, big + "99");
    EXPECT_LE(t.doc.m_nEventListBytes, t.doc.m_nMaxEventListBytes);
    // Loading keeps the same newest entries within the bound.
    t.doc.LoadEventLog("net.vrm");
    EXPECT_GT(t.doc.m_eventList.size(), 10u);
    EXPECT_LE(t.doc.m_nEventListBytes, t.doc.m_nMaxEventListBytes);
    EXPECT_EQ(t.doc.m_eventList.back()->m_strText, big + "99");
}

TEST(IntakeBoundsTest, AHugeTrapIsMatchedWholeAndLoggedCut) {
    TestDoc t;
    // The rule's pattern needs the end of the text, which the event no longer has.
    t.doc.m_defTrapList = {"HIGH:ANY:MAIL:a@b\tT\t$EVENT\t:.*TAIL-MARK.*"};
    std::string text = "snmpTrapOID.0 = OID: linkDown\t  x = STRING: \"";
    while (text.size() < 65000)
        text += "データ";
    text += "TAIL-MARK\"";
    t.doc.ProcessTrapLine("192.0.2.1\t" + text);
    ASSERT_EQ(t.doc.m_eventList.size(), 1u);
    const CEventLog& e = *t.doc.m_eventList.back();
    EXPECT_EQ(e.m_nLevel, 4); // the rule ran
    EXPECT_LE(e.m_strText.size(), CVIRELDoc::kMaxTrapEventText + 32);
    EXPECT_TRUE(e.m_strText.ends_with(CVIRELDoc::kTrapCutMark));
    EXPECT_EQ(charset::Cp932ToUtf8(charset::Utf8ToCp932(e.m_strText)), e.m_strText)
        << "cut inside a character";
    ASSERT_EQ(t.doc.m_mailQueue.size(), 1u);
    EXPECT_LE(t.doc.m_mailQueue.front().size(), CVIRELDoc::kMaxTrapEventText + 64);
}

TEST(IntakeBoundsTest, MailFieldsAreCutBeforeTheTrapTextIsSubstituted) {
    TestDoc t;
    t.doc.m_defTrapList = {
        "HIGH:ANY:MAIL:ops@example.org\t[$EVENT]\tgot $EVENT\\r\\nfrom $IP at \\\\srv\\x"};
    // A sender's TAB, line break and literal "\r\n" stay inside their field as text.
    t.doc.ProcessTrap("192.0.2.7", "evil\tinto@body\\r\\nBcc: x@y");
    ASSERT_EQ(t.doc.m_mailQueue.size(), 1u);
    const std::string& entry = t.doc.m_mailQueue.front();
    EXPECT_EQ(std::count(entry.begin(), entry.end(), '\t') >= 2, true);
    EXPECT_EQ(entry.substr(0, entry.find('\t')), "ops@example.org");
    const size_t tab2 = entry.find('\t', entry.find('\t') + 1);
    EXPECT_EQ(entry.substr(entry.find('\t') + 1, tab2 - entry.find('\t') - 1),
              "[evil into@body\\r\\nBcc: x@y]");
    // The body keeps the rule's own break; every other backslash, the sender's and the rule's
    // own, is doubled so that sending turns it back into text, not into a break.
    EXPECT_EQ(entry.substr(tab2 + 1), "got evil\tinto@body\\\\r\\\\nBcc: x@y\\r\\nfrom "
                                      "192.0.2.7 at \\\\\\\\srv\\\\x");
}

TEST(IntakeBoundsTest, RuleCommandsAreCappedAndTheSkippedOnesReportedOnce) {
    ManualClock clock(1800000000);
    CHeadlessEventSink sink;
    CVIRELDoc doc;
    doc.SetEventSink(&sink); // the default hooks start real commands
    doc.m_defTrapList = {"LOW:ANY:EXEC:sleep 2"};
    for (int i = 0; i < 30; ++i)
        doc.ProcessTrap("192.0.2.1", "snmpTrapOID.0 = OID: coldStart");
    EXPECT_EQ(CMonitorHooks::GetRunningActionCommands(), CVIRELDoc::kMaxRuleCommands);
    EXPECT_EQ(doc.m_nSkippedCommands, 10u);
    const size_t nBefore = doc.m_eventList.size();
    doc.ReportIntakeLosses();
    ASSERT_EQ(doc.m_eventList.size(), nBefore + 1);
    EXPECT_EQ(doc.m_eventList.back()->m_strText,
              "同時実行数の上限(20)のため実行しなかったコマンド=10");
    // Within the minute nothing more is reported, after it the new count.
    doc.ProcessTrap("192.0.2.1", "snmpTrapOID.0 = OID: coldStart");
    clock.Advance(30);
    doc.ReportIntakeLosses();
    EXPECT_EQ(doc.m_eventList.back()->m_strText.find("上限"), std::string::npos);
    clock.Advance(31);
    doc.ReportIntakeLosses();
    EXPECT_EQ(doc.m_eventList.back()->m_strText,
              "同時実行数の上限(20)のため実行しなかったコマンド=1");
    doc.OnCloseDocument();
    doc.SetEventSink(nullptr);
}

TEST(IntakeBoundsTest, ReceiverLossesAreReportedAtMostOnceAMinute) {
    struct LossyHost : CMapDocHost {
        uint64_t GetTrapDrops() const override { return nDrops; }
        uint64_t nDrops = 0;
    } host;
    ManualClock clock(1800000000);
    TestDoc t;
    t.doc.SetHost(&host);
    t.doc.ReportIntakeLosses();
    EXPECT_TRUE(t.doc.m_eventList.empty()); // nothing lost, nothing said
    host.nDrops = 155;
    clock.Advance(1);
    t.doc.ReportIntakeLosses();
    ASSERT_EQ(t.Events().size(), 1u);
    EXPECT_EQ(t.Events().back(), "1|0||受信できずに捨てたデータ: TRAP=155 SYSLOG=0 DHCP=0");
    host.nDrops = 200;
    clock.Advance(59);
    t.doc.ReportIntakeLosses();
    EXPECT_EQ(t.Events().size(), 1u);
    clock.Advance(1);
    t.doc.ReportIntakeLosses();
    ASSERT_EQ(t.Events().size(), 2u);
    EXPECT_EQ(t.Events().back(), "1|0||受信できずに捨てたデータ: TRAP=45 SYSLOG=0 DHCP=0");
    // What the last minute lost is reported when the map closes (also on the way out).
    host.nDrops = 260;
    clock.Advance(10);
    struct TextSink : CHeadlessEventSink {
        void AddEvent(const CEventLog& e) override { texts.push_back(e.m_strText); }
        std::vector<std::string> texts;
    } closing;
    t.doc.SetEventSink(&closing);
    t.doc.OnCloseDocument();
    EXPECT_EQ(closing.texts,
              std::vector<std::string>{"受信できずに捨てたデータ: TRAP=60 SYSLOG=0 DHCP=0"});
    t.doc.SetEventSink(&t.sink);
    t.doc.SetHost(nullptr);
}

TEST(IntakeBoundsTest, MapNumbersAreClampedAndSharedPollingIdsNumbered) {
    struct Case {
        const char* line;
        int32_t nDefTimeout;
        int32_t nNodeTimeout;
    };
    const Case cases[] = {
        {"DEFTIMEOUT 2147483648\r\nNODE n 1 1 PC\r\n{\r\nTIMEOUT 2147483648\r\n}\r\n", 3600, 3600},
        {"DEFTIMEOUT -7\r\nNODE n 1 1 PC\r\n{\r\nTIMEOUT -1\r\n}\r\n", 0, -1},
        {"DEFTIMEOUT 30\r\nNODE n 1 1 PC\r\n{\r\nTIMEOUT -99999999999\r\n}\r\n", 30, 0},
    };
    for (const Case& c : cases) {
        CVIRELDoc doc;
        doc.ReadMapFile(c.line, "");
        EXPECT_EQ(doc.m_nDefTimeout, c.nDefTimeout) << c.line;
        ASSERT_NE(doc.FindObject("n"), nullptr);
        EXPECT_EQ(doc.FindObject("n")->m_nTimeout, c.nNodeTimeout) << c.line;
    }

    std::string map;
    for (int i = 0; i < 4; ++i)
        map += "NODE n" + std::to_string(i) +
               " 1 1 PC\r\n{\r\nPOLLING  PING LOW 0 0 SAME\tp\r\nPOLLING  PING LOW 0 0 "
               "SAME\tq\r\n}\r\n";
    CVIRELDoc doc;
    doc.ReadMapFile(map, "");
    std::vector<std::string> ids;
    for (const auto& [name, p] : doc.m_objectMap)
        for (const auto& polling : p->m_pollings)
            ids.push_back(polling->m_strId);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"SAME", "SAME-1", "SAME-2", "SAME-3", "SAME-4",
                                             "SAME-5", "SAME-6", "SAME-7"}));
}

} // namespace
