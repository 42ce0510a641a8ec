#include "manager/netsvc/IcmpSocket.h"

#include "manager/netsvc/CAsyncPing.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <linux/errqueue.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::weak_ptr<IcmpSocket> g_socket;
bool g_preferDatagram = false;
int g_nextRequestId = 0;

// Largest datagram we read: a 1,500-byte message plus the IP header around it.
constexpr size_t kReceiveSize = 1532 + 64;

std::string Dotted(const in_addr& a) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

uint16_t Read16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint64_t Read64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// An echo message of ours: an echo reply, or the echo request quoted in an ICMP error
// (type 8). Takes its sequence and, when it came back whole, its time-stamp.
bool OurEcho(const uint8_t* icmp, size_t length, uint8_t type, uint16_t identifier,
             IcmpDatagram& d) {
    if (length < 8 || icmp[0] != type || Read16(icmp + 4) != identifier)
        return false;
    d.sequence = Read16(icmp + 6);
    if (length >= 16) {
        d.hasStamp = true;
        d.stamp = Read64(icmp + 8);
    }
    return true;
}

} // namespace

void IcmpSocket::SetPreferDatagram(bool prefer) {
    g_preferDatagram = prefer;
}

int IcmpSocket::NextRequestId() {
    int id = g_nextRequestId;
    g_nextRequestId = g_nextRequestId == 0x7FFFFFFF ? 0 : g_nextRequestId + 1;
    return id;
}

uint64_t IcmpSocket::Counter() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * kCounterFrequency + uint64_t(ts.tv_nsec);
}

std::shared_ptr<IcmpSocket> IcmpSocket::Acquire(std::string& error) {
    if (auto existing = g_socket.lock())
        return existing;

    const uint16_t pidId = uint16_t(getpid() & 0xFFFF);
    int rawError = 0;
    if (!g_preferDatagram) {
        int fd = socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd >= 0) {
            // Only the three types we match; the rest never wakes us.
            icmp_filter filter{};
            filter.data =
                ~((1u << ICMP_ECHOREPLY) | (1u << ICMP_DEST_UNREACH) | (1u << ICMP_TIME_EXCEEDED));
            setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
            std::shared_ptr<IcmpSocket> s(new IcmpSocket(fd, Kind::Raw, pidId));
            g_socket = s;
            return s;
        }
        rawError = errno;
    }

    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        // Report the raw socket's refusal when that was tried: it is the one an
        // administrator can grant; the datagram one depends on ping_group_range.
        int err = rawError ? rawError : errno;
        char text[160];
        std::snprintf(text, sizeof text, "WSASocket() failed: %d", err);
        error = text;
        return nullptr;
    }
    // The kernel puts the socket's port into the identifier field. Ask for the low 16 bits
    // of the process id (as they lie in memory, the way the raw socket writes them); when
    // another socket holds it, take whatever the kernel gives.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = pidId;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        local.sin_port = 0;
        bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
    socklen_t len = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
    // ICMP errors reach a datagram socket only through its error queue.
    int on = 1;
    setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    std::shared_ptr<IcmpSocket> s(new IcmpSocket(fd, Kind::Datagram, local.sin_port));
    g_socket = s;
    return s;
}

IcmpSocket::IcmpSocket(int fd, Kind kind, uint16_t identifier)
    : m_fd(fd), m_kind(kind), m_identifier(identifier) {
    if (QCoreApplication::instance()) {
        m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { ReadAll(); });
    }
}

IcmpSocket::~IcmpSocket() {
    m_notifier.reset();
    if (m_fd >= 0)
        close(m_fd);
}

void IcmpSocket::Attach(CAsyncPing* engine) {
    if (std::find(m_engines.begin(), m_engines.end(), engine) == m_engines.end())
        m_engines.push_back(engine);
}

void IcmpSocket::Detach(CAsyncPing* engine) {
    m_engines.erase(std::remove(m_engines.begin(), m_engines.end(), engine), m_engines.end());
}

int IcmpSocket::Send(const uint8_t* data, size_t length, const std::string& address, int ttl) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
        return EINVAL;
    if (ttl != m_nTTL) {
        if (setsockopt(m_fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) == 0)
            m_nTTL = ttl;
    }
    ssize_t sent = sendto(m_fd, data, length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    if (sent == ssize_t(length))
        return 0;
    return sent < 0 ? errno : EMSGSIZE;
}

void IcmpSocket::ReadAll() {
    if (m_bReading)
        return;
    m_bReading = true;
    if (m_kind == Kind::Raw) {
        ReadRaw();
    } else {
        ReadErrorQueue();
        ReadDatagram();
    }
    m_bReading = false;
}

void IcmpSocket::Dispatch(const IcmpDatagram& datagram) {
    // Copy: an engine may be destroyed by nothing here, but keep the walk independent anyway.
    const auto engines = m_engines;
    for (CAsyncPing* e : engines)
        e->OnDatagram(datagram);
}

void IcmpSocket::ReadRaw() {
    uint8_t buf[kReceiveSize];
    for (int n = 0; n < 256; ++n) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        ssize_t got =
            recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        IcmpDatagram d;
        if (!DecodeRaw(buf, size_t(got), m_identifier, d))
            continue;
        d.received = Counter();
        d.source = Dotted(from.sin_addr);
        Dispatch(d);
    }
}

bool IcmpSocket::DecodeRaw(const uint8_t* buf, size_t len, uint16_t identifier, IcmpDatagram& d) {
    if (len < 1)
        return false;
    const size_t ihl = size_t(buf[0] & 0x0F) * 4;
    if (len < ihl + 8)
        return false;
    const uint8_t* icmp = buf + ihl;
    const size_t icmpLen = len - ihl;
    d.type = icmp[0];
    if (d.type == ICMP_ECHOREPLY)
        return OurEcho(icmp, icmpLen, ICMP_ECHOREPLY, identifier, d);
    if (d.type != ICMP_DEST_UNREACH && d.type != ICMP_TIME_EXCEEDED)
        return false;
    // The quoted IP header follows the 8-byte ICMP header, then the start of what it carried:
    // only an echo request of ours names one of our requests.
    const uint8_t* inner = icmp + 8;
    const size_t innerLen = icmpLen - 8;
    if (innerLen < 20)
        return false;
    const size_t innerIhl = size_t(inner[0] & 0x0F) * 4;
    if (innerIhl < 20 || innerLen < innerIhl || inner[9] != IPPROTO_ICMP)
        return false;
    in_addr dst;
    std::memcpy(&dst, inner + 16, sizeof dst);
    d.target = Dotted(dst);
    return OurEcho(inner + innerIhl, innerLen - innerIhl, ICMP_ECHO, identifier, d);
}

void IcmpSocket::ReadDatagram() {
    uint8_t buf[kReceiveSize];
    for (int n = 0; n < 256; ++n) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        ssize_t got =
            recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // A pending asynchronous error is reported once by a plain read; its details
            // are in the error queue, read separately.
            if (errno == EINTR || errno == EHOSTUNREACH || errno == ENETUNREACH ||
                errno == EHOSTDOWN || errno == ECONNREFUSED || errno == EPROTO ||
                errno == ENETDOWN) {
                ReadErrorQueue();
                continue;
            }
            return;
        }
        IcmpDatagram d;
        if (!DecodeDatagram(buf, size_t(got), m_identifier, d))
            continue;
        d.received = Counter();
        d.source = Dotted(from.sin_addr);
        Dispatch(d);
    }
}

bool IcmpSocket::DecodeDatagram(const uint8_t* buf, size_t len, uint16_t identifier,
                                IcmpDatagram& d) {
    d.type = ICMP_ECHOREPLY;
    return OurEcho(buf, len, ICMP_ECHOREPLY, identifier, d);
}

void IcmpSocket::ReadErrorQueue() {
    uint8_t buf[kReceiveSize];
    for (int n = 0; n < 256; ++n) {
        sockaddr_in dest{};
        alignas(cmsghdr) uint8_t control[512];
        iovec iov{buf, sizeof buf};
        msghdr msg{};
        msg.msg_name = &dest;
        msg.msg_namelen = sizeof dest;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        ssize_t got = recvmsg(m_fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        const sock_extended_err* ee = nullptr;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_RECVERR)
                ee = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(c));
        }
        if (!ee || ee->ee_origin != SO_EE_ORIGIN_ICMP)
            continue;
        if (ee->ee_type != ICMP_DEST_UNREACH && ee->ee_type != ICMP_TIME_EXCEEDED)
            continue;
        IcmpDatagram d;
        d.received = Counter();
        d.type = ee->ee_type;
        d.target = Dotted(dest.sin_addr);
        const auto* offender = reinterpret_cast<const sockaddr_in*>(SO_EE_OFFENDER(ee));
        if (offender->sin_family == AF_INET)
            d.source = Dotted(offender->sin_addr);
        // The queue hands back the quoted echo request, identifier as the kernel set it.
        if (!OurEcho(buf, size_t(got), ICMP_ECHO, m_identifier, d))
            continue;
        Dispatch(d);
    }
}
