#pragma once
// A UDP relay on 127.0.0.1 in front of a local agent that holds each datagram for a fixed
// delay in both directions (udp_delay_relay.py): an agent far away, for tests and benches.
// Started by the constructor (waits until it is bound), stopped by its pid with the object.
#include "tests/support/TestPaths.h"

#include <string>
#include <sys/types.h>

namespace testsupport {

class UdpDelayRelay {
public:
    UdpDelayRelay(int nTargetPort, int nDelayMs);
    ~UdpDelayRelay();
    UdpDelayRelay(const UdpDelayRelay&) = delete;
    UdpDelayRelay& operator=(const UdpDelayRelay&) = delete;

    bool Ok() const { return m_nPort > 0; }
    int Port() const { return m_nPort; }
    std::string Host() const; // "127.0.0.1:<port>"

private:
    TempDir m_dir;
    pid_t m_pid = -1;
    int m_nPort = 0;
};

} // namespace testsupport
