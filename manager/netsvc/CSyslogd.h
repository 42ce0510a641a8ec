#pragma once
// Syslog receiver: one UDP port; every message becomes one queue line
// "address\tseverity\tseverity-name facility-name message" for the monitoring tick.
// Runs on the thread that started it. What the kernel, the size limit or a full queue drops is
// counted.
#include "manager/netsvc/CUdpReceiver.h"

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

class CSyslogd {
public:
    CSyslogd();
    ~CSyslogd();
    CSyslogd(const CSyslogd&) = delete;
    CSyslogd& operator=(const CSyslogd&) = delete;

    // Empties the queue, closes the socket and binds a new one to the port on all local IPv4
    // addresses. False, with GetError() telling why, when the socket cannot be made or bound.
    // Port 0 takes any free port (GetPort() tells which).
    bool Start(int port);
    // Empties the queue and closes the socket.
    void Stop();
    // Read notification: takes the datagrams waiting on the socket.
    void OnReceive(int error);

    bool IsOpen() const { return m_receiver.IsOpen(); }
    int GetPort() const { return m_receiver.GetPort(); }
    const std::string& GetError() const { return m_strError; }
    // Messages lost since the start: the kernel's queue overflows, and those over-size or
    // arriving while the queue was full.
    uint64_t GetQueueDrops() const { return m_receiver.GetQueueDrops(); }
    uint64_t GetOtherDrops() const { return m_receiver.GetOversizeDrops() + m_nQueueFull; }

    // The queue line of one datagram from sender; false for a datagram that is ignored
    // (2 bytes or less, no "<" or no ">" after it).
    static bool MakeLine(std::string_view datagram, const std::string& sender, std::string* line);
    static const char* SeverityName(int pri);
    static const char* FacilityName(int pri);

    // Largest datagram taken; longer ones are dropped.
    static constexpr size_t kMaxDatagram = 4095;
    // Lines held between two ticks; more arrive only in a storm the tick cannot follow.
    static constexpr size_t kMaxQueued = 20000;

    std::list<std::string> m_lineList; // oldest first; read and emptied by the monitoring tick

private:
    void OnDatagram(std::string_view datagram, const sockaddr_in& from);

    CUdpReceiver m_receiver;
    std::string m_strError;
    uint64_t m_nQueueFull = 0;
};
