/*
 * Sends the datagrams back to back from one unconnected socket to the loopback address.
 */
#include "tests/support/UdpFlood.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

int FloodUdp(int nPort, const std::string& datagram, int nCount) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(nPort));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int sent = 0;
    // Only a send that took the whole datagram counts, and a failed one is not repeated, so the
    // result may be below nCount.
    for (int i = 0; i < nCount; ++i)
        if (sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
                   sizeof to) == static_cast<ssize_t>(datagram.size()))
            ++sent;
    close(fd);
    return sent;
}

} // namespace testsupport
