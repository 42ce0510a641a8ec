#pragma once
// Helpers of the receiver tests: a UDP sender, and peer programs started by the test and
// stopped by their pid.
#include <string>
#include <vector>

namespace receivertest {

// Sends one datagram from an unbound IPv4 socket; true when it was sent whole.
bool SendUdp(const std::string& address, int port, const std::string& bytes);

// A program started by the test (argv[0] is searched in PATH), with its output in a file.
// Stopped with SIGTERM, then SIGKILL, by its pid when the object goes.
class Child {
public:
    Child() = default;
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Start(const std::vector<std::string>& argv, const std::string& outputFile);
    // Waits up to timeoutMs for the program to end by itself; its exit code, or -1.
    int Wait(int timeoutMs);
    void Stop();
    bool Running() const { return m_pid > 0; }
    int Pid() const { return m_pid; }

private:
    int m_pid = -1;
};

} // namespace receivertest
