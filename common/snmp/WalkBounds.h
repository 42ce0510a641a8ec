#pragma once
// How many result lines a walk takes before it stops and keeps what it has. No real device
// comes near these; an agent that never ends its table (or a huge one) would otherwise grow
// the program without bound. The README lists the numbers.
#include <cstddef>
#include <string>

namespace walkbound {

// Every walk that names no bound of its own (pollings, panel builder).
constexpr size_t kDefault = 200000;
// MIB browser and the MIB table viewer: whole subtrees of a large agent.
constexpr size_t kMibBrowser = 200000;
constexpr size_t kMibTable = 200000;
// Interface, host-resources and printer screens.
constexpr size_t kDeviceScreen = 100000;
// RMON screen: statistics, history, alarm, event tables and one history walk.
constexpr size_t kRmon = 200000;
// Discovery: the interface and address tables of one found node.
constexpr size_t kDiscovery = 50000;

// The status line's note of a walk that stopped at its bound, e.g. "200000件で打ち切り".
inline std::string CutText(size_t nBound) {
    return std::to_string(nBound) + "件で打ち切り";
}

} // namespace walkbound
