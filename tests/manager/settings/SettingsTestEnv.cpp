/*
 * Gives the settings tests one Qt application per process and a fresh program folder, application
 * object and set of dialog hooks per test. The environment registered with GoogleTest creates the
 * QApplication before the first test and drops it after the last. SetUp then routes message boxes
 * into m_messages and modal dialogs through the queue that AnswerNextDialog fills, so nothing
 * waits for a user. A test must queue its answers before it opens the dialogs, and TearDown fails
 * it when an answer is left over.
 */
#include "tests/manager/settings/SettingsTestEnv.h"

#include "manager/settings/CNodeGenPage.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QTreeWidget>

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace {
std::unique_ptr<testsupport::TempDir> g_config;
std::unique_ptr<QApplication> g_app;
int g_argc = 1;
char g_arg0[] = "settings_test";
char* g_argv[] = {g_arg0, nullptr};

class SettingsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        g_config = std::make_unique<testsupport::TempDir>();
        // Must precede the QApplication, so that configuration paths derived from XDG_CONFIG_HOME
        // fall inside the temporary folder from the start.
        setenv("XDG_CONFIG_HOME", g_config->Path().c_str(), 1);
        g_app = std::make_unique<QApplication>(g_argc, g_argv);
        // QApplication adopts the user's locale on Unix when it is constructed, so these resets
        // only hold if they come after it. A comma locale would otherwise change how C functions
        // read and print decimals.
        std::setlocale(LC_NUMERIC, "C");
        std::setlocale(LC_CTYPE, "C");
    }
    void TearDown() override {
        g_app.reset();
        g_config.reset();
    }
};
[[maybe_unused]] ::testing::Environment* const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);
} // namespace

void SettingsTest::SetUp() {
    m_folder = std::make_unique<testsupport::TempDir>();
    for (const char* sub : {"config", "log", "panel", "traffic", "ICON"})
        std::filesystem::create_directories(m_folder->File(sub));
    platform::SetProgramFolder(m_folder->Path());
    m_app = std::make_unique<CVIRELApp>();
    SetVirelMessageBoxAnswer([this](const QString& text, unsigned, const QString&) {
        m_messages.append(text);
        return m_nMessageAnswer;
    });
    settings::SetModalAnswer([this](QDialog& dlg) {
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << dlg.windowTitle().toStdString();
            return IDCANCEL;
        }
        auto answer = std::move(m_answers.front());
        // The answer is moved out and removed before it runs, so a dialog opened from within it
        // takes the next entry rather than the same one.
        m_answers.pop_front();
        return answer(dlg);
    });
    settings::SetMibPicker([](QWidget*, QString&) {
        ADD_FAILURE() << "unexpected MIB picker";
        return false;
    });
}

void SettingsTest::TearDown() {
    EXPECT_TRUE(m_answers.empty()) << "a dialog that was expected did not open";
    // The modal and message box hooks capture this fixture, so they must be gone before it is
    // destroyed.
    settings::SetModalAnswer({});
    settings::SetMibPicker({});
    settings::SetFileOpener({});
    CNodeGenPage::SetSymbolChooser({});
    SetVirelMessageBoxAnswer({});
    m_app.reset();
    m_folder.reset();
}

void SettingsTest::AnswerNextDialog(std::function<int(QDialog&)> answer) {
    m_answers.push_back(std::move(answer));
}

std::vector<std::string> Column(const QTreeWidget* pList, int nColumn) {
    std::vector<std::string> out;
    for (int i = 0; i < pList->topLevelItemCount(); ++i)
        out.push_back(pList->topLevelItem(i)->text(nColumn).toStdString());
    return out;
}
