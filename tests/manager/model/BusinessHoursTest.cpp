// Business hours: the grid and the special days at a local time, and nodes that are polled only
// inside their hours, on a clock the test sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "manager/model/CBusinessHours.h"
#include "tests/manager/model/EngineTestSupport.h"
#include "tests/support/SpawnProcess.h"

using namespace enginetest;

namespace {

class BusinessHoursTest : public ::testing::Test {
protected:
    // Local time is not UTC here, so a slip between the two shows.
    static void SetUpTestSuite() {
        setenv("TZ", "JST-9", 1);
        tzset();
    }
    static int64_t Local(int year, int month, int day, int hour, int minute) {
        struct tm t {};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_isdst = -1;
        return static_cast<int64_t>(mktime(&t));
    }
};

TEST_F(BusinessHoursTest, DefaultGridWeekdaysNineToFive) {
    CVIRELDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // 2024/05/06 is a Monday.
    struct {
        int day, hour, minute;
        bool inside;
    } cases[] = {
        {6, 8, 59, false}, {6, 9, 0, true},    {6, 16, 59, true},  {6, 17, 0, false},
        {8, 12, 30, true}, {10, 16, 45, true}, {11, 10, 0, false}, {12, 10, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsBusinessHoursAt(doc.m_businessHours, doc.m_specialDays,
                                    Local(2024, 5, c.day, c.hour, c.minute)),
                  c.inside)
            << c.day << " " << c.hour << ":" << c.minute;
    }
}

TEST_F(BusinessHoursTest, SpecialDaysChooseTheRowWhenInRange) {
    BusinessHoursGrid grid{};
    grid[3][20] = 1; // Wednesday 10:00-10:29
    grid[0][21] = 1; // Sunday 10:30-10:59
    grid[8][20] = 1; // special kind 8
    grid[3][47] = 1; // Wednesday 23:30-23:59
    std::map<std::string, std::string> special;
    const int64_t wed1000 = Local(2024, 5, 8, 10, 0);
    const int64_t wed1030 = Local(2024, 5, 8, 10, 30);
    EXPECT_TRUE(IsBusinessHoursAt(grid, special, wed1000));
    EXPECT_TRUE(IsBusinessHoursAt(grid, special, Local(2024, 5, 8, 23, 45)));
    EXPECT_FALSE(IsBusinessHoursAt(grid, special, Local(2024, 5, 8, 23, 29)));

    special["2024/05/08"] = "0\tholiday";
    EXPECT_FALSE(IsBusinessHoursAt(grid, special, wed1000));
    EXPECT_TRUE(IsBusinessHoursAt(grid, special, wed1030));
    special["2024/05/08"] = "8\tevent";
    EXPECT_TRUE(IsBusinessHoursAt(grid, special, wed1000));
    // Out of range: the weekday decides.
    special["2024/05/08"] = "12\tbad";
    EXPECT_TRUE(IsBusinessHoursAt(grid, special, wed1000));
    EXPECT_FALSE(IsBusinessHoursAt(grid, special, wed1030));
    // Another date's entry does not apply.
    special.clear();
    special["2024/05/09"] = "0\tholiday";
    EXPECT_TRUE(IsBusinessHoursAt(grid, special, wed1000));
}

TEST_F(BusinessHoursTest, NodeIsPolledInsideAndNotOutsideItsHours) {
    ManualClock clock(Local(2024, 5, 6, 16, 59));
    TestDoc t;
    ASSERT_TRUE(t.doc.OnNewDocument());
    t.doc.m_nDefPollInt = 60;
    CNodeNetwork& office = AddNode(t.doc, "office");
    office.m_bPollBh = 1;
    CPolling& ping = AddPolling(office, "PING");
    CPolling& exec = AddPolling(office, "EXEC:c:true=0", "LOW", "cmd");
    CNodeNetwork& always = AddNode(t.doc, "always");
    CPolling& other = AddPolling(always, "PING");

    ASSERT_TRUE(t.doc.IsBusinessHours());
    t.doc.PollNodes();
    EXPECT_EQ(ping.m_tLastPoll, clock.Now());
    ASSERT_TRUE(exec.m_bExecRunning);
    ASSERT_TRUE(testsupport::WaitUntilChildEnded(-1, 10000)); // the command ends meanwhile

    // Outside: not visited at all, the finished command waits; other nodes go on.
    clock.Set(Local(2024, 5, 6, 18, 0));
    ASSERT_FALSE(t.doc.IsBusinessHours());
    const int64_t due = office.m_tNextPoll;
    t.doc.PollNodes();
    EXPECT_EQ(office.m_tNextPoll, due);
    EXPECT_EQ(ping.m_tLastPoll, Local(2024, 5, 6, 16, 59));
    EXPECT_TRUE(exec.m_bExecRunning);
    EXPECT_EQ(other.m_tLastPoll, clock.Now());
    EXPECT_TRUE(t.Events().empty());

    // Next morning: the waiting result is taken and the node is polled again.
    clock.Set(Local(2024, 5, 7, 9, 0));
    t.doc.PollNodes();
    EXPECT_FALSE(exec.m_bExecRunning);
    EXPECT_EQ(ping.m_tLastPoll, clock.Now());
    EXPECT_EQ(t.Events(), std::vector<std::string>{"2|2|office|cmd=正常"});
}

} // namespace
