/*
 * Swaps the name lookups' command for a shell script that first appends its pid to a file, which
 * the waits and the destructor read back.
 */
#include "tests/manager/netsvc/StubResolver.h"

#include "manager/netsvc/CNameLookup.h"
#include "tests/support/EventLoopUtil.h"

#include <cerrno>
#include <csignal>
#include <fstream>

namespace svctest {

CStubResolver::CStubResolver(const std::string& script) {
    // $$ is the shell's own pid; with kSilent the exec keeps it, so the recorded pid is the
    // sleeping process.
    CNameLookup::SetResolver(
        {"/bin/sh", "-c", "echo $$ >> '" + m_dir.File("pids") + "'; " + script});
}

CStubResolver::~CStubResolver() {
    // Reset first, so no new lookup starts a stub during the clean-up.
    CNameLookup::SetResolver({});
    std::ifstream in(m_dir.File("pids"));
    for (pid_t pid; in >> pid;)
        if (!WaitGone(pid, 0))
            kill(pid, SIGKILL);
}

pid_t CStubResolver::WaitForChild(int timeoutMs) {
    pid_t found = -1;
    testsupport::RunUntil(
        [&] {
            std::ifstream in(m_dir.File("pids"));
            pid_t last = -1;
            for (pid_t pid; in >> pid;)
                last = pid;
            // A child already reported does not count, so each call waits for a new one.
            found = last != m_lastPid ? last : -1;
            return found > 0;
        },
        timeoutMs);
    if (found > 0)
        m_lastPid = found;
    return found;
}

bool CStubResolver::WaitGone(pid_t pid, int timeoutMs) {
    // A killed but unreaped child still exists for kill, so ESRCH also shows that it was reaped.
    return testsupport::RunUntil([pid] { return kill(pid, 0) != 0 && errno == ESRCH; }, timeoutMs);
}

} // namespace svctest
