// Definitions x result texts -> result code (the state machine's input), judged value and the
// sample stored in the value log.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "manager/model/CPolling.h"

namespace {

// Never changed by the tests, so time stamps can be compared exactly; later moments are passed in
// as g_now plus seconds.
std::int64_t g_now = 1700000000;
std::int64_t TestNow() {
    return g_now;
}

// The clock is set on the class, not on one polling, so each test takes TestNow away again and no
// other test in the process runs on the frozen time.
class PollingTest : public ::testing::Test {
protected:
    void SetUp() override { CPolling::SetClock(&TestNow); }
    void TearDown() override { CPolling::SetClock(nullptr); }
};

// RESET is neither good nor bad: the result only set a reference, or could not be judged.
constexpr int OK = CPolling::RESULT_OK;
constexpr int FAULT = CPolling::RESULT_FAULT;
constexpr int RESET = CPolling::RESULT_RESET;

// One reply and what it must lead to. The steps of a case go to the same polling in order, so the
// difference and rate modes judge each step against the one before.
struct Step {
    std::string result;
    int code;
    std::optional<double> logged; // the sample appended, none when nothing is logged
};

struct JudgeCase {
    const char* name;
    const char* definition;
    std::vector<Step> steps;
};

// The value is the tick count in parentheses, in hundredths of a second; the time text behind it
// stays the same and must not matter. 1000 ticks more are 10 seconds.
std::string Up(long long ticks) {
    return "sysUpTime.0=Timeticks: (" + std::to_string(ticks) + ") 0:00:00.00\n";
}
// Counter32 values reach 4294967295, more than a 32-bit int holds.
std::string Octets(long long v) {
    return "ifInOctets.1=Counter32: " + std::to_string(v) + "\n";
}
// Gives 100.0 * 30 / 120 = 25.
const std::string kStorage = "hrStorageUsed.3=INTEGER: 30\nhrStorageSize.3=INTEGER: 120\n";
const std::string kDescr = "sysDescr.0=STRING: \"Linux host 6.1\"\n";
// The blank after snmpd is there on purpose: the search has to compare trimmed names. Index 4 is
// the one to be remembered, and 42 begins with the same digit.
const std::string kProcTable = "hrSWRunName.1=STRING: \"init\"\n"
                               "hrSWRunName.4=STRING: \"snmpd \"\n"
                               "hrSWRunName.42=STRING: \"sshd\"\n";
// The reply to a watching poll: name and status of the same index, so that a reused index can be
// told from the process being watched.
std::string Proc(const char* name, const char* status) {
    return std::string("hrSWRunName.4=STRING: \"") + name +
           "\"\nhrSWRunStatus.4=INTEGER: " + status + "\n";
}

TEST_F(PollingTest, MibGetJudgementTable) {
    // Each result becomes the next reference: in DEL, 100, 110, 112 and 12 give 10, 2 and -100. A
    // PS rate is (1100 - 100) / ((2000 - 1000) / 100) = 100, and the reply that caused a reset
    // serves as reference too: (2050 - 50) / 10 s = 200. The Counter32 wrap gives 4294967296 -
    // 4294967000 + 100 = 396. The last case crosses 2147483648, where a signed reading of
    // sysUpTime would look like a restart; 200 octets in 200 ticks are 100 per second.
    const JudgeCase cases[] = {
        {"ABS expression",
         "MIBGET:100.0*hrStorageUsed.3/hrStorageSize.3>-1.0:ABS",
         {{kStorage, OK, 25.0}}},
        {"ABS is the default mode",
         "MIBGET:ifInErrors.1<10",
         {{"ifInErrors.1=Counter32: 10\n", OK, 10.0},
          {"ifInErrors.1=Counter32: 11\n", FAULT, 11.0}}},
        {"'>' means at least",
         "MIBGET:ifInErrors.1>10:ABS",
         {{"ifInErrors.1=Counter32: 10\n", OK, 10.0}, {"ifInErrors.1=Counter32: 9\n", FAULT, 9.0}}},
        {"'=' on an enumeration",
         "MIBGET:ifOperStatus.2=1",
         {{"ifOperStatus.2=INTEGER: up(1)\n", OK, 1.0},
          {"ifOperStatus.2=INTEGER: down(2)\n", FAULT, 2.0}}},
        {"'!'",
         "MIBGET:prtInputCurrentLevel.1.1!0:ABS",
         {{"prtInputCurrentLevel.1.1=INTEGER: 0\n", FAULT, 0.0},
          {"prtInputCurrentLevel.1.1=INTEGER: 250\n", OK, 250.0}}},
        {"'#' and '?' never hold for numbers",
         "MIBGET:ifInErrors.1#5",
         {{"ifInErrors.1=Counter32: 5\n", FAULT, 5.0}}},
        {"':' in ABS is always a fault", "MIBGET:sysUpTime.0:ABS", {{Up(500), FAULT, 500.0}}},
        {"unknown mode is ABS",
         "MIBGET:ifInErrors.1>0:FOO",
         {{"ifInErrors.1=Counter32: 3\n", OK, 3.0}}},
        {"missing variable counts 0", "MIBGET:ifInErrors.9>1", {{"", FAULT, 0.0}}},
        {"EXIST with ':'",
         "MIBGET:sysDescr.0:EXIST",
         {{kDescr, OK, std::nullopt}, {Up(5), FAULT, std::nullopt}}},
        {"STRCMP '#' with \\s",
         "MIBGET:sysDescr.0#Linux\\shost:STRCMP",
         {{kDescr, OK, std::nullopt}, {"sysDescr.0=STRING: \"Linuxhost\"\n", FAULT, std::nullopt}}},
        {"STRCMP '?'", "MIBGET:sysDescr.0?BSD:STRCMP", {{kDescr, OK, std::nullopt}}},
        // The target's \n and \t become a line break and a tab, so they no longer match
        // the two characters backslash and letter.
        {"STRCMP \\n",
         "MIBGET:sysDescr.0?x\\ny:STRCMP",
         {{"sysDescr.0=STRING: x\\ny\n", OK, std::nullopt}}},
        {"STRCMP \\t",
         "MIBGET:sysDescr.0?x\\ty:STRCMP",
         {{"sysDescr.0=STRING: x\\ty\n", OK, std::nullopt}}},
        {"STRCMP '=' exact",
         "MIBGET:sysName.0=core\\sswitch:STRCMP",
         {{"sysName.0=STRING: \"core switch\"\n", OK, std::nullopt},
          {"sysName.0=STRING: \"core switch2\"\n", FAULT, std::nullopt}}},
        {"STRCMP '<' byte order",
         "MIBGET:sysName.0<m:STRCMP",
         {{"sysName.0=STRING: abc\n", OK, std::nullopt},
          {"sysName.0=STRING: z\n", FAULT, std::nullopt}}},
        {"STRCMP '>'", "MIBGET:sysName.0>m:STRCMP", {{"sysName.0=STRING: m\n", OK, std::nullopt}}},
        {"STRCMP ':' never holds",
         "MIBGET:sysName.0:STRCMP",
         {{"sysName.0=STRING: m\n", FAULT, std::nullopt}}},
        {"DEL: first sets the reference",
         "MIBGET:ifInOctets.1>5:DEL",
         {{Octets(100), RESET, std::nullopt},
          {Octets(110), OK, 10.0},
          {Octets(112), FAULT, 2.0},
          // No counter correction in DEL.
          {Octets(12), FAULT, -100.0}}},
        {"ADEL corrects a Counter32 wrap",
         "MIBGET:ifInOctets.1>-1:ADEL",
         {{Octets(4294967000LL), RESET, std::nullopt}, {Octets(100), OK, 396.0}}},
        {"PS rate per second, agent restart resets once",
         "MIBGET:ifInOctets.1<150:PS",
         {{Octets(100) + Up(1000), RESET, std::nullopt},
          {Octets(1100) + Up(2000), OK, 100.0},        // 1000 octets in 10 s
          {Octets(50) + Up(500), RESET, std::nullopt}, // sysUpTime went down
          {Octets(2050) + Up(1500), FAULT, 200.0},
          {Octets(2050) + Up(1500), RESET, std::nullopt}}}, // no time passed
        {"PS falls back to the delta when a Counter32 wrapped",
         "MIBGET:ifInOctets.1>0:PS",
         {{Octets(4294967000LL) + Up(100), RESET, std::nullopt},
          {Octets(100) + Up(200), OK, 396.0}}},
        {"PS without a Counter32: a fall is a negative rate",
         "MIBGET:hrStorageUsed.1>-1000:PS",
         {{"hrStorageUsed.1=INTEGER: 500\n" + Up(0), RESET, std::nullopt},
          {"hrStorageUsed.1=INTEGER: 300\n" + Up(100), OK, -200.0}}},
        {"APS",
         "MIBGET:hrSWRunPerfCPU.5>-1:APS",
         {{"hrSWRunPerfCPU.5=INTEGER: 100\n" + Up(0), RESET, std::nullopt},
          {"hrSWRunPerfCPU.5=INTEGER: 400\n" + Up(300), OK, 100.0}}},
        {"sysUpTime past 2^31 is unsigned",
         "MIBGET:ifInOctets.1>0:APS",
         {{Octets(0) + Up(2147483600LL), RESET, std::nullopt},
          {Octets(200) + Up(2147483800LL), OK, 100.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new polling for each case, so no reference is carried over from the case before. No
        // level is set, since EvaluateMibResult is checked for its result code and not for a
        // state.
        CPolling p;
        p.m_strDefinition = c.definition;
        p.m_nLogMode = 1;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& s = c.steps[i];
            const std::size_t before = p.m_logList.size();
            EXPECT_EQ(p.EvaluateMibResult(s.result), s.code);
            // Asks whether a sample is expected at all, not whether it is nonzero: an expected 0.0
            // is checked like any other value.
            if (s.logged) {
                // back() on an empty list is undefined, so a missing sample has to end the test
                // here.
                ASSERT_EQ(p.m_logList.size(), before + 1);
                EXPECT_NEAR(p.m_logList.back().dValue, *s.logged, 1e-6);
                EXPECT_EQ(p.m_logList.back().tTime, g_now);
                EXPECT_NEAR(p.m_dLastValue, *s.logged, 1e-6);
            } else {
                // The text modes and RESET must leave the log as it was; a stored 0 would pass for
                // a measured value.
                EXPECT_EQ(p.m_logList.size(), before);
            }
        }
    }
}

TEST_F(PollingTest, UnparsableDefinitionsDecideNothing) {
    // "MIBGET:sysUpTime.0" lacks an operator. With ":ABS" behind it the same text parses, because
    // the second colon then counts as the operator.
    for (const char* def : {"MIBGET", "MIBGET:sysUpTime.0", "", "PING"}) {
        CPolling p;
        p.m_strDefinition = def;
        p.m_nLogMode = 1;
        // The reply itself is good, so only the definition can be the cause. RESET rather than
        // FAULT keeps a mistyped definition from reporting a failed node.
        EXPECT_EQ(p.EvaluateMibResult(Up(5)), RESET) << def;
        EXPECT_TRUE(p.m_logList.empty()) << def;
    }
}

TEST_F(PollingTest, DefinitionParts) {
    // Reused for all three definitions, so the empty value expected below also shows that "snmpd"
    // from the first parse does not linger.
    tagMibGetDefinition d;
    ASSERT_TRUE(CPolling::ParseMibGetDefinition("MIBGET:hrSWRunName=snmpd:PROC", d));
    EXPECT_EQ(d.strExpression, "hrSWRunName");
    EXPECT_EQ(d.cOperator, '=');
    EXPECT_EQ(d.strValue, "snmpd");
    EXPECT_EQ(d.strMode, "PROC");
    ASSERT_TRUE(CPolling::ParseMibGetDefinition("MIBGET:ipNetToMediaPhysAddress:AMAP", d));
    EXPECT_EQ(d.cOperator, ':');
    EXPECT_EQ(d.strValue, "");
    EXPECT_EQ(d.strMode, "AMAP");
    // '-' belongs to the arithmetic and does not end the expression; '?' does. Without a mode part
    // the mode becomes ABS.
    ASSERT_TRUE(CPolling::ParseMibGetDefinition("MIBGET:a.1-b.1?x", d));
    EXPECT_EQ(d.strExpression, "a.1-b.1");
    EXPECT_EQ(d.strMode, "ABS");

    tagExecDefinition e;
    // Each <sp> turns into a blank, while $IP stays as it is, since placeholders are replaced only
    // when the arguments are made.
    ASSERT_TRUE(CPolling::ParseExecDefinition("EXEC:disk:check<sp>-h<sp>$IP>2.5:OUT", e));
    EXPECT_EQ(e.strLabel, "disk");
    EXPECT_EQ(e.strCommand, "check -h $IP");
    EXPECT_EQ(e.cOperator, '>');
    EXPECT_DOUBLE_EQ(e.dTarget, 2.5);
    EXPECT_TRUE(e.bOut);
    // The label needs a colon after it; here "nocolon" could be label or command.
    EXPECT_FALSE(CPolling::ParseExecDefinition("EXEC:nocolon=0", e));
    EXPECT_FALSE(CPolling::ParseExecDefinition("EXEC:l:noop", e)); // no operator
    // The MIBGET prefix is refused even though the rest would fit.
    EXPECT_FALSE(CPolling::ParseExecDefinition("MIBGET:a:b=1", e));
}

// m_strProcVars holds the phase: empty means the next poll searches the process table, filled
// means it asks for that one process. The steps depend on each other and walk through search,
// find, watch and loss.
TEST_F(PollingTest, ProcSearchWatchAndLoss) {
    CPolling p;
    // The blanks around snmpd must not count, just like the one in the table.
    p.m_strDefinition = "MIBGET:hrSWRunName= snmpd :PROC";
    p.m_nLogMode = 1;
    p.m_nInterval = 0; // the node's interval decides; the re-poll must not depend on it
    p.SetLevel("HIGH");

    // Not running: fault, 0 logged.
    EXPECT_EQ(p.EvaluateMibResult("hrSWRunName.1=STRING: \"init\"\n"), FAULT);
    EXPECT_DOUBLE_EQ(p.m_logList.back().dValue, 0.0);
    EXPECT_TRUE(p.m_strProcVars.empty());

    // Found (names compared trimmed): remembered, undecided, polled again at the next visit.
    const std::size_t logged = p.m_logList.size();
    EXPECT_EQ(p.EvaluateMibResult(kProcTable), RESET);
    // Name and status of the found index, separated by a tab like the variable lists for a
    // request.
    EXPECT_EQ(p.m_strProcVars, "hrSWRunName.4\thrSWRunStatus.4");
    EXPECT_EQ(p.m_logList.size(), logged);
    p.MarkCollected(g_now); // the engine stamps the collection; the re-poll survives it
    // One second after a collection with an interval of 300 this can only be due because finding
    // the process asked for an early poll.
    EXPECT_TRUE(p.IsDue(g_now + 1, 300));
    // The start uses up that request and counts as the new time: not due at +2, due again at +301,
    // which is 1 + 300.
    p.MarkStarted(g_now + 1);
    EXPECT_FALSE(p.IsDue(g_now + 2, 300));
    EXPECT_TRUE(p.IsDue(g_now + 301, 300));

    // Watching.
    EXPECT_EQ(p.EvaluateMibResult(Proc("snmpd", "running(1)")), OK);
    EXPECT_DOUBLE_EQ(p.m_logList.back().dValue, 1.0);
    EXPECT_EQ(p.EvaluateMibResult(Proc("snmpd", "runnable(2)")), OK);
    EXPECT_EQ(p.EvaluateMibResult(Proc("snmpd", "invalid(4)")), FAULT);
    EXPECT_DOUBLE_EQ(p.m_logList.back().dValue, 4.0);
    // A bad status under the right name is a fault but no loss, so the same index stays watched.
    EXPECT_EQ(p.m_strProcVars, "hrSWRunName.4\thrSWRunStatus.4");

    // Another process at the index: forgotten, 0 logged, back to searching.
    EXPECT_EQ(p.EvaluateMibResult(Proc("bash", "running(1)")), FAULT);
    EXPECT_DOUBLE_EQ(p.m_logList.back().dValue, 0.0);
    EXPECT_TRUE(p.m_strProcVars.empty());

    // An SNMP error also forgets the process.
    EXPECT_EQ(p.EvaluateMibResult(kProcTable), RESET);
    p.OnMibResult(true, "");
    EXPECT_TRUE(p.m_strProcVars.empty());
    // The error withdraws the early poll as well: the next search waits for the normal interval.
    EXPECT_FALSE(p.IsDue(g_now, 300));
}

TEST_F(PollingTest, MibResultFeedsTheStateMachine) {
    CPolling p;
    p.m_strDefinition = "MIBGET:ifInOctets.1>5:DEL";
    // The level chooses the state a fault leads to, here STATE_LOW.
    p.SetLevel("LOW");
    EXPECT_EQ(p.m_state.m_nLevel, CVIRELState::LEVEL_LOW);

    // The first DEL result is a reset in state 0: nothing, and not counted.
    EXPECT_EQ(p.OnMibResult(false, Octets(100)), 0);
    EXPECT_EQ(p.m_nPollCount, 0u);
    // The time is stamped even though the result was not counted; otherwise the polling would be
    // due again at once.
    EXPECT_EQ(p.m_tLastPoll, g_now);
    // 110 - 100 = 10 meets ">5". The change from unknown to normal is logged but notifies nobody.
    EXPECT_EQ(p.OnMibResult(false, Octets(110)), CVIRELState::FLAG_LOG); // 0 -> normal
    EXPECT_EQ(p.m_state.GetState(), CVIRELState::STATE_NORMAL);
    EXPECT_EQ(p.m_nPollCount, 1u);
    EXPECT_EQ(p.m_nOkCount, 1u);
    // An SNMP error counts as a poll that was not good, whatever the empty text would have given.
    EXPECT_EQ(p.OnMibResult(true, ""), CVIRELState::FLAG_LOG | CVIRELState::FLAG_NOTIFY);
    EXPECT_EQ(p.m_state.GetState(), CVIRELState::STATE_LOW);
    EXPECT_EQ(p.m_nPollCount, 2u);
    EXPECT_EQ(p.m_nOkCount, 1u);

    // A PS result after an agent restart sends a watched polling back to unknown.
    CPolling ps;
    ps.m_strDefinition = "MIBGET:ifInOctets.1>0:PS";
    ps.SetLevel("HIGH");
    ps.OnMibResult(false, Octets(0) + Up(100));
    // 100 octets in 100 ticks are 100 per second.
    ps.OnMibResult(false, Octets(100) + Up(200));
    EXPECT_EQ(ps.m_state.GetState(), CVIRELState::STATE_NORMAL);
    // sysUpTime fell from 200 to 50. Unlike the reset in state 0 above, this one leaves a known
    // state and therefore logs and notifies.
    EXPECT_EQ(ps.OnMibResult(false, Octets(5) + Up(50)),
              CVIRELState::FLAG_LOG | CVIRELState::FLAG_NOTIFY);
    EXPECT_EQ(ps.m_state.GetState(), CVIRELState::STATE_UNKNOWN);
    // Measured from the reply after the restart: (105 - 5) in one second. One further poll is
    // enough to get back to normal.
    ps.OnMibResult(false, Octets(105) + Up(150));
    EXPECT_EQ(ps.m_state.GetState(), CVIRELState::STATE_NORMAL);

    // Neither "LOW" nor "HIGH": never changes state.
    CPolling off;
    off.m_strDefinition = "MIBGET:ifInErrors.1=1";
    off.SetLevel("OFF");
    // Even an error raises no flag here.
    EXPECT_EQ(off.OnMibResult(true, ""), 0);
    EXPECT_EQ(off.m_state.GetState(), 0);
}

TEST_F(PollingTest, PingAndTcpResults) {
    CPolling p;
    p.m_strDefinition = "PING";
    p.m_nLogMode = 1;
    p.SetLevel("HIGH");
    tagPingEntry e;
    e.m_nResult = 0;
    e.m_nRoundTrip = 20;
    // First good echo: from unknown to normal, so it is logged without a notification.
    EXPECT_EQ(p.OnPingResult(e), CVIRELState::FLAG_LOG);
    EXPECT_EQ(p.m_dwLastRtt, 20u);
    EXPECT_EQ(p.m_dwAvgRtt, 20u);
    // Round trips are kept in milliseconds but logged in seconds.
    EXPECT_DOUBLE_EQ(p.m_logList.back().dValue, 0.020);
    e.m_nRoundTrip = 31;
    p.OnPingResult(e);
    EXPECT_EQ(p.m_dwAvgRtt, 25u); // (1 * 20 + 31) / 2, truncated
    // A nonzero result is a failed echo; the round trip left in the entry must then not be used.
    e.m_nResult = 3;
    EXPECT_EQ(p.OnPingResult(e), CVIRELState::FLAG_LOG | CVIRELState::FLAG_NOTIFY);
    EXPECT_EQ(p.m_nPollCount, 3u);
    EXPECT_EQ(p.m_nOkCount, 2u);
    EXPECT_EQ(p.m_logList.size(), 2u); // a failed echo logs nothing

    CPolling t;
    t.m_strDefinition = "TCP:http:80";
    t.m_nLogMode = 1;
    t.SetLevel("LOW");
    // Without a started connect there is no result to judge, so neither state nor counters may
    // move.
    EXPECT_EQ(t.OnTcpResult(), 0); // nothing started
    EXPECT_EQ(t.m_nPollCount, 0u);
    // The outcome is written straight into the members, so no real connection is needed.
    // OnTcpResult clears the flag, which is why it is set again before the second result.
    t.m_bTcpStarted = true;
    t.m_tcp.m_nResult = 0;
    t.m_tcp.m_dwTime = 12;
    EXPECT_EQ(t.OnTcpResult(), CVIRELState::FLAG_LOG);
    EXPECT_FALSE(t.m_bTcpStarted);
    EXPECT_EQ(t.m_dwLastRtt, 12u);
    t.m_bTcpStarted = true;
    t.m_tcp.m_nResult = 111; // refused
    EXPECT_EQ(t.OnTcpResult(), CVIRELState::FLAG_LOG | CVIRELState::FLAG_NOTIFY);
    EXPECT_EQ(t.m_state.GetState(), CVIRELState::STATE_LOW);
    // A failed connect logs the previous response time again.
    ASSERT_EQ(t.m_logList.size(), 2u);
    // The 12 ms of the successful connect, since the failure brought no new time.
    EXPECT_DOUBLE_EQ(t.m_logList.back().dValue, 0.012);
    EXPECT_EQ(t.m_nPollCount, 2u);
    EXPECT_EQ(t.m_nOkCount, 1u);
}

TEST_F(PollingTest, MibResponseTimeAverage) {
    CPolling p;
    // The count is set by hand and already includes the poll being averaged, so the old average
    // weighs count - 1. With 1 it weighs nothing and the new time is taken as it is.
    p.m_nPollCount = 1;
    p.UpdateMibResponseTime(40);
    EXPECT_EQ(p.m_dwAvgRtt, 40u);
    p.m_nPollCount = 4;
    p.UpdateMibResponseTime(80);
    EXPECT_EQ(p.m_dwAvgRtt, 50u); // (3 * 40 + 80) / 4
}

TEST_F(PollingTest, DueTimeUsesUnsignedDifference) {
    CPolling p;
    p.m_tLastPoll = g_now;
    // The interval has to pass in full: 59 of 60 seconds are too few.
    EXPECT_FALSE(p.IsDue(g_now + 59, 60));
    EXPECT_TRUE(p.IsDue(g_now + 60, 60));
    // The difference is -100, which is huge when read as unsigned and so exceeds the interval. A
    // clock set back thus cannot silence a polling until the old time is reached again.
    p.m_tLastPoll = g_now + 100; // in the future: due
    EXPECT_TRUE(p.IsDue(g_now, 60));
}

// octets holds the raw bytes of the value, empty when only the text is available. An empty entry
// means that the line must be skipped.
struct AmapCase {
    const char* line;
    std::string octets;
    const char* entry;
};

TEST_F(PollingTest, AddressMapLines) {
    // The address sits differently in each index: after one number in ipNetToMediaPhysAddress,
    // after two in atPhysAddress, and after a length of 4 in addressMapPhysicalAddress, where
    // length 16 is skipped. Single hex digits are padded, so "a" becomes 0A, and the plain text
    // "abcdef" is taken as six bytes from 61 to 66. The raw bytes need an explicit length because
    // the first one is zero. Also skipped are broadcast hardware addresses, loopback, multicast
    // and zero IP addresses, empty values and other columns.
    const AmapCase cases[] = {
        {"ipNetToMediaPhysAddress.2.192.168.1.10=STRING: 0:1b:21:a:3c:ff", "",
         "192.168.1.10\t00:1B:21:0A:3C:FF\tipNetToMediaPhysAddress"},
        {"ipNetToMediaPhysAddress.2.10.0.0.7=Hex-STRING: 00 11 22 33 44 55 ", "",
         "10.0.0.7\t00:11:22:33:44:55\tipNetToMediaPhysAddress"},
        // Raw six bytes of the reply, whatever the text decoding made of them.
        {"atPhysAddress.3.1.10.1.2.3=STRING: \"?????\"", std::string("\x00\x1b\xe3\x81\x82\xff", 6),
         "10.1.2.3\t00:1B:E3:81:82:FF\tatPhysAddress"},
        {"atPhysAddress.3.1.10.1.2.4=STRING: abcdef", "",
         "10.1.2.4\t61:62:63:64:65:66\tatPhysAddress"},
        {"addressMapPhysicalAddress.0.1.4.172.16.0.9.11.1.3.6.1.2.1.2.2.1.1.1=STRING: 0:a:b:c:d:e",
         "", "172.16.0.9\t00:0A:0B:0C:0D:0E\taddressMapPhysicalAddress"},
        {"addressMapPhysicalAddress.0.1.16.254.128.0.0.0.0.0.0.0.0.0.0.0.0.0.1=STRING: 0:a:b:c:d:e",
         "", ""},
        {"ipNetToMediaPhysAddress.2.10.0.0.8=STRING: ff:ff:ff:ff:ff:ff", "", ""},
        {"ipNetToMediaPhysAddress.1.127.0.0.1=STRING: 0:1:2:3:4:5", "", ""},
        {"ipNetToMediaPhysAddress.1.224.0.0.251=STRING: 1:0:5e:0:0:fb", "", ""},
        {"ipNetToMediaPhysAddress.1.0.0.0.0=STRING: 0:1:2:3:4:5", "", ""},
        {"ipNetToMediaPhysAddress.1.10.0.0.9=STRING: ", "", ""},
        {"ifPhysAddress.1=STRING: 0:1:2:3:4:5", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CPolling::AddressMapEntryFromLine(c.line, c.octets), c.entry) << c.line;
    }
}

} // namespace
