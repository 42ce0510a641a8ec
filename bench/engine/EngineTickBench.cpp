// The monitoring tick on a generated map against a few local snmpd agents:
//   - CPU per tick when nothing is due (every node visited, no polling due),
//   - CPU of the tick that finds a whole round due (the session cap then holds all but 41),
//   - MIBGET pollings completed per second with the tick armed as the map canvas arms it,
//     beside a bare Net-SNMP asynchronous loop with as many requests in flight as the cap
//     allows, against the same agents.
//
//   bench_engine_tick [agents=4] [nodes=5000] [pollings-per-node=4] [run-seconds=20]
//
// Goals: idle tick p90 under 0.2 ms at 5,000 nodes and under 1 ms at 50,000 (the indexed
// tick); a tick with a full round due no slower than the whole-map passes; polling rate at
// least 0.95 of what the caps allow. Prints figures; not part of the tests.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include "bench/RawSnmpLoop.h"
#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpLibrary.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CMonitorTimer.h"
#include "manager/model/CVIRELDoc.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"

namespace {

int64_t g_now = 1'700'000'000;
int64_t FakeNow() {
    return g_now;
}

double CpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

struct Stats {
    double median = 0, p90 = 0, max = 0;
};

Stats Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) {
        return {};
    }
    return {v[v.size() / 2], v[v.size() * 9 / 10], v.back()};
}

uint64_t Completed(const CVIRELDoc& doc) {
    uint64_t n = 0;
    for (const auto& [name, p] : doc.m_objectMap) {
        for (const auto& q : p->m_pollings) {
            n += q->m_nPollCount;
        }
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    const int nAgents = argc > 1 ? std::atoi(argv[1]) : 4;
    const int nNodes = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int nPerNode = argc > 3 ? std::atoi(argv[3]) : 4;
    const int runSeconds = argc > 4 ? std::atoi(argv[4]) : 20;
    QCoreApplication app(argc, argv);
    InitSnmpLibrary(kSnmpAppManager, testsupport::ProgramDir());

    std::vector<std::unique_ptr<testsupport::SnmpdFixture>> agents;
    std::vector<std::string> hosts;
    for (int i = 0; i < nAgents; ++i) {
        agents.push_back(std::make_unique<testsupport::SnmpdFixture>());
        if (!agents.back()->Ok()) {
            std::fprintf(stderr, "snmpd: %s\n", agents.back()->Error().c_str());
            return 1;
        }
        hosts.push_back(agents.back()->Host());
    }

    CHeadlessEventSink sink;
    CVIRELDoc doc;
    doc.SetEventSink(&sink);
    doc.OnNewDocument();
    doc.m_nDefSnmpMode = 2;
    doc.m_nDefTimeout = 2;
    doc.m_nDefRetry = 1;
    doc.m_nDefPollInt = 3600;
    doc.m_nLogSize = 100000;
    const char* objects[] = {"sysUpTime.0>0", "sysServices.0>0", "ifNumber.0>0",
                             "sysName.0=orvale-test-agent:STRCMP"};
    for (int i = 0; i < nNodes; ++i) {
        auto node = std::make_unique<CNodeNetwork>();
        node->m_strKind = "NODE";
        node->m_strName = "node" + std::to_string(100000 + i);
        node->m_strAddress = "127.0.0.1";
        node->m_strSnmpPort = std::to_string(agents[i % nAgents]->Port());
        node->m_strIcon = "PC";
        for (int k = 0; k < nPerNode; ++k) {
            auto p = std::make_unique<CPolling>();
            p->m_strDefinition = std::string("MIBGET:") + objects[k % 4];
            p->SetLevel("LOW");
            p->m_strId = node->m_strName + "-" + std::to_string(k);
            node->m_pollings.push_back(std::move(p));
        }
        doc.AddObject(std::move(node));
    }
    std::printf("map                    %d nodes, %d pollings, %d agents\n", nNodes,
                nNodes * nPerNode, nAgents);

    // ---- Idle ticks: every node due for a visit, no polling due. Each figure twice: the
    // whole-map passes of before (every node visited, the map state recomputed on every tick)
    // and the tick's index of next-visit times with the map state kept while nothing changed.
    CVIRELDoc::SetClock(FakeNow);
    for (auto& [name, p] : doc.m_objectMap) {
        p->m_tNextPoll = p->m_tNextIfPoll = g_now;
        for (auto& q : p->m_pollings) {
            q->m_tLastPoll = g_now;
        }
    }
    doc.RescheduleMonitoring();
    for (const bool whole : {true, false}) {
        const char* how = whole ? "whole map" : "indexed  ";
        doc.m_bScanWholeMap = whole;
        CVIRELDoc::SetTickCounter(1);
        doc.MonitorTick(); // first pass: availability, state codes, the index
        doc.MonitorTick();
        std::vector<double> visitAll, typical;
        for (int n = 0; n < 400; ++n) {
            // Worst case: a new second on every tick, so every node is visited.
            ++g_now;
            const double t0 = CpuMicros();
            doc.MonitorTick();
            visitAll.push_back(CpuMicros() - t0);
        }
        for (int n = 0; n < 400; ++n) {
            // As it runs: five ticks a second.
            if (n % 5 == 0) {
                ++g_now;
            }
            const double t0 = CpuMicros();
            doc.MonitorTick();
            typical.push_back(CpuMicros() - t0);
        }
        // Where an idle tick goes.
        std::vector<double> nodesPass, ifPass, statePass;
        for (int n = 0; n < 200; ++n) {
            ++g_now;
            double t0 = CpuMicros();
            whole ? doc.PollNodes() : doc.PollDueNodes();
            double t1 = CpuMicros();
            whole ? doc.PollInterfaces() : doc.PollDueInterfaces();
            double t2 = CpuMicros();
            whole ? doc.UpdateMapState() : doc.RefreshMapState();
            double t3 = CpuMicros();
            nodesPass.push_back(t1 - t0);
            ifPass.push_back(t2 - t1);
            statePass.push_back(t3 - t2);
        }
        std::printf("%s  node pass %.0f us, interface pass %.0f us, map state %.0f us (medians)\n",
                    how, Summarise(nodesPass).median, Summarise(ifPass).median,
                    Summarise(statePass).median);
        Stats a = Summarise(visitAll), b = Summarise(typical);
        std::printf("%s  idle tick, new second each  median %.0f us  p90 %.0f us  max %.0f us\n",
                    how, a.median, a.p90, a.max);
        std::printf("%s  idle tick, 5 per second     median %.0f us  p90 %.0f us  max %.0f us\n",
                    how, b.median, b.p90, b.max);
    }

    // ---- A full round due: one node pass over every polling, the session cap holding all
    // but 41 (the rest put back by 5 seconds). The clock moves past the interval each round.
    for (const bool whole : {true, false}) {
        doc.m_bScanWholeMap = whole;
        std::vector<double> full;
        for (int round = 0; round < 5; ++round) {
            g_now += 3600;
            if (CVIRELDoc::GetTickCounter() % 2 == 0) {
                doc.MonitorTick();
            }
            const double t0 = CpuMicros();
            doc.MonitorTick(); // odd: the node pass
            full.push_back(CpuMicros() - t0);
            const int started = CSnmpApi::GetRequestsInFlight();
            for (auto& [name, p] : doc.m_objectMap) {
                for (auto& q : p->m_pollings) {
                    q->m_snmp.Reset();
                }
            }
            if (round == 4) {
                Stats f = Summarise(full);
                std::printf("%s  tick with a full round due median %.0f us  max %.0f us "
                            "(%d started, cap %d)\n",
                            whole ? "whole map" : "indexed  ", f.median, f.max, started,
                            CVIRELDoc::kMaxSnmpRequests);
            }
        }
    }
    doc.m_bScanWholeMap = false;

    // ---- Throughput on the real clock with everything always due.
    // A map that has run for a while: every node due for its visit now (no first-visit
    // spreading), every polling due at once.
    CVIRELDoc::SetClock(nullptr);
    doc.m_nDefPollInt = 1;
    const int64_t now = CVIRELDoc::Now();
    for (auto& [name, p] : doc.m_objectMap) {
        p->m_tNextPoll = p->m_tNextIfPoll = now;
        for (auto& q : p->m_pollings) {
            q->m_tLastPoll = 0;
        }
    }
    doc.RescheduleMonitoring();
    int maxInFlight = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { maxInFlight = std::max(maxInFlight, CSnmpApi::GetRequestsInFlight()); });
    sampler.start(5);
    CMonitorTimer timer(doc);
    const uint64_t before = Completed(doc);
    const double cpu0 = CpuMicros();
    QElapsedTimer wall;
    wall.start();
    timer.Start();
    QTimer::singleShot(runSeconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    app.exec();
    timer.Stop();
    const double secs = wall.nsecsElapsed() / 1e9;
    const double engineRate = (Completed(doc) - before) / secs;
    std::printf("engine                 %.0f pollings/s over %.0f s, %ld ticks, CPU %.0f%%, "
                "max in flight %d\n",
                engineRate, secs, timer.Ticks(), (CpuMicros() - cpu0) / 1e4 / secs, maxInFlight);
    // Every node is visited once a second and a visit both takes finished results and starts
    // new requests, so at most cap + 1 requests leave per second, however fast the agents are.
    const int cadenceBound = CVIRELDoc::kMaxSnmpRequests + 1;
    std::printf("bound of the caps      %d pollings/s (%d in flight, one visit per node per "
                "second); engine at %.0f%% of it (goal >= 95%%)\n",
                cadenceBound, cadenceBound, 100.0 * engineRate / cadenceBound);
    for (auto& [name, p] : doc.m_objectMap) {
        for (auto& q : p->m_pollings) {
            q->m_snmp.Reset();
        }
    }
    int rawErrors = 0;
    const double rawRate = rawloop::RunRaw(hosts, cadenceBound, 20000, &rawErrors);
    std::printf("raw loop               %.0f requests/s with %d in flight (%d errors)\n", rawRate,
                cadenceBound, rawErrors);
    // What the agents could answer: the caps, not the agents, bound the engine.
    std::printf("engine / raw loop      %.3f\n", engineRate / rawRate);

    doc.OnCloseDocument();
    doc.SetEventSink(nullptr);
    ShutdownSnmpLibrary(kSnmpAppManager);
    return 0;
}
