// Value logs: sample limits, the per-polling file and its round trip, the 24-hour CSV text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "manager/model/CPolling.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestPaths.h"

namespace {

// Start time for the fake clock. No test in this file changes it, so sample ages can be written as
// offsets such as g_now - 86400 and give the same result on each run.
std::int64_t g_now = 1700000000;
std::int64_t TestNow() {
    return g_now;
}

// Gives each test its own temporary folder with a Log subfolder and points the program folder
// there, so log files written by one test cannot be seen by the next.
class PollingLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is static and outlives a single CPolling, so TearDown() has to put it back
        // with nullptr; otherwise the fixed time would leak into later tests in the same process.
        CPolling::SetClock(&TestNow);
        // Path() is joined without a separator, so it has to end in one. LogFile() relies on the
        // same thing.
        std::filesystem::create_directories(m_dir.Path() + "Log");
        platform::SetProgramFolder(m_dir.Path());
    }
    void TearDown() override { CPolling::SetClock(nullptr); }
    std::string LogFile(const std::string& name) const { return m_dir.Path() + "Log/" + name; }

    testsupport::TempDir m_dir;
};

TEST_F(PollingLogTest, LogModesAndLimit) {
    CPolling p;
    p.m_nLogMode = 0; // keeps only the last value
    p.AddLogValue(3.5);
    EXPECT_TRUE(p.m_logList.empty());
    EXPECT_DOUBLE_EQ(p.m_dLastValue, 3.5);

    // Mode 2 compares with m_dLastValue, which mode 0 has already set to 3.5. The first 3.5 is
    // therefore no change, 4.0 is recorded once and its repeat is dropped.
    p.m_nLogMode = 2; // only changes
    p.AddLogValue(3.5);
    p.AddLogValue(4.0);
    p.AddLogValue(4.0);
    ASSERT_EQ(p.m_logList.size(), 1u);
    EXPECT_DOUBLE_EQ(p.m_logList.front().dValue, 4.0);

    p.m_nLogMode = 1;
    p.m_nLogLimit = CPolling::LogLimitFor(0);
    for (int i = 0; i < 3000; ++i) {
        p.AddLogValue(i);
    }
    EXPECT_EQ(p.m_logList.size(), 1441u); // the limit plus one
    EXPECT_DOUBLE_EQ(p.m_logList.back().dValue, 2999.0);
    // Samples 1559 to 2999 remain, which is 1441 entries; the 4.0 left over from mode 2 went out
    // with the oldest ones.
    EXPECT_DOUBLE_EQ(p.m_logList.front().dValue, 2999.0 - 1440);
}

TEST_F(PollingLogTest, LimitLoweredCutsAtTheNextValue) {
    EXPECT_EQ(CPolling::LogLimitFor(0), 1440);
    EXPECT_EQ(CPolling::LogLimitFor(1), 14400);
    EXPECT_EQ(CPolling::LogLimitFor(2), 44640);
    // An index outside 0 to 2 falls back to the largest limit.
    EXPECT_EQ(CPolling::LogLimitFor(7), 44640);
    CPolling p;
    p.m_nLogMode = 1;
    p.m_nLogLimit = CPolling::LogLimitFor(2);
    // 44641 entries is the limit for index 2 plus one, the fullest list that setting allows.
    for (int i = 0; i < 44641; ++i) {
        p.m_logList.push_back({i, double(i)});
    }
    p.m_nLogLimit = CPolling::LogLimitFor(0);
    EXPECT_EQ(p.m_logList.size(), 44641u); // untouched until a value arrives
    // One call has to drop 43201 entries (44641 + 1 - 1441). Trimming a single entry per new value
    // would leave the list far too long after the limit is lowered.
    p.AddLogValue(-1);
    EXPECT_EQ(p.m_logList.size(), 1441u);
}

TEST_F(PollingLogTest, FileNameAndRoundTrip) {
    // Folder and extension of the map path are cut off; just "office" is carried over into the Log
    // folder.
    const std::string prefix = CPolling::MakeLogPrefix("/home/op/maps/office.vrm");
    EXPECT_EQ(prefix, m_dir.Path() + "Log/office"); // the folder as it is spelt on disk

    CPolling p;
    p.m_strId = "0A1B2C3D";
    p.m_logList = {{1700000000, 1.5}, {1700000060, -0.25}, {1700000120, 12345678.123456}};
    p.SavePollingLog(prefix);
    EXPECT_EQ(testsupport::ReadFileBytes(LogFile("office-0A1B2C3D.log")),
              "1700000000 1.500000\r\n1700000060 -0.250000\r\n1700000120 12345678.123456\r\n");

    CPolling q;
    q.m_strId = "0A1B2C3D";
    // A pending prefix is what makes LoadPollingLog() read. The call empties it, and that empty
    // prefix is what blocks the second read below.
    q.m_strLogPrefix = prefix;
    q.LoadPollingLog();
    EXPECT_TRUE(q.m_strLogPrefix.empty());
    ASSERT_EQ(q.m_logList.size(), 3u);
    EXPECT_EQ(q.m_logList[1].tTime, 1700000060);
    EXPECT_DOUBLE_EQ(q.m_logList[1].dValue, -0.25);
    EXPECT_DOUBLE_EQ(q.m_dLastValue, 12345678.123456);

    // Read once per map load: a second visit does not read the file again.
    testsupport::WriteFileBytes(LogFile("office-0A1B2C3D.log"), "5 5.0\n");
    // Clearing the list first makes a second read visible: it would bring back one entry from "5
    // 5.0".
    q.m_logList.clear();
    q.LoadPollingLog();
    EXPECT_TRUE(q.m_logList.empty());
}

TEST_F(PollingLogTest, MalformedLinesAreSkipped) {
    // A line counts when it starts with a time followed by a value. Leading blanks and trailing
    // words are tolerated, and the last line is read without a line end; "200" has no value and "x
    // 5" no time, so both are dropped.
    testsupport::WriteFileBytes(LogFile("m-ID.log"), "100 1.0\r\n"
                                                     "garbage\r\n"
                                                     "200\r\n"
                                                     "300 3.5\n" // LF alone also reads
                                                     "  400   4.25 trailing\r\n"
                                                     "x 5\r\n"
                                                     "500 -2");
    CPolling p;
    p.m_strId = "ID";
    p.m_strLogPrefix = m_dir.Path() + "Log/m";
    p.m_logList = {{1, 1.0}}; // replaced by the file
    p.LoadPollingLog();
    ASSERT_EQ(p.m_logList.size(), 4u);
    EXPECT_EQ(p.m_logList[0].tTime, 100);
    EXPECT_EQ(p.m_logList[1].tTime, 300);
    EXPECT_EQ(p.m_logList[2].tTime, 400);
    EXPECT_DOUBLE_EQ(p.m_logList[2].dValue, 4.25);
    EXPECT_DOUBLE_EQ(p.m_logList[3].dValue, -2.0);
    EXPECT_DOUBLE_EQ(p.m_dLastValue, -2.0);
}

TEST_F(PollingLogTest, MissingFileAndEmptyLogLeaveThingsAlone) {
    CPolling p;
    p.m_strId = "NOFILE";
    p.m_strLogPrefix = m_dir.Path() + "Log/map";
    p.m_logList = {{1, 2.0}};
    p.LoadPollingLog(); // cannot be opened: the log stays
    EXPECT_EQ(p.m_logList.size(), 1u);

    // An empty log must not truncate a file that already holds samples, so the save leaves it
    // untouched.
    testsupport::WriteFileBytes(LogFile("map-KEEP.log"), "1 1.000000\r\n");
    CPolling empty;
    empty.m_strId = "KEEP";
    empty.SavePollingLog(m_dir.Path() + "Log/map");
    EXPECT_EQ(testsupport::ReadFileBytes(LogFile("map-KEEP.log")), "1 1.000000\r\n");

    // Saving under a new map name leaves the old file as it was.
    CPolling renamed;
    renamed.m_strId = "KEEP";
    renamed.m_logList = {{2, 2.0}};
    renamed.SavePollingLog(CPolling::MakeLogPrefix("/x/newname.vrm"));
    EXPECT_EQ(testsupport::ReadFileBytes(LogFile("newname-KEEP.log")), "2 2.000000\r\n");
    EXPECT_EQ(testsupport::ReadFileBytes(LogFile("map-KEEP.log")), "1 1.000000\r\n");

    EXPECT_EQ(CPolling::MakeLogPrefix(""), "");
}

TEST_F(PollingLogTest, LastDayCsv) {
    CPolling p;
    p.m_strDescription = "CPU \"load\"";
    EXPECT_EQ(p.MakePollingLogCsv(), "");
    // With no sample inside the window the result is an empty string, without even the header
    // line.
    p.m_logList = {{g_now - 90000, 1.0}}; // 25 hours old
    EXPECT_EQ(p.MakePollingLogCsv(), "");

    // The window includes its edge: a sample exactly 86400 seconds old is exported, one of 90000
    // seconds is not.
    p.m_logList = {{g_now - 90000, 1.0}, {g_now - 86400, 2.0}, {g_now, 3.25}};
    const std::string csv = p.MakePollingLogCsv();
    // Formats the expected time in local time, as the CSV does, so the test holds in whatever time
    // zone it runs.
    auto when = [](std::int64_t t) {
        std::time_t tt = static_cast<std::time_t>(t);
        std::tm tm{};
        localtime_r(&tt, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
        return std::string(buf);
    };
    EXPECT_EQ(csv, "\"取得日時\",\"CPU \"\"load\"\"\"\n\"" + when(g_now - 86400) +
                       "\",\"2.000000\"\n\"" + when(g_now) + "\",\"3.250000\"\n");
}

} // namespace
