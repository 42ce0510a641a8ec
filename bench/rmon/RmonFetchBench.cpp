// The RMON probe screen's fetch with the host and matrix walks, against the real snmpd with the
// test probe serving 2,000 hostTable and 5,000 matrixSDTable rows (fixed rows), timed beside
// snmpwalk (GETNEXT, as the screen walks) of the same objects against the same agent in the same
// run; and the longest gap of a 1 ms timer while the screen fetches and fills its lists.
//
//   QT_QPA_PLATFORM=offscreen build/bench/rmon/bench_rmon_fetch [runs] [hosts] [pairs]
#include "common/snmp/SnmpLibrary.h"
#include "manager/rmon/CRmonDlg.h"
#include "platform/ProgramFolder.h"
#include "tests/support/RmonProbeFixture.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    const int nRuns = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::string hosts = argc > 2 ? argv[2] : "2000";
    const std::string pairs = argc > 3 ? argv[3] : "5000";
    testsupport::TempDir config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    QApplication app(argc, argv);
    platform::SetProgramFolder(testsupport::ProgramDir());
    InitSnmpLibrary(kSnmpAppManager, testsupport::ProgramDir());

    testsupport::RmonProbeFixture probe({"--fixed-hosts", hosts, "--fixed-matrix", pairs});
    if (!probe.Ok()) {
        std::fprintf(stderr, "snmpd: %s\n", probe.Error().c_str());
        return 1;
    }
    // What the fetch reads, in its order; the first is one GETNEXT.
    const char* const kWalks[] = {"etherStatsTable",
                                  "historyControlTable",
                                  "alarmTable",
                                  "eventTable",
                                  "logTable",
                                  "ifIndex",
                                  "hostControlDataSource",
                                  "hostTable",
                                  "matrixControlDataSource",
                                  "matrixSDTable"};
    probe.Tool("snmpwalk", {"-Oq", "hostTable"}); // the probe sorts its rows once

    double bestWalk = 1e18, bestTables = 1e18, bestFetch = 1e18, worstStall = 0;
    size_t nHostLines = 0, nMatrixLines = 0;
    for (int run = 0; run < nRuns; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        probe.Tool("snmpgetnext", {"-Oq", "probeCapabilities", "hcRMONCapabilities", "sysUpTime"});
        double tables = 0;
        for (const char* w : kWalks) {
            auto t1 = std::chrono::steady_clock::now();
            probe.Tool("snmpwalk", {"-Oq", w});
            if (std::string(w) == "hostTable" || std::string(w) == "matrixSDTable")
                tables += Ms(t1);
        }
        bestWalk = std::min(bestWalk, Ms(t0));
        bestTables = std::min(bestTables, tables);

        // Timed without the stall probe, whose 1 ms wake-ups would slow the fetch; the stall
        // is measured on a second fetch.
        for (const bool bTimed : {true, false}) {
            auto* pDlg = new CRmonDlg;
            pDlg->m_strHost = QString::fromStdString(probe.Host());
            pDlg->m_strCommunity = "public";
            pDlg->m_nSnmpMode = 1;
            pDlg->m_strRetry = "1";
            pDlg->m_strTimeout = "5";
            pDlg->m_bHostMatrix = true;
            pDlg->Create();
            QElapsedTimer gap;
            double stall = 0;
            QTimer tick;
            tick.setInterval(1);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                stall = std::max(stall, static_cast<double>(gap.nsecsElapsed()) / 1e6);
                gap.restart();
            });
            auto t2 = std::chrono::steady_clock::now();
            gap.start();
            if (!bTimed)
                tick.start();
            pDlg->Control<QPushButton>(CRmonDlg::IDC_GET)->click();
            testsupport::RunEventsUntil([pDlg] { return !pDlg->m_bBusy; }, 600000);
            const double fetch = Ms(t2);
            tick.stop();
            if (bTimed)
                bestFetch = std::min(bestFetch, fetch);
            else
                worstStall = std::max(worstStall, stall);
            nHostLines = pDlg->m_HostTableLines.size();
            nMatrixLines = pDlg->m_MatrixSDTableLines.size();
            if (pDlg->Picture() != CRmonDlg::kPicSuccess)
                std::fprintf(stderr, "run %d: the fetch failed\n", run);
            pDlg->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    std::printf("rows: hostTable %s, matrixSDTable %s (lines fetched %zu + %zu)\n", hosts.c_str(),
                pairs.c_str(), nHostLines, nMatrixLines);
    std::printf("snmpwalk, same objects   best of %d: %9.1f ms (hostTable+matrixSDTable %.1f ms)\n",
                nRuns, bestWalk, bestTables);
    std::printf("probe screen fetch       best of %d: %9.1f ms  ratio %.2f (goal <= 1.5)\n", nRuns,
                bestFetch, bestFetch / bestWalk);
    std::printf("longest event-loop stall during the fetches: %.1f ms (goal <= 50)\n", worstStall);
    ShutdownSnmpLibrary(kSnmpAppManager);
    return 0;
}
