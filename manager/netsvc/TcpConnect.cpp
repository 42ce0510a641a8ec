/*
 * Begins one TCP connection and returns without waiting for it; the caller then owns the
 * descriptor and has to close it.
 */
#include "manager/netsvc/TcpConnect.h"

#include <cerrno>
#include <cstdio>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tcpconnect {

int Start(const std::string& address, int port, int& error) {
    if (port <= 0 || port > 65535) {
        error = EINVAL;
        return -1;
    }
    char service[16];
    std::snprintf(service, sizeof service, "%d", port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // With numeric host and service no name lookup takes place, so the call cannot block on DNS.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), service, &hints, &found) != 0 || !found) {
        error = EHOSTUNREACH;
        return -1;
    }
    int fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        freeaddrinfo(found);
        return -1;
    }
    const int rc = ::connect(fd, found->ai_addr, found->ai_addrlen);
    // errno is read before freeaddrinfo and close, which may overwrite it.
    error = rc == 0 ? 0 : errno;
    freeaddrinfo(found);
    if (rc != 0 && error != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace tcpconnect
