/*
 * Builds a small network out of namespaces, starts real SNMP, DNS and TCP daemons in it, and turns
 * the printed lines of a sweep helper into a result. Build goes from the temporary folder and the
 * bridge to the hosts and then the daemons, since each stage uses the one before. A daemon is
 * spawned and then polled for with ss, so after a successful Build the peers are listening. A
 * failed step leaves its reason in m_strError and undoes nothing: the destructor clears away
 * whatever exists by then, using the pids and paths recorded on the way.
 */
#include "tests/manager/discovery/DiscoveryLab.h"

#include "tests/manager/netsvc/ProbeTestUtil.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace discoverylab {

namespace {

bool WriteText(const std::string& strPath, const std::string& strText) {
    std::ofstream out(strPath, std::ios::binary);
    out << strText;
    return static_cast<bool>(out);
}

// Empty parts in the middle are kept, but getline yields none after a final separator: "a,,b,"
// gives "a", "" and "b". An empty string gives no parts.
std::vector<std::string> Split(const std::string& s, char c) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, c))
        out.push_back(part);
    return out;
}

} // namespace

// The command passes through a shell, so redirections in it work and quoting is up to the caller.
// Only standard output is collected. nExit stays -1 when the pipe cannot be opened or the shell
// does not exit normally.
std::string DiscoveryLab::RunInClient(const std::string& strCommand, int& nExit) const {
    std::string strOutput;
    nExit = -1;
    const std::string cmd = "/usr/sbin/ip netns exec " + ClientNamespace() + " " + strCommand;
    FILE* pPipe = popen(cmd.c_str(), "r");
    if (!pPipe)
        return strOutput;
    char buf[4096];
    // A line longer than the buffer arrives in pieces and is joined again here. Reading to the end
    // before pclose lets the command finish its output.
    while (fgets(buf, sizeof buf, pPipe))
        strOutput += buf;
    const int status = pclose(pPipe);
    nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return strOutput;
}

tagSweep DiscoveryLab::Sweep(const std::string& strHelper, const std::string& strArgs) const {
    tagSweep run;
    // Error output is merged in, so it can be read in strOutput; lines without a known prefix are
    // otherwise passed over.
    run.strOutput = RunInClient(strHelper + " " + strArgs + " 2>&1", run.nExit);
    for (const std::string& line : Split(run.strOutput, '\n')) {
        if (line.rfind("ROW ", 0) == 0) {
            // The added tab keeps an empty last field, which Split would drop: "a\t" gives one
            // part, "a\t\t" gives two. A row with fewer than five fields is skipped, and a
            // repeated address replaces the earlier row.
            const std::vector<std::string> f = Split(line.substr(4) + "\t", '\t');
            if (f.size() >= 5)
                run.rows[f[0]] = {f[1], f[2], f[3], std::atoi(f[4].c_str())};
        } else if (line.rfind("EVENT ", 0) == 0) {
            run.events.push_back(line.substr(6));
        } else if (line.rfind("STATUS ", 0) == 0) {
            run.strStatus = line.substr(7);
        } else if (line.rfind("SWEEP_MS ", 0) == 0) {
            // The offset is the length of the prefix with its blank, here 9. It must change
            // together with the prefix.
            run.nSweepMs = std::atol(line.c_str() + 9);
        } else if (line.rfind("STALL_MS ", 0) == 0) {
            run.nStallMs = std::atol(line.c_str() + 9);
        } else if (line.rfind("BUILD_MS ", 0) == 0) {
            run.nBuildMs = std::atol(line.c_str() + 9);
        } else if (line.rfind("FOUND ", 0) == 0) {
            run.nFound = std::atoi(line.c_str() + 6);
        } else if (line.rfind("SNMP ", 0) == 0) {
            run.nSnmp = std::atoi(line.c_str() + 5);
        }
    }
    return run;
}

std::unique_ptr<DiscoveryLab> MakeDiscoveryLab(std::string& why) {
    auto pLab = std::make_unique<DiscoveryLab>();
    if (pLab->Build())
        return pLab;
    // The reason is copied out before the half-built lab is destroyed on return.
    why = pLab->Error();
    return nullptr;
}

// The order matters: the processes run inside the namespaces and write to the folder, so they go
// first. Each member is tested or may be null, which lets this run after a Build that stopped
// anywhere.
DiscoveryLab::~DiscoveryLab() {
    StopAll();
    if (!m_strResolvDir.empty())
        std::filesystem::remove_all(m_strResolvDir);
    m_pNetns.reset();
    if (!m_strFolder.empty())
        std::filesystem::remove_all(m_strFolder);
}

std::string DiscoveryLab::ClientNamespace() const {
    return m_pNetns ? m_pNetns->Name("c") : std::string();
}

// Joins the host to the client's bridge by a cable: port "v-a1" on br0, eth0 in a1. The bridge
// must exist already. Linux limits interface names to 15 characters, which leaves 13 for
// shortName.
bool DiscoveryLab::AddHost(const std::string& shortName, const std::string& strAddress) {
    probetest::NetnsLab& lab = *m_pNetns;
    const std::string strPort = "v-" + shortName;
    if (!lab.Add(shortName) || !lab.Link("c", strPort, "", shortName, "eth0", strAddress + "/24") ||
        !lab.Exec("c", "ip link set " + strPort + " master br0")) {
        m_strError = lab.Error();
        return false;
    }
    return true;
}

bool DiscoveryLab::AddOuterHost(const std::string& shortName, const std::string& strAddress) {
    std::string out;
    // Adding an address twice is an error in ip, so a second outer host must find the first one's
    // address and skip the step.
    m_pNetns->Exec("c", "ip -4 addr show dev br0", &out);
    if (out.find("198.51.100.1/24") == std::string::npos &&
        !m_pNetns->Exec("c", "ip addr add 198.51.100.1/24 dev br0")) {
        m_strError = m_pNetns->Error();
        return false;
    }
    return AddHost(shortName, strAddress);
}

bool DiscoveryLab::Build() {
    if (const std::string why = probetest::NetnsLab::WhyNot(); !why.empty()) {
        m_strError = why;
        return false;
    }
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // literal.
    char tmpl[] = "/tmp/orvale-discovery-lab-XXXXXX";
    if (!mkdtemp(tmpl)) {
        m_strError = "cannot create a temporary folder";
        return false;
    }
    // Set only once the folder exists, because the destructor deletes what is named here. Paths
    // are made by plain appending, hence the slash.
    m_strFolder = std::string(tmpl) + "/";
    m_pNetns = std::make_unique<probetest::NetnsLab>();
    probetest::NetnsLab& lab = *m_pNetns;
    if (!lab.Add("c") || !lab.Exec("c", "ip link add br0 type bridge") ||
        !lab.Exec("c", "ip addr add 192.0.2.1/24 dev br0") ||
        !lab.Exec("c", "ip link set br0 up")) {
        m_strError = lab.Error();
        return false;
    }
    // ICMP datagram sockets for every group, as on a desktop.
    lab.Exec("c", "sysctl -q -w net.ipv4.ping_group_range=\"0 2147483647\"");
    // AddHost has already stored the reason, so nothing is set here.
    if (!AddHost("a1", kAgent1) || !AddHost("a2", kAgent2) || !AddHost("p", kPingOnly) ||
        !AddHost("p2", kPingOnly2) || !AddHost("s", kSilent) || !AddHost("t", kTcpHost))
        return false;
    // The silent host keeps its link and address; only its echo replies are turned off.
    if (!lab.Exec("s", "sysctl -q -w net.ipv4.icmp_echo_ignore_all=1")) {
        m_strError = lab.Error();
        return false;
    }
    // a1's other interfaces: eth1 without carrier (its peer down), eth2 up without address.
    if (!lab.Add("stub") || !lab.Link("a1", "eth1", "10.127.0.1/24", "stub", "e1p", "") ||
        !lab.Exec("stub", "ip link set e1p down") ||
        !lab.Link("a1", "eth2", "", "stub", "e2p", "")) {
        m_strError = lab.Error();
        return false;
    }
    // "priv" makes the agent refuse this user without both authentication and encryption. The user
    // itself is created in StartAgent.
    const std::vector<std::string> v3 = {
        std::string("rouser ") + kV3User + " priv",
    };
    std::vector<std::string> a1 = v3;
    // Only a1 gets a community, so a2 can be read through SNMPv3 alone.
    a1.push_back("rocommunity public 192.0.2.0/24");
    a1.push_back(std::string("sysname ") + kAgent1Name);
    a1.push_back(std::string("sysobjectid ") + kAgent1Oid);
    a1.push_back("syscontact lab-ops");
    a1.push_back("syslocation rack-1");
    a1.push_back("sysservices 72");
    std::vector<std::string> a2 = v3;
    a2.push_back(std::string("sysname ") + kAgent2Name);
    a2.push_back(std::string("sysobjectid ") + kAgent2Oid);
    if (!StartAgent("a1", kAgent1, a1) || !StartAgent("a2", kAgent2, a2) ||
        !StartTcpService("a1") || !StartTcpService("t") || !StartDns())
        return false;
    return true;
}

// Success means only that the fork worked. A program that cannot be executed ends as exit code 127
// in the child, and the caller notices when its port never opens.
pid_t DiscoveryLab::Spawn(const std::string& shortName, const std::vector<std::string>& args,
                          const std::string& strLog) {
    std::vector<std::string> all = {"/usr/sbin/ip", "netns", "exec", m_pNetns->Name(shortName)};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of "all", which must not change until execv has run.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The peers die with the test, also when it aborts.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal would ever come. The child then
        // has a new parent, which this comparison detects. The signal is tied to the thread that
        // forked, so that thread must outlive the peers.
        if (getppid() != parent)
            _exit(127);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(strLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (in < 0 || out < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        // "ip netns exec" enters the namespace and execs the program: the pid stays its own.
        execv(argv[0], argv.data());
        // _exit leaves the stdio buffers copied from the parent unflushed, so its pending output
        // is not written twice.
        _exit(127);
    }
    if (pid < 0)
        return -1;
    m_pids.push_back(pid);
    return pid;
}

bool DiscoveryLab::StartAgent(const std::string& shortName, const std::string& strAddress,
                              const std::vector<std::string>& extra) {
    const std::string strDir = m_strFolder + shortName + "/";
    std::filesystem::create_directories(strDir + "persist");
    // Bound to this one address, which is the text WaitForUdp looks for.
    std::string strConf = "agentaddress udp:" + strAddress + ":161\n";
    for (const std::string& line : extra)
        strConf += line + "\n";
    strConf += "dontLogTCPWrappersConnects yes\n";
    WriteText(strDir + "snmpd.conf", strConf);
    // Must be written before the start: snmpd reads createUser from its persistent file and
    // derives the keys. One password serves for both authentication and encryption.
    WriteText(strDir + "persist/snmpd.conf", std::string("createUser ") + kV3User + " SHA " +
                                                 kV3Password + " AES " + kV3Password + "\n");
    // The config and the users come from the agent's own folders only.
    const std::string strEnv = "SNMPCONFPATH=" + strDir + ":" + strDir + "persist";
    // "-f" keeps snmpd in the foreground, so the recorded pid remains the daemon's and StopAll can
    // wait for it.
    if (Spawn(shortName,
              {"/usr/bin/env", "SNMP_PERSISTENT_DIR=" + strDir + "persist", strEnv, "MIBS=",
               "/usr/sbin/snmpd", "-f", "-Lf", strDir + "snmpd.log", "-p", strDir + "snmpd.pid"},
              strDir + "out.log") < 0) {
        m_strError = "cannot start snmpd";
        return false;
    }
    if (!WaitForUdp(shortName, strAddress, 161)) {
        m_strError = "snmpd in " + shortName + " does not listen";
        return false;
    }
    return true;
}

// The service accepts a connection and closes it at once, enough for a port check. Both hosts
// share one script file, rewritten with the same text.
bool DiscoveryLab::StartTcpService(const std::string& shortName) {
    const std::string strScript = "import socket, time\n"
                                  "s = socket.socket()\n"
                                  "s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
                                  "s.bind(('0.0.0.0', " +
                                  std::to_string(kTcpPort) +
                                  "))\n"
                                  "s.listen(16)\n"
                                  "while True:\n"
                                  "    c, _ = s.accept()\n"
                                  "    c.close()\n";
    const std::string strPath = m_strFolder + "tcp-service.py";
    WriteText(strPath, strScript);
    if (Spawn(shortName, {"/usr/bin/python3", strPath}, m_strFolder + shortName + "-tcp.log") < 0) {
        m_strError = "cannot start the TCP service";
        return false;
    }
    // Up to 100 tries 50 ms apart, about 5 seconds plus the time ss takes.
    for (int i = 0; i < 100; ++i) {
        std::string out;
        m_pNetns->Exec(shortName, "ss -ltn", &out);
        if (out.find(":" + std::to_string(kTcpPort)) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_strError = "the TCP service in " + shortName + " does not listen";
    return false;
}

bool DiscoveryLab::StartDns() {
    // "ip netns exec" binds this file over /etc/resolv.conf for what runs in the client.
    m_strResolvDir = "/etc/netns/" + m_pNetns->Name("c");
    std::filesystem::create_directories(m_strResolvDir);
    WriteText(m_strResolvDir + "/resolv.conf", "nameserver 127.0.0.1\noptions timeout:1\n");
    if (Spawn("c",
              {"/usr/sbin/dnsmasq", "--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv",
               "--no-hosts", "--bind-interfaces", "--listen-address=127.0.0.1", "--pid-file=",
               "--user=root", std::string("--host-record=") + kAgent1Dns + "," + kAgent1,
               std::string("--host-record=") + kPingOnlyDns + "," + kPingOnly},
              m_strFolder + "dnsmasq.log") < 0) {
        m_strError = "cannot start dnsmasq";
        return false;
    }
    if (!WaitForUdp("c", "127.0.0.1", 53)) {
        m_strError = "dnsmasq does not listen";
        return false;
    }
    return true;
}

bool DiscoveryLab::WaitForUdp(const std::string& shortName, const std::string& strAddress,
                              int nPort) {
    const std::string strWanted = strAddress + ":" + std::to_string(nPort);
    for (int i = 0; i < 200; ++i) {
        std::string out;
        m_pNetns->Exec(shortName, "ss -lun", &out);
        if (out.find(strWanted) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void DiscoveryLab::StopAll() {
    // All are signalled before any is waited for, so they shut down side by side.
    for (const pid_t pid : m_pids)
        kill(pid, SIGTERM);
    for (const pid_t pid : m_pids) {
        bool bGone = false;
        // Each process gets about 2 seconds (100 times 20 ms). waitpid returns 0 while it still
        // runs and its pid once it is reaped; after that the pid must not be signalled again.
        for (int i = 0; i < 100 && !bGone; ++i) {
            bGone = waitpid(pid, nullptr, WNOHANG) == pid;
            if (!bGone)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!bGone) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // A second call then finds nothing, and cannot hit a pid the system has since reused.
    m_pids.clear();
}

} // namespace discoverylab
