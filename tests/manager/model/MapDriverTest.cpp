/*
 * Starts the map driver as a separate process and checks its exit code, its one line of counts and
 * the map it saves. The saved map is compared twice: as bytes below the header, and as two
 * documents opened in the test process.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <sys/stat.h>

#include "manager/model/CVIRELDoc.h"
#include "platform/ProgramFolder.h"
#include "tests/manager/model/DocCompare.h"
#include "tests/support/TestPaths.h"

namespace {

struct DriverRun {
    int nExit = -1;
    std::string out;
};

DriverRun RunDriver(const QStringList& args) {
    QProcess p;
    p.start(ORVALE_MAP_DRIVER, args);
    p.waitForFinished(60000);
    // A crash has no meaningful exit code, so it is reported as -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString()};
}

TEST(MapDriverTest, LoadsAndSavesAMapWithoutAWindow) {
    testsupport::TempDir dir;
    mkdir(dir.File("log").c_str(), 0755);
    const std::string original =
        testsupport::ReadFileBytes(testsupport::SourceDir() + "tests/manager/model/maps/full.vrm");
    const std::string in = dir.File("full.vrm");
    const std::string out = dir.File("copy.vrm");
    ASSERT_TRUE(testsupport::WriteFileBytes(in, original));
    DriverRun r = RunDriver({QString::fromStdString(dir.Path()), QString::fromStdString(in),
                             "--save", QString::fromStdString(out)});
    ASSERT_EQ(r.nExit, 0);
    EXPECT_EQ(r.out, "objects 7 lines 4 interfaces 6 pollings 4 events 0\n");
    const std::string written = testsupport::ReadFileBytes(out);
    // The comparison starts at the first line feed because the header line names the time, user
    // and computer of the save.
    EXPECT_EQ(written.substr(written.find('\n')), original.substr(original.find('\n')));

    // The driver gets the program folder as its first argument; this process needs its own setting
    // before it opens the maps.
    platform::SetProgramFolder(dir.Path());
    CVIRELDoc a, b;
    ASSERT_TRUE(a.OnOpenDocument(in));
    ASSERT_TRUE(b.OnOpenDocument(out));
    ExpectSameDocument(a, b);
}

TEST(MapDriverTest, ReportsBadArgumentsAndFiles) {
    testsupport::TempDir dir;
    // The exit code tells the stages apart: 64 for too few arguments, 1 for a map that cannot be
    // opened, 2 for one that cannot be saved.
    EXPECT_EQ(RunDriver({}).nExit, 64);
    EXPECT_EQ(RunDriver({QString::fromStdString(dir.Path())}).nExit, 64);
    EXPECT_EQ(RunDriver({QString::fromStdString(dir.Path()),
                         QString::fromStdString(dir.File("missing.vrm"))})
                  .nExit,
              1);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("m.vrm"), "DEFPOLLINT 5\n"));
    EXPECT_EQ(
        RunDriver({QString::fromStdString(dir.Path()), QString::fromStdString(dir.File("m.vrm")),
                   "--save", QString::fromStdString(dir.File("no/folder/x.vrm"))})
            .nExit,
        2);
}

} // namespace
