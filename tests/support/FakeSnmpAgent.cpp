/*
 * Answers SNMP requests over UDP on the loopback address by echoing them, with the PDU tag changed
 * to a response and the error fields patched in place. QSocketNotifier calls OnReadable, so
 * replies go out only while the Qt event loop runs. Parsing goes no further than finding the
 * offsets to patch.
 */
#include "tests/support/FakeSnmpAgent.h"

#include <QSocketNotifier>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

// Reads a BER length at p[i]; advances i. -1 when malformed.
long ReadLength(const std::vector<unsigned char>& p, size_t& i) {
    if (i >= p.size())
        return -1;
    unsigned char b = p[i++];
    if (b < 0x80)
        return b;
    // Long form: the low seven bits count the length bytes that follow, so 82 01 2C gives n = 2
    // and len = 1 * 256 + 44 = 300.
    int n = b & 0x7F;
    long len = 0;
    while (n-- > 0) {
        if (i >= p.size())
            return -1;
        len = len << 8 | p[i++];
    }
    return len;
}

// Skips one TLV at p[i].
bool Skip(const std::vector<unsigned char>& p, size_t& i) {
    ++i;
    long len = ReadLength(p, i);
    if (len < 0)
        return false;
    i += static_cast<size_t>(len);
    return i <= p.size();
}

} // namespace

FakeSnmpAgent::FakeSnmpAgent(int nErrorStatus) : m_nErrorStatus(nErrorStatus) {
    m_fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    // sin_port is zero, so the system picks a free port and getsockname tells which.
    if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        m_nPort = ntohs(a.sin_port);
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
}

FakeSnmpAgent::~FakeSnmpAgent() {
    // The notifier watches m_fd, so it goes before the descriptor is closed.
    m_notifier.reset();
    if (m_fd >= 0)
        close(m_fd);
}

void FakeSnmpAgent::OnReadable() {
    std::vector<unsigned char> p(65536);
    sockaddr_in from{};
    socklen_t fromLen = sizeof(from);
    ssize_t n = recvfrom(m_fd, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n <= 0)
        return;
    p.resize(static_cast<size_t>(n));
    // Counted before parsing, so a malformed request counts too, though it gets no reply.
    ++m_nRequests;
    // SEQUENCE { version, community, PDU { request-id, error-status, error-index, varbinds } }
    size_t i = 1;
    if (ReadLength(p, i) < 0)
        return;
    if (!Skip(p, i) || !Skip(p, i) || i >= p.size())
        return;
    size_t pduTag = i;
    ++i;
    if (ReadLength(p, i) < 0 || !Skip(p, i)) // request-id
        return;
    // Only a one-byte INTEGER is accepted: overwriting its value keeps the lengths of the
    // enclosing fields correct.
    if (i + 2 >= p.size() || p[i] != 0x02 || p[i + 1] != 0x01)
        return;
    p[pduTag] = 0xA2;
    p[i + 2] = static_cast<unsigned char>(m_nErrorStatus);
    if (m_nErrorStatus && i + 5 < p.size())
        p[i + 5] = 1; // error-index: the first variable
    sendto(m_fd, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
}

} // namespace testsupport
