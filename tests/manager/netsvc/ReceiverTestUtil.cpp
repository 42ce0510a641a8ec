/*
 * Sends test datagrams and runs peer programs by fork and exec. Start ends an earlier child before
 * it forks; Wait polls and reaps, and Stop builds on Wait, with m_pid above 0 meaning a child not
 * yet reaped.
 */
#include "tests/manager/netsvc/ReceiverTestUtil.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace receivertest {

bool SendUdp(const std::string& address, int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    const ssize_t n =
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    close(fd);
    return n == ssize_t(bytes.size());
}

bool Child::Start(const std::vector<std::string>& argv, const std::string& outputFile) {
    Stop();
    // The array points into argv's strings and is built before the fork, so the child only has to
    // redirect and exec.
    std::vector<char*> args;
    for (const std::string& s : argv)
        args.push_back(const_cast<char*>(s.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0)
            dup2(in, 0);
        execvp(args[0], args.data());
        // Reached only when the exec failed; _exit leaves the parent's copied stdio buffers and
        // exit handlers alone, and Wait then reports 127.
        _exit(127);
    }
    m_pid = pid;
    return true;
}

int Child::Wait(int timeoutMs) {
    if (m_pid <= 0)
        return -1;
    // Polls every 10 ms, and at least once even with a time-out of 0.
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        usleep(10000);
    }
    return -1;
}

void Child::Stop() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Death by SIGTERM also makes Wait return -1, but then m_pid is already cleared; only a child
    // still there gets SIGKILL.
    if (Wait(2000) == -1 && m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
}

} // namespace receivertest
