#pragma once
// A program folder of the test's own, so tests that run side by side never share state.
//
// Every test program that starts the SNMP library gives it its own folder, never the built
// build/ORVALE/ itself:
//
//     InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir());
//     platform::SetProgramFolder(testsupport::OwnProgramDir()); // when the code under test
//                                                             // reads the program folder
//
// Net-SNMP keeps its persistent files (engine boots, SNMPv3 users) in the folder's Tmp;
// with one shared folder parallel tests rewrite each other's files.
//
// The folder lies below $TMPDIR and holds fresh empty Tmp, log and dump folders, copies of
// config and MibDescr (tests may write there) and links to everything else of build/ORVALE/
// (the MIB modules, icons, sounds ...), which is only read. A test that needs a fresh folder per
// fixture holds a TestProgramFolder of its own instead.
#include <string>
#include <sys/types.h>

namespace testsupport {

class TestProgramFolder {
public:
    TestProgramFolder();  // throws std::runtime_error when the folder cannot be made
    ~TestProgramFolder(); // removes it with everything in it
    TestProgramFolder(const TestProgramFolder&) = delete;
    TestProgramFolder& operator=(const TestProgramFolder&) = delete;

    const std::string& Path() const { return m_strPath; } // with a trailing '/'

private:
    std::string m_strPath;
    pid_t m_owner; // a forked child that exits leaves the folder to its parent
};

// The process's own program folder: made on first use, removed when the process exits.
const std::string& OwnProgramDir();

} // namespace testsupport
