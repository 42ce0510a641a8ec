#pragma once
// Syslog receiver: one UDP port; every message becomes one queue line
// "address\tseverity\tseverity-name facility-name message" for the monitoring tick.
// Non-blocking socket watched by a QSocketNotifier; runs on the thread that started it.
#include <list>
#include <memory>
#include <string>
#include <string_view>

class QSocketNotifier;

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
    // Read notification: takes every datagram waiting on the socket.
    void OnReceive(int error);

    bool IsOpen() const { return m_fd >= 0; }
    int GetPort() const { return m_nPort; }
    const std::string& GetError() const { return m_strError; }

    // The queue line of one datagram from sender; false for a datagram that is ignored
    // (2 bytes or less, no "<" or no ">" after it).
    static bool MakeLine(std::string_view datagram, const std::string& sender, std::string* line);
    static const char* SeverityName(int pri);
    static const char* FacilityName(int pri);

    // Largest datagram taken; longer ones are dropped.
    static constexpr size_t kMaxDatagram = 4095;

    std::list<std::string> m_lineList; // oldest first; read and emptied by the monitoring tick

private:
    void CloseSocket();

    int m_fd = -1;
    int m_nPort = 0;
    std::string m_strError;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
