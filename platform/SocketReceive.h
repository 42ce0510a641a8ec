#pragma once
// Receive-side settings and counts of a UDP socket that Linux keeps per socket.
#include <cstdint>

namespace platform {

// Asks for a receive buffer of nBytes: beyond the system's limit when the process may.
void SetReceiveBuffer(int fd, int nBytes);

// The datagrams the kernel dropped on the socket since it was made (a full receive queue),
// from /proc/net/udp; 0 when the socket is not found there.
uint64_t GetSocketDrops(int fd);

} // namespace platform
