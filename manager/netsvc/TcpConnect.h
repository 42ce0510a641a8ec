#pragma once
// The start of a non-blocking TCP connect to a numeric address, shared by the services that
// open one connection at a time.
#include <string>

namespace tcpconnect {

// Returns the socket (non-blocking, close-on-exec) with error 0 when the connect is done or
// EINPROGRESS while it runs; -1 with the errno otherwise (EHOSTUNREACH for an address that
// is not numeric, EINVAL for a port outside 1-65535).
int Start(const std::string& address, int port, int& error);

} // namespace tcpconnect
