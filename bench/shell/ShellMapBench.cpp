// The manager's windows against the engine alone: for each map size a map is generated (one PING
// and one MIBGET polling per node against one local snmpd), the headless driver watches it for
// the run time, then the manager VIREL (this program again, offscreen) watches the same map as
// long. Printed for both: CPU share of one core and resident size while watching (from the
// loaded map, or the first painted one, for the run time); for VIREL also the time to the first
// painted map and the longest event-loop stall while the context menu of an idle node is opened
// and closed 20 times afterwards.
//
//   QT_QPA_PLATFORM=offscreen bench_shell_map [run-seconds=60] [sizes=5000,50000]
//
// Goal at every size: VIREL's CPU at most 1.5 x the driver's + 1 % of a core, stall < 50 ms.
// CPU figures are noisy on a shared machine: compare runs made back to back.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/ProcStatus.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/shell/CMainFrame.h"
#include "manager/shell/CMapListView.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/ProgramFolder.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"

namespace {

double NowSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// x and y keep the map within what its lines can reach.
void WriteMap(const std::string& strPath, int nNodes, int nPort) {
    CHeadlessEventSink sink;
    CVIRELDoc doc;
    doc.SetEventSink(&sink);
    doc.OnNewDocument();
    doc.m_nDefSnmpMode = 2;
    doc.m_nDefTimeout = 2;
    doc.m_nDefRetry = 1;
    for (int i = 0; i < nNodes; ++i) {
        auto node = std::make_unique<CNodeNetwork>();
        node->m_strKind = "NODE";
        node->m_strName = "node" + std::to_string(100000 + i);
        node->m_strAddress = "127.0.0.1";
        node->m_strSnmpPort = std::to_string(nPort);
        node->m_strIcon = "PC";
        node->m_x = (i % 200) * 48;
        node->m_y = (i / 200) * 56;
        for (const char* def : {"PING", "MIBGET:sysUpTime.0>0"}) {
            auto p = std::make_unique<CPolling>();
            p->m_strDefinition = def;
            p->SetLevel("LOW");
            p->m_strId = node->m_strName + "-" + (def[0] == 'P' ? "p" : "m");
            node->m_pollings.push_back(std::move(p));
        }
        doc.AddObject(std::move(node));
    }
    if (!doc.OnSaveDocument(strPath)) {
        std::fprintf(stderr, "cannot write %s\n", strPath.c_str());
        std::exit(1);
    }
}

struct tagRun {
    double cpu = 0;  // share of one core while watching
    long rssKb = 0;  // resident size at the end of the watch
    std::string out; // what the child printed
};

// CPU seconds of a running process so far.
double ProcessCpu(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Runs a program to its end. The watch starts with its first line of output (the map is
// loaded, or painted) and lasts nSeconds less a margin; CPU and size are taken over it.
tagRun RunChild(const std::vector<std::string>& args, int nSeconds) {
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    tagRun run;
    double t0 = 0, cpu0 = 0;
    bool bDone = false;
    const double window = nSeconds - 1.0;
    for (;;) {
        pollfd pfd{fds[0], POLLIN, 0};
        poll(&pfd, 1, 100);
        if (pfd.revents & (POLLIN | POLLHUP)) {
            char buf[4096];
            const ssize_t n = read(fds[0], buf, sizeof(buf));
            if (n <= 0)
                break;
            run.out.append(buf, static_cast<size_t>(n));
        }
        if (t0 == 0 && run.out.find('\n') != std::string::npos) {
            t0 = NowSeconds();
            cpu0 = ProcessCpu(pid);
        }
        if (t0 != 0 && !bDone && NowSeconds() - t0 >= window) {
            run.cpu = (ProcessCpu(pid) - cpu0) / (NowSeconds() - t0);
            run.rssKb = ProcStatusKb(std::to_string(pid), "VmRSS:");
            bDone = true;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s ended with status %d\n", args[0].c_str(), status);
    return run;
}

// ---- The VIREL side, in the child.

// The longest gap between the turns of a 2 ms timer: how long the event loop was kept away.
class CStallMeter {
public:
    CStallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_nMax = std::max(m_nMax, now - m_nLast);
            m_nLast = now;
        });
    }
    void Start() {
        m_clock.start();
        m_nLast = 0;
        m_nMax = 0;
        m_timer.start(2);
    }
    double MaxMs() const { return m_nMax / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_nLast = 0;
    qint64 m_nMax = 0;
};

// Runs the event loop for a time without spinning.
void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

int RunVirel(const std::string& strMap, int nSeconds) {
    QElapsedTimer clock;
    clock.start();
    SetVirelMessageBoxAnswer([](const QString& text, unsigned, const QString&) {
        std::fprintf(stderr, "message box: %s\n", text.toStdString().c_str());
        return IDOK;
    });
    // The build's program folder, as the driver is given it.
    platform::SetProgramFolder(testsupport::ProgramDir());
    CVIRELApp app;
    if (!app.InitInstance({strMap})) {
        std::fprintf(stderr, "VIREL did not start\n");
        return 1;
    }
    CMainFrame* pFrame = app.GetMainFrame();
    pFrame->resize(1280, 900);
    CMapListView* pView = pFrame->GetMapView();
    while (pView->GetPaintCount() == 0 && clock.elapsed() < nSeconds * 1000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double firstPaint = clock.elapsed() / 1000.0;
    // The watch starts here for the parent.
    std::printf("painted\n");
    std::fflush(stdout);
    Wait(nSeconds * 1000);

    // The context menu of the first node's icon, closed as soon as it shows.
    CStallMeter meter;
    meter.Start();
    QWidget* pViewport = pView->viewport();
    const QPoint pt = QPoint(16, 16) - pView->GetOrigin();
    for (int i = 0; i < 20; ++i) {
        QTimer::singleShot(30, [] {
            if (QWidget* pPopup = QApplication::activePopupWidget())
                pPopup->close();
        });
        auto* pEvent = new QMouseEvent(QEvent::MouseButtonPress, QPointF(pt),
                                       QPointF(pViewport->mapToGlobal(pt)), Qt::RightButton,
                                       Qt::RightButton, Qt::NoModifier);
        QApplication::postEvent(pViewport, pEvent);
        Wait(100);
    }
    std::printf("first-paint %.2f stall %.1f ticks %ld events %zu\n", firstPaint, meter.MaxMs(),
                pView->GetTickCount(), app.GetDocument().m_eventList.size());
    std::fflush(stdout);
    app.ExitInstance();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--virel") {
        QApplication qapp(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return RunVirel(argv[2], std::atoi(argv[3]));
    }
    const int nSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
    std::vector<int> sizes;
    std::stringstream list(argc > 2 ? argv[2] : "5000,50000");
    for (std::string item; std::getline(list, item, ',');)
        sizes.push_back(std::atoi(item.c_str()));
    // The manager's per-user settings go to a folder of this run.
    testsupport::TempDir home;
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0)
        return 1;

    std::printf("%-7s %-8s %8s %9s %12s %10s\n", "nodes", "program", "cpu", "rss MB", "first paint",
                "stall ms");
    for (int nNodes : sizes) {
        testsupport::SnmpdFixture agent;
        if (!agent.Ok()) {
            std::fprintf(stderr, "snmpd: %s\n", agent.Error().c_str());
            return 1;
        }
        const std::string map = home.File("map" + std::to_string(nNodes) + ".vrm");
        WriteMap(map, nNodes, agent.Port());
        const tagRun driver = RunChild(
            {ORVALE_MAP_DRIVER, testsupport::ProgramDir(), map, "--run", std::to_string(nSeconds)},
            nSeconds);
        std::printf("%-7d %-8s %7.2f%% %9.1f %12s %10s\n", nNodes, "driver", driver.cpu * 100,
                    driver.rssKb / 1024.0, "-", "-");
        std::fflush(stdout);
        const tagRun virel = RunChild({self, "--virel", map, std::to_string(nSeconds)}, nSeconds);
        double firstPaint = 0, stall = 0;
        const size_t at = virel.out.find("first-paint");
        if (at != std::string::npos)
            std::sscanf(virel.out.c_str() + at, "first-paint %lf stall %lf", &firstPaint, &stall);
        std::printf("%-7d %-8s %7.2f%% %9.1f %11.2fs %10.1f\n", nNodes, "VIREL", virel.cpu * 100,
                    virel.rssKb / 1024.0, firstPaint, stall);
        const double goal = driver.cpu * 1.5 + 0.01;
        std::printf("%-7d goal     cpu <= %.2f%%: %s, stall < 50 ms: %s\n", nNodes, goal * 100,
                    virel.cpu <= goal ? "met" : "MISSED", stall < 50 ? "met" : "MISSED");
        std::fflush(stdout);
    }
    return 0;
}
