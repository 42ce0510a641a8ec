// MIB SET list files: the reader's field rules, CP932, and a byte-for-byte write back.
#include "manager/mibtools/logic/MibSetFile.h"
#include "common/charset/Charset.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

namespace {

// One input file and the rows it must give; pName labels the case in a failure message.
struct tagParseCase {
    const char* pName;
    std::string bytes;
    std::vector<tagMibSetRow> rows;
};

bool operator==(const tagMibSetRow& a, const tagMibSetRow& b) {
    return a.strName == b.strName && a.strValue == b.strValue && a.strDescr == b.strDescr;
}

} // namespace

TEST(MibSetFile, ReaderFollowsTheFieldRules) {
    // A line needs two fields to make a row, and an empty field at its end does not count. So "a"
    // with one tab is a single field and is skipped, while "x", "y" and a final tab make a row
    // with an empty description. An empty field in the middle does count.
    const std::vector<tagParseCase> cases = {
        {"three fields",
         "sysContact.0:s\tadmin\tcontact\n",
         {{"sysContact.0:s", "admin", "contact"}}},
        {"two fields give no description", "sysName.0\tnode\n", {{"sysName.0", "node", ""}}},
        {"one field is skipped", "sysName.0\n", {}},
        {"empty middle field", "ifAlias.1\t\tuplink\n", {{"ifAlias.1", "", "uplink"}}},
        {"fields after the third ignored", "a\tb\tc\td\n", {{"a", "b", "c"}}},
        {"CR LF line ends", "a\tb\tc\r\nx\ty\t\r\n", {{"a", "b", "c"}, {"x", "y", ""}}},
        {"empty last field does not count", "a\t\n", {}},
        {"empty lines skipped, last line unterminated", "\n\na\tb", {{"a", "b", ""}}},
        {"CP932 text becomes UTF-8",
         charset::Utf8ToCp932("sysLocation.0:s\t東京\t設置場所\n"),
         {{"sysLocation.0:s", "東京", "設置場所"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        std::vector<tagMibSetRow> rows = ParseMibSetFile(c.bytes);
        // A wrong count does not stop the test here. The loop runs to the shorter length, so the
        // rows that exist are still compared and printed.
        EXPECT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < std::min(rows.size(), c.rows.size()); ++i)
            EXPECT_TRUE(rows[i] == c.rows[i])
                << rows[i].strName << "|" << rows[i].strValue << "|" << rows[i].strDescr;
    }
}

TEST(MibSetFile, WrittenBackByteForByte) {
    testsupport::TempDir dir;
    // Each line has both tabs and a plain line feed. A line with one tab reads as the same row as
    // one with an empty third field, so only one of the two forms could come back unchanged.
    const std::string bytes = charset::Utf8ToCp932("sysContact.0:s\t管理者\t新規\n"
                                                   "sysLocation.0\t\t\n"
                                                   "ifAdminStatus.3:i\t2\tポート停止\n");
    const std::string in = dir.File("in.SET");
    ASSERT_TRUE(testsupport::WriteFileBytes(in, bytes));
    std::vector<tagMibSetRow> rows;
    ASSERT_TRUE(ReadMibSetFile(in, rows));
    ASSERT_EQ(rows.size(), 3u);
    // The rows hold UTF-8 while the files on both sides are CP932, so the round trip converts
    // twice.
    EXPECT_EQ(rows[0].strValue, "管理者");
    const std::string out = dir.File("out.SET");
    ASSERT_TRUE(WriteMibSetFile(out, rows));
    EXPECT_EQ(testsupport::ReadFileBytes(out), bytes);
}

TEST(MibSetFile, MissingFileReadsNothing) {
    // Filled beforehand to show that a failed read clears the caller's rows instead of leaving the
    // old ones.
    std::vector<tagMibSetRow> rows{{"x", "y", "z"}};
    EXPECT_FALSE(ReadMibSetFile("/nonexistent/folder/a.SET", rows));
    EXPECT_TRUE(rows.empty());
}
