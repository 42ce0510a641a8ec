// N concurrent GETs through CSnmpApi and the pump against a real snmpd on loopback, beside the
// same load on a minimal loop over Net-SNMP's asynchronous API; then the pump's wake-ups while
// nothing is pending.
//
//   snmp_pump_bench [concurrent=40] [requests=20000] [idle-seconds=10]
//
// Prints both rates, the CPU microseconds this process spends per reply in each (getrusage
// around each phase; goal: the channels at most 1.2 times the raw loop) and the idle wake-ups
// (goal: 0). A channel opens a session for each request, as the engine's channels do; the raw
// loop is run both ways, keeping its sessions and opening one per request.
#include "bench/RawSnmpLoop.h"
#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpLibrary.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

double RunChannels(const std::string& host, int concurrent, int requests, int& errors) {
    std::vector<std::unique_ptr<CSnmpApi>> channels;
    int started = 0, done = 0;
    errors = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < concurrent; ++i) {
        channels.push_back(std::make_unique<CSnmpApi>());
        channels.back()->Get(2, host, testsupport::kReadCommunity, "", "sysUpTime.0", 2, 1);
        ++started;
    }
    // Callers poll their channels; here after every turn of the event loop.
    while (done < requests) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        for (auto& c : channels) {
            if (c->m_nState != CSnmpApi::kStateFinished)
                continue;
            ++done;
            if (c->m_nError)
                ++errors;
            if (started < requests) {
                // As the engine does: the result read, the channel is reset before its next
                // request.
                c->Reset();
                c->Get(2, host, testsupport::kReadCommunity, "", "sysUpTime.0", 2, 1);
                ++started;
            } else {
                c->Reset();
            }
        }
    }
    return requests / (t.nsecsElapsed() / 1e9);
}

double CpuMicros() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e6 + ru.ru_utime.tv_usec +
           ru.ru_stime.tv_usec;
}

long ContextSwitches() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_nvcsw + ru.ru_nivcsw;
}

} // namespace

int main(int argc, char** argv) {
    int concurrent = argc > 1 ? std::atoi(argv[1]) : 40;
    int requests = argc > 2 ? std::atoi(argv[2]) : 20000;
    int idleSeconds = argc > 3 ? std::atoi(argv[3]) : 10;
    QCoreApplication app(argc, argv);
    InitSnmpLibrary(kSnmpAppManager, testsupport::ProgramDir());
    testsupport::SnmpdFixture agent;
    if (!agent.Ok()) {
        std::fprintf(stderr, "snmpd: %s\n", agent.Error().c_str());
        return 1;
    }
    int errors = 0;
    RunChannels(agent.Host(), concurrent, concurrent * 4, errors); // warm-up
    double cpu = CpuMicros();
    double channelRate = RunChannels(agent.Host(), concurrent, requests, errors);
    const double channelCpu = (CpuMicros() - cpu) / requests;
    int rawErrors = 0;
    cpu = CpuMicros();
    double rawRate = rawloop::RunRaw({agent.Host()}, concurrent, requests, &rawErrors);
    const double rawCpu = (CpuMicros() - cpu) / requests;
    int freshErrors = 0;
    cpu = CpuMicros();
    double freshRate = rawloop::RunRaw({agent.Host()}, concurrent, requests, &freshErrors, true);
    const double freshCpu = (CpuMicros() - cpu) / requests;
    std::printf("concurrent GETs        %d, %d requests\n", concurrent, requests);
    std::printf("CSnmpApi + pump        %.0f requests/s, %.1f us CPU per reply (%d errors)\n",
                channelRate, channelCpu, errors);
    std::printf("raw loop, kept sessions %.0f requests/s, %.1f us CPU per reply (%d errors)\n",
                rawRate, rawCpu, rawErrors);
    std::printf("raw loop, session each %.0f requests/s, %.1f us CPU per reply (%d errors)\n",
                freshRate, freshCpu, freshErrors);
    std::printf("CPU ratio              %.2f to the raw loop with a session per request, %.2f to "
                "kept sessions (goal <= 1.2)\n",
                channelCpu / freshCpu, channelCpu / rawCpu);
    std::printf("rate ratio             %.2f\n", channelRate / rawRate);

    // Idle: no request pending, the event loop runs for idleSeconds.
    unsigned long wakeups = GetSnmpPumpWakeups();
    long switches = ContextSwitches();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < idleSeconds * 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents,
                                        static_cast<int>(idleSeconds * 1000 - t.elapsed()));
    std::printf("idle %ds: pump wake-ups %lu (goal 0), process context switches %ld\n", idleSeconds,
                GetSnmpPumpWakeups() - wakeups, ContextSwitches() - switches);
    ShutdownSnmpLibrary(kSnmpAppManager);
    return 0;
}
