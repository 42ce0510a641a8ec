#pragma once
// Helpers of the mail, update-check and wake-up tests: the application object, the event
// loop, and peer programs started on 127.0.0.1 and stopped by their pid.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace svctest {

void EnsureApp();
bool RunUntil(const std::function<bool()>& pred, int timeoutMs);

// A program started without a shell; stopped (SIGTERM, then SIGKILL) by its pid.
class CPeerProcess {
public:
    CPeerProcess() = default;
    ~CPeerProcess() { Stop(); }
    CPeerProcess(const CPeerProcess&) = delete;
    CPeerProcess& operator=(const CPeerProcess&) = delete;

    bool Start(const std::vector<std::string>& argv);
    void Stop();
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// Waits until the file exists and is not empty, then returns its text (empty on time-out).
std::string WaitForFile(const std::string& path, int timeoutMs);

// The system's Python 3 (the one that sees the Debian packages).
std::string Python();

} // namespace svctest
