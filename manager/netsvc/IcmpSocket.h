#pragma once
// The one ICMP socket of the process, shared by every echo engine. A raw socket where the
// process may open one, else the kernel's unprivileged ICMP datagram socket (whose use the
// sysctl net.ipv4.ping_group_range grants). Reads are non-blocking and driven by a socket
// notifier; every datagram that answers one of our echo requests is handed to every engine.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAsyncPing;
class QSocketNotifier;

// One ICMP message that answers an echo request of this process.
struct IcmpDatagram {
    int type = 0;          // 0 echo reply, 3 destination unreachable, 11 time exceeded
    uint16_t sequence = 0; // sequence of the echo request answered or quoted
    std::string source;    // sender of the message (the target, or the router for errors)
    std::string target;    // errors: destination of the quoted echo request
    bool hasStamp = false; // the time-stamp of the request came back with it
    uint64_t stamp = 0;    // that time-stamp
    uint64_t received = 0; // counter when the message was read
};

class IcmpSocket {
public:
    enum class Kind { Raw, Datagram };

    // The process's socket, opened on first use; nullptr with the reason in error when
    // neither kind can be opened. It stays open while an engine holds it.
    static std::shared_ptr<IcmpSocket> Acquire(std::string& error);

    // Tests: skip the raw socket and open the datagram kind even where raw would work.
    static void SetPreferDatagram(bool prefer);

    // The process-wide request counter: every engine's ids come from it, so sequence numbers
    // never collide between engines.
    static int NextRequestId();

    // High-resolution counter (ns) written into requests, and its frequency per second.
    static uint64_t Counter();
    static constexpr uint64_t kCounterFrequency = 1000000000ull;

    ~IcmpSocket();
    IcmpSocket(const IcmpSocket&) = delete;
    IcmpSocket& operator=(const IcmpSocket&) = delete;

    Kind GetKind() const { return m_kind; }
    // Identifier carried by our requests on the wire, read in host byte order.
    uint16_t GetIdentifier() const { return m_identifier; }

    // Sends one ICMP message with the given TTL. 0 when sent, else the errno.
    int Send(const uint8_t* data, size_t length, const std::string& address, int ttl);

    // One received message of the raw kind (IP header first) or of the datagram kind (the
    // kernel has taken the IP header off): true when it answers one of our echo requests.
    // Source and time of arrival are left to the reader.
    static bool DecodeRaw(const uint8_t* buf, size_t len, uint16_t identifier, IcmpDatagram& d);
    static bool DecodeDatagram(const uint8_t* buf, size_t len, uint16_t identifier,
                               IcmpDatagram& d);

    // Reads everything waiting on the socket and dispatches it.
    void ReadAll();

    void Attach(CAsyncPing* engine);
    void Detach(CAsyncPing* engine);

private:
    IcmpSocket(int fd, Kind kind, uint16_t identifier);
    void ReadRaw();
    void ReadDatagram();
    void ReadErrorQueue();
    void Dispatch(const IcmpDatagram& datagram);

    int m_fd = -1;
    Kind m_kind = Kind::Raw;
    uint16_t m_identifier = 0;
    int m_nTTL = -1;
    bool m_bReading = false;
    std::vector<CAsyncPing*> m_engines;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
