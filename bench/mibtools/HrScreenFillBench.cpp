// Opening the host-resources screen on a host's full "host" walk (storage, processors,
// processes and the installed software, which the screen skips) against the real snmpd, side
// by side with snmpwalk of the same subtree in the same run, and the longest stall of the event
// loop while the screen fills.
//
//   QT_QPA_PLATFORM=offscreen build/bench/mibtools/bench_hr_screen_fill [runs]
//
// Goals: the screen within 1.5 times of snmpwalk; no stall of 50 ms or more.
#include "common/snmp/SnmpLibrary.h"
#include "manager/mibtools/CHrMibDlg.h"
#include "manager/mibtools/logic/HrMibParser.h"
#include "platform/ProgramFolder.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// With bNames the modules the program loads (names as the screen reads them); without, numeric
// OIDs and no modules: the walk alone.
double SnmpwalkMs(const std::string& host, bool bNames, int& nLines) {
    QStringList args = {QStringLiteral("-v2c"), QStringLiteral("-c"), QStringLiteral("public")};
    if (bNames)
        args << QStringLiteral("-M")
             << QString::fromStdString(testsupport::SharedMibDir() + ":/usr/share/snmp/mibs")
             << QStringLiteral("-m") << QStringLiteral("ALL");
    else
        args << QStringLiteral("-m") << QString() << QStringLiteral("-On");
    args << QString::fromStdString(host)
         << (bNames ? QStringLiteral("host") : QStringLiteral(".1.3.6.1.2.1.25"));
    QElapsedTimer t;
    t.start();
    QProcess walk;
    walk.start(QStringLiteral("snmpwalk"), args);
    walk.waitForFinished(120000);
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    nLines = static_cast<int>(walk.readAllStandardOutput().count('\n'));
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    const int nRuns = argc > 1 ? std::atoi(argv[1]) : 5;
    testsupport::TempDir config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    QApplication app(argc, argv);
    platform::SetProgramFolder(testsupport::ProgramDir());
    InitSnmpLibrary(kSnmpAppManager, testsupport::ProgramDir());
    testsupport::SnmpdFixture agent;
    if (!agent.Ok()) {
        std::fprintf(stderr, "snmpd: %s\n", agent.Error().c_str());
        return 1;
    }

    // The longest gap between two turns of the event loop, seen by a 1 ms timer.
    QElapsedTimer loop;
    qint64 nLast = 0;
    qint64 nLongest = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 n = loop.nsecsElapsed();
        nLongest = std::max(nLongest, n - nLast);
        nLast = n;
    });

    double bestWalk = 1e12, bestBare = 1e12, bestScreen = 1e12, worstStall = 0, bestStall = 1e12,
           bestParse = 1e12;
    int nWalkLines = 0, nScreenLines = 0, nRows = 0, nProcesses = 0;
    for (int run = 0; run < nRuns; ++run) {
        bestWalk = std::min(bestWalk, SnmpwalkMs(agent.Host(), true, nWalkLines));
        int nBareLines = 0;
        bestBare = std::min(bestBare, SnmpwalkMs(agent.Host(), false, nBareLines));

        auto* pScreen = new CHrMibDlg;
        pScreen->m_strHost = QString::fromStdString(agent.Host());
        pScreen->m_strCommunity = QStringLiteral("public");
        pScreen->m_nSnmpMode = 1;
        pScreen->m_strTimeout = QStringLiteral("5");
        pScreen->m_strRetry = QStringLiteral("1");
        pScreen->Create();
        // The window's first paint is not part of filling it.
        QEventLoop settle;
        QTimer::singleShot(200, &settle, &QEventLoop::quit);
        settle.exec();
        QElapsedTimer t;
        loop.start();
        nLast = 0;
        nLongest = 0;
        probe.start();
        t.start();
        pScreen->OnGet();
        // A real event loop, blocking between events as the program's does.
        QEventLoop wait;
        QTimer check;
        check.setInterval(1);
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (pScreen->Api().m_nState == CSnmpApi::kStateFinished &&
                !pScreen->IsProgressTimerActive())
                wait.quit();
        });
        check.start();
        wait.exec();
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        probe.stop();
        bestScreen = std::min(bestScreen, ms);
        worstStall = std::max(worstStall, static_cast<double>(nLongest) / 1e6);
        bestStall = std::min(bestStall, static_cast<double>(nLongest) / 1e6);
        nScreenLines = static_cast<int>(pScreen->Api().GetResultLines().size());
        nRows = pScreen->HostList()->topLevelItemCount();
        nProcesses = pScreen->ProcessList()->topLevelItemCount();

        QElapsedTimer p;
        p.start();
        const tagHrMibResult parsed = ParseHrMibLines(pScreen->Api().GetResultLines());
        bestParse = std::min(bestParse, static_cast<double>(p.nsecsElapsed()) / 1e6);
        (void)parsed;
        pScreen->OnOK();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("snmpwalk host, names      lines %6d  best of %d: %8.1f ms\n", nWalkLines, nRuns,
                bestWalk);
    std::printf("snmpwalk host, numeric    best of %d: %8.1f ms\n", nRuns, bestBare);
    std::printf("screen 取得 to lists      lines %6d  best of %d: %8.1f ms  (%.2f x named, %.2f x "
                "numeric)\n",
                nScreenLines, nRuns, bestScreen, bestScreen / bestWalk, bestScreen / bestBare);
    std::printf("  rows %d, processes %d; parse alone %.1f ms\n", nRows, nProcesses, bestParse);
    // The first fill also renders the lists' glyphs for the first time.
    std::printf("longest event-loop stall while filling: worst run %.1f ms, best run %.1f ms\n",
                worstStall, bestStall);
    ShutdownSnmpLibrary(kSnmpAppManager);
    return 0;
}
