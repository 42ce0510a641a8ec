// The trap listener under a flood: a child sends one SNMPv2c trap datagram to it flat out on
// loopback while requests with a 1 s time-out to a port that never answers run one after the
// other. Prints the trap lines queued per second and how late each time-out ended.
//
//   snmp_trap_flood_bench [seconds=5]
//
// Goal: every time-out ends within 100 ms of its due time however fast the traps come.
#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpLibrary.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The length goes into a single byte, the short form of BER, so the content must stay under 128
// bytes. The largest content built here is 64 bytes.
std::string Tlv(unsigned char tag, const std::string& content) {
    return std::string(1, static_cast<char>(tag)) + static_cast<char>(content.size()) + content;
}

std::string ColdStartDatagram() {
    // The lengths are passed explicitly because two of these values end in a zero byte, which a
    // constructor from a plain C string would drop.
    const std::string upTime("\x2B\x06\x01\x02\x01\x01\x03\x00", 8);
    const std::string trapOid("\x2B\x06\x01\x06\x03\x01\x01\x04\x01\x00", 10);
    const std::string coldStart("\x2B\x06\x01\x06\x03\x01\x01\x05\x01", 9);
    std::string vbs = Tlv(0x30, Tlv(0x06, upTime) + Tlv(0x43, "\x05")) +
                      Tlv(0x30, Tlv(0x06, trapOid) + Tlv(0x06, coldStart));
    // A zero integer needs one real zero byte as its content; the literal "\0" would convert to an
    // empty string and give a length of 0.
    std::string pdu = Tlv(0x02, "\x11") + Tlv(0x02, std::string(1, '\0')) +
                      Tlv(0x02, std::string(1, '\0')) + Tlv(0x30, vbs);
    return Tlv(0x30, Tlv(0x02, "\x01") + Tlv(0x04, "public") + Tlv(0xA7, pdu));
}

// Port 0 is allowed too: bind then lets the system choose a free port.
sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

} // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    QCoreApplication app(argc, argv);
    InitSnmpLibrary(kSnmpAppManager, testsupport::ProgramDir());

    CSnmpApi listener;
    int port = testsupport::FreeUdpPort();
    if (!listener.OpenTrapListener(port, "127.0.0.1")) {
        std::fprintf(stderr, "cannot open the listener\n");
        return 1;
    }
    // The socket is bound but not read. Holding the port keeps the system from answering with
    // "port unreachable", so a request to it can end only by its time-out.
    int dead = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in deadAddr = Loopback(0);
    bind(dead, reinterpret_cast<sockaddr*>(&deadAddr), sizeof(deadAddr));
    // Replaces port 0 in deadAddr with the port the system chose, which the requests need as their
    // target.
    socklen_t len = sizeof(deadAddr);
    getsockname(dead, reinterpret_cast<sockaddr*>(&deadAddr), &len);
    std::string deadHost = "127.0.0.1:" + std::to_string(ntohs(deadAddr.sin_port));

    // Built before the fork, so the child has nothing to do but send.
    const std::string datagram = ColdStartDatagram();
    pid_t sender = fork();
    if (sender == 0) {
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to = Loopback(port);
        // The loop has no exit of its own; the parent ends the child with SIGKILL after the
        // measurement.
        for (;;)
            sendto(s, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
                   sizeof(to));
    }

    QElapsedTimer total;
    total.start();
    long long lines = 0, worstLate = 0, sumLate = 0;
    int requests = 0;
    while (total.elapsed() < seconds * 1000LL) {
        CSnmpApi request;
        QElapsedTimer t;
        t.start();
        request.Get(2, deadHost, "public", "", "sysName.0", 1, 0);
        testsupport::RunEventsUntil(
            [&] {
                // The queue is emptied at each check of the condition, so counting goes on while
                // the request waits. An empty line means that nothing is queued.
                while (!listener.GetTrapLine().empty())
                    ++lines;
                return request.m_nState == CSnmpApi::kStateFinished;
            },
            10000);
        // The request is due 1000 ms after its start: one that ends at 1012 ms is 12 ms late.
        long long late = t.elapsed() - 1000;
        worstLate = std::max(worstLate, late);
        sumLate += late;
        ++requests;
    }
    // The last request runs to its end even past the limit, so the rate is taken over the real
    // time and not over the seconds asked for. It is read before the child is stopped, which keeps
    // that wait out of the figure.
    double secs = static_cast<double>(total.elapsed()) / 1000.0;
    kill(sender, SIGKILL);
    waitpid(sender, nullptr, 0);
    std::printf("trap lines queued: %lld in %.1f s = %.0f lines/s\n", lines, secs,
                static_cast<double>(lines) / secs);
    // With 0 seconds no request runs, and the test keeps the average from dividing by zero.
    std::printf("1 s time-outs under the flood: %d, late by %lld ms on average, %lld ms at worst\n",
                requests, requests ? sumLate / requests : 0, worstLate);
    listener.Reset();
    close(dead);
    return 0;
}
