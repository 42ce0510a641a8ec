/*
 * Starts a program with its output going to a file, builds the environment for Net-SNMP senders
 * and polls for a child's end. Nothing here reaps a child, so that stays with whoever holds the
 * pid.
 */
#include "tests/support/SpawnProcess.h"
#include "tests/support/PollUntil.h"

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace testsupport {

pid_t SpawnWithOutput(const std::vector<std::string>& args, const std::string& outFile,
                      const std::vector<std::string>& env) {
    if (args.empty())
        return -1;
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (auto& e : envCopy)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The actions run in order: 2 becomes a copy of 1 once outFile is open there, so errors land
    // in the file too.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

std::vector<std::string> SnmpSenderEnv(const std::string& folder) {
    return {"HOME=" + folder, "SNMPCONFPATH=" + folder, "SNMP_PERSISTENT_DIR=" + folder,
            "MIBS=", "PATH=/usr/bin:/bin"};
}

bool WaitUntilChildEnded(pid_t pid, int msTimeout) {
    return PollUntil(
        [pid] {
            siginfo_t info{};
            const idtype_t which = pid > 0 ? P_PID : P_ALL;
            // With WNOHANG, waitid also returns 0 while no child has ended, leaving si_pid at 0,
            // hence the second test. A failing waitid counts as not ended, so the wait goes on to
            // its timeout.
            return waitid(which, pid > 0 ? static_cast<id_t>(pid) : 0, &info,
                          WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid != 0;
        },
        msTimeout);
}

} // namespace testsupport
