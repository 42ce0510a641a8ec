// The graph definition file: the editor's reader and writer, and the viewer's own reader.
#include "common/charset/Charset.h"
#include "common/viewer/CGraphDefinition.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using viewer::CGraphDefinition;
using viewer::ReadViewerGraph;
using viewer::tagViewerGraph;

namespace {

// Literals here are UTF-8 while the readers take CP932 bytes, so test text goes through this
// before it is read.
std::string Cp(const std::string& utf8) {
    return charset::Utf8ToCp932(utf8);
}

CGraphDefinition EditorRead(const std::string& text) {
    CGraphDefinition def;
    def.Read(Cp(text));
    return def;
}

// The index is appended to item names that carry none, so the default "3" turns ifInOctets into
// ifInOctets.3.
tagViewerGraph ViewerRead(const std::string& text, const std::string& index = "3") {
    tagViewerGraph g;
    ReadViewerGraph(Cp(text), index, g);
    return g;
}

} // namespace

// The title keeps its inner blanks but loses those around it, comment lines are dropped even after
// blanks, and the last line ends in a bare LF. An item keeps its name, comma and label as one
// string.
TEST(GraphDefinitionEditor, ReadsEveryKeywordAndItems) {
    const CGraphDefinition d = EditorRead("TITLE  回線 A の通信量 \r\n"
                                          "YLABEL bit / s\r\n"
                                          "YMUL 8.5\r\n"
                                          "XMAX 3000\r\n"
                                          "MODE DELTA\r\n"
                                          "YSCALE -5 250.5\r\n"
                                          "# a comment\r\n"
                                          "   # also a comment after blanks\r\n"
                                          "\r\n"
                                          "ifInOctets.1,受信 側\r\n"
                                          "  ifOutOctets  \n");
    EXPECT_EQ(d.m_strTitle, "回線 A の通信量");
    EXPECT_EQ(d.m_strYLabel, "bit / s");
    EXPECT_DOUBLE_EQ(d.m_dYMul, 8.5);
    EXPECT_EQ(d.m_nXMax, 3000);
    EXPECT_EQ(d.m_nMode, CGraphDefinition::kModeDelta);
    EXPECT_FALSE(d.m_bAutoScale);
    EXPECT_DOUBLE_EQ(d.m_dYMin, -5);
    EXPECT_DOUBLE_EQ(d.m_dYMax, 250.5);
    EXPECT_EQ(d.m_items, (std::vector<std::string>{"ifInOctets.1,受信 側", "ifOutOctets"}));
}

// Each row reads a single line, so the columns it does not aim at show the defaults: no mode,
// automatic scale, zero base, multiplier 1, XMAX 1440 and an empty title.
TEST(GraphDefinitionEditor, KeywordLinesCase) {
    struct Case {
        const char* line;
        int mode;
        bool autoScale;
        bool zeroBase;
        double yMul;
        int xMax;
        const char* title;
    };
    // YSCALE AUTO without YZERO clears the zero base, though the default has it set. "TITLEBAR x
    // y" still sets the title to "x y": the keyword is matched by the head of the line and the
    // value starts after the first blank. YMUL 0 is kept here, while the viewer's reader ignores
    // it.
    const Case cases[] = {
        {"MODE PS", CGraphDefinition::kModePs, true, true, 1.0, 1440, ""},
        {"MODE DELTA", CGraphDefinition::kModeDelta, true, true, 1.0, 1440, ""},
        {"MODE delta", CGraphDefinition::kModeAbs, true, true, 1.0, 1440, ""}, // neither PS nor DEL
        {"MODE ABS", CGraphDefinition::kModeAbs, true, true, 1.0, 1440, ""},
        {"MODE", CGraphDefinition::kModeNone, true, true, 1.0, 1440, ""}, // no blank: ignored
        {"YSCALE AUTO", CGraphDefinition::kModeNone, true, false, 1.0, 1440, ""},
        {"YSCALE AUTO YZERO", CGraphDefinition::kModeNone, true, true, 1.0, 1440, ""},
        {"YMUL 0", CGraphDefinition::kModeNone, true, true, 0.0, 1440, ""},
        {"YMUL x", CGraphDefinition::kModeNone, true, true, 1.0, 1440, ""},
        {"XMAX 100", CGraphDefinition::kModeNone, true, true, 1.0, 100, ""},
        {"XMAX 99999", CGraphDefinition::kModeNone, true, true, 1.0, 99999, ""},
        {"TITLEBAR x y", CGraphDefinition::kModeNone, true, true, 1.0, 1440, "x y"},
        {"TITLE", CGraphDefinition::kModeNone, true, true, 1.0, 1440, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CGraphDefinition d = EditorRead(std::string(c.line) + "\r\n");
        EXPECT_EQ(d.m_nMode, c.mode);
        EXPECT_EQ(d.m_bAutoScale, c.autoScale);
        EXPECT_EQ(d.m_bZeroBase, c.zeroBase);
        EXPECT_DOUBLE_EQ(d.m_dYMul, c.yMul);
        EXPECT_EQ(d.m_nXMax, c.xMax);
        EXPECT_EQ(d.m_strTitle, c.title);
        EXPECT_TRUE(d.m_items.empty());
    }
}

// Read puts the multiplier, scale and items back to their defaults but leaves title and mode alone
// when the file has no line for them, so a reused object carries those two over.
TEST(GraphDefinitionEditor, ReadStartsFromDefaultsButKeepsTitleAndMode) {
    CGraphDefinition d;
    d.m_strTitle = "前の題";
    d.m_nMode = CGraphDefinition::kModePs;
    d.m_dYMul = 3;
    d.m_bAutoScale = false;
    d.m_items = {"old"};
    d.Read(Cp("ifInOctets.1\r\n"));
    EXPECT_EQ(d.m_strTitle, "前の題");
    EXPECT_EQ(d.m_nMode, CGraphDefinition::kModePs);
    EXPECT_DOUBLE_EQ(d.m_dYMul, 1.0);
    EXPECT_TRUE(d.m_bAutoScale);
    EXPECT_DOUBLE_EQ(d.m_dYMax, 100);
    EXPECT_EQ(d.m_items, std::vector<std::string>{"ifInOctets.1"});
}

TEST(GraphDefinitionEditor, WritesTheLinesThenReadsThemBackByteForByte) {
    CGraphDefinition d;
    d.m_strTitle = "$NODE の 通信量";
    d.m_strYLabel = "bps";
    d.m_dYMul = 8;
    d.m_nXMax = 2000;
    d.m_nMode = CGraphDefinition::kModePs;
    d.m_bAutoScale = true;
    d.m_bZeroBase = false;
    for (int i = 0; i < 9; ++i)
        d.m_items.push_back("ifInOctets." + std::to_string(i + 1) + ",受信 " + std::to_string(i));
    std::string bytes;
    ASSERT_TRUE(d.Write(bytes));
    // Numbers are written with six decimals, so 8 becomes 8.000000. With m_bZeroBase false, YSCALE
    // AUTO carries no YZERO.
    std::string expected = "TITLE $NODE の 通信量\r\nYLABEL bps\r\nYMUL 8.000000\r\nXMAX 2000\r\n"
                           "MODE PS\r\nYSCALE AUTO\r\n";
    for (const std::string& item : d.m_items)
        expected += item + "\r\n";
    EXPECT_EQ(bytes, Cp(expected));

    testsupport::TempDir dir;
    ASSERT_TRUE(d.Save(dir.File("a.trf")));
    CGraphDefinition back;
    ASSERT_TRUE(back.Load(dir.File("a.trf")));
    EXPECT_EQ(back.m_items.size(), 9u); // the editor keeps any number of items
    std::string again;
    ASSERT_TRUE(back.Write(again));
    EXPECT_EQ(again, bytes);

    // Fixed scale and the other modes.
    back.m_bAutoScale = false;
    back.m_dYMin = -1.5;
    back.m_dYMax = 99.25;
    back.m_nMode = CGraphDefinition::kModeDelta;
    // A fixed scale replaces AUTO with the two limits, again with six decimals: -1.5 and 99.25
    // become -1.500000 and 99.250000.
    ASSERT_TRUE(back.Write(bytes));
    EXPECT_NE(bytes.find("MODE DELTA\r\nYSCALE -1.500000 99.250000\r\n"), std::string::npos);
    CGraphDefinition third;
    third.Read(bytes);
    ASSERT_TRUE(third.Write(again));
    EXPECT_EQ(again, bytes);
}

TEST(GraphDefinitionEditor, NoModeChosenWritesNothing) {
    CGraphDefinition d;
    // The preset text shows that a refused Write leaves its output string alone.
    std::string bytes = "unchanged";
    EXPECT_FALSE(d.Write(bytes));
    EXPECT_EQ(bytes, "unchanged");
    testsupport::TempDir dir;
    EXPECT_FALSE(d.Save(dir.File("none.trf")));
    // ReadFileBytes gives an empty string for a missing file as well as for an empty one, so this
    // passes whether or not Save created the file.
    EXPECT_TRUE(testsupport::ReadFileBytes(dir.File("none.trf")).empty());
}

// Unlike the editor's reader, this one keeps only the first word of a value: "回線 A" gives "回線". An
// item is cut at the first blank and then split at the first comma, so the label "稼働,時間" stays
// whole.
TEST(GraphDefinitionViewer, ReadsOneWordValuesAndItemsWithIndex) {
    const tagViewerGraph g = ViewerRead("TITLE 回線 A\r\n"
                                        "YLABEL bit/s extra\r\n"
                                        "MODE DELTA\r\n"
                                        "YMUL 8\r\n"
                                        "XMAX 2999\r\n"
                                        "YSCALE AUTO YZERO\r\n"
                                        "#comment\r\n"
                                        "ifInOctets,受信 ignored words\r\n"
                                        "ifOutOctets.7\r\n"
                                        "sysUpTime.0,稼働,時間\n");
    EXPECT_EQ(g.strTitle, "回線");
    EXPECT_EQ(g.strYLabel, "bit/s");
    EXPECT_EQ(g.strMode, "DELTA");
    EXPECT_DOUBLE_EQ(g.dYMul, 8);
    EXPECT_EQ(g.nXMax, 2999);
    EXPECT_TRUE(g.bAutoScale);
    ASSERT_EQ(g.objects.size(), 3u);
    // This name has no dot, so index 3 is added to both name and label. Names that already have
    // one keep name and label as they stand, and without a label the name serves as the label.
    EXPECT_EQ(g.objects[0].strName, "ifInOctets.3");
    EXPECT_EQ(g.objects[0].strLabel, "受信.3");
    EXPECT_EQ(g.objects[1].strName, "ifOutOctets.7");
    EXPECT_EQ(g.objects[1].strLabel, "ifOutOctets.7");
    EXPECT_EQ(g.objects[2].strName, "sysUpTime.0");
    EXPECT_EQ(g.objects[2].strLabel, "稼働,時間");
}

TEST(GraphDefinitionViewer, LinesCase) {
    struct Case {
        const char* text;
        double yMul;
        int xMax;
        bool autoScale;
        double yMin, yMax;
        const char* mode;
        std::vector<std::string> names;
    };
    // The default mode here is PS, where the editor's reader starts with none. A comment mark
    // counts only in the first column, so blanks before # make the line an item, while a line of
    // blanks alone yields nothing.
    const Case cases[] = {
        {"YMUL 0", 1, 1440, true, 0, 0, "PS", {}},   // 0 ignored
        {"XMAX 100", 1, 1440, true, 0, 0, "PS", {}}, // 101 to 2999 only
        {"XMAX 3000", 1, 1440, true, 0, 0, "PS", {}},
        {"XMAX 101", 1, 101, true, 0, 0, "PS", {}},
        {"YSCALE 10 20", 1, 1440, false, 10, 20, "PS", {}},
        {"YSCALE 10", 1, 1440, true, 0, 0, "PS", {}}, // one number: automatic
        {"MODE ps", 1, 1440, true, 0, 0, "ps", {}},   // stored as it stands
        {"MODE", 1, 1440, true, 0, 0, "PS", {}},
        {"mode DELTA", 1, 1440, true, 0, 0, "PS", {"mode."}}, // keywords are case-sensitive
        {"  # blanks first", 1, 1440, true, 0, 0, "PS", {"#."}},
        {"   \t ", 1, 1440, true, 0, 0, "PS", {}},
        {"ifInOctets", 1, 1440, true, 0, 0, "PS", {"ifInOctets."}}, // empty index: bare "."
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tagViewerGraph g;
        // With an empty index the added dot stays bare, so a line not recognised as a keyword
        // shows up in the names as an item such as "mode.".
        ReadViewerGraph(Cp(std::string(c.text) + "\r\n"), std::string(), g);
        EXPECT_DOUBLE_EQ(g.dYMul, c.yMul);
        EXPECT_EQ(g.nXMax, c.xMax);
        EXPECT_EQ(g.bAutoScale, c.autoScale);
        EXPECT_DOUBLE_EQ(g.dYMin, c.yMin);
        EXPECT_DOUBLE_EQ(g.dYMax, c.yMax);
        EXPECT_EQ(g.strMode, c.mode);
        std::vector<std::string> names;
        for (const auto& o : g.objects)
            names.push_back(o.strName);
        EXPECT_EQ(names, c.names);
    }
}

TEST(GraphDefinitionViewer, StopsAfterTheEighthItem) {
    std::string text;
    for (int i = 1; i <= 9; ++i)
        text += "ifInOctets." + std::to_string(i) + "\r\n";
    text += "TITLE late\r\n";
    const tagViewerGraph g = ViewerRead(text);
    ASSERT_EQ(g.objects.size(), 8u);
    EXPECT_EQ(g.objects.back().strName, "ifInOctets.8");
    EXPECT_EQ(g.strTitle, ""); // keyword lines after the eighth item are not seen
}

TEST(GraphDefinitionViewer, LongLineIsReadInPieces) {
    // 2047 bytes per read: the rest of a long line comes as a line of its own.
    const std::string text = "TITLE " + std::string(2041, 'a') + "ifInOctets.5\r\n";
    const tagViewerGraph g = ViewerRead(text);
    EXPECT_EQ(g.strTitle, std::string(2041, 'a'));
    ASSERT_EQ(g.objects.size(), 1u);
    EXPECT_EQ(g.objects[0].strName, "ifInOctets.5");
}

// Only values the file sets are overwritten, so a caller can preset a tagViewerGraph and keep the
// rest. The editor's Read, by contrast, puts the multiplier back to 1.
TEST(GraphDefinitionViewer, ValuesTheFileLacksStay) {
    tagViewerGraph g;
    g.strTitle = "kept";
    g.dYMul = 2;
    g.nXMax = 500;
    ReadViewerGraph(Cp("ifInOctets.1\r\n"), "1", g);
    EXPECT_EQ(g.strTitle, "kept");
    EXPECT_DOUBLE_EQ(g.dYMul, 2);
    EXPECT_EQ(g.nXMax, 500);
}

TEST(GraphDefinitionFiles, ShippedSamplesReadInBothReaders) {
    for (const char* name :
         {"ifInOut.trf", "ifErrors.trf", "ipPackets.trf", "ipProtocols.trf", "tcpConn.trf"}) {
        SCOPED_TRACE(name);
        const std::string bytes =
            testsupport::ReadFileBytes(testsupport::SourceDir() + "dist/Traffic/" + name);
        // An unreadable sample also comes back empty. The ASSERT leaves the whole test, so the
        // samples after a missing one are not checked in that run.
        ASSERT_FALSE(bytes.empty());
        CGraphDefinition d;
        d.Read(bytes);
        EXPECT_NE(d.m_nMode, CGraphDefinition::kModeNone);
        std::string again;
        // A sample must write back to the bytes it was read from, so a hand edit that changes
        // number format, line ends or keyword order breaks this test.
        ASSERT_TRUE(d.Write(again));
        EXPECT_EQ(again, bytes); // the samples are as the editor writes them
        tagViewerGraph g;
        ReadViewerGraph(bytes, "1", g);
        EXPECT_FALSE(g.objects.empty());
        EXPECT_EQ(g.strTitle.find(' '), std::string::npos); // one word, shown whole
    }
}
