// The headless driver opens a map's receivers as the manager does: real snmptrap, snmpinform
// and logger send to it, and the event-log file and the arguments of the rules' commands show
// what went through the map's rules.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/charset/Charset.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"

namespace {

// The map's TRAP_USER line and the senders both use these. A v3 trap is sent under the sender's
// own engine ID, so the receiver has to know the user for that engine beforehand.
constexpr const char* kUser = "trapuser";
constexpr const char* kPass = "trap-pass-123";
constexpr const char* kEngine = "0x80001F8804545241505445535431";

// A program folder with the built MIB modules and a command that records its arguments, one
// file per run.
struct DriverFolder {
    testsupport::TempDir dir;
    DriverFolder() {
        for (const char* sub : {"log", "Tmp", "config", "args"})
            mkdir(dir.File(sub).c_str(), 0700);
        symlink((testsupport::ProgramDir() + "Mibs").c_str(), dir.File("Mibs").c_str());
        // The script prints one line for each argument it gets, so a value split at its blanks
        // would show as extra lines. mktemp gives each run its own file, and runs at the same time
        // cannot overwrite each other.
        testsupport::WriteFileBytes(dir.File("record.sh"),
                                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(mktemp " +
                                        dir.File("args") + "/run.XXXXXX)\"\n");
        chmod(dir.File("record.sh").c_str(), 0700);
    }
    // Every recorded run, its arguments joined by '|'.
    std::vector<std::string> Runs() const {
        std::vector<std::string> runs;
        for (const QString& f :
             QDir(QString::fromStdString(dir.File("args"))).entryList(QDir::Files)) {
            std::string text = testsupport::ReadFileBytes(dir.File("args/") + f.toStdString());
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            for (char& c : text)
                if (c == '\n')
                    c = '|';
            runs.push_back(text);
        }
        return runs;
    }
};

// Net-SNMP's senders and logger with a config and persistent folder of their own.
int Send(const testsupport::TempDir& dir, const QStringList& args) {
    // Returns the program's exit code, or -1 when it does not start, crashes or takes over 15
    // seconds. args has to hold at least the program name.
    QProcess p;
    // This starts empty and replaces the inherited environment, so settings of the user who runs
    // the tests have no effect. The empty MIBS loads no modules, which is why the calls below give
    // numeric OIDs.
    QProcessEnvironment env;
    env.insert("HOME", QString::fromStdString(dir.Path()));
    env.insert("SNMPCONFPATH", QString::fromStdString(dir.Path()));
    env.insert("SNMP_PERSISTENT_DIR", QString::fromStdString(dir.Path()));
    env.insert("MIBS", "");
    env.insert("PATH", "/usr/bin:/bin");
    p.setProcessEnvironment(env);
    p.start(args.front(), args.mid(1));
    if (!p.waitForFinished(15000)) {
        p.kill();
        // The killed process is waited for, so that p is not destroyed while it still runs.
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Both the program folder and the map are given relative to the working folder set for the driver.
TEST(DriverIntakeTest, ARelativeProgramFolderStaysUnderTheWorkingFolder) {
    testsupport::TempDir work;
    mkdir(work.File("app").c_str(), 0700);
    symlink((testsupport::ProgramDir() + "Mibs").c_str(), work.File("app/Mibs").c_str());
    ASSERT_TRUE(testsupport::WriteFileBytes(work.File("app/map.vrm"), "#Node List ----------\r\n"));
    QProcess driver;
    driver.setWorkingDirectory(QString::fromStdString(work.Path()));
    driver.start(ORVALE_MAP_DRIVER, {"app", "app/map.vrm", "--run", "0"});
    ASSERT_TRUE(driver.waitForFinished(30000));
    EXPECT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().toStdString();
    // The library's persistent folder is the program folder's Tmp, not "/app/Tmp".
    struct stat st;
    // The test never makes this folder, so finding it shows that the driver resolved the relative
    // path to the right place.
    EXPECT_EQ(stat(work.File("app/Tmp").c_str(), &st), 0) << driver.readAll().toStdString();
}

TEST(DriverIntakeTest, TrapsInformsAndSyslogGoThroughTheMapsRules) {
    DriverFolder f;
    testsupport::TempDir senderDir;
    const int trapPort = testsupport::FreeUdpPort();
    const int syslogPort = testsupport::FreeUdpPort();
    const std::string record = f.dir.File("record.sh");
    // The node has the address the senders use, so the log can show its name. The trap rule is
    // limited to linkDown, while the alarm rule is there for the syslog message; both run the
    // recording script.
    const std::string map =
        "TRAP_PORT " + std::to_string(trapPort) + "\r\nSYSLOG_PORT " + std::to_string(syslogPort) +
        "\r\nSYSLOGNOT 1\r\nTRAP_USER " + kUser + " " + kPass + " " + kEngine +
        "\r\nDEFTRAP HIGH:linkDown:EXEC:" + record + " trap $IP $EVENT\r\n" +
        "DEFALARM LOW:EXEC:" + record + " syslog $IP $EVENT\r\n" +
        "#Node List ----------\r\nNODE 送信元 100 100 PC\r\n{\r\nIPADDR 127.0.0.1\r\n}\r\n"
        "#Line List ----------\r\n";
    const std::string mapPath = f.dir.File("intake.vrm");
    // The map is written in code page 932, which matters for the Japanese node name; the log is
    // converted back from it below.
    ASSERT_TRUE(testsupport::WriteFileBytes(mapPath, charset::Utf8ToCp932(map)));

    QProcess driver;
    driver.start(ORVALE_MAP_DRIVER, {QString::fromStdString(f.dir.Path()),
                                     QString::fromStdString(mapPath), "--run", "8"});
    // The receivers are open once the map is read, before the driver prints what it holds.
    ASSERT_TRUE(driver.waitForReadyRead(20000)) << driver.readAllStandardError().toStdString();
    const std::string head = driver.readAllStandardOutput().toStdString();
    // The one object is the map's single node, so this also shows that the map was read before
    // anything is sent.
    ASSERT_NE(head.find("objects 1"), std::string::npos) << head;

    const QString trapTarget = QString("127.0.0.1:%1").arg(trapPort);
    // Generic trap 0 is coldStart and 500 the uptime. For a trap, exit code 0 only means it was
    // sent; whether it arrived shows in the log.
    EXPECT_EQ(Send(senderDir, {"snmptrap", "-v", "1", "-c", "public", trapTarget,
                               "1.3.6.1.4.1.8072", "127.0.0.1", "0", "0", "500"}),
              0);
    EXPECT_EQ(Send(senderDir, {"snmptrap", "-v", "2c", "-c", "public", trapTarget, "12",
                               "1.3.6.1.6.3.1.1.5.3", "1.3.6.1.2.1.2.2.1.1.3", "i", "3"}),
              0);
    // Unlike a trap, an inform is answered. With one try of three seconds, exit code 0 shows that
    // the driver replied.
    EXPECT_EQ(
        Send(senderDir, {"snmpinform", "-v", "2c", "-c", "public", "-t", "3", "-r", "0", trapTarget,
                         "13", "1.3.6.1.6.3.1.1.5.4", "1.3.6.1.2.1.2.2.1.1.1", "i", "1"}),
        0);
    const QStringList v3 = {"snmptrap", "-v",  "3",  "-u",  kUser, "-e",  kEngine, "-l", "authPriv",
                            "-a",       "MD5", "-A", kPass, "-x",  "DES", "-X",    kPass};
    EXPECT_EQ(Send(senderDir, v3 + QStringList{trapTarget, "14", "1.3.6.1.6.3.1.1.5.3",
                                               "1.3.6.1.2.1.2.2.1.1.4", "i", "4"}),
              0);
    // The sender gets no answer and still succeeds. The driver has to log this one as an
    // authentication error, and can show its contents because authNoPriv leaves them unencrypted.
    EXPECT_EQ(Send(senderDir,
                   {"snmptrap", "-v", "3", "-u", kUser, "-e", kEngine, "-l", "authNoPriv", "-a",
                    "MD5", "-A", "wrong-pass-99", trapTarget, "15", "1.3.6.1.6.3.1.1.5.1"}),
              0);
    // "$NODE" is part of the message here, not of a rule. It has to reach the log and the command
    // unchanged, so received text is not substituted again.
    EXPECT_EQ(Send(senderDir, {"logger", "-d", "-n", "127.0.0.1", "-P", QString::number(syslogPort),
                               "--rfc3164", "-p", "local0.err", "-t", "app", "disk full; $NODE"}),
              0);
    ASSERT_TRUE(driver.waitForFinished(30000));
    ASSERT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().toStdString();
    // The detached commands may still be writing.
    for (int i = 0; i < 50 && f.Runs().size() < 3; ++i)
        QThread::msleep(100);

    // The log is named after the map: intake.vrm gives log/intake.log. It is read after the driver
    // has ended, when nothing more is added.
    const std::string log =
        charset::Cp932ToUtf8(testsupport::ReadFileBytes(f.dir.File("log/intake.log")));
    // The texts leave out the start of each log line and end with its line break, so anything
    // appended to an event would fail the match.
    for (const char* text :
         {"\t3\t送信元\tsysUpTime.0 =  500\t  snmpTrapOID.0 = coldStart\r\n",
          "\t3\t送信元\tsysUpTimeInstance = Timeticks: (12) 0:00:00.12\t  snmpTrapOID.0 = OID: "
          "linkDown\t  ifIndex.3 = INTEGER: 3\r\n",
          "\t3\t送信元\tsysUpTimeInstance = Timeticks: (13) 0:00:00.13\t  snmpTrapOID.0 = OID: "
          "linkUp\t  ifIndex.1 = INTEGER: 1\r\n",
          "\t3\t送信元\tsysUpTimeInstance = Timeticks: (14) 0:00:00.14\t  snmpTrapOID.0 = OID: "
          "linkDown\t  ifIndex.4 = INTEGER: 4\r\n",
          "\t3\t送信元\tSNMPv3認証エラー\t  sysUpTimeInstance = Timeticks: (15) 0:00:00.15\t  "
          "snmpTrapOID.0 = OID: coldStart\r\n",
          "disk full; $NODE\r\n"}) {
        EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
    }
    // The two linkDown traps ran the trap rule (level HIGH), the syslog error the alarm rule;
    // every substituted value stayed one argument.
    std::vector<std::string> runs = f.Runs();
    // The file names are random, so the order is made fixed here: "syslog" sorts before "trap",
    // and Timeticks (12) before (14).
    std::sort(runs.begin(), runs.end());
    // The coldStart, the linkUp inform and the trap that failed authentication are logged but must
    // not run a command.
    ASSERT_EQ(runs.size(), 3u) << log;
    EXPECT_EQ(runs[0].substr(0, 17), "syslog|127.0.0.1|");
    EXPECT_NE(runs[0].find("disk full; $NODE"), std::string::npos) << runs[0];
    EXPECT_EQ(runs[1], "trap|127.0.0.1|sysUpTimeInstance = Timeticks: (12) 0:00:00.12\t  "
                       "snmpTrapOID.0 = OID: linkDown\t  ifIndex.3 = INTEGER: 3");
    EXPECT_EQ(runs[2], "trap|127.0.0.1|sysUpTimeInstance = Timeticks: (14) 0:00:00.14\t  "
                       "snmpTrapOID.0 = OID: linkDown\t  ifIndex.4 = INTEGER: 4");
}

} // namespace
