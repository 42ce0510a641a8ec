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
}

// A write killed half-way leaves its temporary file; the next write of that file removes it,
// but not a write in progress (a fresh one) nor the user's own copies.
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
    make("orvale.ini.a1B2c3", true);
    make("orvale.ini.Q7zzKx", false);
    make("orvale.ini.backup", true);
    make("other.ini.a1B2c3", true);
    ASSERT_TRUE(WriteFileAtomic(f, "[DISCOVER]\r\nx=y\r\n"));
    std::vector<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"orvale.ini", "orvale.ini.Q7zzKx",
                                              "orvale.ini.backup", "other.ini.a1B2c3"}));
}
