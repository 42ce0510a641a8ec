// Reading panel files: every keyword with its fields, bad lines, item ids, long lines.
#include "common/charset/Charset.h"
#include "panel/TROVISDoc.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestPaths.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Feeds panel text to a document and checks which lines became shapes, ports, LEDs and buttons,
// and which fields they hold. Read empties the document and parses one piece of text, and the
// tests then look into the document's public lists. Several tests are tables of single lines with
// the result expected for each, so a new keyword rule usually means a new row. The last two tests
// also use the disk: bitmaps found through the program folder, and whole files opened by path.
class PanelFile : public ::testing::Test {
protected:
    void Read(const std::string& utf8) {
        // Emptied first, so that in a table loop item 0 is the one made by the current line and
        // not a leftover of the row before.
        m_doc.DeleteContents();
        // Panel text is parsed as code page 932 bytes. The fields come back as UTF-8, which is why
        // the Japanese rows can be compared with plain literals.
        m_doc.ReadPanelText(charset::Utf8ToCp932(utf8));
    }
    // Must stand before m_doc: members are built in declaration order and the document takes the
    // settings in its constructor. It also sees later changes, as TitleAndFiles shows by setting
    // the address afterwards.
    CTrovisSettings m_settings;
    CTROVISDoc m_doc{m_settings};
};

TEST_F(PanelFile, PanelSizeNeedsThreeNumbersAndTheLastWins) {
    // Two numbers are too few, so the line is ignored as a whole and the size stays 0 x 0; the two
    // values read are not kept.
    Read("PANELSIZE 520 70\n");
    EXPECT_EQ(0, m_doc.m_nPanelWidth);
    EXPECT_EQ(0, m_doc.m_nPanelHeight);
    // The third number is the background colour. Both lines are complete, so the second replaces
    // 520, 70, 2 with 100, 50, 9.
    Read("PANELSIZE 520 70 2\r\nPANELSIZE 100 50 9\r\n");
    EXPECT_EQ(100, m_doc.m_nPanelWidth);
    EXPECT_EQ(50, m_doc.m_nPanelHeight);
    EXPECT_EQ(9, m_doc.m_nBackColor);
}

TEST_F(PanelFile, ShapesTakeTheirFieldsOrAreSkipped) {
    struct Case {
        const char* line;
        bool bKept;
        const char* kind = "";
        // The order of the numbers in the line: colour, fill colour, pen width, then the two
        // corners. Rows for skipped lines leave these at their defaults because they are not
        // compared.
        int color = 0, fill = 0, pen = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const char* text = "";
    };
    // Seven numbers are required, separated by blanks or tabs, and words after them are ignored
    // for CIRCLE. TEXT and BITMAP also need a colon after the seventh number. Their text starts
    // right behind it and keeps its blanks, so ": a:b " gives " a:b " with the second colon
    // inside. Keywords are case-sensitive.
    const Case cases[] = {
        {"LINE 1 2 3 10 20 30 40", true, "LINE", 1, 2, 3, 10, 20, 30, 40, ""},
        {"CIRCLE\t4\t5\t1\t0\t0\t9\t9 trailing words", true, "CIRCLE", 4, 5, 1, 0, 0, 9, 9, ""},
        {"RECT 0 1 2 5 5 515 65 ", true, "RECT", 0, 1, 2, 5, 5, 515, 65, ""},
        {"RECT 0 1 2 5 5 515", false},
        {"RECT 0 x 2 5 5 515 65", false},
        {"TEXT   15  1   0 10 10  510   20   :スイッチ 1", true, "TEXT", 15, 1, 0, 10, 10, 510, 20,
         "スイッチ 1"},
        {"TEXT 15 1 0 10 10 510 20 :", true, "TEXT", 15, 1, 0, 10, 10, 510, 20, ""},
        {"TEXT 15 1 0 10 10 510 20 : a:b ", true, "TEXT", 15, 1, 0, 10, 10, 510, 20, " a:b "},
        {"TEXT 15 1 0 10 10 510 20 no colon", false},
        {"TEXT 15 1 0 10 10 :x", false},
        {"BITMAP 0 0 0 1 2 3 4 :missing.bmp", true, "BITMAP", 0, 0, 0, 1, 2, 3, 4, "missing.bmp"},
        {"BITMAP 0 0 0 1 2 3 4", false},
        {"rect 0 1 2 5 5 515 65", false},
        {"#RECT 0 1 2 5 5 515 65", false},
        {"   ", false},
        {"UNKNOWN 1 2 3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Ends in CR LF, so the TEXT rows also check that the carriage return does not become part
        // of the text.
        Read(std::string(c.line) + "\r\n");
        // ASSERT and not EXPECT: with an empty list the access to m_shapes[0] below would be
        // undefined.
        ASSERT_EQ(c.bKept ? 1u : 0u, m_doc.m_shapes.size());
        if (!c.bKept)
            continue;
        const CPanelDraw& s = *m_doc.m_shapes[0];
        EXPECT_EQ(c.kind, s.m_strKind);
        EXPECT_EQ(c.color, s.m_nColor);
        EXPECT_EQ(c.fill, s.m_nFillColor);
        EXPECT_EQ(c.pen, s.m_nPenWidth);
        EXPECT_EQ(c.x1, s.m_rect.x1);
        EXPECT_EQ(c.y1, s.m_rect.y1);
        EXPECT_EQ(c.x2, s.m_rect.x2);
        EXPECT_EQ(c.y2, s.m_rect.y2);
        EXPECT_EQ(c.text, s.m_strText);
    }
}

TEST_F(PanelFile, PortFieldsInFileOrder) {
    // The rotation comes before the corners, and the corners are in the order x1 y1 x2 y2: 10 40
    // 28 58. The two numbers after the first OID are the enable and the disable value. The last
    // word, "extra", stands after the known fields and is ignored.
    Read("PORT   MODULER   90   10   40   28   58   ifAdminStatus.3   1   2   ifOperStatus.3   1"
         "   ABS   =:0:0;=:1:10; Port.trf PortInfo.zko extra\n");
    ASSERT_EQ(1u, m_doc.m_ports.size());
    const CPortItem& p = *m_doc.m_ports[0];
    EXPECT_EQ("MODULER", p.m_strKind);
    EXPECT_EQ(90, p.m_nRotation);
    EXPECT_EQ(10, p.m_rect.x1);
    EXPECT_EQ(40, p.m_rect.y1);
    EXPECT_EQ(28, p.m_rect.x2);
    EXPECT_EQ(58, p.m_rect.y2);
    EXPECT_EQ("ifAdminStatus.3", p.m_strAdminOid);
    EXPECT_EQ(1, p.m_nEnableValue);
    EXPECT_EQ(2, p.m_nDisableValue);
    EXPECT_EQ("ifOperStatus.3", p.m_strOperOid);
    EXPECT_EQ("ABS", p.m_strMode);
    EXPECT_EQ("=:0:0;=:1:10;", p.m_strMapping);
    EXPECT_EQ("Port.trf", p.m_strTrafficFile);
    EXPECT_EQ("PortInfo.zko", p.m_strInfoFile);
    // The index is the text after the first dot of the oper OID, here "3" from ifOperStatus.3.
    EXPECT_EQ("3", p.GetPortIndex());
    // A port just read has no polled value yet, so state and last value start at 0.
    EXPECT_EQ(0, p.m_nState);
    EXPECT_EQ(0, p.m_nLastValue);
}

TEST_F(PanelFile, PortAndLedRequiredFields) {
    // Words on both sides of the length limits. A kind of 31 characters is kept and one of 32
    // drops the line; an OID of 127 is kept and one of 128 drops it.
    const std::string k31(31, 'K'), k32(32, 'K'), o127(127, 'o'), o128(128, 'o');
    struct Case {
        std::string line;
        size_t ports, leds;
        const char* mapping; // of the item kept
        const char* traffic;
    };
    // An LED needs seven fields after its keyword: kind, four coordinates, OID and mode. The
    // mapping may be missing, but a missing mode or a coordinate such as "x" drops the line.
    const Case cases[] = {
        // Exactly the 12 required fields: no mapping, no files.
        {"PORT BNC 0 1 2 3 4 a.1 1 2 o.1 1 ABS", 1, 0, "", ""},
        {"PORT BNC 0 1 2 3 4 a.1 1 2 o.1 1", 0, 0, "", ""},
        {"PORT BNC 0 1 2 3 4 a.1 1 2 o.1 1 ABS map; g.trf", 1, 0, "map;", "g.trf"},
        {"PORT " + k31 + " 0 1 2 3 4 a.1 1 2 o.1 1 ABS", 1, 0, "", ""},
        {"PORT " + k32 + " 0 1 2 3 4 a.1 1 2 o.1 1 ABS", 0, 0, "", ""},
        {"PORT BNC 0 1 2 3 4 " + o128 + " 1 2 o.1 1 ABS", 0, 0, "", ""},
        // A word over its limit ends the line there: the fields after it are missing.
        {"PORT BNC 0 1 2 3 4 a.1 1 2 o.1 1 ABS " + o128 + " g.trf", 1, 0, "", ""},
        {"LED RECT 1 2 3 4 " + o127 + " ABS =:1:10;", 0, 1, "=:1:10;", ""},
        {"LED 7SEGMENT 1 2 3 4 ifNumber.0 ABS", 0, 1, "", ""},
        {"LED 7SEGMENT 1 2 3 4 ifNumber.0", 0, 0, "", ""},
        {"LED CIRCLE 1 2 3 x ifNumber.0 ABS", 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Read(c.line + "\n");
        // Both counts are checked in each row, so a PORT line that also produced an LED would be
        // noticed.
        ASSERT_EQ(c.ports, m_doc.m_ports.size());
        ASSERT_EQ(c.leds, m_doc.m_leds.size());
        if (c.ports) {
            EXPECT_EQ(c.mapping, m_doc.m_ports[0]->m_strMapping);
            EXPECT_EQ(c.traffic, m_doc.m_ports[0]->m_strTrafficFile);
            EXPECT_EQ("", m_doc.m_ports[0]->m_strInfoFile);
        }
        if (c.leds) {
            EXPECT_EQ(c.mapping, m_doc.m_leds[0]->m_strMapping);
        }
    }
}

TEST_F(PanelFile, ButtonCommandAfterTheFirstColonTrimmed) {
    struct Case {
        const char* line;
        bool bKept;
        const char* caption;
        const char* command;
    };
    // The command starts after the first colon of the whole line, even when that colon is in the
    // caption: "Web:x 1 2 3 4 :firefox" keeps the caption "Web:x" but gets the command "x 1 2 3 4
    // :firefox". Unlike TEXT, blanks around the command are removed. Macros such as ##IP are
    // stored unexpanded.
    const Case cases[] = {
        {"BUTTON Telnet 1 2 3 4 :  telnet ##IP  ", true, "Telnet", "telnet ##IP"},
        {"BUTTON Web:x 1 2 3 4 :firefox", true, "Web:x", "x 1 2 3 4 :firefox"},
        {"BUTTON Telnet 1 2 3 4", false, "", ""},
        {"BUTTON Telnet 1 2 3 :x", false, "", ""},
        {"BUTTON 接続 1 2 3 4 :ssh ##IP", true, "接続", "ssh ##IP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Read(std::string(c.line) + "\n");
        ASSERT_EQ(c.bKept ? 1u : 0u, m_doc.m_buttons.size());
        if (c.bKept) {
            EXPECT_EQ(c.caption, m_doc.m_buttons[0]->m_strCaption);
            EXPECT_EQ(c.command, m_doc.m_buttons[0]->m_strCommand);
        }
    }
}

TEST_F(PanelFile, PortsAndLedsShareOneIdCounterInLineOrder) {
    // The ids follow the order of the lines and not the kind of item: LED 60000, port 60001, LED
    // 60002, port 60003. The incomplete third line leaves no gap.
    Read("LED RECT 1 2 3 4 a.0 ABS\n"
         "PORT BNC 0 1 2 3 4 a.1 1 2 o.1 1 ABS\n"
         "PORT BNC 0 1 2 3 4 a.1 1 2 o.1 1\n" // bad: takes no id
         "LED RECT 1 2 3 4 b.0 ABS\n"
         "PORT BNC 0 1 2 3 4 a.2 1 2 o.2 1 ABS\n");
    ASSERT_EQ(2u, m_doc.m_leds.size());
    ASSERT_EQ(2u, m_doc.m_ports.size());
    EXPECT_EQ(60000, m_doc.m_leds[0]->m_nId);
    EXPECT_EQ(60001, m_doc.m_ports[0]->m_nId);
    EXPECT_EQ(60002, m_doc.m_leds[1]->m_nId);
    EXPECT_EQ(60003, m_doc.m_ports[1]->m_nId);
    m_doc.DeleteContents();
    // Emptying the document also resets the counter, so the next panel starts again at 60000.
    EXPECT_EQ(60000, m_doc.m_nNextId);
    EXPECT_TRUE(m_doc.m_ports.empty());
}

TEST_F(PanelFile, LongLinesAreReadInPiecesOf2048Bytes) {
    // The second piece starts with a RECT line of its own.
    std::string line = "#" + std::string(2046, 'x') + "X";
    // 1 + 2046 + 1 bytes fill the first piece exactly, so the cut falls just before "RECT". One
    // byte more or less and the second piece would not begin with the keyword.
    ASSERT_EQ(2048u, line.size());
    line += "RECT 0 1 2 5 5 10 10";
    // The LINE after the long line shows that reading continues at the next real line.
    Read(line + "\nLINE 1 1 1 1 1 2 2\n");
    ASSERT_EQ(2u, m_doc.m_shapes.size());
    EXPECT_EQ("RECT", m_doc.m_shapes[0]->m_strKind);
    EXPECT_EQ("LINE", m_doc.m_shapes[1]->m_strKind);
}

TEST_F(PanelFile, BitmapNameWithoutPathIsTakenFromThePanelFolder) {
    testsupport::TempDir dir;
    // Bare bitmap names are looked up in the panel folder below this program folder, so it must be
    // set before Read.
    platform::SetProgramFolder(dir.Path());
    platform::MakeFolder(dir.File("panel"));
    const std::string bmp =
        testsupport::ReadFileBytes(testsupport::SourceDir() + "dist/panel/wave.bmp");
    ASSERT_FALSE(bmp.empty());
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("panel/logo.bmp"), bmp));
    // Placed outside the panel folder, so that it can be found only through the full path given in
    // the second line.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("other.bmp"), bmp));
    Read("BITMAP 0 0 0 0 0 60 24 :logo.bmp\n"
         "BITMAP 0 0 0 0 0 60 24 :" +
         dir.File("other.bmp") +
         "\n"
         "BITMAP 0 0 0 0 0 60 24 :nothere.bmp\n");
    // The shape whose bitmap is missing is counted too.
    ASSERT_EQ(3u, m_doc.m_shapes.size());
    ASSERT_TRUE(m_doc.m_shapes[0]->m_pDib);
    EXPECT_EQ(60, m_doc.m_shapes[0]->m_pDib->Width());
    ASSERT_TRUE(m_doc.m_shapes[1]->m_pDib);
    EXPECT_FALSE(m_doc.m_shapes[2]->m_pDib); // kept, draws nothing
}

TEST_F(PanelFile, TitleAndFiles) {
    m_settings.m_strAddress = "10.0.0.1";
    EXPECT_EQ("sw1.trv - 10.0.0.1", m_doc.MakeTitle("sw1.trv"));
    // A title that already carries an address has that part replaced, so repeated calls do not
    // pile up addresses.
    EXPECT_EQ("sw1.trv - 10.0.0.1", m_doc.MakeTitle("sw1.trv - 10.0.0.9"));

    testsupport::TempDir dir;
    // A file that cannot be opened is reported by the return value.
    EXPECT_FALSE(m_doc.OnOpenDocument(dir.File("none.trv")));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("a.trv"), "PANELSIZE 10 20 3\r\n"));
    EXPECT_TRUE(m_doc.OnOpenDocument(dir.File("a.trv")));
    EXPECT_EQ(10, m_doc.m_nPanelWidth);
    // The sample panel shipped with the program reads whole.
    ASSERT_TRUE(m_doc.OnOpenDocument(testsupport::SourceDir() + "dist/panel/sample4.trv"));
    EXPECT_EQ(320, m_doc.m_nPanelWidth);
    EXPECT_EQ(4u, m_doc.m_ports.size());
    EXPECT_EQ(3u, m_doc.m_leds.size());
    EXPECT_EQ(1u, m_doc.m_buttons.size());
    // Its ports name the graph and information files shipped beside it.
    for (const auto& port : m_doc.m_ports) {
        EXPECT_EQ(port->m_strTrafficFile, "Port.trf");
        EXPECT_EQ(port->m_strInfoFile, "PortInfo.zko");
    }
    EXPECT_TRUE(std::filesystem::exists(testsupport::SourceDir() + "dist/Traffic/Port.trf"));
    EXPECT_TRUE(std::filesystem::exists(testsupport::SourceDir() + "dist/zanko/PortInfo.zko"));
}

} // namespace
