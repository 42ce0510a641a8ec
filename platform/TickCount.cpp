/*
 * Combines clock seconds and nanoseconds into one count.
 */
#include "platform/TickCount.h"

#include <time.h>

namespace platform {

uint64_t GetTickCountMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Rounds down: 2 s plus 1999999 ns gives 2001.
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

} // namespace platform
