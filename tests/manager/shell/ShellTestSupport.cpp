/*
 * Prepares the process once and the disk state anew for each test: a global gtest environment
 * creates the temporary profile folder and then the QApplication, and the fixture builds a program
 * folder per test. The profile folder is shared by the whole run, so the fixture empties the
 * profile before each test. XDG_CONFIG_HOME, and DISPLAY when an X server is started, must be in
 * the environment before QApplication is constructed. Teardown releases the application first,
 * then the profile folder, the X server and its output folder.
 */
#include "tests/manager/shell/ShellTestSupport.h"

#include "common/charset/Charset.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/ProgramFolder.h"
#include "tests/support/PollUntil.h"
#include "tests/support/SpawnProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/wait.h>

namespace {
std::unique_ptr<testsupport::TempDir> g_config;
std::unique_ptr<QApplication> g_app;
// QApplication takes argc by reference and goes on using it and argv, so both must outlive g_app
// and cannot be locals of SetUp.
int g_argc = 1;
char g_arg0[] = "shell_test";
char* g_argv[] = {g_arg0, nullptr};
} // namespace

// The application object lives from before the first test to after the last, and goes before
// the process's exit handlers run.
class ShellEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A test of real window stacking gets its own X server without a window manager.
        if (std::getenv("ORVALE_TEST_XVFB"))
            StartXServer();
        g_config = std::make_unique<testsupport::TempDir>();
        setenv("XDG_CONFIG_HOME", g_config->Path().c_str(), 1);
        g_app = std::make_unique<QApplication>(g_argc, g_argv);
        // These follow the QApplication because on Unix its constructor sets the locale from the
        // user's environment, which would undo them.
        std::setlocale(LC_NUMERIC, "C");
        std::setlocale(LC_CTYPE, "C");
    }
    void TearDown() override {
        g_app.reset();
        g_config.reset();
        // The server stops after the application that was connected to it. waitpid waits for its
        // end, so nothing writes to the output file any more when the folder goes.
        if (m_xServer > 0) {
            kill(m_xServer, SIGTERM);
            waitpid(m_xServer, nullptr, 0);
        }
        m_xFolder.reset();
    }

private:
    void StartXServer() {
        m_xFolder = std::make_unique<testsupport::TempDir>();
        const std::string out = m_xFolder->File("xvfb.out");
        // -displayfd: the server picks a free display and writes its number to its output.
        m_xServer = testsupport::SpawnWithOutput(
            {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, out,
            {"PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")});
        ASSERT_GT(m_xServer, 0);
        // No event loop yet: poll the output until the number is there.
        std::string display;
        testsupport::PollUntil(
            [&] {
                // The file is read from the start at each poll. A line counts when it is all
                // digits, so server messages are skipped, and 99 becomes DISPLAY :99.
                std::ifstream in(out);
                std::string line;
                while (std::getline(in, line))
                    if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                        display = line;
                return !display.empty();
            },
            10000, 20);
        ASSERT_FALSE(display.empty()) << "Xvfb gave no display";
        setenv("DISPLAY", (":" + display).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }

    pid_t m_xServer = -1;
    std::unique_ptr<testsupport::TempDir> m_xFolder;
};

[[maybe_unused]] ::testing::Environment* const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

void ShellTest::SetUpTestSuite() {}

void ShellTest::SetUp() {
    m_folder = std::make_unique<testsupport::TempDir>();
    namespace fs = std::filesystem;
    for (const char* sub : {"ICON", "config", "log", "Tmp", "Mibs", "MibDescr"})
        fs::create_directories(m_folder->File(sub));
    for (const auto& entry : fs::directory_iterator(testsupport::SourceDir() + "dist/ICON"))
        fs::copy_file(entry.path(), m_folder->File("ICON/" + entry.path().filename().string()));
    platform::SetProgramFolder(m_folder->Path());
    ClearProfile();
    // A message box nobody answers would hang the test: unanswered ones fail it.
    SetVirelMessageBoxAnswer([](const QString& text, unsigned, const QString&) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
        return IDOK;
    });
}

void ShellTest::TearDown() {
    SetVirelMessageBoxAnswer({});
    m_folder.reset();
}

void ShellTest::WriteCp932(const std::string& relative, const std::string& utf8Text) const {
    std::string text;
    // Give it plain LF: "a\nb" becomes "a\r\nb", while text that already has CR LF would get a
    // second CR.
    for (char c : utf8Text) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    testsupport::WriteFileBytes(m_folder->File(relative), charset::Utf8ToCp932(text));
}

void ShellTest::ClearProfile() {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "KALMO", "ORVALEv4");
    settings.clear();
    settings.sync();
}

void PumpEvents(int ms) {
    QElapsedTimer timer;
    timer.start();
    // The body runs before the time is checked, so even 0 ms handles the pending events once.
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (timer.elapsed() < ms);
}
