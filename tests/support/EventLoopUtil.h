#pragma once
// An application object for tests that have none, and a wait that keeps the event loop turning.
#include <functional>

namespace testsupport {

// Creates a QCoreApplication for the rest of the process when none exists yet.
void EnsureCoreApplication(const char* name);

// Runs events until done() holds or timeoutMs passed; false on time-out.
bool RunUntil(const std::function<bool()>& done, int timeoutMs);

} // namespace testsupport
