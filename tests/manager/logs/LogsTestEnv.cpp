#include "tests/manager/logs/LogsTestEnv.h"

#include "common/charset/Charset.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CPolling.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/LogsDialogs.h"
#include "platform/ProgramFolder.h"
#include "tests/manager/widgets/CFakeScreenHost.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

int64_t LogsTest::s_tNow = 1700000000;

// Defined here because the header only declares CFakeScreenHost, and the unique_ptr needs the full
// type to delete it.
LogsTest::LogsTest() = default;
LogsTest::~LogsTest() = default;

void LogsTest::SetUpTestSuite() {
    if (!qApp) {
        // QApplication keeps referring to argc and argv, so they are static. It is created once
        // and serves the later suites too.
        static int argc = 1;
        static char name[] = "logs_screens_test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        // QApplication takes the locale from the environment. Going back to "C" keeps the point as
        // decimal sign.
        std::setlocale(LC_NUMERIC, "C");
        std::setlocale(LC_CTYPE, "C");
    }
    setenv("TZ", "UTC", 1);
    tzset();
}

void LogsTest::SetUp() {
    m_folder = std::make_unique<testsupport::TempDir>();
    for (const char* sub : {"config", "log", "Tmp", "Traffic", "zanko"})
        mkdir(m_folder->File(sub).c_str(), 0755);
    platform::SetProgramFolder(m_folder->Path());
    setenv("XDG_CONFIG_HOME", m_folder->File("config").c_str(), 1);
    // The clock is static and outlives a test, so it is reset for each one.
    s_tNow = 1700000000;
    CVIRELDoc::SetClock([] { return s_tNow; });
    m_app = std::make_unique<CFakeScreenHost>();
    SetVirelMessageBoxAnswer([this](const QString& text, unsigned, const QString&) {
        m_messages.push_back(text);
        return m_nAnswer;
    });
    SetLogsFileChoosers(
        [this](QWidget*, const tagFileRequest& r) {
            m_saveInitial.push_back(r.strInitial);
            return m_strSavePath;
        },
        [this](QWidget*, const tagFileRequest&) { return m_strOpenPath; });
    m_app->m_saveFileChooser = [this](const QString& name) {
        m_saveInitial.push_back(name);
        return m_strSavePath;
    };
}

void LogsTest::TearDown() {
    // The replacements hold this fixture's address and must not outlive it.
    SetVirelMessageBoxAnswer({});
    SetLogsFileChoosers({}, {});
    SetPollingEditors({}, {});
    m_app.reset();
    CVIRELDoc::SetClock(nullptr);
    m_folder.reset();
}

void LogsTest::LoadMap(const std::string& text) {
    Doc().ReadMapFile(charset::Utf8ToCp932(text), "");
}

CVIRELDoc& LogsTest::Doc() {
    return m_app->GetDocument();
}

// Gives null for an unknown node or id. The node keeps ownership.
CPolling* LogsTest::Polling(const std::string& strNode, const std::string& strId) {
    CNodeNetwork* pNode = Doc().FindObject(strNode);
    if (!pNode)
        return nullptr;
    for (const auto& p : pNode->m_pollings)
        if (p->m_strId == strId)
            return p.get();
    return nullptr;
}

void LogsTest::AddEvent(int64_t t, int nLevel, int nType, const std::string& strNode,
                        const std::string& strText) {
    auto p = std::make_unique<CEventLog>();
    p->Set(t, nLevel, nType, strNode, strText);
    Doc().m_eventList.push_back(std::move(p));
}
