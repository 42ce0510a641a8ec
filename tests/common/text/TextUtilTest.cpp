// The shared text helpers: what each trim set removes, replacement that never rescans, and the
// two ways an IPv4 address text is read.
#include "common/text/TextUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(TextUtilTest, EachTrimSetRemovesOnlyItsCharacters) {
    struct Case {
        std::string_view text;
        std::string_view chars;
        const char* both;
        const char* left;
        const char* right;
    } cases[] = {
        // Blanks and TABs only: CR and LF stay.
        {" \t\r\na b\r\n\t ", text::kBlankTab, "\r\na b\r\n", "\r\na b\r\n\t ", " \t\r\na b\r\n"},
        // CR and LF go too, form feed and vertical tab stay.
        {" \r\n\va b\f\t\n", text::kBlankLine, "\va b\f", "\va b\f\t\n", " \r\n\va b\f"},
        // Everything isspace() takes in the C locale.
        {" \r\n\va b\f\t\n", text::kWhiteSpace, "a b", "a b\f\t\n", " \r\n\va b"},
        // Nothing but trimmed characters leaves nothing.
        {" \t ", text::kBlankTab, "", "", ""},
        {"", text::kWhiteSpace, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::Trim(c.text, c.chars), c.both);
        EXPECT_EQ(text::TrimView(c.text, c.chars), c.both);
        EXPECT_EQ(text::TrimLeft(c.text, c.chars), c.left);
        EXPECT_EQ(text::TrimRight(c.text, c.chars), c.right);
    }
}

TEST(TextUtilTest, ReplaceAllNeverSearchesWhatItPutIn) {
    EXPECT_EQ(text::ReplaceAll("a$X b$X", "$X", "$X$X"), "a$X$X b$X$X");
    EXPECT_EQ(text::ReplaceAll("aaa", "a", ""), "");
    EXPECT_EQ(text::ReplaceAll("\\r\\nx\\r\\n", "\\r\\n", "\r\n"), "\r\nx\r\n");
    // An empty pattern changes nothing (and cannot loop).
    EXPECT_EQ(text::ReplaceAll("abc", "", "x"), "abc");
    EXPECT_TRUE(text::StartsWith("sysName.0", "sysName"));
    EXPECT_FALSE(text::StartsWith("sys", "sysName"));
}

TEST(TextUtilTest, IntFormsDifferOnTrailingTextAndRange) {
    struct Case {
        const char* text;
        bool leading; // read as "%d" reads
        int32_t nLeading;
        bool whole; // read as a whole word in range
    } cases[] = {
        {"42", true, 42, true},
        {" -7", true, -7, true},
        {"+3", true, 3, true},
        {"12px", true, 12, false},
        {"x12", false, 0, false},
        {"", false, 0, false},
        {"2147483647", true, INT32_MAX, true},
        // Beyond 32 bits "%d" keeps the low 32 bits; the whole-word form refuses it.
        {"4294967297", true, 1, false},
        {"-2147483649", true, INT32_MAX, false},
    };
    for (const Case& c : cases) {
        int32_t n = -99;
        EXPECT_EQ(text::ReadInt(c.text, n), c.leading) << c.text;
        EXPECT_EQ(n, c.leading ? c.nLeading : -99) << c.text;
        EXPECT_EQ(text::LeadingInt(c.text), c.nLeading) << c.text;
        n = -99;
        EXPECT_EQ(text::ReadInt(c.text, n, text::IntForm::Whole), c.whole) << c.text;
        if (c.whole) {
            EXPECT_EQ(n, c.nLeading) << c.text;
        }
    }
}

TEST(TextUtilTest, AddressFormsDifferOnShortAndOddNumbers) {
    struct Case {
        const char* text;
        bool quad;         // read as a strict dotted quad
        bool classic;      // read in the classic forms
        uint32_t nClassic; // what the classic form reads
    } cases[] = {
        {"10.0.0.1", true, true, 0x0A000001u},
        {"255.255.255.255", true, true, 0xFFFFFFFFu},
        {"10.1", false, true, 0x0A000001u},
        {"0x0a.0.0.1", false, true, 0x0A000001u},
        {"010.0.0.1", false, true, 0x08000001u},
        {"256.0.0.1", false, false, 0},
        {"host", false, false, 0},
        {"", false, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t n = 0;
        EXPECT_EQ(text::ReadIpv4(c.text, n), c.quad) << c.text;
        if (c.quad) {
            EXPECT_EQ(n, c.nClassic) << c.text;
        }
        n = 0;
        EXPECT_EQ(text::ReadIpv4(c.text, n, text::Ipv4Form::Classic), c.classic) << c.text;
        if (c.classic) {
            EXPECT_EQ(n, c.nClassic) << c.text;
        }
        // What is no address sorts after every address.
        EXPECT_EQ(text::Ipv4Number(c.text), c.quad ? c.nClassic : 0xFFFFFFFFu) << c.text;
    }
    EXPECT_EQ(text::Ipv4Text(0x0A000001u), "10.0.0.1");
    EXPECT_EQ(text::Ipv4Text(0xFFFFFFFFu), "255.255.255.255");
}

TEST(TextUtilTest, QStringConversionKeepsUtf8) {
    const std::string s = "ノード 1";
    EXPECT_EQ(text::Q(s), QStringLiteral("ノード 1"));
    EXPECT_EQ(text::Std(text::Q(s)), s);
    EXPECT_TRUE(text::Q(std::string_view()).isEmpty());
}

TEST(TextUtilTest, CsvCellQuotesAndDoublesQuotes) {
    EXPECT_EQ(text::CsvCell(""), "\"\"");
    EXPECT_EQ(text::CsvCell("a,b"), "\"a,b\"");
    EXPECT_EQ(text::CsvCell("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(text::CsvCell("\"\""), "\"\"\"\"\"\"");
}

TEST(TextUtilTest, XmlEscapeFormsDifferOnlyInQuotesAndCr) {
    const std::string s = "<a & 'b'>\"c\"\r\n";
    EXPECT_EQ(text::XmlEscape(s, text::XmlEscapeForm::Markup), "&lt;a &amp; 'b'&gt;\"c\"\r\n");
    EXPECT_EQ(text::XmlEscape(s, text::XmlEscapeForm::Full),
              "&lt;a &amp; &apos;b&apos;&gt;&quot;c&quot;&#13;\n");
    EXPECT_EQ(text::XmlEscape("ノード", text::XmlEscapeForm::Full), "ノード");
}

} // namespace
