#include "platform/AtomicFile.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;

TEST(AtomicFile, RewritesAppendsAndKeepsSecretsPrivate) {
    testsupport::TempDir dir;
    std::string f = dir.File("map.vrm");
    ASSERT_TRUE(WriteFileAtomic(f, "one\r\n", true));
    ASSERT_TRUE(WriteFileAtomic(f, "two\r\n", true));
    ASSERT_TRUE(AppendToFile(f, "three\r\n", true));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(f, bytes));
    EXPECT_EQ(bytes, "two\r\nthree\r\n");
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string log = dir.File("new.log");
    ASSERT_TRUE(AppendToFile(log, "x", true));
    ASSERT_EQ(stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the file itself is left behind: no temporary files.
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        n += e.is_regular_file();
    EXPECT_EQ(n, 2u);
    // A map the owner opened to the group keeps its mode when it is saved again.
    ASSERT_EQ(chmod(f.c_str(), 0644), 0);
    ASSERT_TRUE(WriteFileAtomic(f, "four\r\n", true));
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_FALSE(WriteFileAtomic(dir.File("no/such/folder/x"), "x"));
    EXPECT_FALSE(ReadWholeFile(dir.File("absent"), bytes));
    // It opens, but reading it fails at once (nothing is mapped at address 0).
    EXPECT_FALSE(ReadWholeFile("/proc/self/mem", bytes));
}

// A write killed half-way leaves its temporary file; the next write of that file removes it,
// but not a write in progress (a fresh one) nor the user's own copies, whatever their names.
TEST(AtomicFile, NextWriteRemovesStaleTemporariesOfTheSameFile) {
    testsupport::TempDir dir;
    const std::string f = dir.File("orvale.ini");
    auto make = [&](const char* pszName, bool bOld) {
        const std::string path = dir.File(pszName);
        ASSERT_TRUE(WriteFileAtomic(path, "[DISCOVER]\r\n"));
        if (bOld)
            std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                                       std::chrono::minutes(5));
    };
    make(".orvale.ini.orvtmp-a1B2c3", true);
    make(".orvale.ini.orvtmp-Q7zzKx", false);
    make(".other.ini.orvtmp-a1B2c3", true);
    for (const char* pszCopy :
         {"orvale.ini.a1B2c3", "orvale.ini.261227", "orvale.ini.BACKUP", "orvale.ini.backup"})
        make(pszCopy, true);
    ASSERT_TRUE(WriteFileAtomic(f, "[DISCOVER]\r\nx=y\r\n"));
    std::vector<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{".orvale.ini.orvtmp-Q7zzKx", ".other.ini.orvtmp-a1B2c3",
                                        "orvale.ini", "orvale.ini.261227", "orvale.ini.BACKUP",
                                        "orvale.ini.a1B2c3", "orvale.ini.backup"}));
}

// A new file follows the umask unless it is private; a link is written through and stays a
// link; a failed write leaves the old file as it was and no temporary behind.
TEST(AtomicFile, NewFilesFollowTheUmaskLinksStayAndFailuresLeaveTheOldFile) {
    testsupport::TempDir dir;
    const mode_t old = ::umask(027);
    const std::string plain = dir.File("plain.csv");
    const bool bWritten = WriteFileAtomic(plain, "a,b\r\n");
    ::umask(old);
    ASSERT_TRUE(bWritten);
    struct stat st;
    ASSERT_EQ(stat(plain.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const std::string real = dir.File("real.vrm");
    const std::string link = dir.File("link.vrm");
    ASSERT_TRUE(WriteFileAtomic(real, "old"));
    std::filesystem::create_symlink(real, link);
    ASSERT_TRUE(WriteFileAtomic(link, "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(real, bytes));
    EXPECT_EQ(bytes, "new");

    // A folder in the file's place: the rename fails, nothing is left behind.
    const std::string folder = dir.File("folder");
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(folder + "/inside");
    EXPECT_FALSE(WriteFileAtomic(folder, "x"));
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        n += e.path().filename().string().find(".orvtmp-") != std::string::npos;
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
}
