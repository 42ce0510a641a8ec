#pragma once
// The namespaces of the echo tests:
//   client c 192.0.2.1 --- 192.0.2.254 router r 198.51.100.254 --- 198.51.100.1 host h
//                                             r 203.0.113.126  --- 203.0.113.1  silent s
// The router forwards, sends ICMP errors without rate limit and has an unreachable route for
// 203.0.113.128/25; the silent host ignores echo requests. ICMP datagram sockets are open to
// every group inside the client.
#include "tests/manager/netsvc/NetnsLab.h"

#include <memory>

namespace probetest {

constexpr const char* kClient = "192.0.2.1";
constexpr const char* kRouter = "192.0.2.254";
constexpr const char* kHost = "198.51.100.1";
constexpr const char* kSilent = "203.0.113.1";
constexpr const char* kUnreachable = "203.0.113.200";

// Builds the lab; nullptr with the reason in why when it cannot.
std::unique_ptr<NetnsLab> MakePingLab(std::string& why);

} // namespace probetest
