#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

#include "common/charset/Charset.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemLog.h"
#include "tests/support/TestPaths.h"

namespace {

int64_t g_tNow = 1714525200; // 2024/05/01 01:00:00 UTC
// The clock hook takes no argument, so the time lives in a global that a test can move; adding 61
// turns 01:00:00 into 01:01:01.
int64_t TestNow() {
    return g_tNow;
}

struct Forwarded {
    std::string source;
    int priority;
    std::string message;
};
std::vector<Forwarded> g_forwarded;
void CaptureSystemLog(const std::string& s, int p, const std::string& m) {
    g_forwarded.push_back({s, p, m});
}

// Mirrors the event view with the newest row first. It stores only the addresses of entries owned
// by the document, so a row is valid just as long as the document keeps that entry.
class RecordingSink : public CEventSink {
public:
    void AddEvent(const CEventLog& e) override { m_rows.insert(m_rows.begin(), &e); }
    // Finds the row by address, not by content, so two events with equal text stay distinct. The
    // counter shows how often the document asked for a removal.
    void RemoveEvent(const CEventLog& e) override {
        m_rows.erase(std::remove(m_rows.begin(), m_rows.end(), &e), m_rows.end());
        ++m_nRemoved;
    }
    void RemoveAllEvents() override { m_rows.clear(); }
    std::vector<const CEventLog*> m_rows;
    int m_nRemoved = 0;
};

class EventLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Log lines carry local time, so the zone is fixed to UTC to make the expected text the
        // same on every machine.
        setenv("TZ", "UTC", 1);
        tzset();
        platform::SetProgramFolder(m_dir.Path());
        mkdir(m_dir.File("log").c_str(), 0755);
        g_tNow = 1714525200;
        CVIRELDoc::SetClock(TestNow);
        platform::SetSystemLogWriter(CaptureSystemLog);
        g_forwarded.clear();
        m_doc.SetEventSink(&m_sink);
        m_doc.OnNewDocument();
        // The log file takes its name from the map's base name: maps/net.vrm writes to
        // log/net.log.
        m_doc.SetPathName(m_dir.File("maps/net.vrm"));
    }
    void TearDown() override {
        m_doc.SetEventSink(nullptr);
        CVIRELDoc::SetClock(nullptr);
        platform::SetSystemLogWriter(nullptr);
    }
    std::string LogBytes() { return testsupport::ReadFileBytes(m_dir.File("log/net.log")); }
    static std::string Cp(const std::string& utf8) { return charset::Utf8ToCp932(utf8); }

    // The document is declared last and therefore destroyed first, while the sink and the folder
    // it uses still exist.
    testsupport::TempDir m_dir;
    RecordingSink m_sink;
    CVIRELDoc m_doc;
};

TEST_F(EventLogTest, WithoutASinkNothingHappens) {
    m_doc.SetEventSink(nullptr);
    // Mode 3 would forward events of every level, so an empty capture shows that the missing sink
    // alone stops the event.
    m_doc.m_nWinELog = 3;
    m_doc.AddEventLog(4, 2, "n", "down");
    EXPECT_TRUE(m_doc.m_eventList.empty());
    EXPECT_EQ(LogBytes(), "");
    EXPECT_TRUE(g_forwarded.empty());
}

TEST_F(EventLogTest, AppendedLinesAreExactlyTheFormat) {
    m_doc.AddEventLog(0, 1, "", "ノード追加");
    g_tNow += 61;
    m_doc.AddEventLog(4, 2, "router1", "a\tb");
    // The empty node is written as "-", while the TAB inside the text stays, because the text is
    // the last field and runs to the end of the line.
    EXPECT_EQ(LogBytes(), Cp("0\t2024/05/01 01:00:00\t1\t-\tノード追加\r\n"
                             "4\t2024/05/01 01:01:01\t2\trouter1\ta\tb\r\n"));
    struct stat st {};
    ASSERT_EQ(stat(m_dir.File("log/net.log").c_str(), &st), 0);
    // Only the owner may read or write the log file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(m_sink.m_rows.size(), 2u);
    EXPECT_EQ(m_sink.m_rows[0]->m_strNode, "router1"); // newest on top
    EXPECT_EQ(m_doc.m_eventList[0]->m_strNode, "-");   // written as "-" and kept so

    // A map never saved keeps its events in memory only.
    m_doc.SetPathName("");
    m_doc.AddEventLog(0, 0, "x", "y");
    EXPECT_EQ(m_doc.m_eventList.size(), 3u);
}

TEST_F(EventLogTest, ControlCharactersCannotForgeLines) {
    m_doc.AddEventLog(3, 3, "evil\tnode\r\n", "text\r\n0\t2024/01/01 00:00:00\t0\tx\tforged\x07");
    // In the node a TAB would shift the fields, so it becomes a space like CR and LF. The text
    // keeps its TABs, but CR, LF and the bell character each become one space, so a single line
    // end remains.
    EXPECT_EQ(LogBytes(), "3\t2024/05/01 01:00:00\t3\tevil node  \ttext  0\t2024/01/01 "
                          "00:00:00\t0\tx\tforged \r\n");
    // Loading replaces the list, so the one entry found is the one read back from the file.
    m_doc.LoadEventLog("net.vrm");
    EXPECT_EQ(m_doc.m_eventList.size(), 1u);
}

TEST_F(EventLogTest, LimitDropsTheOldestFromListAndView) {
    m_doc.m_nLogSize = 1000;
    for (int i = 0; i < 1000; ++i) {
        m_doc.AddEventLog(0, 0, "n", "e" + std::to_string(i));
    }
    EXPECT_EQ(m_doc.m_nDroppedEvents, 0);
    m_doc.AddEventLog(0, 0, "n", "one more");
    EXPECT_EQ(m_doc.m_eventList.size(), 1000u);
    EXPECT_EQ(m_doc.m_eventList.front()->m_strText, "e1");
    EXPECT_EQ(m_sink.m_nRemoved, 1);
    EXPECT_EQ(m_sink.m_rows.size(), 1000u);
    EXPECT_EQ(m_doc.m_nDroppedEvents, 1);
    const std::string bytes = LogBytes();
    // Appending does not shorten the file: it still holds e0, which the list has already dropped.
    // That makes 1001 lines against 1000 entries, and the difference is the dropped count of 1.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1001);

    // Closing the map rewrites the file from memory.
    m_doc.OnCloseDocument();
    const std::string rewritten = LogBytes();
    EXPECT_EQ(std::count(rewritten.begin(), rewritten.end(), '\n'), 1000);
    EXPECT_EQ(rewritten.substr(0, rewritten.find('\n') + 1),
              "0\t2024/05/01 01:00:00\t0\tn\te1\r\n");
    // The rewrite yields the earlier bytes without their first line, so memory and file agree in
    // order and format.
    EXPECT_EQ(rewritten, bytes.substr(bytes.find('\n') + 1));
}

TEST_F(EventLogTest, LogSizeBelowOneStillKeepsTheNewEntry) {
    // A limit of 0 acts as 1: adding "b" drops "a" from both list and view, but not the entry just
    // added.
    m_doc.m_nLogSize = 0;
    m_doc.AddEventLog(0, 0, "n", "a");
    m_doc.AddEventLog(0, 0, "n", "b");
    ASSERT_EQ(m_doc.m_eventList.size(), 1u);
    EXPECT_EQ(m_doc.m_eventList.front()->m_strText, "b");
    ASSERT_EQ(m_sink.m_rows.size(), 1u);
}

TEST_F(EventLogTest, LoadKeepsTheNewestLogSizeLinesAndRewriteGivesThemBack) {
    std::string file;
    std::string expected;
    for (int i = 0; i < 1500; ++i) {
        char line[128];
        snprintf(line, sizeof line, "%d\t2024/05/%02d %02d:%02d:00\t2\tnode%d\tevent %d\r\n", i % 5,
                 1 + i / 1440, (i / 60) % 24, i % 60, i, i);
        file += line;
        if (i >= 500) {
            expected += line;
        }
    }
    ASSERT_TRUE(testsupport::WriteFileBytes(m_dir.File("log/net.log"), file));
    m_doc.m_nLogSize = 1000;
    m_doc.LoadEventLog("net.vrm");
    ASSERT_EQ(m_doc.m_eventList.size(), 1000u);
    // 1500 lines minus the 1000 kept leaves 500 that are only in the file. The rewrite removes
    // them there, so the count returns to 0.
    EXPECT_EQ(m_doc.m_nDroppedEvents, 500);
    EXPECT_EQ(m_doc.m_eventList.front()->m_strText, "event 500");
    EXPECT_EQ(m_doc.m_eventList.back()->m_strNode, "node1499");
    m_doc.RewriteEventLog();
    EXPECT_EQ(m_doc.m_nDroppedEvents, 0);
    EXPECT_EQ(LogBytes(), expected);
}

TEST_F(EventLogTest, ParseLineCases) {
    struct Case {
        const char* line;
        int valid;
        int level;
        const char* node;
        const char* text;
    } cases[] = {
        {"1\t2024/05/01 01:00:00\t2\tn\ttext", 1, 1, "n", "text"},
        {"2\t2003/01/01 00:00:00\t0\tn\t", 1, 2, "n", ""},
        {"0\t2002/12/31 23:59:59\t0\tn\tx", 0, 0, "", ""},
        {"0\t2024/13/01 00:00:00\t0\tn\tx", 0, 0, "", ""},
        {"0\t2024/01/01 24:00:00\t0\tn\tx", 0, 0, "", ""},
        {"0\t2024/01/01 00:00:00\t0", 0, 0, "", ""},
        {"0\t2024/01/01 00:00\t0\tn\tx", 0, 0, "", ""},
        {"3\t2024/01/01 00:00:00\t0\t\ta\t\tb\r\n", 1, 3, "-", "a\t-\tb"},
        {"x\t2024/01/01 00:00:00\t5\tn\ta\tb", 1, 0, "n", "a\tb"},
    };
    for (const Case& c : cases) {
        CEventLog e;
        EXPECT_EQ(e.ParseLine(c.line), c.valid) << c.line;
        if (c.valid) {
            EXPECT_EQ(e.m_nLevel, c.level) << c.line;
            EXPECT_EQ(e.m_strNode, c.node) << c.line;
            EXPECT_EQ(e.m_strText, c.text) << c.line;
        }
    }
    CEventLog e;
    ASSERT_EQ(e.ParseLine("1\t2024/05/01 01:00:00\t2\tn\tx"), 1);
    EXPECT_EQ(e.m_tTime, 1714525200);
    EXPECT_EQ(e.m_nType, 2);
}

TEST_F(EventLogTest, NamesOfLevelsAndTypes) {
    // Numbers outside the known range give a fallback name instead of failing, as level 7 and type
    // 9 show.
    EXPECT_EQ(CEventLog::GetLevelName(3), "軽度");
    EXPECT_EQ(CEventLog::GetLevelKey(4), "HIGHSTATE");
    EXPECT_EQ(CEventLog::GetLevelName(7), "不明");
    EXPECT_EQ(CEventLog::GetLevelKey(7), "DEFAULT");
    EXPECT_EQ(CEventLog::GetTypeName(1), "ユーザ操作");
    EXPECT_EQ(CEventLog::GetTypeName(9), "なし");
}

TEST_F(EventLogTest, ForwardingToTheSystemLogByMode) {
    struct Case {
        uint32_t nMode;
        std::vector<int> forwardedLevels;
    } cases[] = {{0, {}}, {1, {4}}, {2, {3, 4}}, {3, {0, 1, 2, 3, 4}}, {9, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases) {
        g_forwarded.clear();
        m_doc.m_nWinELog = c.nMode;
        m_doc.m_strWinELogTemplate = "";
        for (int level = 0; level <= 4; ++level) {
            m_doc.AddEventLog(level, 2, "n", "L" + std::to_string(level));
        }
        std::vector<int> levels;
        for (const Forwarded& f : g_forwarded) {
            EXPECT_EQ(f.source, "ORVALE");
            // With an empty template the message is the bare event text, so in "L3" the character
            // at index 1 is the level.
            levels.push_back(f.message[1] - '0');
        }
        EXPECT_EQ(levels, c.forwardedLevels) << "mode " << c.nMode;
    }
    g_forwarded.clear();
    m_doc.m_nWinELog = 3;
    m_doc.m_strWinELogTemplate = "[$TYPE/$STATE] $NODE: $EVENT";
    m_doc.AddEventLog(3, 2, "sw1", "down");
    m_doc.AddEventLog(1, 0, "sw1", "warn");
    m_doc.AddEventLog(2, 0, "sw1", "ok");
    ASSERT_EQ(g_forwarded.size(), 3u);
    EXPECT_EQ(g_forwarded[0].message, "[監視/軽度] sw1: down");
    // The priority follows the level: 3 is an error, 1 a warning and 2 plain information.
    EXPECT_EQ(g_forwarded[0].priority, platform::SystemLogPriority(platform::kEventError));
    EXPECT_EQ(g_forwarded[1].priority, platform::SystemLogPriority(platform::kEventWarning));
    EXPECT_EQ(g_forwarded[2].priority, platform::SystemLogPriority(platform::kEventInformation));
}

TEST_F(EventLogTest, NeighbourEvents) {
    m_doc.AddEventLog(0, 0, "a", "1");
    m_doc.AddEventLog(0, 0, "b", "2");
    m_doc.AddEventLog(0, 0, "a", "3");
    const CEventLog* first = m_doc.m_eventList[0].get();
    const CEventLog* last = m_doc.m_eventList[2].get();
    // The first argument picks the direction, 0 for older and 1 for newer; true restricts the
    // search to the same node. From the last "a" it therefore skips "b" and finds "1". Past either
    // end the result is null.
    EXPECT_EQ(m_doc.FindNeighbourEvent(0, false, first), nullptr);
    EXPECT_EQ(m_doc.FindNeighbourEvent(0, false, last)->m_strText, "2");
    EXPECT_EQ(m_doc.FindNeighbourEvent(0, true, last)->m_strText, "1");
    EXPECT_EQ(m_doc.FindNeighbourEvent(1, true, first)->m_strText, "3");
    EXPECT_EQ(m_doc.FindNeighbourEvent(1, false, last), nullptr);
    // An entry that is not in the list has no neighbours, even though the list is not empty.
    CEventLog stranger;
    EXPECT_EQ(m_doc.FindNeighbourEvent(0, false, &stranger), nullptr);
}

} // namespace
