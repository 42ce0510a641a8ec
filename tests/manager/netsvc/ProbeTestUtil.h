#pragma once
// Small helpers of the probe tests: the application object, waiting on the event loop, and
// running fixed test commands.
#include <functional>
#include <string>

namespace probetest {

// The process's QCoreApplication, made on first use.
void EnsureApp();

// Runs the event loop until pred() holds or timeoutMs passed; true when pred() held.
bool RunUntil(const std::function<bool()>& pred, int timeoutMs);

// Runs the event loop for ms milliseconds.
void RunFor(int ms);

// Runs a fixed test command through /bin/sh; returns its exit code and puts its merged
// output into output when asked.
int Shell(const std::string& command, std::string* output = nullptr);

bool IsRoot();

} // namespace probetest
