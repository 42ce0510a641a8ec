#pragma once
// One non-blocking UDP socket on a port of all local IPv4 addresses, read in bursts from a
// QSocketNotifier on the thread that opened it. It counts what is lost: datagrams the kernel
// dropped because the receive queue was full (SO_RXQ_OVFL) and datagrams longer than the
// largest one taken.
#include <netinet/in.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QSocketNotifier;

class CUdpReceiver {
public:
    using Handler = std::function<void(std::string_view datagram, const sockaddr_in& from)>;

    // strName starts the error texts ("syslog"); longer datagrams than nMaxDatagram are
    // dropped and counted.
    CUdpReceiver(std::string strName, size_t nMaxDatagram);
    ~CUdpReceiver();
    CUdpReceiver(const CUdpReceiver&) = delete;
    CUdpReceiver& operator=(const CUdpReceiver&) = delete;

    // Closes the socket and binds a new one; port 0 takes any free port. False, with
    // GetError() telling why, when the socket cannot be made or bound. The counts start at 0.
    bool Open(int port, bool bBroadcast, Handler handler);
    void Close();
    // Takes the datagrams waiting on the socket (at most a burst, so the loop gets its turn).
    void OnReceive();

    bool IsOpen() const { return m_fd >= 0; }
    int GetPort() const { return m_nPort; }
    int GetSocket() const { return m_fd; }
    const std::string& GetError() const { return m_strError; }
    // The count of the last datagram read (SO_RXQ_OVFL), or the socket's own when that is
    // higher: the drops after the last datagram queued show only there.
    uint64_t GetQueueDrops() const;
    uint64_t GetOversizeDrops() const { return m_nOversizeDrops; }

    // What the socket asks the kernel for; a storm of small messages fits for a few ticks.
    static constexpr int kReceiveBuffer = 4 << 20;
    // At most this many datagrams, and about this much time, per wake-up.
    static constexpr int kBurst = 64;
    static constexpr std::chrono::microseconds kBurstTime{2000};

private:
    std::string m_strName;
    size_t m_nMaxDatagram;
    Handler m_handler;
    std::vector<char> m_buf;
    int m_fd = -1;
    int m_nPort = 0;
    std::string m_strError;
    uint64_t m_nQueueDrops = 0;
    uint64_t m_nOversizeDrops = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
