/*
 * Builds the test network in one chain of steps that stops at the first failure. The order counts:
 * namespaces come before links, and links before routes, since a gateway must be reachable through
 * an address that is already set. The caller owns the finished lab.
 */
#include "tests/manager/netsvc/PingLab.h"

namespace probetest {

std::unique_ptr<NetnsLab> MakePingLab(std::string& why) {
    why = NetnsLab::WhyNot();
    if (!why.empty())
        return nullptr;
    auto lab = std::make_unique<NetnsLab>();
    // The quotes keep a value with a space, such as "0 2147483647", one argument for the shell.
    auto sysctl = [&](const char* ns, const std::string& key, const std::string& value) {
        return lab->Exec(ns, "sysctl -qw 'net.ipv4." + key + "=" + value + "'");
    };
    const bool ok = lab->Add("c") && lab->Add("r") && lab->Add("h") && lab->Add("s") &&
                    lab->Link("c", "cr", "192.0.2.1/24", "r", "rc", "192.0.2.254/24") &&
                    lab->Link("r", "rh", "198.51.100.254/24", "h", "hr", "198.51.100.1/24") &&
                    lab->Link("r", "rs", "203.0.113.126/25", "s", "sr", "203.0.113.1/25") &&
                    lab->Exec("c", "ip route add default via 192.0.2.254") &&
                    lab->Exec("h", "ip route add default via 198.51.100.254") &&
                    lab->Exec("s", "ip route add default via 203.0.113.126") &&
                    lab->Exec("r", "ip route add unreachable 203.0.113.128/25") &&
                    sysctl("r", "ip_forward", "1") && sysctl("r", "icmp_ratelimit", "0") &&
                    sysctl("s", "icmp_ratelimit", "0") &&
                    sysctl("s", "icmp_echo_ignore_all", "1") &&
                    sysctl("c", "ping_group_range", "0 2147483647");
    if (!ok) {
        // The text is copied before the return destroys the lab and deletes what was built so far.
        why = "could not build the namespaces: " + lab->Error();
        return nullptr;
    }
    return lab;
}

} // namespace probetest
