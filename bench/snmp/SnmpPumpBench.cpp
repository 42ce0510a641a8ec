// N concurrent GETs through CSnmpApi and the pump against a real snmpd on loopback, beside the
// same load on a minimal loop over Net-SNMP's asynchronous API; then the pump's wake-ups while
// nothing is pending.
//
//   snmp_pump_bench [concurrent=50] [requests=20000] [idle-seconds=10]
//
// Prints both rates and their ratio (goal: at least 0.9) and the idle wake-ups (goal: 0).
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
#include <sys/select.h>
#include <vector>

namespace {

int g_nRawDone = 0;
int g_nRawErrors = 0;
int g_nRawToSend = 0;

int RawCallback(int op, netsnmp_session* sess, int, netsnmp_pdu* pdu, void*) {
    ++g_nRawDone;
    if (op != NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE || !pdu || pdu->errstat)
        ++g_nRawErrors;
    if (g_nRawToSend > 0) {
        --g_nRawToSend;
        netsnmp_pdu* req = snmp_pdu_create(SNMP_MSG_GET);
        oid name[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
        snmp_add_null_var(req, name, OID_LENGTH(name));
        if (!snmp_async_send(sess, req, RawCallback, nullptr))
            snmp_free_pdu(req);
    }
    return 1;
}

double RunRaw(const std::string& host, int concurrent, int requests) {
    std::vector<netsnmp_session*> sessions;
    g_nRawDone = g_nRawErrors = 0;
    g_nRawToSend = requests - concurrent;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < concurrent; ++i) {
        netsnmp_session s;
        snmp_sess_init(&s);
        s.version = SNMP_VERSION_2c;
        std::string peer = host;
        s.peername = peer.data();
        s.community = reinterpret_cast<u_char*>(const_cast<char*>(testsupport::kReadCommunity));
        s.community_len = std::strlen(testsupport::kReadCommunity);
        s.timeout = 2000000;
        s.retries = 1;
        netsnmp_session* ss = snmp_open(&s);
        sessions.push_back(ss);
        netsnmp_pdu* req = snmp_pdu_create(SNMP_MSG_GET);
        oid name[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
        snmp_add_null_var(req, name, OID_LENGTH(name));
        snmp_async_send(ss, req, RawCallback, nullptr);
    }
    while (g_nRawDone < requests) {
        int numfds = 0, block = 1;
        fd_set fds;
        FD_ZERO(&fds);
        struct timeval tv = {1, 0};
        snmp_select_info(&numfds, &fds, &tv, &block);
        int n = select(numfds, &fds, nullptr, nullptr, block ? nullptr : &tv);
        if (n > 0)
            snmp_read(&fds);
        else if (n == 0)
            snmp_timeout();
    }
    double secs = t.nsecsElapsed() / 1e9;
    for (auto* s : sessions)
        snmp_close(s);
    return requests / secs;
}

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
                c->Get(2, host, testsupport::kReadCommunity, "", "sysUpTime.0", 2, 1);
                ++started;
            } else {
                c->Reset();
            }
        }
    }
    return requests / (t.nsecsElapsed() / 1e9);
}

long ContextSwitches() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_nvcsw + ru.ru_nivcsw;
}

} // namespace

int main(int argc, char** argv) {
    int concurrent = argc > 1 ? std::atoi(argv[1]) : 50;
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
    double channelRate = RunChannels(agent.Host(), concurrent, requests, errors);
    double rawRate = RunRaw(agent.Host(), concurrent, requests);
    std::printf("concurrent GETs        %d, %d requests\n", concurrent, requests);
    std::printf("CSnmpApi + pump        %.0f requests/s (%d errors)\n", channelRate, errors);
    std::printf("raw Net-SNMP loop      %.0f requests/s (%d errors)\n", rawRate, g_nRawErrors);
    std::printf("ratio                  %.2f (goal >= 0.9)\n", channelRate / rawRate);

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
