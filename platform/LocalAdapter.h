#pragma once
// The hardware address of a local network adapter, for services that need to know that the
// machine has one (the DHCP monitor on the client port starts only then).
#include <array>
#include <cstdint>

namespace platform {

using MacAddress = std::array<uint8_t, 6>;

// The MAC of the first local adapter that is not a loopback and has a non-zero 6-byte
// address, from the interfaces of the current network namespace; false when there is none.
bool GetLocalAdapterMac(MacAddress* mac);

} // namespace platform
