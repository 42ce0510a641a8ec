// A trap storm against the headless driver (a map with trap rules and its event log) and, in
// the same run on the same machine, Debian's snmptrapd logging to a file. Each rate sends the
// same SNMPv2c linkDown trap (captured from snmptrap) to both, paced, then prints per receiver:
// traps logged, traps dropped as counted (the driver's own count; the kernel's count of the
// socket for both), traps lost without a count, peak memory and log file size.
//
//   bench_intake_storm [TRAPS=20000] [RATE,RATE,...=5000,10000,20000]
//   bench_intake_storm syslog [MESSAGES=200000]
//   bench_intake_storm tick [SECONDS=30] [SYSLOG_RATE=90000] [TRAP_RATE=2000]
//
// Goal: lossless at least up to the rate snmptrapd holds, and every loss counted.
// The second form floods the driver with syslog messages of 4 KB as fast as one sender can and
// prints the driver's memory and event-log file size at each quarter: both must stay flat.
// The third runs the driver idle, then under a paced syslog flood with traps, and prints the
// monitoring tick's rate of both runs. Goal: under the flood at least 0.9 of the idle rate,
// and nothing lost without a count (uncounted 0).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProcStatus.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/TestPaths.h"

namespace {

using Clock = std::chrono::steady_clock;

long StatusKb(pid_t pid, const char* field) {
    return ProcStatusKb(std::to_string(pid), field);
}

// The kernel's drop count of the UDP socket bound to the loopback port (-1: none bound).
long long SocketDrops(int port) {
    std::ifstream f("/proc/net/udp");
    std::string line;
    char want[16];
    std::snprintf(want, sizeof want, ":%04X", port);
    std::getline(f, line);
    while (std::getline(f, line)) {
        std::istringstream in(line);
        std::string sl, local, rem, st, queues, tr, retr, uid, timeout, inode, ref, ptr;
        long long drops = 0;
        in >> sl >> local >> rem >> st >> queues >> tr >> retr >> uid >> timeout >> inode >> ref >>
            ptr >> drops;
        if (local.size() > 5 && local.substr(local.size() - 5) == want)
            return drops;
    }
    return -1;
}

bool WaitBound(int port, int ms) {
    for (int i = 0; i < ms / 20; ++i) {
        if (SocketDrops(port) >= 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : 0;
}

long CountLinesWith(const std::string& path, const std::string& needle) {
    std::ifstream f(path, std::ios::binary);
    std::string line;
    long n = 0;
    while (std::getline(f, line))
        n += line.find(needle) != std::string::npos;
    return n;
}

std::vector<std::string> SenderEnv(const testsupport::TempDir& dir) {
    return testsupport::SnmpSenderEnv(dir.Path());
}

// One real snmptrap datagram, caught on a socket of our own.
std::string CaptureTrap(const testsupport::TempDir& dir) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string target = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    pid_t pid = testsupport::SpawnWithOutput(
        {"snmptrap", "-v", "2c", "-c", "public", target, "", "1.3.6.1.6.3.1.1.5.3",
         "1.3.6.1.2.1.2.2.1.1.7", "i", "7", "1.3.6.1.2.1.2.2.1.2.7", "s", "uplink to core switch"},
        dir.File("snmptrap.out"), SenderEnv(dir));
    int status = 0;
    waitpid(pid, &status, 0);
    char buf[2048];
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    close(fd);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

struct Row {
    long logged = 0;
    long long counted = -1;
    long long kernel = 0;
    long peakKb = 0;
    long fileBytes = 0;
};

void PrintRow(int rate, const char* who, int sent, const Row& r) {
    const long long lost = sent - r.logged;
    const long long counted = r.counted >= 0 ? r.counted : r.kernel;
    std::printf("%7d  %-16s %7d %7ld %8lld %8lld %9lld %8.1f %9.2f\n", rate, who, sent, r.logged,
                counted, r.kernel, lost - counted, r.peakKb / 1024.0, r.fileBytes / 1048576.0);
}

// A driver folder with the map text; the driver's pid once it has opened its receivers.
pid_t StartDriver(const testsupport::TempDir& dir, const std::string& map, double seconds,
                  int port) {
    for (const char* sub : {"log", "Tmp", "config"})
        mkdir(dir.File(sub).c_str(), 0700);
    symlink((testsupport::ProgramDir() + "Mibs").c_str(), dir.File("Mibs").c_str());
    testsupport::WriteFileBytes(dir.File("storm.vrm"), map);
    pid_t pid = testsupport::SpawnWithOutput(
        {testsupport::ProgramDir() + "../tests/driver/orvale_map_driver", dir.Path(),
         dir.File("storm.vrm"), "--run", std::to_string(seconds)},
        dir.File("driver.out"), {"PATH=/usr/bin:/bin"});
    if (pid > 0 && !WaitBound(port, 20000)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

int SyslogFlood(int messages) {
    testsupport::TempDir dir;
    const int port = testsupport::FreeUdpPort();
    const std::string map = "SYSLOG_PORT " + std::to_string(port) +
                            "\r\n#Node List ----------\r\n#Line List ----------\r\n";
    const pid_t driver = StartDriver(dir, map, 3600, port);
    if (driver < 0) {
        std::fprintf(stderr, "the driver did not start\n");
        return 1;
    }
    const std::string message = "<11>storm: " + std::string(4084, 'm');
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(uint16_t(port));
    std::printf("syslog flood of %d messages of %zu bytes (LOGSIZE 1000)\n", messages,
                message.size());
    std::printf("%9s %10s %10s %12s\n", "sent", "RSS MB", "peak MB", "log file MB");
    const auto start = Clock::now();
    for (int i = 1; i <= messages; ++i) {
        sendto(fd, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        if (i % (messages / 4) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500)); // a tick or two
            std::printf("%9d %10.1f %10.1f %12.2f\n", i, StatusKb(driver, "VmRSS:") / 1024.0,
                        StatusKb(driver, "VmHWM:") / 1024.0,
                        FileSize(dir.File("log/storm.log")) / 1048576.0);
        }
    }
    close(fd);
    const double secs = std::chrono::duration<double>(Clock::now() - start).count();
    kill(driver, SIGTERM);
    waitpid(driver, nullptr, 0);
    const long logged = CountLinesWith(dir.File("log/storm.log"), "storm: ");
    std::printf("%.1f s; the log file holds %ld of them (the newest, up to twice LOGSIZE)\n", secs,
                logged);
    return 0;
}

// A field "name N" of the driver's closing line; -1 when it is missing.
long long DriverCount(const std::string& out, const std::string& name) {
    const size_t line = out.rfind("\nticks ");
    if (line == std::string::npos)
        return -1;
    const std::string fields = out.substr(line) + " ";
    const size_t at = fields.find((name == "ticks" ? "\n" : " ") + name + " ");
    return at == std::string::npos ? -1 : std::atoll(fields.c_str() + at + name.size() + 2);
}

// The monitoring tick's rate with the map idle, then under a syslog flood plus traps, each
// for the same time; every datagram sent is handled, counted as dropped or still queued.
int TickUnderFlood(double seconds, int syslogRate, int trapRate) {
    testsupport::TempDir trapDir;
    mkdir(trapDir.File("Tmp").c_str(), 0700);
    const std::string trap = CaptureTrap(trapDir);
    if (trap.empty()) {
        std::fprintf(stderr, "snmptrap sent nothing\n");
        return 1;
    }
    const std::string message = "<14>flood: link state changed on port 12";
    std::printf("%-6s %7s %8s %10s %10s %9s %9s %8s %8s %9s\n", "run", "ticks", "ticks/s", "syslog",
                "handled", "counted", "traps", "handled", "counted", "uncounted");
    double idleRate = 0;
    for (int flood = 0; flood < 2; ++flood) {
        testsupport::TempDir dir;
        const int trapPort = testsupport::FreeUdpPort();
        const int syslogPort = testsupport::FreeUdpPort();
        const std::string map = "TRAP_PORT " + std::to_string(trapPort) + "\r\nSYSLOG_PORT " +
                                std::to_string(syslogPort) +
                                "\r\nDEFTRAP LOW:ANY:OFF:\r\n#Node List ----------\r\n"
                                "#Line List ----------\r\n";
        const pid_t driver = StartDriver(dir, map, seconds, trapPort);
        if (driver < 0 || !WaitBound(syslogPort, 20000)) {
            std::fprintf(stderr, "the driver did not start\n");
            return 1;
        }
        const auto start = Clock::now();
        long long sentSyslog = 0, sentTraps = 0;
        if (flood) {
            const int fd = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            sockaddr_in trapTo = to;
            to.sin_port = htons(uint16_t(syslogPort));
            trapTo.sin_port = htons(uint16_t(trapPort));
            // Paced a millisecond at a time; the senders stop a second before the driver does,
            // so that it reads what is left in its sockets.
            const auto stop = start + std::chrono::milliseconds(int64_t(seconds * 1000) - 1500);
            for (auto now = Clock::now(); now < stop; now = Clock::now()) {
                const double t = std::chrono::duration<double>(now - start).count();
                for (; sentSyslog < static_cast<long long>(t * syslogRate); ++sentSyslog)
                    sendto(fd, message.data(), message.size(), 0,
                           reinterpret_cast<const sockaddr*>(&to), sizeof to);
                for (; sentTraps < static_cast<long long>(t * trapRate); ++sentTraps)
                    sendto(fd, trap.data(), trap.size(), 0,
                           reinterpret_cast<const sockaddr*>(&trapTo), sizeof trapTo);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            close(fd);
        }
        waitpid(driver, nullptr, 0);
        const std::string out = testsupport::ReadFileBytes(dir.File("driver.out"));
        const long long ticks = DriverCount(out, "ticks");
        const long long syslogs = DriverCount(out, "syslogs");
        const long long syslogDrops = DriverCount(out, "syslogdrops");
        const long long traps = DriverCount(out, "traps");
        const long long trapDrops = DriverCount(out, "trapdrops");
        const long long queued = DriverCount(out, "queued");
        if (ticks < 0) {
            std::fprintf(stderr, "the driver said: %s\n", out.c_str());
            return 1;
        }
        const double rate = ticks / seconds;
        if (!flood)
            idleRate = rate;
        const long long uncounted =
            sentSyslog + sentTraps - syslogs - syslogDrops - traps - trapDrops - queued;
        std::printf("%-6s %7lld %8.2f %10lld %10lld %9lld %9lld %8lld %8lld %9lld\n",
                    flood ? "flood" : "idle", ticks, rate, sentSyslog, syslogs, syslogDrops,
                    sentTraps, traps, trapDrops, uncounted);
        if (flood)
            std::printf("tick rate under the flood: %.2f of the idle rate (goal: at least 0.9); "
                        "%lld still queued at the end, dropped and logged at the close\n",
                        idleRate > 0 ? rate / idleRate : 0.0, queued);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "syslog")
        return SyslogFlood(argc > 2 ? std::atoi(argv[2]) : 200000);
    if (argc > 1 && std::string(argv[1]) == "tick")
        return TickUnderFlood(argc > 2 ? std::atof(argv[2]) : 30,
                              argc > 3 ? std::atoi(argv[3]) : 90000,
                              argc > 4 ? std::atoi(argv[4]) : 2000);
    const int traps = argc > 1 ? std::atoi(argv[1]) : 20000;
    std::vector<int> rates = {5000, 10000, 20000};
    if (argc > 2) {
        rates.clear();
        std::stringstream in(argv[2]);
        for (std::string r; std::getline(in, r, ',');)
            rates.push_back(std::atoi(r.c_str()));
    }
    std::printf("%7s  %-16s %7s %7s %8s %8s %9s %8s %9s\n", "rate/s", "receiver", "sent", "logged",
                "counted", "kernel", "uncounted", "peak MB", "log MB");
    for (int rate : rates) {
        testsupport::TempDir dir;
        mkdir(dir.File("Tmp").c_str(), 0700);
        const std::string datagram = CaptureTrap(dir);
        if (datagram.empty()) {
            std::fprintf(stderr, "snmptrap sent nothing\n");
            return 1;
        }
        const int driverPort = testsupport::FreeUdpPort();
        const int trapdPort = testsupport::FreeUdpPort();
        // Rules and the event log on, as a watched map has them; the default LOGSIZE.
        const std::string map = "TRAP_PORT " + std::to_string(driverPort) +
                                "\r\nDEFTRAP HIGH:linkDown:MAIL:ops@example.org\t$NODE\t$EVENT\t:."
                                "*ifIndex.*\r\nDEFTRAP LOW:ANY:OFF:\r\n#Node List ----------\r\n"
                                "#Line List ----------\r\n";
        const double seconds = double(traps) / rate + 4;
        const pid_t driver = StartDriver(dir, map, seconds, driverPort);
        testsupport::WriteFileBytes(dir.File("snmptrapd.conf"), "authCommunity log public\n");
        pid_t trapd = testsupport::SpawnWithOutput(
            {"snmptrapd", "-f", "-n", "-C", "-c", dir.File("snmptrapd.conf"), "-Lf",
             dir.File("snmptrapd.log"), "-F", "TRAP %a %v\\n",
             "udp:127.0.0.1:" + std::to_string(trapdPort)},
            dir.File("snmptrapd.out"),
            // The MIB modules the driver reads, so both name what they log.
            {"HOME=" + dir.Path(), "SNMPCONFPATH=" + dir.Path(),
             "SNMP_PERSISTENT_DIR=" + dir.Path(), "MIBS=ALL",
             "MIBDIRS=" + testsupport::ProgramDir() + "Mibs"});
        if (driver < 0 || !WaitBound(trapdPort, 20000)) {
            std::fprintf(stderr, "a receiver did not start: %s %s\n",
                         testsupport::ReadFileBytes(dir.File("driver.out")).c_str(),
                         testsupport::ReadFileBytes(dir.File("snmptrapd.out")).c_str());
            for (pid_t pid : {driver, trapd}) {
                if (pid > 0) {
                    kill(pid, SIGKILL);
                    waitpid(pid, nullptr, 0);
                }
            }
            return 1;
        }
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to[2] = {};
        for (int i = 0; i < 2; ++i) {
            to[i].sin_family = AF_INET;
            to[i].sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to[i].sin_port = htons(uint16_t(i == 0 ? driverPort : trapdPort));
        }
        Row d, t;
        auto sample = [&] {
            d.peakKb = std::max(d.peakKb, StatusKb(driver, "VmHWM:"));
            t.peakKb = std::max(t.peakKb, StatusKb(trapd, "VmHWM:"));
            d.kernel = std::max(d.kernel, SocketDrops(driverPort));
            t.kernel = std::max(t.kernel, SocketDrops(trapdPort));
        };
        const auto start = Clock::now();
        auto lastSample = start;
        for (int i = 0; i < traps; ++i) {
            const auto due = start + std::chrono::nanoseconds(int64_t(i) * 1000000000 / rate);
            while (Clock::now() < due)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            for (const sockaddr_in& a : to)
                sendto(fd, datagram.data(), datagram.size(), 0,
                       reinterpret_cast<const sockaddr*>(&a), sizeof a);
            if (Clock::now() - lastSample > std::chrono::milliseconds(100)) {
                sample();
                lastSample = Clock::now();
            }
        }
        close(fd);
        // Both drain what is queued; the driver ends by itself.
        while (Clock::now() < start + std::chrono::milliseconds(int64_t(seconds * 1000) - 500)) {
            sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        sample();
        kill(trapd, SIGTERM);
        waitpid(trapd, nullptr, 0);
        waitpid(driver, nullptr, 0);

        const std::string out = testsupport::ReadFileBytes(dir.File("driver.out"));
        const size_t at = out.find(" traps ");
        long long driverDrops = -1;
        if (at != std::string::npos) {
            d.logged = std::atol(out.c_str() + at + 7);
            const size_t dropsAt = out.find("trapdrops ");
            if (dropsAt != std::string::npos)
                driverDrops = std::atoll(out.c_str() + dropsAt + 10);
        }
        d.counted = driverDrops;
        d.fileBytes = FileSize(dir.File("log/storm.log"));
        t.logged = CountLinesWith(dir.File("snmptrapd.log"), "TRAP ");
        t.fileBytes = FileSize(dir.File("snmptrapd.log"));
        PrintRow(rate, "orvale driver", traps, d);
        PrintRow(rate, "snmptrapd", traps, t);
    }
    std::printf("counted: the receiver's own count (snmptrapd has none: its kernel count);"
                " uncounted: lost without a count\n");
    return 0;
}
