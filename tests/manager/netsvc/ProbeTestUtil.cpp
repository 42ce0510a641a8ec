/*
 * Backs the probe tests: each wait creates the application object first, and shell commands have
 * stderr folded into their captured output.
 */
#include "tests/manager/netsvc/ProbeTestUtil.h"

#include "tests/support/EventLoopUtil.h"
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace probetest {

void EnsureApp() {
    testsupport::EnsureCoreApplication("probe-tests");
}

bool RunUntil(const std::function<bool()>& pred, int timeoutMs) {
    EnsureApp();
    return testsupport::RunUntil(pred, timeoutMs);
}

void RunFor(int ms) {
    // The predicate never holds, so the wait lasts until its time-out.
    RunUntil([] { return false; }, ms);
}

int Shell(const std::string& command, std::string* output) {
    std::string cmd = command + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    std::string text;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        text.append(buf, n);
    // The pipe is read to its end first; a command blocked on a full pipe would never let pclose
    // return.
    int status = pclose(p);
    if (output)
        *output = text;
    // A command ended by a signal gives -1, as a failed popen does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool IsRoot() {
    return geteuid() == 0;
}

} // namespace probetest
