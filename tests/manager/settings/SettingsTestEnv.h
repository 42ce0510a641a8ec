#pragma once
// One QApplication for the process; per test a program folder, an application object (its
// catalog and document), answered message boxes and answered modal dialogs.
#include "manager/shell/CVIRELApp.h"
#include "tests/support/TestPaths.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class QTreeWidget;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The next modal dialog is answered by this function (in order); an unexpected dialog
    // fails the test and is cancelled.
    void AnswerNextDialog(std::function<int(QDialog&)> answer);
    // Message boxes: their texts, answered with m_nMessageAnswer.
    QStringList m_messages;
    int m_nMessageAnswer = 1;

    CVIRELDoc& Doc() { return m_app->GetDocument(); }
    std::unique_ptr<testsupport::TempDir> m_folder;
    std::unique_ptr<CVIRELApp> m_app;
    std::deque<std::function<int(QDialog&)>> m_answers;
};

// The dialog as its class, failing the test when it is another one.
template <class T> T& As(QDialog& dlg) {
    T* p = dynamic_cast<T*>(&dlg);
    EXPECT_NE(p, nullptr) << "another dialog opened: " << dlg.windowTitle().toStdString();
    return *p;
}

// The texts of one column, top-level rows in their shown order.
std::vector<std::string> Column(const QTreeWidget* pList, int nColumn);
