// Cutting MIB modules out of MIB and RFC texts.
#include "manager/mibtools/logic/MibModuleSplitter.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

// A "--" opens a comment and the next "--" on the line closes it, so the count of marks before the
// keyword decides. In "a--b--c--d--END" four marks precede END and it counts; in "a--b--c--d END"
// there are three and it lies in a comment. The mark also ends a word, as in "END-- trailing", and
// the match is case-sensitive.
TEST(MibModuleSplitter, KeywordStandsAsAWordOutsideComments) {
    struct {
        const char* pLine;
        const char* pKeyword;
        bool bFound;
    } cases[] = {
        {"END", "END", true},
        {"   END   ", "END", true},
        {"\tEND\t", "END", true},
        {"-- END", "END", false},
        {"x ::= 1 -- the END of it", "END", false},
        {"x -- comment -- END", "END", true},
        {"ENDING", "END", false},
        {"end", "END", false},
        {"foo END-- trailing", "END", true},
        {"a--b--c--d--END", "END", true},
        {"a--b--c--d END", "END", false},
        {"OBJECT-TYPE MACRO ::=", "MACRO", true},
        {"DESCRIPTION", "DESCRIPTION", true},
        {"", "END", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineHasKeyword(c.pLine, c.pKeyword), c.bFound) << c.pLine;
}

// An empty result means that the line starts no module. A start needs a name, DEFINITIONS, ::= and
// BEGIN in that order; a name with DEFINITIONS alone is not enough, and neither is a ::= that
// stands before the keyword.
TEST(MibModuleSplitter, ModuleStartLine) {
    EXPECT_EQ(ModuleNameOfLine("IF-MIB DEFINITIONS ::= BEGIN"), "IF-MIB");
    EXPECT_EQ(ModuleNameOfLine("   RFC1213-MIB   DEFINITIONS ::= BEGIN"), "RFC1213-MIB");
    EXPECT_EQ(ModuleNameOfLine("DEFINITIONS ::= BEGIN"), "");
    EXPECT_EQ(ModuleNameOfLine("    DEFINITIONS ::= BEGIN"), "");
    EXPECT_EQ(ModuleNameOfLine("FOO-MIB DEFINITIONS"), "");
    EXPECT_EQ(ModuleNameOfLine("a ::= b DEFINITIONS"), "");
}

TEST(MibModuleSplitter, RfcTextLosesPageBreaksMarginAndEmptyRuns) {
    // Each line is a trap of its own: CR LF ends, a three-space margin, a double empty line, a
    // page break in mid-module, and three false ends, namely END in a comment, the macro's END and
    // the word ENDING. Only the END after ENDING closes the module, and the text behind it is left
    // out.
    const std::string rfc = "RFC 9999            Test MIB             April 2026\r\n"
                            "\r\n"
                            "   TEST-MIB DEFINITIONS ::= BEGIN\r\n"
                            "\r\n"
                            "\r\n"
                            "   IMPORTS foo FROM BAR-MIB;\r\n"
                            "   -- an END in a comment does not close\r\n"
                            "   TEST-MACRO MACRO ::=\r\n"
                            "   BEGIN\r\n"
                            "       TYPE NOTATION ::= value\r\n"
                            "   END\r\n"
                            "Author                Standards Track                  [Page 3]\r\n"
                            "\f\r\n"
                            "RFC 9999            Test MIB             April 2026\r\n"
                            "\r\n"
                            "   testObject OBJECT IDENTIFIER ::= { x 1 }\r\n"
                            "   ENDING ::= 1\r\n"
                            "   END\r\n"
                            "Trailing text after the module\r\n";
    std::vector<tagMibModule> modules = SplitMibModules(rfc);
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0].strName, "TEST-MIB");
    // The margin is what all lines of the module share, three spaces, so the TYPE NOTATION line
    // goes from seven spaces to four and keeps its relative indentation. The page footer, form
    // feed, header and the empty line after them shrink to one empty line.
    EXPECT_EQ(modules[0].strText, "TEST-MIB DEFINITIONS ::= BEGIN\n"
                                  "\n"
                                  "IMPORTS foo FROM BAR-MIB;\n"
                                  "-- an END in a comment does not close\n"
                                  "TEST-MACRO MACRO ::=\n"
                                  "BEGIN\n"
                                  "    TYPE NOTATION ::= value\n"
                                  "END\n"
                                  "\n"
                                  "testObject OBJECT IDENTIFIER ::= { x 1 }\n"
                                  "ENDING ::= 1\n"
                                  "END\n");
}

TEST(MibModuleSplitter, TwoModulesAndOneWithoutEnd) {
    // Text between modules belongs to neither neighbour, and C-MIB is dropped because its END
    // never comes.
    const std::string text = "A-MIB DEFINITIONS ::= BEGIN\n x ::= 1\nEND\n"
                             "junk between\n"
                             "B-MIB DEFINITIONS ::= BEGIN\ny ::= 2\nEND\n"
                             "C-MIB DEFINITIONS ::= BEGIN\nz ::= 3\n";
    std::vector<tagMibModule> modules = SplitMibModules(text);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0].strName, "A-MIB");
    // The first line stands at column 0, so the common margin is zero and the single space before
    // x survives.
    EXPECT_EQ(modules[0].strText, "A-MIB DEFINITIONS ::= BEGIN\n x ::= 1\nEND\n");
    EXPECT_EQ(modules[1].strName, "B-MIB");
}

TEST(MibModuleSplitter, JapaneseLineMeansNoCommonIndentation) {
    // The middle line starts at column 0 with bytes above 0x7F. They must count as text: were that
    // line left out when the margin is measured, the other two lines would lose their two spaces
    // and the result would differ from the input.
    const std::string text = "  J-MIB DEFINITIONS ::= BEGIN\n"
                             "\x93\xfa\x96\x7b\x8c\xea comment\n" // CP932 text at the line start
                             "  END\n";
    std::vector<tagMibModule> modules = SplitMibModules(text);
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0].strText, text);
}

TEST(MibModuleSplitter, ConcatenatedStandardModulesComeApartInOrder) {
    const std::vector<std::string> names = {"SNMPv2-MIB", "IF-MIB", "HOST-RESOURCES-MIB"};
    std::string text;
    for (const auto& n : names) {
        std::string bytes =
            testsupport::ReadFileBytes(testsupport::SharedMibDir() + "/" + n + ".txt");
        // A file that can't be read would otherwise show up only later, as a wrong module count.
        ASSERT_FALSE(bytes.empty()) << n;
        // The added line feed keeps the next module's first line on a line of its own even when a
        // file ends without one.
        text += bytes + "\n";
    }
    std::vector<tagMibModule> modules = SplitMibModules(text);
    // This has to stop the test on a mismatch, since the loop below indexes modules by the
    // position in names.
    ASSERT_EQ(modules.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(modules[i].strName, names[i]);
        // rfind with start position 0 can match only at the very beginning, so this is a
        // starts-with check.
        EXPECT_EQ(modules[i].strText.rfind(names[i] + " DEFINITIONS ::= BEGIN", 0), 0u);
        EXPECT_EQ(modules[i].strText.substr(modules[i].strText.size() - 4), "END\n");
        // Three line feeds in a row would mean two empty lines together, which the splitter should
        // have reduced to one.
        EXPECT_EQ(modules[i].strText.find("\n\n\n"), std::string::npos);
        // A module file cut again is the same file.
        std::vector<tagMibModule> again = SplitMibModules(modules[i].strText);
        // The margin is already cut and the empty runs are already single, so a second pass must
        // find one module and nothing more to remove.
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].strText, modules[i].strText);
    }
    // The IF-MIB module holds its tables; nothing of the next module leaked in.
    EXPECT_NE(modules[1].strText.find("ifXTable"), std::string::npos);
    EXPECT_EQ(modules[1].strText.find("hrSystem"), std::string::npos);
}

// Both kinds of slash are refused, whichever the platform uses as its separator. ".." is refused
// although it contains no slash, and so is the empty name.
TEST(MibModuleSplitter, NamesThatPointElsewhereAreNoFileNames) {
    EXPECT_TRUE(IsPlainFileName("IF-MIB"));
    EXPECT_FALSE(IsPlainFileName("../../etc/x"));
    EXPECT_FALSE(IsPlainFileName("a\\b"));
    EXPECT_FALSE(IsPlainFileName(".."));
    EXPECT_FALSE(IsPlainFileName(""));
}
