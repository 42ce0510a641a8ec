// Building the nodes at the end of a discovery run of a full /24: 254 result rows (half of them
// SNMP agents with four interfaces, half without SNMP) become map nodes on the GUI thread.
//
//   bench_discovery_build [runs=5]
//
// Goal: well under the 50 ms of a GUI stall for the whole /24. Prints figures; not a test.
#include "common/snmp/SnmpLibrary.h"
#include "manager/model/CEventSink.h"
#include "manager/settings/CDiscover.h"
#include "manager/shell/CVIRELApp.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Text of an interface table, one "column.index=TYPE: value" per line, shared by every agent row:
// index 1 is the loopback, 2 to 4 are Ethernet, and 3 is down.
const char* kIfTable = "ifDescr.1=STRING: lo\nifDescr.2=STRING: eth0\nifDescr.3=STRING: eth1\n"
                       "ifDescr.4=STRING: eth2\nifType.1=INTEGER: softwareLoopback(24)\n"
                       "ifType.2=INTEGER: ethernetCsmacd(6)\nifType.3=INTEGER: ethernetCsmacd(6)\n"
                       "ifType.4=INTEGER: ethernetCsmacd(6)\nifOperStatus.1=INTEGER: up(1)\n"
                       "ifOperStatus.2=INTEGER: up(1)\nifOperStatus.3=INTEGER: down(2)\n"
                       "ifOperStatus.4=INTEGER: up(1)\n";

// Odd host numbers get the SNMP columns, even ones only an address, so 1 to 254 gives 127 agents
// and 127 plain hosts. Clearing first deletes the rows of the run before, since the list owns its
// items.
void FillRows(QTreeWidget& list) {
    list.clear();
    for (int i = 1; i <= 254; ++i) {
        auto* pItem = new QTreeWidgetItem();
        const std::string strAddress = "192.0.2." + std::to_string(i);
        pItem->setText(CDiscover::kColAddress, QString::fromStdString(strAddress));
        if (i % 2) {
            pItem->setText(CDiscover::kColSysOid, "enterprises.99999.1.1");
            pItem->setText(CDiscover::kColSysName, QString("agent-%1").arg(i));
            pItem->setText(CDiscover::kColIfTable, kIfTable);
            pItem->setText(CDiscover::kColAddrTable,
                           QString::fromStdString("ipAdEntIfIndex." + strAddress +
                                                  "=INTEGER: 2\nipAdEntIfIndex.127.0.0.1="
                                                  "INTEGER: 1\n"));
        }
        list.insertTopLevelItem(0, pItem);
    }
}

} // namespace

int main(int argc, char** argv) {
    // A count that is not a number reads as 0 and is raised to 1, so the median and worst figures
    // below have at least one time to index.
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // Has to come before QApplication, which picks its platform plugin while it is constructed; a
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // QApplication takes the locale from the environment on Unix, so the C locale is put back
    // after it; otherwise a decimal comma could reach number parsing and printing.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C");
    testsupport::TempDir folder;
    std::filesystem::create_directories(folder.File("config"));
    std::filesystem::create_directories(folder.File("log"));
    // The agents' enterprises.99999.1.1 is 1.3.6.1.4.1.99999.1.1 in full, the first key here; the
    // second key is a prefix of it.
    testsupport::WriteFileBytes(folder.File("config/orvale.ini"),
                                "[DISCOVER]\r\n1.3.6.1.4.1.99999.1.1=ROUTER AUTO if.trf\r\n"
                                "1.3.6.1.4.1.99999=HUB AUTO \r\nNONESNMP=PC2_PC\r\n"
                                "1.3.6.1.4.1.9=ROUTER AUTO \r\n1.3.6.1.4.1.11=PRINTER AUTO \r\n");
    platform::SetProgramFolder(folder.Path());
    InitSnmpLibrary(kSnmpAppManager, testsupport::ProgramDir());
    {
        // The enclosing block destroys these objects before ShutdownSnmpLibrary runs.
        CVIRELApp app;
        CHeadlessEventSink sink;
        CVIRELDoc& doc = app.GetDocument();
        doc.SetEventSink(&sink);
        CDiscover wnd(doc);
        std::vector<double> times;
        for (int run = 0; run < nRuns; ++run) {
            doc.OnNewDocument();
            doc.SetEventSink(&sink);
            FillRows(*wnd.m_pResult);
            // The clock starts after the rows are filled, so only AddFoundNodes is measured.
            QElapsedTimer t;
            t.start();
            wnd.AddFoundNodes();
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        // With 5 runs the median is the third sorted time; with an even count it is the upper of
        // the middle two. The map size is that after the last run.
        std::printf("building 254 found nodes: median %.1f ms, worst %.1f ms over %d runs (%zu "
                    "nodes in the map)\n",
                    times[times.size() / 2], times.back(), nRuns, doc.m_objectMap.size());
        // The sink is declared after the app and so dies before it; the document must let go of
        // the pointer first.
        doc.SetEventSink(nullptr);
    }
    ShutdownSnmpLibrary(kSnmpAppManager);
    return 0;
}
