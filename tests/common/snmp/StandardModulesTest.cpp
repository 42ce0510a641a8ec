// A program folder whose Mibs/ lacks the standard modules: the start-up text names them and
// says where they go. Its own process, since the library starts once per process.
#include "common/snmp/SnmpLibrary.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(StandardModules, AFolderWithoutThemIsToldWhatIsMissingAndWhereItGoes) {
    testsupport::TempDir folder;
    for (const char* sub : {"Mibs", "config", "Tmp"})
        mkdir(folder.File(sub).c_str(), 0700);
    InitSnmpLibrary("standard_modules_test", folder.Path());
    const std::string text = StandardModulesMissingText();
    ShutdownSnmpLibrary("standard_modules_test");
    EXPECT_NE(text.find("SNMPv2-MIB, IF-MIB"), std::string::npos) << text;
    EXPECT_NE(text.find("snmp-mibs-downloader"), std::string::npos) << text;
    EXPECT_NE(text.find(folder.File("Mibs")), std::string::npos) << text;
}
