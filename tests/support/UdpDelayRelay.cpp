/*
 * Runs the relay script as a child process and learns its port from the "ready <port>" line in its
 * redirected output. The port stays 0 until that line is read, so Ok() tells whether the start
 * succeeded.
 */
#include "tests/support/UdpDelayRelay.h"
#include "tests/support/PollUntil.h"

#include "tests/support/SnmpdFixture.h"
#include "tests/support/SpawnProcess.h"

#include <chrono>
#include <csignal>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace testsupport {

UdpDelayRelay::UdpDelayRelay(int nTargetPort, int nDelayMs) {
    const std::string out = m_dir.File("relay.out");
    m_pid = SpawnWithOutput({"python3", "-B", SourceDir() + "tests/support/udp_delay_relay.py",
                             "--target", std::to_string(nTargetPort), "--delay-ms",
                             std::to_string(nDelayMs)},
                            out, {"PATH=/usr/bin:/bin"});
    if (m_pid <= 0)
        return;
    PollUntil(
        [&] {
            std::istringstream in(ReadFileBytes(out));
            std::string word;
            int port = 0;
            if (in >> word >> port && word == "ready" && port > 0) {
                m_nPort = port;
                return true;
            }
            // A child that ended early is reaped here. m_pid becomes -1 so that the destructor
            // neither signals nor waits for a pid that is gone, and polling ends with the port
            // still 0.
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return true;
            }
            return false;
        },
        10000, 10);
}

UdpDelayRelay::~UdpDelayRelay() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

std::string UdpDelayRelay::Host() const {
    return "127.0.0.1:" + std::to_string(m_nPort);
}

} // namespace testsupport
