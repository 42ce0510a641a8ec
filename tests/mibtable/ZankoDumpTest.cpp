/*
 * Checks the text of the dump file, first from the record builder alone and then as a document
 * appends it to a real file. The builder's text is UTF-8, while the bytes on disk are expected in
 * CP932. DumpDoc hands the file tests a document that already holds a result, so no agent and no
 * polling are needed. What links successive appends is the state kept in the document: the count
 * of records and whether a header line is still due.
 */
#include "common/charset/Charset.h"
#include "mibtable/ZANKODoc.h"
#include "mibtable/ZankoDumpRecord.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(ZankoDumpRecord, Records) {
    EXPECT_EQ(CZankoDumpRecord::NormalHeader("sysName.0\tsysDescr.0"),
              "取得時刻\tsysName.0\tsysDescr.0\r\n");
    // An empty first value keeps its tab, so "b" stays under the second name of the header.
    EXPECT_EQ(CZankoDumpRecord::NormalRecord("2024/01/02 03:04:05", "\tb"),
              "2024/01/02 03:04:05\t\tb\r\n");
    EXPECT_EQ(CZankoDumpRecord::TableRecord("2024/01/02 03:04:05", "a\tb\r\n1\t2\r\n"),
              "取得時刻:2024/01/02 03:04:05\r\na\tb\r\n1\t2\r\n\r\n");

    std::tm tmLocal{};
    tmLocal.tm_year = 2024 - 1900;
    tmLocal.tm_mon = 0;
    tmLocal.tm_mday = 2;
    tmLocal.tm_hour = 3;
    tmLocal.tm_min = 4;
    tmLocal.tm_sec = 5;
    // Lets mktime find out about daylight saving itself. Both directions use local time, so the
    // check holds in any time zone.
    tmLocal.tm_isdst = -1;
    EXPECT_EQ(CZankoDumpRecord::FormatTime(std::mktime(&tmLocal)), "2024/01/02 03:04:05");

    struct Case {
        const char* in;
        const char* out;
    };
    // Each "$T" turns into the seconds, also when it occurs twice; a small "$t" or a lone "$"
    // stays as it is.
    const Case cases[] = {{"/d/dump$T.txt", "/d/dump1700000000.txt"},
                          {"$T-$T", "1700000000-1700000000"},
                          {"plain.txt", "plain.txt"},
                          {"$t$", "$t$"}};
    for (const Case& c : cases)
        EXPECT_EQ(CZankoDumpRecord::ExpandLogFile(c.in, 1700000000), c.out);
}

namespace {

// A document with a table in hand, as after a good result, dumping to path.
struct DumpDoc {
    CZANKOSettings settings;
    CZANKODoc doc{settings};
    DumpDoc(bool bTable, const std::string& path) {
        doc.m_strMode = bTable ? "TABLE" : "NORMAL";
        doc.m_table =
            CZankoTable::FromResult("sysName.0=STRING: 名前\nsysServices.0=INTEGER: 72\n", bTable);
        doc.m_strNames = doc.m_table.NamesText();
        doc.m_strValues = doc.m_table.ValuesText();
        doc.SetDumpPath(path);
    }
};

} // namespace

TEST(ZankoDump, NormalHeaderOnceThenRecordsInCp932) {
    testsupport::TempDir dir;
    DumpDoc d(false, dir.File("dump.txt"));
    ASSERT_TRUE(d.doc.AppendDump("2024/01/02 03:04:05"));
    ASSERT_TRUE(d.doc.AppendDump("2024/01/02 03:04:06"));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("dump.txt")),
              charset::Utf8ToCp932("取得時刻\tsysName.0\tsysServices.0\r\n"
                                   "2024/01/02 03:04:05\t名前\t72\r\n"
                                   "2024/01/02 03:04:06\t名前\t72\r\n"));
    EXPECT_EQ(d.doc.m_nDumpCount, 2);

    // Choosing a dump file again writes a new header line.
    d.doc.SetDumpPath(dir.File("dump.txt"));
    ASSERT_TRUE(d.doc.AppendDump("2024/01/02 03:04:07"));
    // The leading line end makes this match a header that follows a record, not the one at the
    // start of the file.
    EXPECT_NE(testsupport::ReadFileBytes(dir.File("dump.txt"))
                  .find(charset::Utf8ToCp932("\r\n取得時刻\tsysName.0\tsysServices.0\r\n"
                                             "2024/01/02 03:04:07")),
              std::string::npos);
}

TEST(ZankoDump, TableRecordLeavesAnEmptyLine) {
    testsupport::TempDir dir;
    DumpDoc d(true, dir.File("t.txt"));
    ASSERT_TRUE(d.doc.AppendDump("2024/01/02 03:04:05"));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("t.txt")),
              charset::Utf8ToCp932("取得時刻:2024/01/02 03:04:05\r\n"
                                   "sysName\tsysServices\r\n名前\t72\r\n\r\n"));
}

TEST(ZankoDump, AFileThatCannotBeOpenedIsReportedAndStillCounts) {
    testsupport::TempDir dir;
    DumpDoc d(false, dir.File("no-such-folder/dump.txt"));
    EXPECT_FALSE(d.doc.AppendDump("2024/01/02 03:04:05"));
    EXPECT_TRUE(d.doc.m_bDumpFailed);
    EXPECT_EQ(d.doc.m_nDumpCount, 1);
    // The header is still pending for when the file can be written.
    EXPECT_TRUE(d.doc.m_bDumpHeaderPending);
}
