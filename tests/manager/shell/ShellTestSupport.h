#pragma once
// A program folder of its own for each test (icons from dist/ICON, empty config and log
// folders), a per-user profile in a temporary folder, and one QApplication for the process.
#include "tests/support/TestPaths.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

class QApplication;

class ShellTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A file of the test's program folder.
    std::string Program(const std::string& relative) const { return m_folder->File(relative); }
    // Writes UTF-8 text as CP932 with CR LF line ends.
    void WriteCp932(const std::string& relative, const std::string& utf8Text) const;
    // Empties the per-user profile.
    static void ClearProfile();

    std::unique_ptr<testsupport::TempDir> m_folder;
};

// Runs the event loop for the given time.
void PumpEvents(int ms);
