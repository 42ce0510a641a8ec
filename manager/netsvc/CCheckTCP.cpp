#include "manager/netsvc/CCheckTCP.h"
#include "manager/netsvc/TcpConnect.h"
#include "platform/TickCount.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

CCheckTCP::CCheckTCP() = default;

CCheckTCP::~CCheckTCP() {
    CloseSocket();
}

void CCheckTCP::CloseSocket() {
    m_lookup.Cancel();
    m_notifier.reset();
    if (m_timer)
        m_timer->stop();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

bool CCheckTCP::Start(const std::string& text) {
    if (m_bBusy)
        return false;
    char host[256] = {};
    char kind[256] = {};
    int port = 0;
    if (std::sscanf(text.c_str(), "%255s %255s %d", host, kind, &port) != 3) {
        m_bBusy = false;
        m_strHost.clear();
        m_nPort = 0;
        m_nResult = -1;
        return false;
    }
    CloseSocket();
    m_bBusy = true;
    m_nResult = -1;
    m_strHost = host;
    m_nPort = port;
    m_dwStartTick = platform::GetTickCount();

    // Made here rather than at construction: owners may be built before the application.
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
    }

    // The time-out covers the name lookup and the connect together.
    QObject::disconnect(m_timer.get(), nullptr, nullptr, nullptr);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { OnConnect(ETIMEDOUT); });
    m_timer->start(int(m_dwConnectTimeout));

    if (port <= 0 || port > 65535)
        return FailLater(EINVAL);
    if (CNameLookup::IsNumeric(m_strHost)) {
        if (!Connect(m_strHost))
            return FailLater(m_nConnectError);
        return true;
    }
    // A name: resolved in a child, so an unreachable name server holds nothing up.
    const bool looking = m_lookup.Start(
        m_strHost, int(m_dwConnectTimeout),
        [this](CNameLookup::Status status, const std::vector<std::string>& addresses) {
            if (status != CNameLookup::Status::Found)
                OnConnect(status == CNameLookup::Status::TimedOut ? ETIMEDOUT : EHOSTUNREACH);
            else if (!Connect(addresses.front()))
                OnConnect(m_nConnectError);
        });
    return looking ? true : FailLater(EHOSTUNREACH);
}

// A connect that cannot even start is still a result: it is handed over through the event
// loop like one that fails later, so the owner collects it the same way.
bool CCheckTCP::FailLater(int error) {
    QObject::disconnect(m_timer.get(), nullptr, nullptr, nullptr);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this, error] { OnConnect(error); });
    m_timer->start(0);
    return true;
}

bool CCheckTCP::Connect(const std::string& address) {
    m_fd = tcpconnect::Start(address, m_nPort, m_nConnectError);
    if (m_fd < 0)
        return false;
    // Writable means the connect ended, either way; SO_ERROR tells which.
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { OnWritable(); });
    return true;
}

void CCheckTCP::OnWritable() {
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
        err = errno;
    OnConnect(err);
}

namespace {

uint64_t g_nEnded = 0;

} // namespace

uint64_t CCheckTCP::GetEndCount() {
    return g_nEnded;
}

void CCheckTCP::OnConnect(int error) {
    m_nResult = error;
    m_dwTime = platform::GetTickCount() - m_dwStartTick;
    CloseSocket();
    m_bBusy = false;
    ++g_nEnded;
}

void CCheckTCP::OnClose(int error) {
    CloseSocket();
    m_bBusy = false;
    ++g_nEnded;
}
