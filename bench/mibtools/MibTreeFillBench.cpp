// Time to open the MIB tree picker over every module of the built program folder (Net-SNMP's
// modules and the standard ones), per filter, and the number of items shown.
//
//   QT_QPA_PLATFORM=offscreen build/bench/mibtools/bench_mibtree_fill [runs]
#include "common/snmp/SnmpLibrary.h"
#include "manager/widgets/CMibTree.h"
#include "platform/ProgramFolder.h"
#include "platform/UserProfile.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    int nRuns = argc > 1 ? std::atoi(argv[1]) : 5;
    testsupport::TempDir config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    QApplication app(argc, argv);
    platform::SetProgramFolder(testsupport::ProgramDir());
    InitSnmpLibrary(kSnmpAppManager, testsupport::ProgramDir());

    for (const char* pFilter : {"全て表示", "SET可能のみ", "TRAP識別子", "IF-MIB"}) {
        double best = 1e9;
        int nItems = 0;
        for (int run = 0; run < nRuns; ++run) {
            platform::CUserProfile("VIREL").WriteProfileString("ORVALE", "LASTSEL_FILTER", "");
            CMibTree dlg;
            auto t0 = std::chrono::steady_clock::now();
            dlg.OnInitDialog();
            int i = dlg.Filter()->findText(QString::fromUtf8(pFilter));
            if (i > 0) {
                dlg.Filter()->setCurrentIndex(i);
                dlg.OnFilterChange();
            }
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            best = std::min(best, ms);
            nItems = 0;
            for (QTreeWidgetItemIterator it(dlg.Tree()); *it; ++it)
                ++nItems;
        }
        // With a filter the time includes the first fill with "全て表示".
        std::printf("%-14s items %6d  best of %d: %8.1f ms\n", pFilter, nItems, nRuns, best);
    }
    ShutdownSnmpLibrary(kSnmpAppManager);
    return 0;
}
