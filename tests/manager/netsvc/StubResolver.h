#pragma once
// A stand-in for the name lookups' resolver while the object lives: each lookup runs the given
// shell code (the name is $0) after writing its pid, so a test can make a lookup that never
// answers or fails at once, and see that its child is killed.
#include "tests/support/TestPaths.h"

#include <string>
#include <sys/types.h>

namespace svctest {

class CStubResolver {
public:
    static constexpr const char* kSilent = "exec sleep 600";
    static constexpr const char* kNotFound = "exit 2";

    explicit CStubResolver(const std::string& script = kSilent);
    ~CStubResolver(); // the real resolver again; a child still running is killed by its pid
    CStubResolver(const CStubResolver&) = delete;
    CStubResolver& operator=(const CStubResolver&) = delete;

    // The pid of the latest child once it has started; -1 when none did within timeoutMs.
    pid_t WaitForChild(int timeoutMs);
    // Runs the event loop until the child is gone (killed and reaped); false on time-out.
    static bool WaitGone(pid_t pid, int timeoutMs);

private:
    testsupport::TempDir m_dir;
    pid_t m_lastPid = -1;
};

} // namespace svctest
