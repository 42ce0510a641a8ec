/*
 * Checks that settings and recent-file lists are kept below XDG_CONFIG_HOME, which points into a
 * temporary folder here, and that a value written for one program is not seen by another.
 */
#include "platform/UserProfile.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace platform;

TEST(UserProfile, KeepsValuesPerProgramUnderTheRoot) {
    testsupport::TempDir dir;
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    CUserProfile virel("VIREL"), zanko("ZANKO");
    EXPECT_EQ(virel.GetProfileInt("Setup", "LSIZE", 500), 500);
    ASSERT_TRUE(virel.WriteProfileInt("Setup", "LSIZE", 800));
    ASSERT_TRUE(virel.WriteProfileString("Setup", "TELNET", "xterm -e telnet $IP"));
    EXPECT_EQ(virel.GetProfileInt("Setup", "LSIZE", 500), 800);
    EXPECT_EQ(virel.GetProfileString("Setup", "TELNET"), "xterm -e telnet $IP");
    EXPECT_EQ(zanko.GetProfileInt("Setup", "LSIZE", 500), 500);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "KALMO/ORVALEv4.ini"));

    CRecentFileList mru(zanko, 4);
    for (const char* f : {"/m/a.zko", "/m/b.zko", "/m/c.zko", "/m/d.zko", "/m/e.zko", "/m/c.zko"})
        mru.Add(f);
    // Newest first, four at most: five adds leave e, d, c, b with a pushed out, and adding c again
    // moves it to the front without a second entry.
    EXPECT_EQ(mru.Files(),
              (std::vector<std::string>{"/m/c.zko", "/m/e.zko", "/m/d.zko", "/m/b.zko"}));
    // A new list on the same profile reads back what Add stored; no separate save call is needed.
    CRecentFileList again(zanko, 4);
    EXPECT_EQ(again.Files(), mru.Files());
    // A name given relative to the working folder is kept absolute, and is the same entry as
    // its absolute form.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // Both names mean the same file, so one entry is added and b drops off the end.
    mru.Add("./sub/../e.zko");
    mru.Add(dir.Path() + "e.zko");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(mru.Files(),
              (std::vector<std::string>{dir.Path() + "e.zko", "/m/c.zko", "/m/e.zko", "/m/d.zko"}));
    unsetenv("XDG_CONFIG_HOME");
}
