// One datagram to the trap listener on 127.0.0.1, as a sender's trap or inform arrives: the
// library's message parse and the listener's step from the PDU to its trap line.
#include "common/snmp/CSnmpTrapListener.h"
#include "common/snmp/MibTree.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzLoopback.h"
#include "fuzz/FuzzSnmp.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int FreeUdpPort() {
    int port = 0;
    close(FuzzLoopbackSocket(SOCK_DGRAM, port));
    return port;
}

struct tagHarness {
    CSnmpTrapListener listener;
    int sender = -1;

    tagHarness() {
        FuzzStartSnmp();
        snmp_disable_log(); // malformed messages are the rule here
        // The users of the seeds' SNMPv3 traps, so that their messages are read and changed
        // digests are told.
        const char* kEngine = "0x80001F8804545241505445535431";
        if (!CreateUsmUser(kEngine, "authuser", "SHA password123", "") ||
            !CreateUsmUser(kEngine, "trapuser", "", ""))
            std::abort();
        int port = 0;
        for (int tries = 0; tries < 20 && !listener.IsOpen(); ++tries)
            listener.Open(port = FreeUdpPort(), "127.0.0.1");
        if (!listener.IsOpen())
            std::abort();
        sender = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(port));
        if (sender < 0 || connect(sender, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tagHarness h;
    if (size > 65507 || send(h.sender, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    pollfd p{h.listener.GetSocket(), POLLIN, 0};
    if (poll(&p, 1, 1000) != 1)
        std::abort(); // a datagram on the loopback never takes that long
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(p.fd, &fds);
    snmp_read(&fds);
    for (std::string line = h.listener.GetTrapLine(); !line.empty();
         line = h.listener.GetTrapLine()) {
        // One trap, one line: no value may break it.
        if (line.find_first_of("\r\n") != std::string::npos)
            std::abort();
    }
    // Answers to informs.
    char reply[65536];
    while (recv(h.sender, reply, sizeof reply, MSG_DONTWAIT) >= 0) {
    }
    return 0;
}
