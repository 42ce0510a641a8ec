#include "manager/netsvc/CExec.h"

#include "platform/CommandLine.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

int ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status); // as shells report it
    return -1;
}

} // namespace

CExec::~CExec() {
    // Destruction ends a running child without recording anything.
    ReapIfEnded();
    Kill();
    ClosePipe();
}

bool CExec::Run(const std::string& commandLine) {
    if (m_pid > 0)
        return false;
    std::vector<std::string> argv;
    if (!platform::SplitCommandLine(commandLine, argv) || argv.empty())
        return false;
    return Run(argv);
}

bool CExec::Run(const std::vector<std::string>& argv) {
    if (m_pid > 0 || argv.empty() || argv[0].empty())
        return false;

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // Our end never blocks; the child's end is its standard output and standard error.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);

    // Its own process group, so that stopping it also stops what it started; default
    // signal handling and an empty mask whatever the manager uses.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                        POSIX_SPAWN_SETPGROUP);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    m_pid = pid;
    m_bEnded = false;
    m_readFd = fds[0];
    return true;
}

bool CExec::Poll(std::string& output) {
    if (m_pid <= 0)
        return false;

    // Reap first, read afterwards: whatever the child wrote before it exited is then
    // already in the pipe and comes with this call.
    ReapIfEnded();

    if (m_readFd >= 0) {
        std::string data;
        data.resize(kReadLimit);
        size_t have = 0;
        while (have < kReadLimit) {
            ssize_t got = read(m_readFd, data.data() + have, kReadLimit - have);
            if (got > 0) {
                have += size_t(got);
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            break; // nothing more now (EAGAIN), or every writer has closed (0)
        }
        if (have > 0) {
            data.resize(have);
            output = std::move(data);
        }
    }
    return !m_bEnded;
}

void CExec::ReapIfEnded() {
    if (m_pid <= 0 || m_bEnded)
        return;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        m_bEnded = true;
        m_dwExitCode = ExitCodeOf(status);
    } else if (r < 0 && errno == ECHILD) {
        // Reaped by someone else: its code is lost, and its id may already be another
        // process's, so it is never signalled.
        m_bEnded = true;
        m_dwExitCode = -1;
    }
}

void CExec::Kill() {
    if (m_pid <= 0)
        return;
    if (!m_bEnded) {
        kill(-m_pid, SIGKILL);
        kill(m_pid, SIGKILL);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = -1;
    m_bEnded = false;
}

void CExec::Stop() {
    if (m_pid > 0) {
        ReapIfEnded();
        if (!m_bEnded)
            m_dwExitCode = -1;
        Kill();
    }
    ClosePipe();
}

void CExec::ClosePipe() {
    if (m_readFd >= 0) {
        close(m_readFd);
        m_readFd = -1;
    }
}
