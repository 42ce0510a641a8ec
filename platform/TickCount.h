#pragma once
// The millisecond tick count: a monotonic clock that wall-clock changes do not move.
#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary fixed point (the system's boot); GetTickCount is its low
// 32 bits, which callers let wrap and subtract.
uint64_t GetTickCountMs();
inline uint32_t GetTickCount() {
    return static_cast<uint32_t>(GetTickCountMs());
}

} // namespace platform
