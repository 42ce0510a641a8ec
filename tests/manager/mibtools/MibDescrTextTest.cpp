// Description files made from MIB and RFC texts, and copies of description files.
#include "manager/mibtools/logic/MibDescrFile.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

} // namespace

// The entry expected for each object is a line with # and the object name, then the opening quote
// alone on a line, then the text lines without their indentation, then an empty line. The closing
// quote stays at the end of the last text line. xNoDescr has no DESCRIPTION clause and so leaves
// no entry.
TEST(MibDescrText, DescriptionsOfOneModule) {
    const std::string text = "X-MIB DEFINITIONS ::= BEGIN\n"
                             "xRoot MODULE-IDENTITY\n"
                             "    DESCRIPTION \"One line.\"\n"
                             "    ::= { y 1 }\n"
                             "xObject OBJECT-TYPE\n"
                             "    SYNTAX INTEGER\n"
                             "    DESCRIPTION\n"
                             "        \"First line\n"
                             "\n"
                             "         the END of the text stays\n"
                             "Author          Standards Track          [Page 7]\n"
                             "RFC 9999        X MIB                    May 2026\n"
                             "         last line.\" -- trailing\n"
                             "    ::= { xRoot 1 }\n"
                             "xNoDescr OBJECT-TYPE\n"
                             "    ::= { xRoot 2 }\n"
                             "END\n";
    std::vector<tagDescrFile> files = BuildTextDescrFiles(text, "/tmp/x.txt");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].strName, "X-MIB");
    // Four things inside the quoted text are settled here. The empty line and the two page-break
    // lines are dropped, the word END within the text does not close the module, and what follows
    // the closing quote on its line, here "-- trailing", is kept.
    EXPECT_EQ(files[0].lines,
              (Lines{"#xRoot", "\"", "One line.\"", "", "#xObject", "\"", "First line",
                     "the END of the text stays", "last line.\" -- trailing", ""}));
}

TEST(MibDescrText, ModulesWithoutDescriptionsAndUnendedModules) {
    // A-MIB is closed but describes nothing, so it still yields a file, with no lines. C-MIB has a
    // complete description but no END, so it yields no file at all: three starts give two results.
    const std::string text = "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS x FROM Y;\nEND\n"
                             "B-MIB DEFINITIONS ::= BEGIN\n"
                             "bObj OBJECT-TYPE\n DESCRIPTION \"b\"\n ::= { a 1 }\nEND\n"
                             "C-MIB DEFINITIONS ::= BEGIN\n"
                             "cObj OBJECT-TYPE\n DESCRIPTION \"c\"\n";
    std::vector<tagDescrFile> files = BuildTextDescrFiles(text, "/tmp/mibs.txt");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].strName, "A-MIB");
    EXPECT_TRUE(files[0].lines.empty());
    EXPECT_EQ(files[1].strName, "B-MIB");
    EXPECT_EQ(files[1].lines, (Lines{"#bObj", "\"", "b\"", ""}));
}

TEST(MibDescrText, MacroEndDoesNotEndTheModule) {
    // The first END closes the macro's own BEGIN. If it were taken as the module's end, mObj would
    // fall outside M-MIB and its description would be lost.
    const std::string text = "M-MIB DEFINITIONS ::= BEGIN\n"
                             "OBJECT-TYPE MACRO ::=\nBEGIN\n TYPE NOTATION ::= x\nEND\n"
                             "mObj OBJECT-TYPE\n DESCRIPTION \"after the macro\"\n ::= { a 1 }\n"
                             "END\n";
    std::vector<tagDescrFile> files = BuildTextDescrFiles(text, "/tmp/m.txt");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].lines, (Lines{"#mObj", "\"", "after the macro\"", ""}));
}

TEST(MibDescrText, DescriptionFileIsCopiedUnderItsOwnName) {
    // No line here starts a module, so the text is taken as a finished description file. Its name
    // comes from the path with only the last extension removed: my.descr.txt gives my.descr.
    const std::string text = "\n#sysContact   \n\"\n  Person to call.\"  \n\n#sysName\n\"n\"\n";
    std::vector<tagDescrFile> files = BuildTextDescrFiles(text, "/home/u/my.descr.txt");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].strName, "my.descr");
    // The leading empty line goes and each line is trimmed at both ends, but the empty line
    // between two entries stays. A quoted text on a single line is not split at its opening quote,
    // unlike one taken from a module.
    EXPECT_EQ(files[0].lines,
              (Lines{"#sysContact", "\"", "Person to call.\"", "", "#sysName", "\"n\""}));
    // Each line gets one line feed, the last included, so the empty element turns into the blank
    // line between the entries.
    EXPECT_EQ(FormatDescrFile(files[0].lines),
              "#sysContact\n\"\nPerson to call.\"\n\n#sysName\n\"n\"\n");
}
