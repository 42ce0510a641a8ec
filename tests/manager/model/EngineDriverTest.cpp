// The headless driver watches a map for a given time: the tick runs as the map canvas runs it,
// events reach the event-log file, and closing the map writes the value logs.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

#include "common/charset/Charset.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestPaths.h"

namespace {

TEST(EngineDriverTest, RunWatchesTheMapForTheGivenTimeAndSavesItsLogs) {
    testsupport::TempDir dir;
    mkdir(dir.File("log").c_str(), 0755);
    mkdir(dir.File("Tmp").c_str(), 0700);
    mkdir(dir.File("config").c_str(), 0700);
    symlink((testsupport::ProgramDir() + "Mibs").c_str(), dir.File("Mibs").c_str());
    const std::string map = "DEFPOLLINT 1\r\nDEFTIMEOUT 1\r\nDEFRETRY 0\r\n"
                            "#Node List ----------\r\n"
                            "NODE 監視対象 100 100 PC\r\n{\r\nIPADDR 127.0.0.1\r\n"
                            "POLLING  PING LOW 0 0 0000B001\t疎通\r\n"
                            "POLLING  EXEC:c:true=0 LOW 1 0 0000B002\tcmd\r\n"
                            "POLLING  EXEC:n:false=0 HIGH 0 0 0000B003\tbad\r\n"
                            "}\r\n#Line List ----------\r\n";
    const std::string in = dir.File("watch.vrm");
    const std::string out = dir.File("saved.vrm");
    ASSERT_TRUE(testsupport::WriteFileBytes(in, charset::Utf8ToCp932(map)));

    QProcess p;
    p.start(ORVALE_MAP_DRIVER, {QString::fromStdString(dir.Path()), QString::fromStdString(in),
                                "--run", "3", "--save", QString::fromStdString(out)});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const std::string stdoutText = p.readAllStandardOutput().toStdString();
    // 500 ms to the first tick, then one every 200 ms or so.
    int ticks = 0;
    const size_t at = stdoutText.find("ticks ");
    ASSERT_NE(at, std::string::npos) << stdoutText;
    ticks = std::atoi(stdoutText.c_str() + at + 6);
    EXPECT_GE(ticks, 5);
    EXPECT_LE(ticks, 15); // the timer may fire a little early

    const std::string log =
        charset::Cp932ToUtf8(testsupport::ReadFileBytes(dir.File("log/watch.log")));
    for (const char* text : {"\t0\t-\tノード稼働率=0.00%\r\n", "\t2\t監視対象\t疎通=正常\r\n",
                             "\t2\t監視対象\tcmd=正常\r\n", "\t2\t監視対象\tbad=重度障害\r\n"}) {
        EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
    }
    // Value logs are written when the map closes; the EXEC polling logs every exit code.
    EXPECT_NE(testsupport::ReadFileBytes(dir.File("log/watch-0000B002.log")).find(" 0.000000"),
              std::string::npos);

    platform::SetProgramFolder(dir.Path());
    CVIRELDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(out));
    ASSERT_NE(doc.FindObject("監視対象"), nullptr);
    EXPECT_EQ(doc.FindObject("監視対象")->m_pollings.size(), 3u);
}

TEST(EngineDriverTest, RunRejectsABadDuration) {
    testsupport::TempDir dir;
    for (const char* bad : {"-1", "abc", ""}) {
        QProcess p;
        p.start(ORVALE_MAP_DRIVER, {QString::fromStdString(dir.Path()),
                                    QString::fromStdString(dir.File("m.vrm")), "--run", bad});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 64) << bad;
    }
}

} // namespace
