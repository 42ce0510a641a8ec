#pragma once
// ICMP echo engine: queues echo requests, matches replies, ICMP errors and time-outs to them
// and hands finished entries to the caller, who collects them from its own timer. Never blocks.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class IcmpSocket;
struct IcmpDatagram;

// Result codes of a finished entry.
enum : int {
    PING_TIMEOUT = -1,    // no answer after every try (also the value while pending)
    PING_REPLY = 0,       // echo reply
    PING_UNREACHABLE = 3, // destination unreachable
    PING_TIMEEXCEEDED = 11,
};

// One request and its result. Owned by the engine while queued, by the caller once collected.
struct tagPingEntry {
    int m_nId = 0;                      // unique request id; its low 16 bits are the ICMP sequence
    std::string m_strTag;               // the caller's label, returned unchanged
    std::string m_strAddress;           // target, dotted form
    std::string m_strReplySource;       // for an ICMP error: who sent it; empty otherwise
    unsigned m_dwTimeout = 1000;        // ms to wait for an answer to one send
    int m_nTTL = 128;                   // IP time-to-live of the sends
    unsigned m_dwRetries = 0;           // re-sends after a time-out
    unsigned m_dwPayloadSize = 0;       // bytes after the 16-byte header and time-stamp
    int m_nRoundTrip = -1;              // ms; -1 after a time-out
    unsigned m_dwSendTick = 0;          // tick (ms) of the last send
    unsigned m_dwTries = 0;             // sends so far
    int m_nResult = PING_TIMEOUT;       // PING_* code
    int m_nPacketLength = 0;            // length of the echo request
    std::vector<uint8_t> m_packet;      // the echo request as last sent
    std::vector<uint64_t> m_sentStamps; // time-stamps of every send, to recognise late replies
};

class CAsyncPing {
public:
    CAsyncPing();
    ~CAsyncPing();
    CAsyncPing(const CAsyncPing&) = delete;
    CAsyncPing& operator=(const CAsyncPing&) = delete;

    // Opens the process's ICMP socket on first use, queues a request and sends what waits.
    // A negative time-out becomes 1000 ms, a negative retry count 0. Returns the new id, or -1
    // when no ICMP socket can be opened or payloadSize + 16 exceeds 1500.
    int Request(const std::string& address, const std::string& tag, int timeoutMs, int retries,
                unsigned payloadSize, int ttl);

    // Sends what waits, times out what has waited too long, then tells whether a finished
    // entry is queued.
    bool HasResult();

    // The same two steps, then the oldest finished entry (nullptr when there is none).
    std::unique_ptr<tagPingEntry> GetResult();

    // Deletes every queued entry: sent, waiting and finished.
    void RemoveAll();

    // Why the ICMP socket could not be opened; empty while it is open or was never tried.
    const std::string& GetSocketError() const { return m_strSocketError; }

    // Called once when opening the socket fails (not once per request); again only after a
    // later success and a new failure. Without a handler the failure is only in the result.
    void SetSocketErrorHandler(std::function<void(const std::string&)> handler) {
        m_onSocketError = std::move(handler);
    }

    // Counts of the three queues (for the tool windows and tests).
    size_t GetWaitingCount() const { return m_waiting.size(); }
    size_t GetSentCount() const { return m_sent.size(); }
    size_t GetFinishedCount() const { return m_finished.size(); }

    // The socket hands every ICMP datagram it reads to every engine.
    void OnDatagram(const IcmpDatagram& datagram);

private:
    bool OpenSocket();
    void SendWaiting();
    void TimeOut();
    void Finish(std::list<std::unique_ptr<tagPingEntry>>::iterator it, int result, int roundTrip,
                const std::string& replySource);

    std::shared_ptr<IcmpSocket> m_socket;
    std::list<std::unique_ptr<tagPingEntry>> m_waiting;
    std::list<std::unique_ptr<tagPingEntry>> m_sent;
    std::list<std::unique_ptr<tagPingEntry>> m_finished;
    uint64_t m_tLastSendStamp = 0;
    std::string m_strSocketError;
    bool m_bErrorReported = false;
    std::function<void(const std::string&)> m_onSocketError;
};
