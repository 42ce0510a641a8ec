/*
 * Receives UDP datagrams on one port and passes each to a handler from the event loop. Open binds
 * a non-blocking socket and ties a read notifier to OnReceive, which reads a limited burst per
 * wake-up and leaves the rest to the next one. Two losses are counted: datagrams the kernel
 * dropped from a full socket queue, and those longer than the limit. Close keeps both counts
 * readable.
 */
#include "manager/netsvc/CUdpReceiver.h"

#include "platform/SocketReceive.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

CUdpReceiver::CUdpReceiver(std::string strName, size_t nMaxDatagram)
    : m_strName(std::move(strName)), m_nMaxDatagram(nMaxDatagram), m_buf(nMaxDatagram + 1) {}

CUdpReceiver::~CUdpReceiver() {
    Close();
}

void CUdpReceiver::Close() {
    m_notifier.reset();
    if (m_fd >= 0) {
        // Must come before the close, as the count is read from the open socket.
        m_nQueueDrops = GetQueueDrops(); // the counts stay readable until the next open
        close(m_fd);
        m_fd = -1;
    }
    m_nPort = 0;
}

bool CUdpReceiver::Open(int port, bool bBroadcast, Handler handler) {
    // Closing first lets the same port be bound again. The counts are zeroed after it because
    // Close stores the old socket's drops.
    Close();
    m_strError.clear();
    m_nQueueDrops = 0;
    m_nOversizeDrops = 0;
    if (port < 0 || port > 65535) {
        m_strError = m_strName + ": invalid UDP port " + std::to_string(port);
        return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_strError = m_strName + ": cannot create a UDP socket: " + std::strerror(errno);
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(uint16_t(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        m_strError = m_strName + ": cannot bind UDP port " + std::to_string(port) + ": " +
                     std::strerror(errno);
        close(fd);
        return false;
    }
    const int on = 1;
    if (bBroadcast)
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // Asks the kernel to attach its drop count to received datagrams. The results of these options
    // are not checked: without them the socket still receives.
    setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
    platform::SetReceiveBuffer(fd, kReceiveBuffer);
    // Reads the bound address back, since for port 0 the kernel has chosen the number.
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_fd = fd;
    m_nPort = ntohs(a.sin_port);
    m_handler = std::move(handler);
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { OnReceive(); });
    return true;
}

uint64_t CUdpReceiver::GetQueueDrops() const {
    // The count may be known from the last datagram or from the socket itself; the higher one is
    // taken, so it does not step back.
    return m_fd < 0 ? m_nQueueDrops : std::max(m_nQueueDrops, platform::GetSocketDrops(m_fd));
}

void CUdpReceiver::OnReceive() {
    const auto end = std::chrono::steady_clock::now() + kBurstTime;
    // m_fd is tested on each pass because the handler may close the receiver.
    for (int i = 0; i < kBurst && m_fd >= 0; ++i) {
        // The clock is read on every eighth pass only, at i = 7, 15 and so on, to keep its cost
        // low.
        if (i % 8 == 7 && std::chrono::steady_clock::now() >= end)
            break; // the rest stays in the socket for the next wake-up

        sockaddr_in from{};
        iovec iov{m_buf.data(), m_buf.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(uint32_t))];
        // Built anew for each datagram, since recvmsg overwrites the name and control lengths with
        // what it stored.
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        // MSG_TRUNC gives the datagram's real length, so one too long is known and dropped.
        const ssize_t n = recvmsg(m_fd, &msg, MSG_TRUNC);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break; // EAGAIN, or an error the next datagram may not have
        }
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_RXQ_OVFL) {
                uint32_t drops = 0;
                std::memcpy(&drops, CMSG_DATA(c), sizeof drops);
                // The kernel's count for the socket since it was made.
                m_nQueueDrops = drops;
            }
        }
        // A datagram of exactly the limit is taken: with 4095, 4095 bytes pass and 4096 are
        // dropped. This also keeps the view below within m_buf.
        if (size_t(n) > m_nMaxDatagram) {
            ++m_nOversizeDrops;
            continue;
        }
        // The view points into m_buf, which the next datagram overwrites, so a handler must copy
        // what it keeps.
        if (m_handler)
            m_handler(std::string_view(m_buf.data(), size_t(n)), from);
    }
}
