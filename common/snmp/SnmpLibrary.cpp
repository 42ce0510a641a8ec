#include "common/snmp/SnmpLibrary.h"

#include "common/snmp/SnmpDeadline.h"
#include "common/snmp/SnmpResultText.h"
#include "platform/ProgramFolder.h"
#include "platform/TickCount.h"

#include <net-snmp/library/large_fd_set.h>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sys/epoll.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

bool g_bStarted = false;
unsigned long g_nWakeups = 0;

struct Deadline {
    uint64_t id;
    std::function<void()> fn;
};
std::multimap<uint64_t, Deadline> g_deadlines; // by time
// Where each deadline sits: every request adds and removes one, with hundreds pending.
std::unordered_map<uint64_t, std::multimap<uint64_t, Deadline>::iterator> g_deadlineById;
uint64_t g_nNextDeadlineId = 1;

// Runs every deadline that has passed; their functions may add or remove deadlines.
void RunDueDeadlines() {
    uint64_t now = SnmpNowMs();
    while (!g_deadlines.empty() && g_deadlines.begin()->first <= now) {
        auto fn = std::move(g_deadlines.begin()->second.fn);
        g_deadlineById.erase(g_deadlines.begin()->second.id);
        g_deadlines.erase(g_deadlines.begin());
        if (fn)
            fn();
    }
}

// Watches the library's sockets and its next time-out from the Qt event loop. The sockets sit
// in one epoll descriptor behind one notifier: a wake costs the sockets that are ready, not a
// poll of every open session, and every ready socket is read in the same wake.
class CSnmpPump {
public:
    CSnmpPump() {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            ++g_nWakeups;
            Step(false);
        });
        m_epoll = epoll_create1(EPOLL_CLOEXEC);
        if (m_epoll >= 0) {
            m_notifier = std::make_unique<QSocketNotifier>(m_epoll, QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
                ++g_nWakeups;
                Step(true);
            });
        }
    }
    ~CSnmpPump() {
        m_notifier.reset();
        if (m_epoll >= 0)
            close(m_epoll);
    }

    // Reads every ready socket when bReadable, then handles due time-outs and re-arms.
    void Step(bool bReadable) {
        if (m_bInStep) {
            // A session opened or closed from inside a callback: watch the new socket at once
            // (a closed number may come back for it); the rest follows when the step ends.
            m_bAgain = true;
            Sync();
            return;
        }
        m_bInStep = true;
        if (bReadable && ReadReady()) {
            // A reply only ends or continues requests: the timer already covers what is left.
            // Time-outs that fell due meanwhile are handled now, however busy the sockets are.
            if (SnmpNowMs() < m_nDueMs && !m_bAgain) {
                m_bInStep = false;
                return;
            }
        }
        do {
            m_bAgain = false;
            Update();
        } while (m_bAgain);
        m_bInStep = false;
    }

    // One socket more or less; the closed one has already left the descriptor with its close.
    void Watch(int fd) {
        if (m_epoll < 0 || fd < 0)
            return;
        if (m_watched.size() <= static_cast<size_t>(fd))
            m_watched.resize(static_cast<size_t>(fd) + 1, false);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) != 0 && errno == EEXIST)
            epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &ev);
        m_watched[static_cast<size_t>(fd)] = true;
    }
    void Forget(int fd) {
        if (fd >= 0 && static_cast<size_t>(fd) < m_watched.size())
            m_watched[static_cast<size_t>(fd)] = false;
    }

    // The timer fires no later than ms from now.
    void ArmWithin(int ms) {
        if (SnmpNowMs() + static_cast<uint64_t>(ms) < m_nDueMs)
            Arm(ms);
    }

private:
    // snmp_read2 over the sockets epoll reports ready; false when none was.
    bool ReadReady() {
        epoll_event events[kMaxEvents];
        int n = epoll_wait(m_epoll, events, kMaxEvents, 0);
        if (n <= 0)
            return false;
        int top = 0;
        for (int i = 0; i < n; ++i)
            top = std::max(top, events[i].data.fd);
        netsnmp_large_fd_set set;
        netsnmp_large_fd_set_init(&set, top + 1);
        for (int i = 0; i < n; ++i)
            NETSNMP_LARGE_FD_SET(events[i].data.fd, &set);
        snmp_read2(&set);
        netsnmp_large_fd_set_cleanup(&set);
        return true;
    }

    // Syncs the watched sockets with the library's and arms the timer for the earliest of
    // the library's time-out and our deadlines. A time-out already due is handled here, so a
    // socket that never goes quiet cannot hold it back.
    void Update() {
        for (int round = 0; round < 4; ++round) {
            int numfds = 0, block = 1;
            struct timeval tv = {0, 0};
            netsnmp_large_fd_set set;
            netsnmp_large_fd_set_init(&set, FD_SETSIZE);
            snmp_select_info2(&numfds, &set, &tv, &block);
            bool bDue = !block && tv.tv_sec == 0 && tv.tv_usec == 0;
            if (bDue) {
                netsnmp_large_fd_set_cleanup(&set);
                snmp_timeout();
                continue;
            }
            Watch(numfds, set);
            netsnmp_large_fd_set_cleanup(&set);
            RunDueDeadlines();
            int64_t ms = -1;
            if (!block)
                ms = tv.tv_sec * 1000 + (tv.tv_usec + 999) / 1000;
            if (!g_deadlines.empty()) {
                uint64_t now = SnmpNowMs(), at = g_deadlines.begin()->first;
                int64_t d = at > now ? static_cast<int64_t>(at - now) : 0;
                ms = ms < 0 ? d : std::min(ms, d);
            }
            if (ms < 0) {
                m_timer.stop();
                m_nDueMs = UINT64_MAX;
            } else {
                Arm(static_cast<int>(std::min<int64_t>(ms, 24 * 3600 * 1000)));
            }
            return;
        }
        Arm(0); // still due after several rounds: come back from the event loop
    }

    void Sync() {
        int numfds = 0, block = 1;
        struct timeval tv = {0, 0};
        netsnmp_large_fd_set set;
        netsnmp_large_fd_set_init(&set, FD_SETSIZE);
        snmp_select_info2(&numfds, &set, &tv, &block);
        Watch(numfds, set);
        netsnmp_large_fd_set_cleanup(&set);
    }

    // Every socket of the library is watched, and only those. Sessions are closed only
    // through the channels and the listener, which sync right after: a number that comes back
    // for a new socket has left the set before.
    void Watch(int numfds, netsnmp_large_fd_set& set) {
        if (m_epoll < 0)
            return;
        for (size_t fd = 0; fd < m_watched.size(); ++fd) {
            if (m_watched[fd] &&
                (static_cast<int>(fd) >= numfds || !NETSNMP_LARGE_FD_ISSET(fd, &set))) {
                // Already gone from the descriptor when the socket was closed (EBADF).
                epoll_ctl(m_epoll, EPOLL_CTL_DEL, static_cast<int>(fd), nullptr);
                m_watched[fd] = false;
            }
        }
        if (m_watched.size() < static_cast<size_t>(numfds))
            m_watched.resize(static_cast<size_t>(numfds), false);
        for (int fd = 0; fd < numfds; ++fd) {
            if (NETSNMP_LARGE_FD_ISSET(fd, &set) && !m_watched[static_cast<size_t>(fd)])
                Watch(fd);
        }
    }

    // A timer that fires earlier than needed only looks again and re-arms, so it is restarted
    // only to come earlier: restarting it for every request costs more than the request.
    void Arm(int ms) {
        const uint64_t due = SnmpNowMs() + static_cast<uint64_t>(ms);
        if (m_timer.isActive() && due >= m_nDueMs)
            return;
        m_timer.start(ms);
        m_nDueMs = due;
    }

    static constexpr int kMaxEvents = 256;
    int m_epoll = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<bool> m_watched; // by descriptor
    QTimer m_timer;
    uint64_t m_nDueMs = UINT64_MAX; // when the timer fires
    bool m_bInStep = false;
    bool m_bAgain = false;
};

std::unique_ptr<CSnmpPump> g_pump;

CSnmpPump* Pump() {
    if (!g_pump && g_bStarted && QCoreApplication::instance())
        g_pump = std::make_unique<CSnmpPump>();
    return g_pump.get();
}

std::string NoSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string g_strTmpFolder;
std::string g_strAppType;
std::string g_strProgramFolder;

// Net-SNMP's persistent files hold keys: owner-only.
void ProtectPersistentFiles(const std::string& strAppType) {
    if (g_strTmpFolder.empty())
        return;
    chmod(g_strTmpFolder.c_str(), 0700);
    chmod((g_strTmpFolder + "/" + strAppType + ".conf").c_str(), 0600);
}

} // namespace

uint64_t SnmpNowMs() {
    return platform::GetTickCountMs();
}

uint64_t AddSnmpDeadline(uint64_t msDeadline, std::function<void()> fn) {
    uint64_t id = g_nNextDeadlineId++;
    g_deadlineById.emplace(id, g_deadlines.emplace(msDeadline, Deadline{id, std::move(fn)}));
    return id;
}

void RemoveSnmpDeadline(uint64_t id) {
    auto it = g_deadlineById.find(id);
    if (it == g_deadlineById.end())
        return;
    g_deadlines.erase(it->second);
    g_deadlineById.erase(it);
}

void InitSnmpLibrary(const std::string& strAppType, const std::string& strProgramFolder) {
    if (g_bStarted)
        return;
    // The library takes a relative folder as one below "/" when it creates it.
    std::string base = strProgramFolder.empty() ? platform::GetProgramFolder()
                                                : platform::AbsolutePath(strProgramFolder);
    if (base.back() != '/')
        base += '/';
    std::string mibs = NoSlash(platform::ResolveInFolder(base, "Mibs"));
    std::string config = NoSlash(platform::ResolveInFolder(base, "config"));
    std::string tmp = NoSlash(platform::ResolveInFolder(base, "Tmp"));
    g_strTmpFolder = tmp;
    g_strAppType = strAppType;
    g_strProgramFolder = base;

    // The library's choice between STRING and Hex-STRING and its number formats must not
    // follow the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C");

    setenv("MIBDIRS", mibs.c_str(), 1);
    setenv("MIBS", "ALL", 1);
    setenv("SNMPCONFPATH", (config + ":" + tmp).c_str(), 1);
    setenv("SNMP_PERSISTENT_DIR", tmp.c_str(), 1);

    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_SAVE_MIB_DESCRS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_REPLACE, 1);
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_OID_OUTPUT_FORMAT,
                       NETSNMP_OID_OUTPUT_SUFFIX);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_BREAKDOWN_OIDS, 1);
    // Alarms run from the pump, never from SIGALRM.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_ALARM_DONT_USE_SIG, 1);

    mode_t old = umask(077);
    init_usm_conf(strAppType.c_str());
    init_snmp(strAppType.c_str());
    umask(old);
    g_bStarted = true;
    UpdateSnmpPump();
    const std::string missing = StandardModulesMissingText();
    if (!missing.empty())
        std::fprintf(stderr, "%s\n", missing.c_str());
}

std::string StandardModulesMissingText() {
    std::string names;
    for (const char* name : {"SNMPv2-MIB::sysUpTime", "IF-MIB::ifIndex"}) {
        if (GetNumericOid(name) != "UnknowOID")
            continue;
        if (!names.empty())
            names += ", ";
        names.append(name, std::strchr(name, ':'));
    }
    if (names.empty())
        return {};
    const std::string mibs = NoSlash(platform::ResolveInFolder(g_strProgramFolder, "Mibs"));
    return "標準MIBモジュール（" + names +
           "）を読み込めません。sysUpTime.0 などの名前は解釈できません。" +
           "snmp-mibs-downloader パッケージを入れてビルドし直すか（tools/install-deps.sh）、" +
           "モジュールのファイルを " + mibs +
           " に置いてください（README の \"Standard MIB modules\"）。";
}

void ShutdownSnmpLibrary(const std::string& strAppType) {
    if (!g_bStarted)
        return;
    g_pump.reset(); // no step may run against a library that is shut down
    g_deadlines.clear();
    g_deadlineById.clear();
    mode_t old = umask(077);
    snmp_shutdown(strAppType.c_str());
    umask(old);
    ProtectPersistentFiles(strAppType);
    g_bStarted = false;
}

bool IsSnmpLibraryStarted() {
    return g_bStarted;
}

void SaveSnmpPersistentData() {
    if (!g_bStarted)
        return;
    mode_t old = umask(077);
    snmp_store(g_strAppType.c_str());
    umask(old);
    ProtectPersistentFiles(g_strAppType);
}

int GetSnmpSocketCount() {
    if (!g_bStarted)
        return 0;
    int numfds = 0, block = 1;
    struct timeval tv = {0, 100};
    netsnmp_large_fd_set set;
    netsnmp_large_fd_set_init(&set, FD_SETSIZE);
    int n = snmp_select_info2(&numfds, &set, &tv, &block);
    netsnmp_large_fd_set_cleanup(&set);
    return n;
}

void UpdateSnmpPump() {
    if (CSnmpPump* p = Pump())
        p->Step(false);
}

void SnmpSocketChanged(int fd, bool bOpened) {
    CSnmpPump* p = Pump();
    if (!p)
        return;
    if (fd < 0)
        p->Step(false);
    else if (bOpened)
        p->Watch(fd);
    else
        p->Forget(fd);
}

void ArmSnmpPumpTimer(int msTimeout) {
    if (CSnmpPump* p = Pump())
        p->ArmWithin(msTimeout);
}

unsigned long GetSnmpPumpWakeups() {
    return g_nWakeups;
}
