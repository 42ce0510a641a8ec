#pragma once
// Starting a real peer or sender program from a test or bench without a shell, and waiting
// for a child's end.
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// Starts args[0] (searched in PATH) with env as its whole environment, standard input from
// /dev/null and its output and errors appended to outFile. The pid, -1 on failure.
pid_t SpawnWithOutput(const std::vector<std::string>& args, const std::string& outFile,
                      const std::vector<std::string>& env);

// Waits until the child pid (-1: any child of this process) has ended, without reaping it, so
// the code under test still finds its exit. False when none ended within msTimeout.
bool WaitUntilChildEnded(pid_t pid, int msTimeout);

// The environment of Net-SNMP's command-line senders with their config and persistent folder
// in folder, so nothing of the user's ~/.snmp is read or written.
std::vector<std::string> SnmpSenderEnv(const std::string& folder);

} // namespace testsupport
