#pragma once
// Floods a receiver on 127.0.0.1 as fast as the machine sends, for tests of what a receiver
// loses and counts when nothing reads its socket meanwhile.
#include <cstddef>
#include <string>

namespace testsupport {

// Sends nCount copies of the datagram to the loopback port; the number actually sent.
int FloodUdp(int nPort, const std::string& datagram, int nCount);

} // namespace testsupport
