// Runs one discovery sweep in a process of its own, so that it can run inside the lab's client
// namespace with that namespace's resolver ("ip netns exec"). Writes the map it builds and
// prints what the window showed:
//   ROW <address>\t<name>\t<sysObjectID>\t<sysName>\t<ifTable lines>
//   EVENT <text>     SWEEP_MS <n>     STALL_MS <n>     FOUND <n>     SNMP <n>
//   STATUS <the status line at the end>
// Arguments: --folder DIR --out MAP [--range FROM TO | --list NAME] [--mode POS]
//   [--community TEXT] [--password TEXT] [--speed N] [--policy N] [--stop-after ROWS]
//   [--hold-sockets N --hold-host ADDRESS]
#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpLibrary.h"
#include "manager/model/CEventSink.h"
#include "manager/settings/CDiscover.h"
#include "manager/shell/CVIRELApp.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestProgramFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include <clocale>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::map<std::string, std::string> opt;
    std::string strFrom, strTo;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--range" && i + 2 < argc) {
            strFrom = argv[++i];
            strTo = argv[++i];
        } else if (a.rfind("--", 0) == 0 && i + 1 < argc) {
            opt[a.substr(2)] = argv[++i];
        }
    }
    // Nobody looks at the window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C");
    platform::SetProgramFolder(opt["folder"]);
    InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir());
    int rc = 1;
    {
        CVIRELApp app;
        CHeadlessEventSink sink;
        CVIRELDoc& doc = app.GetDocument();
        doc.OnNewDocument();
        doc.SetEventSink(&sink);
        CDiscover* pWnd = CDiscover::Open(app, 64, 64);
        if (!strFrom.empty()) {
            pWnd->m_nSource = 0;
            pWnd->m_strStartAddr = QString::fromStdString(strFrom);
            pWnd->m_strEndAddr = QString::fromStdString(strTo);
        } else {
            pWnd->m_nSource = 1;
            pWnd->m_strListName = QString::fromStdString(opt["list"]);
        }
        if (opt.count("mode"))
            pWnd->m_nSnmpMode = std::stoi(opt["mode"]);
        if (opt.count("community"))
            pWnd->m_strComOrUser = QString::fromStdString(opt["community"]);
        if (opt.count("password"))
            pWnd->m_strPasswd = QString::fromStdString(opt["password"]);
        if (opt.count("speed"))
            pWnd->m_nSpeed = std::stoi(opt["speed"]);
        if (opt.count("policy"))
            pWnd->m_nIfPolicy = std::stoi(opt["policy"]);
        const int nStopAfter = opt.count("stop-after") ? std::stoi(opt["stop-after"]) : 0;
        // Sessions held open elsewhere in the program: requests to the silent host.
        std::vector<std::unique_ptr<CSnmpApi>> held;
        const int nHold = opt.count("hold-sockets") ? std::stoi(opt["hold-sockets"]) : 0;
        for (int i = 0; i < nHold; ++i) {
            held.push_back(std::make_unique<CSnmpApi>());
            held.back()->Get(2, opt["hold-host"], "public", "", "sysName.0", 60, 0);
        }
        pWnd->UpdateData(false);

        // The longest time the event loop was away: a 5 ms timer that should fire on time.
        QElapsedTimer beat;
        qint64 nLongestStall = 0;
        QTimer heart;
        heart.setTimerType(Qt::PreciseTimer);
        heart.setInterval(5);
        qint64 nStallAt = 0;
        QElapsedTimer sweep;
        QObject::connect(&heart, &QTimer::timeout, [&] {
            const qint64 nStall = beat.restart() - 5;
            // The tick that ends the run also builds the nodes: counted apart below.
            if (pWnd->IsRunning() && nStall > nLongestStall) {
                nLongestStall = nStall;
                nStallAt = sweep.elapsed();
            }
        });
        sweep.start();
        pWnd->OnStart();
        beat.start();
        heart.start();
        while (pWnd->IsRunning() && sweep.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            if (nStopAfter > 0 && pWnd->m_pResult->topLevelItemCount() >= nStopAfter)
                pWnd->OnStart(); // "停止"
        }
        heart.stop();
        const qint64 nBuildMs = beat.elapsed();
        const qint64 nSweepMs = sweep.elapsed();
        const QTreeWidget* pList = pWnd->m_pResult;
        for (int i = 0; i < pList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* pItem = pList->topLevelItem(i);
            const QString strIf = pItem->text(CDiscover::kColIfTable);
            std::printf("ROW %s\t%s\t%s\t%s\t%d\n", qPrintable(pItem->text(0)),
                        qPrintable(pItem->text(1)), qPrintable(pItem->text(2)),
                        pItem->text(3).toUtf8().constData(), static_cast<int>(strIf.count('\n')));
        }
        std::printf("STATUS %s\n", pWnd->m_pStatus->text().toUtf8().constData());
        for (const auto& pEvent : doc.m_eventList)
            std::printf("EVENT %s\n", pEvent->m_strText.c_str());
        std::printf("SWEEP_MS %lld\nSTALL_MS %lld\nSTALL_AT_MS %lld\nBUILD_MS %lld\nFOUND %d\n"
                    "SNMP %d\n",
                    static_cast<long long>(nSweepMs), static_cast<long long>(nLongestStall),
                    static_cast<long long>(nStallAt), static_cast<long long>(nBuildMs),
                    pWnd->m_nFound, pWnd->m_nSnmp);
        const bool bSaved = opt["out"].empty() || doc.OnSaveDocument(opt["out"]);
        rc = !pWnd->IsRunning() && bSaved ? 0 : 1;
        delete pWnd;
        doc.SetEventSink(nullptr);
    }
    std::fflush(stdout);
    ShutdownSnmpLibrary(kSnmpAppManager);
    return rc;
}
