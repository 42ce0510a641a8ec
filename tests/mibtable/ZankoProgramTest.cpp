// The ZANKO program as a whole, started as the manager starts it, against a real snmpd.
#include "common/charset/Charset.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UdpDelayRelay.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <regex>

namespace {

// Runs the program as a separate process, so a test sees only what it leaves behind: the exit
// code, the error output and the dump files in m_dir. A test sets the members that select the
// agent and user first, then calls Run, which fills in the times, m_nExit and m_strStderr for the
// checks.
class ZankoProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QCoreApplication keeps referring to argc and argv, so they have to outlive this
        // function.
        static int argc = 1;
        static char name[] = "zanko_program_test";
        static char* argv[] = {name, nullptr};
        s_app = std::make_unique<QCoreApplication>(argc, argv);
        s_agent = std::make_unique<testsupport::SnmpdFixture>();
    }
    static void TearDownTestSuite() {
        // The reverse order of creation, so the application object still exists while the agent is
        // taken down.
        s_agent.reset();
        s_app.reset();
    }
    void SetUp() override { ASSERT_TRUE(s_agent->Ok()) << s_agent->Error(); }

    // Runs ZANKO with the switches and the setting file; false when it does not end by itself.
    bool Run(const QStringList& switches, const std::string& settingLines) {
        const std::string file = m_dir.File("s.zko");
        testsupport::WriteFileBytes(file, charset::Utf8ToCp932(settingLines));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the program's windows work on a machine without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // A configuration folder inside the temp folder keeps the settings of whoever runs the
        // tests out of the run.
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(m_dir.File("config")));
        // The community or user and the password never go on the command line.
        env.insert("ORVALE_COMORUSER", QString::fromStdString(m_strUser));
        // The environment is copied from the test process; a password set there must not slip into
        // a run meant to have none.
        env.remove("ORVALE_PASSWORD");
        if (!m_strPassword.empty())
            env.insert("ORVALE_PASSWORD", QString::fromStdString(m_strPassword));
        p.setProcessEnvironment(env);
        QStringList args = {
            QString::fromStdString("/IP=" + (m_strHost.empty() ? s_agent->Host() : m_strHost)),
            QString("/SnmpMode=%1").arg(m_nMode), "/Timeout=2", "/Retry=1"};
        args << switches << QString::fromStdString(file);
        // Taken right before the start and again after the end, so the seconds in the dump's name
        // have to lie between the two.
        m_tStart = std::time(nullptr);
        p.start(QString::fromStdString(testsupport::ProgramDir() + "ZANKO"), args);
        if (!p.waitForStarted(10000))
            return false;
        // A program that never reaches its log count would poll on for ever; after 60 seconds it
        // is killed and Run returns false.
        const bool bEnded = p.waitForFinished(60000);
        m_tEnd = std::time(nullptr);
        m_nExit = p.exitCode();
        m_strStderr = p.readAllStandardError().toStdString();
        if (!bEnded)
            p.kill();
        // A crash ends the process too, hence the look at exitStatus. A nonzero exit code still
        // counts as a normal end and is left to the test, through m_nExit.
        return bEnded && p.exitStatus() == QProcess::NormalExit;
    }

    // The one file of the folder named dump<seconds>.txt, and those seconds.
    std::string FindDump(const std::string& folder, long long& tStamp) {
        const QStringList names = QDir(QString::fromStdString(folder)).entryList(QDir::Files);
        // "dump1700000000.txt" gives the seconds 1700000000. Without a match the result is empty
        // and tStamp keeps its value. The name is appended to the folder as it is, so the folder
        // has to end with a slash.
        const std::regex pattern(R"(dump(\d+)\.txt)");
        for (const QString& n : names) {
            std::smatch m;
            const std::string s = n.toStdString();
            if (std::regex_match(s, m, pattern)) {
                tStamp = std::stoll(m[1]);
                return folder + s;
            }
        }
        return {};
    }

    static std::unique_ptr<QCoreApplication> s_app;
    static std::unique_ptr<testsupport::SnmpdFixture> s_agent;
    testsupport::TempDir m_dir;
    // The agent Run talks to: the suite's snmpd over v2c unless a test says otherwise.
    std::string m_strHost;
    int m_nMode = 2;
    std::string m_strUser = testsupport::kReadCommunity;
    std::string m_strPassword;
    long long m_tStart = 0, m_tEnd = 0;
    int m_nExit = -1;
    std::string m_strStderr;
};

std::unique_ptr<QCoreApplication> ZankoProgram::s_app;
std::unique_ptr<testsupport::SnmpdFixture> ZankoProgram::s_agent;

} // namespace

TEST_F(ZankoProgram, LogCountThreeEndsTheProgramAfterTheHeaderAndThreeRecords) {
    const std::string logFile = m_dir.File("dump$T.txt");
    ASSERT_TRUE(
        Run({"/PollInt=1", "/LogCount=3", QString::fromStdString("/LogFile=" + logFile)},
            "TITLE システム\r\nMODE NORMAL\r\nsysName.0\r\nsysDescr.0\r\nsysServices.0\r\n"))
        << m_strStderr;
    EXPECT_EQ(m_nExit, 0) << m_strStderr;

    long long tStamp = 0;
    const std::string dump = FindDump(m_dir.Path(), tStamp);
    ASSERT_FALSE(dump.empty());
    // Both sides are whole seconds, so a quick run may well give equal values.
    EXPECT_GE(tStamp, m_tStart);
    EXPECT_LE(tStamp, m_tEnd);

    const std::string bytes = testsupport::ReadFileBytes(dump);
    const std::string header =
        charset::Utf8ToCp932("取得時刻") + "\tsysName.0\tsysDescr.0\tsysServices.0\r\n";
    ASSERT_EQ(bytes.substr(0, header.size()), header);
    const std::string record =
        std::string("\t") + testsupport::kSysName + "\t" + testsupport::kSysDescr + "\t72\r\n";
    // Time and values form one group that must occur exactly three times up to the end of the
    // file, so a repeated header or a fourth record fails.
    const std::regex layout(R"(((\d{4}/\d\d/\d\d \d\d:\d\d:\d\d))" + record + "){3}");
    EXPECT_TRUE(std::regex_match(bytes.substr(header.size()), layout)) << bytes;
}

TEST_F(ZankoProgram, ATableRunDumpsTheTableAndEnds) {
    // No /PollInt is given: the single fetch of a table is enough for a log count of 1.
    ASSERT_TRUE(Run({"/LogCount=1", QString::fromStdString("/LogFile=" + m_dir.File("dump$T.txt"))},
                    "MODE TABLE\r\nsysORID\r\n"))
        << m_strStderr;
    EXPECT_EQ(m_nExit, 0);
    long long tStamp = 0;
    const std::string bytes = testsupport::ReadFileBytes(FindDump(m_dir.Path(), tStamp));
    // The line with the time, the column name, at least one line with an object identifier or
    // name, and the empty line that closes a table record.
    const std::regex layout(
        charset::Utf8ToCp932("取得時刻:") +
        R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\r\nsysORID\r\n(\.?[0-9a-zA-Z:.-]+\r\n)+\r\n)");
    EXPECT_TRUE(std::regex_match(bytes, layout)) << bytes;
}

TEST_F(ZankoProgram, ADumpFileThatCannotBeOpenedIsReportedAndLogCountStillEnds) {
    ASSERT_TRUE(Run({"/PollInt=0", "/LogCount=2",
                     QString::fromStdString("/LogFile=" + m_dir.File("no-folder/dump$T.txt"))},
                    "sysName.0\r\n"));
    // The log count ends the program in the normal way, yet the exit code still tells the caller
    // that the output failed.
    EXPECT_EQ(m_nExit, 1);
    // Compared only up to "dump", since the seconds that replace $T are not known here.
    EXPECT_NE(m_strStderr.find("ﾌｧｲﾙ出力失敗: " + m_dir.File("no-folder/dump")), std::string::npos)
        << m_strStderr;
}

TEST_F(ZankoProgram, AnSnmpv3AgentFarAwayIsReadWithinTheTimeOut) {
    // 150 ms each way: the engine discovery and the request both take a round trip.
    testsupport::UdpDelayRelay relay(s_agent->Port(), 150);
    ASSERT_TRUE(relay.Ok());
    // With m_strHost set, Run passes the relay's address instead of the agent's own.
    m_strHost = relay.Host();
    m_nMode = 6;
    m_strUser = testsupport::kUserShaAes;
    m_strPassword = testsupport::kV3Password;
    ASSERT_TRUE(Run({"/PollInt=0", "/LogCount=1",
                     QString::fromStdString("/LogFile=" + m_dir.File("dump$T.txt"))},
                    "sysName.0\r\n"))
        << m_strStderr;
    EXPECT_EQ(m_nExit, 0) << m_strStderr;
    long long tStamp = 0;
    const std::string bytes = testsupport::ReadFileBytes(FindDump(m_dir.Path(), tStamp));
    EXPECT_NE(bytes.find(std::string("\t") + testsupport::kSysName + "\r\n"), std::string::npos)
        << bytes;
}
