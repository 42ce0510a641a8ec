// orvale_map_driver PROGRAM_FOLDER MAP_FILE [--run SECONDS] [--save PATH]
//
// Loads the map into the document with no window, prints what it holds, with --run watches it
// for that many seconds (the tick armed as the map canvas arms it) and, with --save, writes it
// back. With --run the map's receivers open as in the manager (trap listener, syslog receiver,
// DHCP monitors), and their traps, messages and packets go through the map's rules. Closing
// the map at the end saves the polling logs and the event log. Exit codes: 0 done, 1
// the map cannot be read, 2 it cannot be written, 64 wrong arguments.
#include <QCoreApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/snmp/MibTree.h"
#include "common/snmp/SnmpLibrary.h"
#include "manager/model/CEventLog.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CMonitorTimer.h"
#include "manager/model/CReceiverHost.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/ProgramFolder.h"

namespace {

// Messages the document would show go to the error output.
class CDriverHost : public CReceiverHost {
public:
    using CReceiverHost::CReceiverHost;
    void ShowMessage(const std::string& strText) override {
        fprintf(stderr, "%s\n", strText.c_str());
    }
};

// Counts the trap events beside the headless sink's totals.
class CDriverSink : public CHeadlessEventSink {
public:
    void AddEvent(const CEventLog& entry) override {
        CHeadlessEventSink::AddEvent(entry);
        if (entry.m_nType == 3) {
            ++m_nTraps;
        } else if (entry.m_nType == 4) {
            ++m_nSyslogs;
        }
    }
    long m_nTraps = 0;
    long m_nSyslogs = 0;
};

int Usage() {
    fprintf(stderr,
            "usage: orvale_map_driver PROGRAM_FOLDER MAP_FILE [--run SECONDS] [--save PATH]\n");
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");
    setlocale(LC_CTYPE, "C");

    std::string folder, mapPath, savePath;
    double runSeconds = -1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--run") {
            if (i + 1 >= argc) {
                return Usage();
            }
            const char* text = argv[++i];
            char* end = nullptr;
            runSeconds = strtod(text, &end);
            if (end == text || *end != '\0' || !(runSeconds >= 0 && runSeconds <= 86400 * 365)) {
                return Usage();
            }
        } else if (arg == "--save") {
            if (i + 1 >= argc) {
                return Usage();
            }
            savePath = argv[++i];
        } else if (folder.empty()) {
            folder = arg;
        } else if (mapPath.empty()) {
            mapPath = arg;
        } else {
            return Usage();
        }
    }
    if (folder.empty() || mapPath.empty()) {
        return Usage();
    }
    if (folder.back() != '/') {
        folder += '/';
    }
    platform::SetProgramFolder(folder);
    if (runSeconds >= 0) {
        InitSnmpLibrary(kSnmpAppManager, platform::GetProgramFolder());
        // Trap rules name their traps as the manager reads them.
        LoadMibs(platform::ProgramPath("Log\\MIBLOG.txt"), platform::ProgramPath("MibDescr"));
    }

    CDriverSink sink;
    CVIRELDoc doc;
    // Without --run nothing is watched: the receivers stay closed.
    CDriverHost host(doc);
    host.SetSnmpStarted(runSeconds >= 0);
    doc.SetEventSink(&sink);
    if (runSeconds >= 0) {
        doc.SetHost(&host);
    }
    if (!doc.OnNewDocument() || !doc.OnOpenDocument(mapPath)) {
        fprintf(stderr, "cannot read %s\n", mapPath.c_str());
        return 1;
    }
    size_t nPollings = 0, nInterfaces = 0;
    for (const auto& [name, p] : doc.m_objectMap) {
        nPollings += p->m_pollings.size();
        nInterfaces += p->m_interfaces.size();
    }
    printf("objects %zu lines %zu interfaces %zu pollings %zu events %zu\n", doc.m_objectMap.size(),
           doc.m_lineList.size(), nInterfaces, nPollings, doc.m_eventList.size());
    // A caller waits for this line: the map's receivers are open from here on.
    fflush(stdout);
    if (runSeconds >= 0) {
        CMonitorTimer timer(doc, &host);
        timer.Start();
        QTimer::singleShot(static_cast<int>(runSeconds * 1000), Qt::PreciseTimer, &app,
                           &QCoreApplication::quit);
        app.exec();
        timer.Stop();
        // What came in and what the receivers lost, for benches and tests.
        // Lines still queued are dropped at the close, which logs them.
        printf("ticks %ld events %zu traps %ld trapdrops %llu syslogdrops %llu syslogs %ld "
               "queued %zu\n",
               timer.Ticks(), doc.m_eventList.size(), sink.m_nTraps,
               static_cast<unsigned long long>(host.GetTrapDrops()),
               static_cast<unsigned long long>(doc.m_syslogd.GetQueueDrops() +
                                               doc.m_syslogd.GetOtherDrops()),
               sink.m_nSyslogs,
               doc.m_syslogd.m_lineList.size() + host.GetTrapListener().GetQueuedLines());
        // The value logs belong to the watched map, also when it is saved under another name.
        doc.SavePollingLogs();
    }
    int rc = 0;
    if (!savePath.empty() && !doc.OnSaveDocument(savePath)) {
        fprintf(stderr, "cannot write %s\n", savePath.c_str());
        rc = 2;
    }
    doc.OnCloseDocument();
    doc.SetHost(nullptr);
    doc.SetEventSink(nullptr);
    if (runSeconds >= 0) {
        ShutdownSnmpLibrary(kSnmpAppManager);
    }
    return rc;
}
