/*
 * Checks how setting file text turns into a title, a mode and one blank-separated list of objects.
 * Parse is run on strings already in UTF-8 and covers the line rules; Read is run on files and
 * adds the CP932 decoding and the failure to open.
 */
#include "mibtable/ZankoSettingFile.h"
#include "common/charset/Charset.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

TEST(ZankoSettingFile, ParseTable) {
    struct Case {
        const char* name;
        const char* text;
        // Joined to each entry with a dot, so index 1 turns ifDescr into ifDescr.1; when empty,
        // the entries stay as written.
        const char* index;
        const char* title;
        const char* mode;
        const char* objects;
    };
    // The last TITLE wins. A line holding either keyword does not become an object, and TITLE is
    // tested before MODE: TITLE MODE TABLE sets the title to MODE TABLE and leaves the mode at
    // NORMAL.
    const Case cases[] = {
        {"table with CR LF, comments and blanks",
         "# interfaces\r\nTITLE  インタフェース\r\nMODE\tTABLE\r\n\r\n  ifIndex  \r\nifDescr\r\n"
         "   # indented comment\r\nifOperStatus\r\n",
         "", "インタフェース", "TABLE", "ifIndex ifDescr ifOperStatus"},
        {"index appended to every entry", "MODE TABLE\nifDescr\nifType\n", "1", "", "TABLE",
         "ifDescr.1 ifType.1"},
        {"no MODE line means NORMAL", "sysDescr.0\nsysName.0", "", "", "NORMAL",
         "sysDescr.0 sysName.0"},
        {"only titles requests nothing", "TITLE a\nTITLE b\n", "", "b", "NORMAL", ""},
        {"a name holding MODE or TITLE is no object", "MODE NORMAL\nxMODEy.0\nTITLEx\n", "", "",
         "NORMAL", ""},
        {"TITLE before MODE on one line", "TITLE MODE TABLE\n", "", "MODE TABLE", "NORMAL", ""},
        {"keyword without a value is ignored", "MODE\nTITLE\nsysName.0\n", "", "", "NORMAL",
         "sysName.0"},
        {"an entry with blanks stays one entry", "sysName sysDescr\n", "0", "", "NORMAL",
         "sysName sysDescr.0"},
        {"an unknown mode word is kept", "MODE LIST\nifDescr\n", "", "", "LIST", "ifDescr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tagZankoSetting s = CZankoSettingFile::Parse(c.text, c.index);
        EXPECT_EQ(s.m_strTitle, c.title);
        EXPECT_EQ(s.m_strMode, c.mode);
        EXPECT_EQ(s.m_strObjects, c.objects);
    }
}

TEST(ZankoSettingFile, ReadsCp932AndTheBundledSample) {
    testsupport::TempDir dir;
    const std::string path = dir.File("t.zko");
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path, charset::Utf8ToCp932("TITLE ｼｽﾃﾑ情報\r\nMODE NORMAL\r\nsysName.0\r\n")));
    tagZankoSetting s;
    ASSERT_TRUE(CZankoSettingFile::Read(path, "", s));
    EXPECT_EQ(s.m_strTitle, "ｼｽﾃﾑ情報");
    EXPECT_FALSE(CZankoSettingFile::Read(dir.File("missing.zko"), "", s));

    tagZankoSetting sample;
    ASSERT_TRUE(
        CZankoSettingFile::Read(testsupport::SourceDir() + "dist/zanko/ifTable.zko", "", sample));
    EXPECT_EQ(sample.m_strMode, "TABLE");
    // rfind from position 0 tests the prefix only; the blank after ifIndex shows that the first
    // name is complete and another one follows.
    EXPECT_EQ(sample.m_strObjects.rfind("ifIndex ", 0), 0u);
}
