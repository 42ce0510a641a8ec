#pragma once
// An application object for tests that have none, and a wait that keeps the event loop turning.
#include <functional>

namespace testsupport {

// Creates a QCoreApplication for the rest of the process when none exists yet.
void EnsureCoreApplication(const char* name);

// Runs the Qt event loop (the SNMP pump included) until done() holds or msTimeout passed, and
// returns done(). It sleeps in the loop between events; done() is looked at after every event
// and on a slow tick, for conditions no event announces (a file, another process). Needs a
// QCoreApplication.
bool RunEventsUntil(const std::function<bool()>& done, int msTimeout);

inline bool RunUntil(const std::function<bool()>& done, int msTimeout) {
    return RunEventsUntil(done, msTimeout);
}

} // namespace testsupport
