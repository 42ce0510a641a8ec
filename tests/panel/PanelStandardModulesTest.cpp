// A program folder whose Mibs/ lacks the standard modules: the panel viewer says so in its event
// list at start, without a dialog. Its own process, since the library starts once per process.
#include "common/snmp/SnmpLibrary.h"
#include "panel/MainFrame.h"
#include "panel/PanelEventView.h"
#include "panel/TROVISApp.h"
#include "panel/TrovisMessageBox.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestPaths.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

// Starts the panel viewer with an empty Mibs folder and expects one error row in the event list
// and no message box. The configuration and program folders are temporary and must be set before
// the library and the application start.
TEST(PanelStandardModules, AStartWithoutThemSaysSoInTheEventList) {
    testsupport::TempDir config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    int argc = 1;
    char name[] = "panel_standard_modules_test";
    char* argv[] = {name, nullptr};
    QApplication qapp(argc, argv);
    testsupport::TempDir folder;
    for (const char* sub : {"Mibs", "config", "Tmp", "panel"})
        mkdir(folder.File(sub).c_str(), 0700);
    platform::SetProgramFolder(folder.Path());
    InitSnmpLibrary(kSnmpAppPanelExit, folder.Path());
    int nBoxes = 0;
    // Counts a message box and answers it, so that an unexpected one fails the test instead of
    // waiting for a click.
    SetTrovisMessageBoxAnswer([&nBoxes](const QString&, unsigned, const QString&) {
        ++nBoxes;
        return IDOK;
    });
    {
        // The inner block destroys the application before the SNMP library is shut down.
        CTROVISApp app;
        ASSERT_TRUE(app.InitInstance({}, false));
        const viewer::CViewerEventList& events = app.m_pMainWnd->m_pEventView->List();
        ASSERT_EQ(events.Count(), 1);
        EXPECT_EQ(events.At(0).m_strKind, "MIB読込失敗");
        EXPECT_EQ(events.At(0).m_nLevel, 2);
        const std::string& text = events.At(0).m_strText;
        // The row must name the missing modules, the package that brings them and the folder
        // searched.
        EXPECT_NE(text.find("SNMPv2-MIB, IF-MIB"), std::string::npos) << text;
        EXPECT_NE(text.find("snmp-mibs-downloader"), std::string::npos) << text;
        EXPECT_NE(text.find(folder.File("Mibs")), std::string::npos) << text;
    }
    // The handler refers to the local counter, so it is removed before the test returns.
    SetTrovisMessageBoxAnswer(nullptr);
    ShutdownSnmpLibrary(kSnmpAppPanelExit);
    EXPECT_EQ(nBoxes, 0);
}
