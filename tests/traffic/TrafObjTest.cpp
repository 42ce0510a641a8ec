// The value to plot from two polls: rates per second, differences and raw values, with the
// Counter32 wrap and an agent restart.
#include "common/charset/Charset.h"
#include "tests/support/TestPaths.h"
#include "traffic/CTrafObj.h"
#include "traffic/CTrafficDoc.h"

#include <gtest/gtest.h>

namespace {

// Builds the text Update searches: an uptime line, then name=type: value. The %.0f prints large
// counters such as 4294967000 without exponent or decimals. The uptime in the text is fixed,
// because Update gets the ticks as an argument of its own.
std::string Result(const std::string& type, double raw) {
    char value[64];
    std::snprintf(value, sizeof value, "%.0f", raw);
    return "sysUpTimeInstance=Timeticks: (1000) 0:00:10.00\nifInOctets.1=" + type + ": " + value +
           "\n";
}

} // namespace

// Ticks are hundredths of a second, so PS scales the difference by 100 over the elapsed ticks:
// (6000 - 1000) * 100 / (600 - 100) = 1000.
TEST(TrafObj, SampleComputationCase) {
    struct Case {
        const char* name;
        const char* mode;
        const char* type;
        double raw0;
        uint32_t ticks0;
        double raw1;
        uint32_t ticks1;
        double first;  // value after the first sample
        double second; // value after the second
    };
    // A Counter32 that falls while the ticks rise counts as wrapped: 200 - 4294967000 + 4294967296
    // = 496 over 100 ticks, or one second. Gauge32 and Counter64 get no such correction and give a
    // negative rate. In PS and DELTA, ticks that go back mean a restart and give 0; ABS ignores
    // the ticks.
    const Case cases[] = {
        {"ps plain", "PS", "Counter32", 1000, 100, 6000, 600, 0, 1000},
        {"ps wrap", "PS", "Counter32", 4294967000.0, 1000, 200, 1100, 0, 496},
        {"ps gauge drop", "PS", "Gauge32", 4294967000.0, 1000, 200, 1100, 0, -4294966800.0},
        {"ps counter64 drop", "PS", "Counter64", 500, 100, 300, 200, 0, -200},
        {"ps equal ticks", "PS", "Counter32", 10, 500, 20, 500, 0, 0},
        {"ps restart", "PS", "Counter32", 900, 5000, 100, 300, 0, 0},
        {"delta", "DELTA", "Counter32", 10, 100, 25, 200, 0, 15},
        {"delta wrap", "DELTA", "Counter32", 4294967290.0, 100, 5, 200, 0, 11},
        {"delta restart", "DELTA", "Counter32", 10, 900, 25, 200, 0, 0},
        {"abs", "ABS", "Gauge32", 42, 100, 17, 50, 42, 17},
        {"lower-case mode", "ps", "Counter32", 10, 100, 20, 200, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTrafObj o("ifInOctets.1", "in", true);
        ASSERT_TRUE(o.Update(c.mode, Result(c.type, c.raw0), c.ticks0));
        EXPECT_DOUBLE_EQ(o.m_dValue, c.first);
        // The raw value and ticks are stored even when the plotted value is 0, since the next
        // sample is computed from them.
        EXPECT_DOUBLE_EQ(o.m_dPrevRaw, c.raw0);
        EXPECT_EQ(o.m_dwPrevTicks, c.ticks0);
        ASSERT_TRUE(o.Update(c.mode, Result(c.type, c.raw1), c.ticks1));
        EXPECT_DOUBLE_EQ(o.m_dValue, c.second);
        EXPECT_EQ(o.m_dwPrevTicks, c.ticks1);
    }
}

TEST(TrafObj, AfterARestartTheNextSampleComputesFromTheNewBase) {
    CTrafObj o("ifInOctets.1", "in", true);
    o.Update("PS", Result("Counter32", 9000), 90000);
    o.Update("PS", Result("Counter32", 100), 200); // restarted agent
    EXPECT_DOUBLE_EQ(o.m_dValue, 0);
    // The base is now 100 at tick 200, which gives (600 - 100) * 100 / (300 - 200) = 500. Against
    // the old tick 90000 this sample would look like another restart and give 0.
    o.Update("PS", Result("Counter32", 600), 300);
    EXPECT_DOUBLE_EQ(o.m_dValue, 500);
}

TEST(TrafObj, AnObjectMissingFromTheResultChangesNothing) {
    CTrafObj o("ifInOctets.1", "in", true);
    o.Update("ABS", Result("Counter32", 7), 100);
    // Neither elsewhere in the text nor as the head of a longer name's line.
    const std::string other = "sysUpTimeInstance=Timeticks: (1000) 0:00:10.00\n"
                              "ifInOctets.10=Counter32: 99\n"
                              "ifDescr.1=STRING: ifInOctets.1\n";
    // After a false return the earlier sample remains the base, so a later difference is measured
    // from tick 100, not 200.
    EXPECT_FALSE(o.Update("ABS", other, 200));
    EXPECT_DOUBLE_EQ(o.m_dValue, 7);
    EXPECT_EQ(o.m_dwPrevTicks, 100u);
}

TEST(TrafficDoc, ReadsObjectsWithTheUptimeAtTheHead) {
    testsupport::TempDir dir;
    viewer::CViewerSettings settings;
    settings.m_strIndex = "2";
    CTrafficDoc doc(settings);
    const std::string path = dir.File("a.trf");
    testsupport::WriteFileBytes(path, charset::Utf8ToCp932("TITLE 題\r\nMODE ABS\r\nYMUL 8\r\n"
                                                           "ifInOctets,受信\r\nifOutOctets.2\r\n"));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // Index 2 from the settings goes to ifInOctets, which has none. sysUpTime.0 is put first
    // although the file does not list it, and ChartedObjects leaves it out.
    EXPECT_EQ(doc.JoinedNames(), "sysUpTime.0 ifInOctets.2 ifOutOctets.2");
    EXPECT_FALSE(doc.m_objects[0]->m_bCharted);
    ASSERT_EQ(doc.ChartedObjects().size(), 2u);
    EXPECT_EQ(doc.ChartedObjects()[0]->m_strLabel, "受信.2");
    EXPECT_EQ(doc.m_strMode, "ABS");
    EXPECT_EQ(doc.GetTitle(), "a.trf");

    // A further file: the mode goes back to "PS" and the objects go; title and multiplier stay.
    doc.m_dwPrevUpTime = 77;
    const std::string empty = dir.File("b.trf");
    testsupport::WriteFileBytes(empty, "# nothing\r\n");
    ASSERT_TRUE(doc.OnOpenDocument(empty));
    EXPECT_TRUE(doc.m_objects.empty()); // no items: not even sysUpTime.0
    EXPECT_EQ(doc.JoinedNames(), "");
    EXPECT_EQ(doc.m_strMode, "PS");
    EXPECT_EQ(doc.m_strTitle, "題");
    EXPECT_DOUBLE_EQ(doc.m_dYMul, 8);
    EXPECT_EQ(doc.m_dwPrevUpTime, 77u);

    EXPECT_FALSE(doc.OnOpenDocument(dir.File("missing.trf")));
}
