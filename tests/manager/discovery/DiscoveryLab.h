#pragma once
// The discovery lab: network namespaces made for one run and removed with the object.
//
//   client c 192.0.2.1 on bridge br0, with dnsmasq on its loopback serving PTR records
//     a1 192.0.2.10  snmpd v2c "public" and SNMPv3, sysName alpha, PTR alpha-dns.lab,
//                    interfaces lo, eth0 (up), eth1 (down, 10.127.0.1), eth2 (up, no address),
//                    TCP service on kTcpPort
//     a2 192.0.2.20  snmpd SNMPv3 only, sysName "core sw:1"
//     p  192.0.2.30  answers ping only, PTR pinger.lab
//     p2 192.0.2.31  answers ping only
//     s  192.0.2.40  silent
//     t  192.0.2.50  answers ping, TCP service on kTcpPort
//   and, on request, bare hosts on 198.51.100.0/24 (out of the sweeps of 192.0.2.0/24)
// Every process the lab starts is stopped by its pid.
#include "tests/manager/netsvc/NetnsLab.h"

#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace discoverylab {

inline constexpr const char* kClient = "192.0.2.1";
inline constexpr const char* kAgent1 = "192.0.2.10";
inline constexpr const char* kAgent2 = "192.0.2.20";
inline constexpr const char* kPingOnly = "192.0.2.30";
inline constexpr const char* kPingOnly2 = "192.0.2.31";
inline constexpr const char* kSilent = "192.0.2.40";
inline constexpr const char* kTcpHost = "192.0.2.50";
inline constexpr const char* kAgent1Dns = "alpha-dns.lab";
inline constexpr const char* kPingOnlyDns = "pinger.lab";
inline constexpr const char* kAgent1Name = "alpha";
inline constexpr const char* kAgent2Name = "core sw:1";
inline constexpr const char* kAgent1Oid = "1.3.6.1.4.1.99999.1.1";
inline constexpr const char* kAgent2Oid = "1.3.6.1.4.1.99999.2.7";
inline constexpr const char* kV3User = "labuser";
inline constexpr const char* kV3Password = "lab-pass-123";
inline constexpr int kTcpPort = 2323;
inline constexpr const char* kOuterAgent = "198.51.100.10";

// What one sweep by the helper program (DiscoverLabMain.cpp) showed.
struct tagSweepRow {
    std::string strName;
    std::string strSysOid;
    std::string strSysName;
    int nIfLines = 0;
};
struct tagSweep {
    int nExit = -1;
    std::map<std::string, tagSweepRow> rows; // by address
    std::vector<std::string> events;
    long nSweepMs = 0;
    long nStallMs = 0; // longest time the event loop was away while the sweep ran
    long nBuildMs = 0; // the last tick, which builds the nodes
    int nFound = 0;
    int nSnmp = 0;
    std::string strStatus; // the window's status line at the end
    std::string strOutput;
};

class DiscoveryLab {
public:
    DiscoveryLab() = default;
    ~DiscoveryLab();
    DiscoveryLab(const DiscoveryLab&) = delete;
    DiscoveryLab& operator=(const DiscoveryLab&) = delete;

    // Builds the namespaces and starts the peers; false with Error() when it cannot.
    bool Build();
    const std::string& Error() const { return m_strError; }
    probetest::NetnsLab& Netns() { return *m_pNetns; }
    // The client namespace's full name (for "ip netns exec").
    std::string ClientNamespace() const;
    // Runs the sweep helper in the client namespace (fixed arguments of the caller's own).
    tagSweep Sweep(const std::string& strHelper, const std::string& strArgs) const;
    // A host on 198.51.100.0/24 with nothing started in it, for an agent of the caller's own.
    bool AddOuterHost(const std::string& shortName, const std::string& strAddress);
    // Runs a command in the client namespace; its output, and its exit code in nExit.
    std::string RunInClient(const std::string& strCommand, int& nExit) const;

private:
    bool AddHost(const std::string& shortName, const std::string& strAddress);
    // Starts a program inside a namespace ("ip netns exec"); its pid, -1 on failure.
    pid_t Spawn(const std::string& shortName, const std::vector<std::string>& args,
                const std::string& strLog);
    bool StartAgent(const std::string& shortName, const std::string& strAddress,
                    const std::vector<std::string>& extra);
    bool StartTcpService(const std::string& shortName);
    bool StartDns();
    bool WaitForUdp(const std::string& shortName, const std::string& strAddress, int nPort);
    void StopAll();

    std::unique_ptr<probetest::NetnsLab> m_pNetns;
    std::string m_strFolder;
    std::string m_strResolvDir;
    std::vector<pid_t> m_pids;
    std::string m_strError;
};

// The lab of a test suite: built once, nullptr with the reason in why when it cannot be.
std::unique_ptr<DiscoveryLab> MakeDiscoveryLab(std::string& why);

} // namespace discoverylab
