// N channels GET through a UDP delay relay (the agent far away) against one real snmpd, as
// SNMPv3 (SHA, with its engine discovery per request) and as v2c in the same run. Prints the
// replies per second of each and the event loop's longest stall (the longest gap between the
// ticks of a 2 ms timer): nothing on the loop waits on the network, so the stall stays a few
// milliseconds however far the agent is.
//
//   snmp_delay_bench [concurrent=40] [delay-ms=150] [seconds=10]
#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpLibrary.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UdpDelayRelay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct tagFigures {
    double dRate = 0;
    int nReplies = 0;
    int nErrors = 0;
    long nStallMs = 0;
    double dLongestCallMs = 0; // one Get call: it only sends
};

tagFigures RunChannels(int nMode, const std::string& host, int concurrent, int seconds) {
    const std::string user = testsupport::UserForMode(nMode);
    tagFigures f;
    auto start = [&](CSnmpApi& c) {
        QElapsedTimer call;
        call.start();
        c.Get(nMode, host, user, testsupport::kV3Password, "sysUpTime.0", 2, 1);
        f.dLongestCallMs = std::max(f.dLongestCallMs, call.nsecsElapsed() / 1e6);
    };
    std::vector<std::unique_ptr<CSnmpApi>> channels;
    for (int i = 0; i < concurrent; ++i) {
        channels.push_back(std::make_unique<CSnmpApi>());
        start(*channels.back());
    }
    QElapsedTimer t, tick;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    qint64 longest = 0;
    QObject::connect(&timer, &QTimer::timeout,
                     [&] { longest = std::max(longest, tick.restart()); });
    t.start();
    tick.start();
    timer.start(2);
    while (t.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        for (auto& c : channels) {
            if (c->m_nState != CSnmpApi::kStateFinished)
                continue;
            ++f.nReplies;
            if (c->m_nError)
                ++f.nErrors;
            c->Reset();
            start(*c);
        }
    }
    f.dRate = f.nReplies / (t.nsecsElapsed() / 1e9);
    f.nStallMs = static_cast<long>(std::max(longest, tick.elapsed()));
    return f;
}

} // namespace

int main(int argc, char** argv) {
    const int concurrent = argc > 1 ? std::atoi(argv[1]) : 40;
    const int delayMs = argc > 2 ? std::atoi(argv[2]) : 150;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 10;
    QCoreApplication app(argc, argv);
    InitSnmpLibrary(kSnmpAppManager, testsupport::ProgramDir());
    testsupport::SnmpdFixture agent;
    if (!agent.Ok()) {
        std::fprintf(stderr, "snmpd: %s\n", agent.Error().c_str());
        return 1;
    }
    testsupport::UdpDelayRelay relay(agent.Port(), delayMs);
    if (!relay.Ok()) {
        std::fprintf(stderr, "the delay relay did not start\n");
        return 1;
    }
    std::printf("%d channels, GET sysUpTime.0 through a relay of %d ms each way, %d s each\n",
                concurrent, delayMs, seconds);
    for (int mode : {5, 2}) {
        const tagFigures f = RunChannels(mode, relay.Host(), concurrent, seconds);
        std::printf("%-28s %.1f replies/s (%d, %d errors), longest event-loop stall %ld ms, "
                    "longest Get call %.2f ms\n",
                    mode == 5 ? "SNMPv3 SHA (with discovery)" : "v2c", f.dRate, f.nReplies,
                    f.nErrors, f.nStallMs, f.dLongestCallMs);
    }
    ShutdownSnmpLibrary(kSnmpAppManager);
    return 0;
}
