#pragma once
// The SNMP library as the programs start it, for targets that print variables or take
// messages: one QCoreApplication and a program folder of the process's own (its Mibs linked to
// the build's), so that the library's persistent files are never shared.
#include "common/snmp/SnmpLibrary.h"
#include "fuzz/FuzzFolder.h"

#include <QCoreApplication>

#include <filesystem>

inline void FuzzStartSnmp() {
    static const bool started = [] {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        namespace fs = std::filesystem;
        const fs::path folder = FuzzFolder();
        for (const char* sub : {"config", "Tmp", "log"})
            fs::create_directories(folder / sub);
        fs::create_directory_symlink(ORVALE_FUZZ_PROGRAM_DIR "/Mibs", folder / "Mibs");
        InitSnmpLibrary(kSnmpAppManager, FuzzFolder());
        return true;
    }();
    (void)started;
}
