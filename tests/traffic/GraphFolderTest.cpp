// The program "traffic" and the folder of graph definition files stand side by side in the
// program folder; names there are matched without regard to case.
#include "platform/ProgramFolder.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(GraphFolder, ALauncherPathFindsTheFolderBesideTheProgram) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("traffic"), "program"));
    ASSERT_EQ(::mkdir(dir.File("Traffic").c_str(), 0755), 0);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("Traffic/ifInOut.trf"), "x"));
    EXPECT_EQ(platform::ResolveInFolder(dir.Path(), "traffic\\ifInOut.trf"),
              dir.File("Traffic/ifInOut.trf"));
    EXPECT_EQ(platform::ResolveInFolder(dir.Path(), "TRAFFIC/IFINOUT.TRF"),
              dir.File("Traffic/ifInOut.trf"));
    EXPECT_EQ(platform::ResolveInFolder(dir.Path(), "traffic/"), dir.File("Traffic/"));
}

TEST(GraphFolder, TheBuiltProgramFolderShipsTheSamples) {
    const std::string folder = testsupport::ProgramDir();
    struct stat st {};
    ASSERT_EQ(::stat((folder + "traffic").c_str(), &st), 0) << "traffic is not built";
    EXPECT_TRUE(S_ISREG(st.st_mode));
    const std::string sample = platform::ResolveInFolder(folder, "traffic\\ifInOut.trf");
    EXPECT_EQ(sample, folder + "Traffic/ifInOut.trf");
    EXPECT_FALSE(testsupport::ReadFileBytes(sample).empty());
}
