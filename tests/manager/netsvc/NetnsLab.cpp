/*
 * Runs the ip tool through Shell to make namespaces, join them with veth pairs and delete them
 * again, while Enter and Leave move the calling thread with setns. Constructing a lab first sweeps
 * away leftovers of dead runs; after that a namespace must be added before it can be linked, used
 * for commands or entered. Callers pass short names, which Name turns into full ones. A failing
 * step returns false and leaves its reason in m_strError. The destructor deletes the namespaces
 * recorded in m_names.
 */
#include "tests/manager/netsvc/NetnsLab.h"

#include "tests/manager/netsvc/ProbeTestUtil.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sstream>
#include <unistd.h>

namespace probetest {

namespace {

constexpr const char* kPrefix = "orvp";

// True for a name of ours whose process no longer runs.
bool IsStale(const std::string& name) {
    const std::string prefix = kPrefix;
    if (name.rfind(prefix, 0) != 0)
        return false;
    // For "orvp4711-c" the dash is at 8 and the digits are "4711". A dash at 4 would mean that no
    // digits stand between prefix and dash.
    const size_t dash = name.find('-');
    if (dash == std::string::npos || dash == prefix.size())
        return false;
    const std::string digits = name.substr(prefix.size(), dash - prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int pid = std::atoi(digits.c_str());
    // Signal 0 is not delivered, it only asks whether the process exists. ESRCH alone means it is
    // gone; EPERM means it runs under another user, so its namespace stays. The pid must be above
    // 0 because kill(0) addresses the caller's own process group.
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// Namespaces of earlier runs whose process is gone (a crash leaves them), with the resolver
// folders "ip netns exec" reads for them.
void RemoveLeftovers() {
    std::string list;
    if (Shell("ip netns list", &list) == 0) {
        std::istringstream in(list);
        std::string line;
        while (std::getline(in, line)) {
            // The tool may add an id after the name, as in "orvp4711-c (id: 0)". Without a space,
            // find gives npos and the whole line is the name.
            const std::string name = line.substr(0, line.find(' '));
            if (IsStale(name))
                Shell("ip netns del " + name);
        }
    }
    // With the error code a missing /etc/netns gives an empty loop instead of an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/etc/netns", ec))
        if (IsStale(e.path().filename().string()))
            std::filesystem::remove_all(e.path(), ec);
}

} // namespace

NetnsLab::NetnsLab() {
    m_strPrefix = std::string(kPrefix) + std::to_string(getpid()) + "-";
    RemoveLeftovers();
}

NetnsLab::~NetnsLab() {
    // The thread has to go home first: while it stays inside a namespace, that namespace lives on
    // even after its name is deleted.
    Leave();
    for (const std::string& n : m_names)
        Shell("ip netns del " + n);
}

std::string NetnsLab::WhyNot() {
    if (!IsRoot())
        return "needs root to create network namespaces (ip netns add, veth)";
    // Being root is not enough in every container, so one namespace is made and deleted as a
    // trial.
    const std::string probe = std::string(kPrefix) + std::to_string(getpid()) + "-probe";
    std::string out;
    if (Shell("ip netns add " + probe, &out) != 0)
        return "cannot create a network namespace: " + out;
    Shell("ip netns del " + probe);
    return std::string();
}

std::string NetnsLab::Name(const std::string& shortName) const {
    return m_strPrefix + shortName;
}

bool NetnsLab::Add(const std::string& shortName) {
    const std::string n = Name(shortName);
    std::string out;
    if (Shell("ip netns add " + n, &out) != 0) {
        m_strError = "ip netns add " + n + ": " + out;
        return false;
    }
    // Recorded before the loopback is brought up, so the destructor deletes the namespace even if
    // that step fails.
    m_names.push_back(n);
    return Exec(shortName, "ip link set lo up");
}

bool NetnsLab::AddWithoutIpv6(const std::string& shortName) {
    return Add(shortName) && Exec(shortName, "sysctl -qw net.ipv6.conf.all.disable_ipv6=1 "
                                             "net.ipv6.conf.default.disable_ipv6=1");
}

bool NetnsLab::Link(const std::string& nsA, const std::string& ifA, const std::string& addrA,
                    const std::string& nsB, const std::string& ifB, const std::string& addrB) {
    std::string out;
    // Both ends are created directly in their namespaces, so neither interface name can clash with
    // one in the caller's namespace.
    const std::string cmd = "ip link add " + ifA + " netns " + Name(nsA) + " type veth peer name " +
                            ifB + " netns " + Name(nsB);
    if (Shell(cmd, &out) != 0) {
        m_strError = cmd + ": " + out;
        return false;
    }
    if (!addrA.empty() && !Exec(nsA, "ip addr add " + addrA + " dev " + ifA))
        return false;
    if (!addrB.empty() && !Exec(nsB, "ip addr add " + addrB + " dev " + ifB))
        return false;
    return Exec(nsA, "ip link set " + ifA + " up") && Exec(nsB, "ip link set " + ifB + " up");
}

bool NetnsLab::Exec(const std::string& shortName, const std::string& command, std::string* output) {
    std::string out;
    const std::string cmd = "ip netns exec " + Name(shortName) + " " + command;
    const int rc = Shell(cmd, &out);
    // The output is handed over on failure too.
    if (output)
        *output = out;
    if (rc != 0) {
        m_strError = cmd + ": " + out;
        return false;
    }
    return true;
}

bool NetnsLab::Enter(const std::string& shortName) {
    // Only the first Enter stores the way back. After entering "c" and then "h", Leave returns to
    // the starting namespace and not to "c".
    if (m_homeFd < 0)
        m_homeFd = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    const std::string path = "/run/netns/" + Name(shortName);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_strError = "open " + path;
        return false;
    }
    const bool ok = setns(fd, CLONE_NEWNET) == 0;
    close(fd);
    if (!ok)
        m_strError = "setns " + path;
    return ok;
}

void NetnsLab::Leave() {
    // Does nothing when no Enter came before, so the destructor can call it after the test has
    // left already.
    if (m_homeFd >= 0) {
        setns(m_homeFd, CLONE_NEWNET);
        close(m_homeFd);
        m_homeFd = -1;
    }
}

} // namespace probetest
