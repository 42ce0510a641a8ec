#pragma once
// Shared set-up of the SNMP tests: one QCoreApplication and the library started on the test
// program's own program folder (its Mibs folder holds the standard modules).
#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpLibrary.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestProgramFolder.h"

#include <QCoreApplication>

namespace snmptest {

inline QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "snmp_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Starts the library once per process on folder (the program's own folder by default).
inline void StartLibrary(const std::string& folder = testsupport::OwnProgramDir()) {
    App();
    InitSnmpLibrary(kSnmpAppZanko, folder);
}

// Waits for the channel to finish; false when it did not within ms.
inline bool WaitFinished(const CSnmpApi& api, int ms = 15000) {
    return testsupport::RunEventsUntil([&] { return api.m_nState == CSnmpApi::kStateFinished; },
                                       ms);
}

} // namespace snmptest
