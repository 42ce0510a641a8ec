#pragma once
// A program folder of its own per test, a stand-in application with a map loaded from text,
// message boxes and file dialogs answered by the test, a fixed clock and UTC local time.
#include "manager/widgets/VirelMessageBox.h"
#include "tests/support/TestPaths.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class CFakeScreenHost;
class CVIRELDoc;
class CPolling;

class LogsTest : public ::testing::Test {
protected:
    LogsTest();
    ~LogsTest() override;
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Loads the map from UTF-8 text (written as CP932 like a map file).
    void LoadMap(const std::string& text);
    CVIRELDoc& Doc();
    CPolling* Polling(const std::string& strNode, const std::string& strId);
    void AddEvent(int64_t t, int nLevel, int nType, const std::string& strNode,
                  const std::string& strText);

    std::unique_ptr<testsupport::TempDir> m_folder;
    std::unique_ptr<CFakeScreenHost> m_app;
    // Message boxes shown, and the answer given to each.
    std::vector<QString> m_messages;
    int m_nAnswer = IDYES;
    // Save and open dialogs: the path returned (empty: cancelled) and the requests seen.
    QString m_strSavePath;
    QString m_strOpenPath;
    std::vector<QString> m_saveInitial;

    static int64_t s_tNow;
};
