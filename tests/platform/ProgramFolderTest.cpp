/*
 * Checks the rules that let names in other letter case, or with backslashes, reach real files on a
 * case-sensitive file system. Tests that need files build a small tree in a TempDir and compare
 * whole path strings, relying on dir.Path() ending in a slash. Some functions take the folder as
 * an argument; others use the one last given to SetProgramFolder, which stays set after a test, so
 * tests that depend on it set it first.
 */
#include "platform/ProgramFolder.h"
#include "tests/support/TestPaths.h"

#include <filesystem>
#include <gtest/gtest.h>

using testsupport::TempDir;

TEST(ProgramFolder, ResolvesNamesWithoutRegardToCase) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() + "log");
    testsupport::WriteFileBytes(dir.File("log/MibLog.txt"), "x");
    std::filesystem::create_directories(dir.Path() + "Config");
    std::filesystem::create_directories(dir.Path() + "zanko");
    // ZANKO and zanko differ only in case, so a name with more path after it has to reach the
    // folder, although the file matches its spelling exactly.
    testsupport::WriteFileBytes(dir.File("ZANKO"), "program");

    struct Case {
        const char* relative;
        const char* expected;
    } cases[] = {
        {"Log\\MIBLOG.txt", "log/MibLog.txt"}, // found in its own spelling
        {"log/miblog.TXT", "log/MibLog.txt"},
        {"config\\orvale.ini", "Config/orvale.ini"}, // new file keeps the given name
        {"LOG/new/File.txt", "log/new/File.txt"},
        {"Tmp/", "Tmp/"},
        {"ZANKO\\ifTable.zko", "zanko/ifTable.zko"}, // the folder, not the program beside it
        {"ZANKO", "ZANKO"},
    };
    // Matching goes part by part: in LOG/new/File.txt, LOG finds log, new finds nothing, and the
    // rest keeps the given spelling.
    for (const auto& c : cases)
        EXPECT_EQ(platform::ResolveInFolder(dir.Path(), c.relative), dir.Path() + c.expected)
            << c.relative;
}

TEST(ProgramFolder, OverrideAndEnvironment) {
    TempDir dir;
    // Given without its final slash; GetProgramFolder returns it with one, so a name can be
    // appended directly.
    platform::SetProgramFolder(dir.Path().substr(0, dir.Path().size() - 1));
    EXPECT_EQ(platform::GetProgramFolder(), dir.Path());
    EXPECT_EQ(platform::ProgramPath("dump\\a.txt"), dir.Path() + "dump/a.txt");
    EXPECT_EQ(platform::OpenablePath("bitmap\\back.bmp"), dir.Path() + "bitmap/back.bmp");
    // An absolute path is not placed under the program folder, but its backslash still becomes a
    // slash.
    EXPECT_EQ(platform::OpenablePath("/etc\\hostname"), "/etc/hostname");
}

TEST(ProgramFolder, ARelativeFolderIsMadeAbsoluteOnce) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() + "home/log");
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    platform::SetProgramFolder("./home");
    // Moving away after the call shows that the folder was fixed when set: resolved now, ./home
    // would give /home/.
    std::filesystem::current_path("/");
    EXPECT_EQ(platform::GetProgramFolder(), dir.Path() + "home/");
    EXPECT_EQ(platform::ProgramPath("LOG"), dir.Path() + "home/log");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(platform::AbsolutePath(""), "");
    EXPECT_EQ(platform::AbsolutePath("/a/./b/../c"), "/a/c");
}

TEST(ProgramFolder, FolderLookupSkipsTheProgramOfTheSameName) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() + "Traffic");
    std::filesystem::create_directories(dir.Path() + "zanko");
    testsupport::WriteFileBytes(dir.File("traffic"), "program");
    testsupport::WriteFileBytes(dir.File("ZANKO"), "program");
    platform::SetProgramFolder(dir.Path());
    // Only folders count here, so Traffic wins over the file traffic that matches exactly;
    // ProgramPath below returns that file.
    EXPECT_EQ(platform::ProgramFolderPath("traffic"), dir.Path() + "Traffic");
    EXPECT_EQ(platform::ProgramFolderPath("ZANKO"), dir.Path() + "zanko");
    EXPECT_EQ(platform::ProgramFolderPath("panel"), dir.Path() + "panel"); // not there: as given
    EXPECT_EQ(platform::ProgramPath("traffic"), dir.Path() + "traffic");
}

// A companion program is started from the program folder when it is there, else from beside
// the running executable (a data folder given by $ORVALE_HOME holds no programs).
TEST(ProgramFolder, ProgramsAreFoundInTheFolderOrBesideTheExecutable) {
    TempDir dir;
    testsupport::WriteFileBytes(dir.File("TROVIS"), "#!/bin/sh\n");
    std::filesystem::permissions(dir.File("TROVIS"), std::filesystem::perms::owner_all);
    testsupport::WriteFileBytes(dir.File("ZANKO"), "not a program"); // not executable
    std::filesystem::create_directories(dir.Path() + "traffic");     // a folder, not a program
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string selfName = std::filesystem::path(self).filename().string();
    EXPECT_EQ(platform::ProgramExecutable(dir.Path(), "TROVIS"), dir.Path() + "TROVIS");
    // The test binary is not in dir, so the lookup falls through to the folder of the running
    // executable.
    EXPECT_EQ(platform::ProgramExecutable(dir.Path(), selfName), self);
    // Neither a file without execute permission nor a folder counts as a program, yet the path in
    // the folder comes back, so a result does not prove there is something to run.
    EXPECT_EQ(platform::ProgramExecutable(dir.Path(), "ZANKO"), dir.Path() + "ZANKO");
    EXPECT_EQ(platform::ProgramExecutable(dir.Path(), "traffic"), dir.Path() + "traffic");
}

TEST(ProgramFolder, FileDialogsStartInTheGivenFolder) {
    struct Case {
        const char* initial;
        const char* expected;
    } cases[] = {
        {"*.SET", "/maps/*.SET"},
        {"MIBSET新規.SET", "/maps/MIBSET新規.SET"},
        {"", "/maps/"},
        {"/tmp/x.csv", "/tmp/x.csv"}, // a full path stays as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::DialogStartPath(c.initial, "/maps"), c.expected) << c.initial;
}
