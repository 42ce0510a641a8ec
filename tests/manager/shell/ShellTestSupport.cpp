#include "tests/manager/shell/ShellTestSupport.h"

#include "common/charset/Charset.h"
#include "manager/shell/VirelMessageBox.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace {
std::unique_ptr<testsupport::TempDir> g_config;
std::unique_ptr<QApplication> g_app;
int g_argc = 1;
char g_arg0[] = "shell_test";
char* g_argv[] = {g_arg0, nullptr};
} // namespace

// The application object lives from before the first test to after the last, and goes before
// the process's exit handlers run.
class ShellEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        g_config = std::make_unique<testsupport::TempDir>();
        setenv("XDG_CONFIG_HOME", g_config->Path().c_str(), 1);
        g_app = std::make_unique<QApplication>(g_argc, g_argv);
        std::setlocale(LC_NUMERIC, "C");
        std::setlocale(LC_CTYPE, "C");
    }
    void TearDown() override {
        g_app.reset();
        g_config.reset();
    }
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
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (timer.elapsed() < ms);
}
