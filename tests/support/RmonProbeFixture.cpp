/*
 * Puts a Python RMON probe behind a real snmpd and runs Net-SNMP tools against the pair. The
 * constructor turns the probe's switches into two snmpd.conf lines for the snmpd fixture, which
 * starts the agent. Tool then starts one client process against that agent's address and collects
 * what it prints through a pipe.
 */
#include "tests/support/RmonProbeFixture.h"

#include "tests/support/TestPaths.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

std::vector<std::string> ProbeConfig(const std::vector<std::string>& probeArgs,
                                     const std::string& strNetns) {
    std::string command;
    if (!strNetns.empty())
        command = "/usr/sbin/ip netns exec " + strNetns + " ";
    command += "/usr/bin/python3 -B " + SourceDir() + "tests/support/rmonprobe.py";
    for (const std::string& a : probeArgs)
        command += " " + a;
    // pass_persist takes the rest of its line as the command, so a switch that contained a space
    // would reach the probe as two.
    return {"view writable included .1.3.6.1.2.1.16", "pass_persist .1.3.6.1.2.1.16 " + command};
}

} // namespace

RmonProbeFixture::RmonProbeFixture(const std::vector<std::string>& probeArgs,
                                   const std::string& strNetns)
    : m_snmpd(std::make_unique<SnmpdFixture>(ProbeConfig(probeArgs, strNetns))) {}

std::string RmonProbeFixture::Tool(const std::string& tool, const std::vector<std::string>& args,
                                   bool bWrite) const {
    std::vector<std::string> argv = {"/usr/bin/" + tool,
                                     "-M",
                                     SharedMibDir() + ":/usr/share/snmp/mibs",
                                     "-m",
                                     "ALL",
                                     "-v2c",
                                     "-c",
                                     bWrite ? kWriteCommunity : kReadCommunity,
                                     "-t",
                                     "5",
                                     Host()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading: while it is open, read never
    // returns 0 after the tool exits.
    close(fds[1]);
    std::string out;
    if (rc == 0) {
        std::array<char, 4096> buf;
        ssize_t n;
        while ((n = read(fds[0], buf.data(), buf.size())) > 0)
            out.append(buf.data(), static_cast<size_t>(n));
        int status = 0;
        // Reaped after the pipe is drained, as a tool blocked on a full pipe would never exit. The
        // status is not passed on: a failing tool just yields what it had printed.
        waitpid(pid, &status, 0);
    }
    close(fds[0]);
    return out;
}

} // namespace testsupport
