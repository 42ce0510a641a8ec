/*
 * Checks reading, writing and deleting INI entries on real files in a temporary folder. Text is
 * UTF-8 for the caller and CP932 in the file. The write test compares the file byte for byte, so
 * lines that were not addressed must survive unchanged.
 */
#include "common/files/PrivateProfile.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace files;

TEST(PrivateProfile, ReadsKeysAndDefaultsWithoutRegardToCase) {
    testsupport::TempDir dir;
    std::string ini = dir.File("orvale.ini");
    // CP932 bytes of 監視 in a value, CR LF and LF line ends mixed.
    testsupport::WriteFileBytes(ini, "[POLLING]\r\nName = \x8a\xc4\x8e\x8b\r\nCount=12abc\n"
                                     "hex=0x1F\n[DISCOVER]\nA=\"quoted value\"\n");
    EXPECT_EQ(GetPrivateProfileString("polling", "NAME", "", ini), "監視");
    EXPECT_EQ(GetPrivateProfileString("POLLING", "missing", "def", ini), "def");
    EXPECT_EQ(GetPrivateProfileString("NOSECTION", "Name", "def", ini), "def");
    EXPECT_EQ(GetPrivateProfileString("DISCOVER", "a", "", ini), "quoted value");
    // Digits are read up to the first other character. A value without any gives 0; the default is
    // only for a missing key.
    EXPECT_EQ(GetPrivateProfileInt("POLLING", "Count", -1, ini), 12);
    EXPECT_EQ(GetPrivateProfileInt("POLLING", "hex", -1, ini), 31);
    EXPECT_EQ(GetPrivateProfileInt("POLLING", "Name", -1, ini), 0);
    EXPECT_EQ(GetPrivateProfileInt("POLLING", "none", 7, ini), 7);
    EXPECT_EQ(GetPrivateProfileString("X", "Y", "d", dir.File("absent.ini")), "d");
}

TEST(PrivateProfile, WritesKeepOtherLinesAndEncodeCp932) {
    testsupport::TempDir dir;
    std::string ini = dir.File("orvale.ini");
    testsupport::WriteFileBytes(ini, "; comment\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    // Names match in any case, and the file keeps its own spelling, x under [A].
    ASSERT_TRUE(WritePrivateProfileString("a", "X", "3", ini));
    // A new key goes after the section's last key, before the blank line.
    ASSERT_TRUE(WritePrivateProfileString("A", "z", "監視", ini));
    ASSERT_TRUE(WritePrivateProfileString("C", "k", "v", ini));
    EXPECT_EQ(testsupport::ReadFileBytes(ini),
              "; comment\r\n[A]\r\nx=3\r\nz=\x8a\xc4\x8e\x8b\r\n\r\n[B]\r\ny=2\r\n[C]\r\nk=v\r\n");
    EXPECT_EQ(GetPrivateProfileKeys("A", ini), (std::vector<std::string>{"x", "z"}));
    ASSERT_TRUE(DeletePrivateProfileKey("A", "x", ini));
    // An empty key deletes the whole section.
    ASSERT_TRUE(DeletePrivateProfileKey("B", "", ini));
    EXPECT_EQ(testsupport::ReadFileBytes(ini),
              "; comment\r\n[A]\r\nz=\x8a\xc4\x8e\x8b\r\n\r\n[C]\r\nk=v\r\n");
}
