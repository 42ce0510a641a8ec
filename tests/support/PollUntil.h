#pragma once
// A wait on a condition that no event announces, for code that runs without an event loop
// (before the application object exists, or on a fixture's own thread).
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Looks at done() every msStep until it holds or msTimeout passed; returns done().
inline bool PollUntil(const std::function<bool()>& done, int msTimeout, int msStep = 2) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(msStep));
    }
    return true;
}

} // namespace testsupport
