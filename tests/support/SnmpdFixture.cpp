#include "tests/support/SnmpdFixture.h"
#include "tests/support/PollUntil.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

std::string MakeTempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/orvale-snmpd-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        return {};
    return tmpl + "/";
}

void RemoveTree(const std::string& path) {
    if (path.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// A minimal SNMPv2c GET of sysUpTime.0 with community "public"; true on any reply.
bool Probe(int port, int msTimeout) {
    static const unsigned char kGet[] = {
        0x30, 0x29, 0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',  'l',  'i',  'c',  0xA0, 0x1C,
        0x02, 0x04, 0x12, 0x34, 0x56, 0x78, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x0E, 0x30,
        0x0C, 0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x03, 0x00, 0x05, 0x00};
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    if (sendto(fd, kGet, sizeof(kGet), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) > 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, msTimeout) == 1) {
            unsigned char buf[1500];
            ok = recv(fd, buf, sizeof(buf), 0) > 0;
        }
    }
    close(fd);
    return ok;
}

} // namespace

std::string UserForMode(int nMode, bool bWrite) {
    switch (nMode) {
    case 1:
    case 2:
        return bWrite ? kWriteCommunity : kReadCommunity;
    case 3:
        return kUserMd5;
    case 4:
        return kUserMd5Des;
    case 5:
        return kUserSha;
    case 6:
        return kUserShaAes;
    default:
        return {};
    }
}

int FreeUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof(a);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

SnmpdFixture::SnmpdFixture(std::vector<std::string> extraConfig, std::string strProgramName)
    : m_extra(std::move(extraConfig)) {
    m_strFolder = MakeTempFolder();
    if (m_strFolder.empty()) {
        m_strError = "cannot create a temporary folder";
        return;
    }
    if (!strProgramName.empty()) {
        // The kernel names the process after the file it was started from.
        const std::string link = m_strFolder + strProgramName;
        if (symlink(m_strProgram.c_str(), link.c_str()) != 0) {
            m_strError = "cannot link " + link + ": " + std::strerror(errno);
            return;
        }
        m_strProgram = link;
    }
    mkdir((m_strFolder + "persist").c_str(), 0700);
    // The users are created once, through the persistent file: snmpd replaces the createUser
    // lines by its own usmUser lines there, so a restart keeps the same keys.
    std::ofstream persist(m_strFolder + "persist/snmpd.conf");
    persist << "createUser " << kUserMd5 << " MD5 " << kV3Password << "\n"
            << "createUser " << kUserMd5Des << " MD5 " << kV3Password << " DES\n"
            << "createUser " << kUserSha << " SHA " << kV3Password << "\n"
            << "createUser " << kUserShaAes << " SHA " << kV3Password << " AES\n";
    persist.close();
    for (int attempt = 0; attempt < 5 && m_pid <= 0; ++attempt) {
        m_nPort = FreeUdpPort();
        WriteConfig();
        Start();
    }
}

SnmpdFixture::~SnmpdFixture() {
    Stop();
    RemoveTree(m_strFolder);
}

std::string SnmpdFixture::Host() const {
    return "127.0.0.1:" + std::to_string(m_nPort);
}

std::string SnmpdFixture::Log() const {
    std::ifstream in(m_strFolder + "snmpd.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void SnmpdFixture::WriteConfig() {
    std::ofstream conf(m_strFolder + "snmpd.conf");
    conf << "agentaddress udp:127.0.0.1:" << m_nPort << "\n"
         << "rocommunity " << kReadCommunity
         << " 127.0.0.1\n"
         // snmpd runs with the tester's rights (root in CI) and really acts on SETs of the
         // interface and other system tables: writes reach only the system group and the
         // test's own subtree.
         << "view all included .1\n"
         << "view writable included .1.3.6.1.2.1.1\n"
         << "view writable included .1.3.6.1.4.1.99999\n"
         << "com2sec rwsource 127.0.0.1 " << kWriteCommunity << "\n"
         << "group rwcommunity v1 rwsource\n"
         << "group rwcommunity v2c rwsource\n"
         << "access rwcommunity \"\" any noauth exact all writable none\n"
         << "group v3auth usm " << kUserMd5 << "\n"
         << "group v3auth usm " << kUserSha << "\n"
         << "group v3priv usm " << kUserMd5Des << "\n"
         << "group v3priv usm " << kUserShaAes << "\n"
         << "access v3auth \"\" usm auth exact all writable none\n"
         << "access v3priv \"\" usm priv exact all writable none\n"
         << "sysname " << kSysName << "\n"
         << "sysdescr " << kSysDescr << "\n"
         << "sysservices 72\n"
         << "dontLogTCPWrappersConnects yes\n";
    for (const auto& line : m_extra)
        conf << line << "\n";
}

bool SnmpdFixture::Start() {
    if (m_pid > 0)
        return true;
    std::string log = m_strFolder + "snmpd.log";
    std::string pidFile = m_strFolder + "snmpd.pid";
    // snmpd.conf is found through SNMPCONFPATH, which must also name the persistent folder:
    // an explicit path list leaves it out otherwise, and the users and engine boots with it.
    std::vector<std::string> args = {m_strProgram, "-f", "-Lf", log, "-p", pidFile};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Its own persistent folder and no MIB modules to parse: it answers by OID.
    std::vector<std::string> envs = {"SNMP_PERSISTENT_DIR=" + m_strFolder + "persist",
                                     "SNMPCONFPATH=" + m_strFolder + ":" + m_strFolder + "persist",
                                     "MIBS=", "PATH=/usr/sbin:/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // fork and exec rather than posix_spawn: the agent must die with the test process even
    // when a test aborts or exits without running destructors.
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        int in = open("/dev/null", O_RDONLY);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (in < 0 || out < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid < 0) {
        m_strError = std::string("cannot start snmpd: ") + std::strerror(errno);
        return false;
    }
    m_pid = pid;
    if (!WaitUntilAnswering(10000)) {
        m_strError = "snmpd does not answer on port " + std::to_string(m_nPort) + ":\n" + Log();
        Stop();
        return false;
    }
    m_strError.clear();
    return true;
}

bool SnmpdFixture::WaitUntilAnswering(int msTimeout) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1; // it gave up (port taken, bad config)
            return false;
        }
        if (Probe(m_nPort, 100))
            return true;
    }
    return false;
}

void SnmpdFixture::Stop() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGCONT);
    kill(m_pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void SnmpdFixture::Pause() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGSTOP);
    // The signal takes effect when the kernel next schedules the agent: until its state reads
    // stopped it may still answer a request sent now.
    const std::string statPath = "/proc/" + std::to_string(m_pid) + "/stat";
    PollUntil(
        [&] {
            std::ifstream stat(statPath);
            std::string line;
            std::getline(stat, line);
            const auto close = line.rfind(')');
            return close == std::string::npos || close + 2 >= line.size() ||
                   line[close + 2] == 'T' || line[close + 2] == 't';
        },
        5000, 1);
}

void SnmpdFixture::Resume() {
    if (m_pid > 0)
        kill(m_pid, SIGCONT);
}

} // namespace testsupport
