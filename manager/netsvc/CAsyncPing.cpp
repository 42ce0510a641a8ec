/*
 * Runs each echo request as an entry that moves between three lists: waiting, sent and finished.
 * Request queues and sends at once, but time-outs and re-sends happen only when the caller polls
 * HasResult or GetResult. Answers come in through OnDatagram, which searches the sent list alone.
 * Entries are moved by splicing, so the entry object stays in place and references to it hold
 * across a move.
 */
#include "manager/netsvc/CAsyncPing.h"
#include "platform/TickCount.h"

#include "manager/netsvc/IcmpSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t kHeaderSize = 16; // ICMP header and time-stamp
constexpr size_t kMaxMessage = 1500;

int ElapsedMs(uint64_t from, uint64_t to) {
    // The difference is unsigned and would wrap to a huge time if the receive stamp lay before the
    // send stamp.
    if (to < from)
        return 0;
    return int((to - from) * 1000ull / IcmpSocket::kCounterFrequency);
}

// RFC 1071 over the whole message.
uint16_t Checksum(const uint8_t* p, size_t n) {
    // Words are summed in memory order and the result is stored the same way, so no byte swapping
    // is needed.
    uint32_t sum = 0;
    for (; n > 1; p += 2, n -= 2) {
        uint16_t w;
        std::memcpy(&w, p, 2);
        sum += w;
    }
    if (n)
        sum += *p;
    // One fold may carry again: 0x1FFFF becomes 0x10000 and only then 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

} // namespace

CAsyncPing::CAsyncPing() = default;

CAsyncPing::~CAsyncPing() {
    RemoveAll();
    // The socket may be shared with other engines and outlive this one, so it must drop its
    // pointer to this object.
    if (m_socket)
        m_socket->Detach(this);
}

bool CAsyncPing::OpenSocket() {
    if (m_socket)
        return true;
    std::string error;
    m_socket = IcmpSocket::Acquire(error);
    if (!m_socket) {
        // Each failing request tries to open the socket again and refreshes this text, while the
        // handler stays quiet until an open has succeeded.
        m_strSocketError = error;
        if (!m_bErrorReported) {
            m_bErrorReported = true;
            if (m_onSocketError)
                m_onSocketError(error);
        }
        return false;
    }
    m_strSocketError.clear();
    m_bErrorReported = false;
    m_socket->Attach(this);
    return true;
}

int CAsyncPing::Request(const std::string& address, const std::string& tag, int timeoutMs,
                        int retries, unsigned payloadSize, int ttl) {
    if (!OpenSocket())
        return -1;
    if (timeoutMs < 0)
        timeoutMs = 1000;
    if (retries < 0)
        retries = 0;
    // The largest payload accepted is therefore 1484 bytes.
    if (size_t(payloadSize) + kHeaderSize > kMaxMessage)
        return -1;

    auto entry = std::make_unique<tagPingEntry>();
    entry->m_nId = IcmpSocket::NextRequestId();
    entry->m_strAddress = address;
    entry->m_strTag = tag;
    entry->m_dwTimeout = unsigned(timeoutMs);
    entry->m_dwRetries = unsigned(retries);
    entry->m_nTTL = ttl;
    entry->m_dwPayloadSize = payloadSize;
    // The id is read now because entry is null once it has been moved into the list.
    const int id = entry->m_nId;
    m_waiting.push_back(std::move(entry));
    SendWaiting();
    return id;
}

void CAsyncPing::SendWaiting() {
    // Polling may start before the first request has opened a socket.
    if (!m_socket)
        return;
    // A pending error on a datagram socket would otherwise be reported by the next send.
    m_socket->ReadAll();
    while (!m_waiting.empty()) {
        tagPingEntry& e = *m_waiting.front();
        const size_t length = kHeaderSize + e.m_dwPayloadSize;
        // The packet is rebuilt for each try, since a re-send carries a new stamp and so a new
        // checksum.
        e.m_packet.assign(length, 0x45);
        uint8_t* p = e.m_packet.data();
        p[0] = 8; // echo request
        p[1] = 0;
        // The checksum field has to be zero while the sum is taken; the result is written over it
        // afterwards.
        p[2] = p[3] = 0;
        const uint16_t ident = m_socket->GetIdentifier();
        const uint16_t seq = uint16_t(e.m_nId & 0xFFFF);
        std::memcpy(p + 4, &ident, 2);
        std::memcpy(p + 6, &seq, 2);
        // The stamp must be in place before the checksum, which covers it. It travels as raw bytes
        // and comes back in the echo, where it gives the round trip.
        const uint64_t stamp = IcmpSocket::Counter();
        std::memcpy(p + 8, &stamp, 8);
        const uint16_t sum = Checksum(p, length);
        std::memcpy(p + 2, &sum, 2);
        e.m_nPacketLength = int(length);
        m_tLastSendStamp = stamp;

        const int err = m_socket->Send(p, length, e.m_strAddress, e.m_nTTL);
        // Neither the tries nor the send tick change here, so a full buffer uses up none of the
        // entry's retries.
        if (err == ENOBUFS || err == EAGAIN) {
            // The send buffer is full: try this one again later, after the others.
            m_waiting.splice(m_waiting.end(), m_waiting, m_waiting.begin());
            return;
        }
        // Other send errors count as a send; the entry then ends by time-out.
        e.m_sentStamps.push_back(stamp);
        e.m_dwSendTick = platform::GetTickCount();
        e.m_dwTries += 1;
        m_sent.splice(m_sent.end(), m_waiting, m_waiting.begin());
    }
}

void CAsyncPing::TimeOut() {
    const unsigned now = platform::GetTickCount();
    for (auto it = m_sent.begin(); it != m_sent.end();) {
        // The successor is taken first, because a spliced iterator belongs to the other list and
        // would continue there.
        auto next = std::next(it);
        tagPingEntry& e = **it;
        // Unsigned subtraction stays right when the tick counter wraps: sent at 0xFFFFFFF0 and now
        // 0x10 gives 32 ms.
        if (now - e.m_dwSendTick > e.m_dwTimeout) {
            // With 2 retries the entry ends after its third send, each send having had the full
            // time-out.
            if (e.m_dwTries > e.m_dwRetries) {
                e.m_nRoundTrip = -1;
                e.m_nResult = PING_TIMEOUT;
                m_finished.splice(m_finished.end(), m_sent, it);
            } else {
                m_waiting.splice(m_waiting.end(), m_sent, it);
            }
        }
        it = next;
    }
}

bool CAsyncPing::HasResult() {
    // Answers already received are taken in before TimeOut runs, so a late poll does not turn them
    // into time-outs.
    if (m_socket)
        m_socket->ReadAll();
    SendWaiting();
    TimeOut();
    // Entries whose time ran out with tries left go out again now rather than a tick later.
    SendWaiting();
    return !m_finished.empty();
}

std::unique_ptr<tagPingEntry> CAsyncPing::GetResult() {
    if (!HasResult())
        return nullptr;
    auto e = std::move(m_finished.front());
    m_finished.pop_front();
    return e;
}

void CAsyncPing::RemoveAll() {
    m_sent.clear();
    m_waiting.clear();
    m_finished.clear();
}

void CAsyncPing::Finish(std::list<std::unique_ptr<tagPingEntry>>::iterator it, int result,
                        int roundTrip, const std::string& replySource) {
    (*it)->m_nResult = result;
    (*it)->m_nRoundTrip = roundTrip;
    (*it)->m_strReplySource = replySource;
    // The iterator must point into m_sent; afterwards it belongs to m_finished.
    m_finished.splice(m_finished.end(), m_sent, it);
}

void CAsyncPing::OnDatagram(const IcmpDatagram& d) {
    for (auto it = m_sent.begin(); it != m_sent.end();) {
        auto next = std::next(it);
        const tagPingEntry& e = **it;
        // Ids 65536 apart, such as 1 and 65537, share a sequence number, so address and stamp are
        // checked as well.
        if (uint16_t(e.m_nId & 0xFFFF) != d.sequence) {
            it = next;
            continue;
        }
        // The time-stamp, when it came back, must be one we put into this entry's sends:
        // that tells our echo from another program's that happens to use the same numbers.
        const bool stampOk = !d.hasStamp || std::find(e.m_sentStamps.begin(), e.m_sentStamps.end(),
                                                      d.stamp) != e.m_sentStamps.end();
        if (d.type == PING_REPLY) {
            // A reply comes from the pinged host itself and must carry a stamp. An ICMP error may
            // come from a router on the way, so it is matched by the target it quotes instead.
            if (d.hasStamp && stampOk && e.m_strAddress == d.source)
                Finish(it, PING_REPLY, ElapsedMs(d.stamp, d.received), std::string());
        } else if (d.type == PING_UNREACHABLE || d.type == PING_TIMEEXCEEDED) {
            if (stampOk && e.m_strAddress == d.target) {
                // An error may come without the stamp; the last send then serves as the start. The
                // list is not empty, as an entry gets here only after a send.
                const uint64_t sentAt = d.hasStamp ? d.stamp : e.m_sentStamps.back();
                Finish(it, d.type, ElapsedMs(sentAt, d.received), d.source);
            }
        }
        it = next;
    }
}
