/*
 * Runs peer programs for the service tests and waits for the files they write. A peer is spawned
 * directly and reaped by Stop, which Start also calls first, so an object holds one child at a
 * time.
 */
#include "tests/manager/netsvc/ServiceTestUtil.h"

#include "tests/support/EventLoopUtil.h"
#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace svctest {

void EnsureApp() {
    testsupport::EnsureCoreApplication("service-tests");
}

bool RunUntil(const std::function<bool()>& pred, int timeoutMs) {
    EnsureApp();
    return testsupport::RunUntil(pred, timeoutMs);
}

bool CPeerProcess::Start(const std::vector<std::string>& argv) {
    Stop();
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must be a path, as Python() returns.
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    m_pid = pid;
    return true;
}

void CPeerProcess::Stop() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // 200 polls of 10 ms give the peer about two seconds to end after SIGTERM.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        usleep(10000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

std::string WaitForFile(const std::string& path, int timeoutMs) {
    std::string text;
    RunUntil(
        [&] {
            std::ifstream in(path, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            text = ss.str();
            // The closing newline marks a finished write, so a half-written file is read again. A
            // time-out returns the text last read.
            return !text.empty() && text.back() == '\n';
        },
        timeoutMs);
    return text;
}

std::string Python() {
    return "/usr/bin/python3";
}

} // namespace svctest
