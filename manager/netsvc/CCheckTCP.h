#pragma once
// TCP connect check: does a port of a host accept a connection, and how long did it take.
// Polled by its owner through m_bBusy, m_nResult and m_dwTime; never blocks.
#include "manager/netsvc/CNameLookup.h"

#include <cstdint>
#include <memory>
#include <string>

class QSocketNotifier;
class QTimer;

class CCheckTCP {
public:
    CCheckTCP();
    ~CCheckTCP();
    CCheckTCP(const CCheckTCP&) = delete;
    CCheckTCP& operator=(const CCheckTCP&) = delete;

    // text: host, kind and port separated by blanks (the kind is read and not used).
    // FALSE while busy (nothing changed) and for a text without three fields (not busy, host
    // and port cleared, result -1). Otherwise the connect is started and TRUE returned; a
    // connect that fails at once (refused, no route, unknown host) still arrives as the
    // result, through the event loop, so the owner collects it like any other. A host name is
    // looked up first without waiting; the check stays busy meanwhile.
    bool Start(const std::string& text);

    // Connect notification: error (0 = connected) becomes the result, the elapsed ms the time.
    void OnConnect(int error);
    // Close notification without a connect: not busy.
    void OnClose(int error);

    // The longest wait for the name lookup and the answer together before the check ends with
    // ETIMEDOUT; the kernel's own SYN time-out is two minutes.
    void SetConnectTimeout(unsigned ms) { m_dwConnectTimeout = ms; }
    unsigned GetConnectTimeout() const { return m_dwConnectTimeout; }

    unsigned m_dwTime = 0; // ms from the start of the connect to its notification
    bool m_bBusy = false;  // a connect is pending
    int m_nResult = -1;    // -1 no result yet; 0 connected; else the errno of the connect

    const std::string& GetHost() const { return m_strHost; }
    int GetPort() const { return m_nPort; }

    static constexpr unsigned kDefaultConnectTimeout = 20000;

    // Checks of the whole process that have ended: whoever collects results looks again only
    // when this moved.
    static uint64_t GetEndCount();

private:
    void CloseSocket();
    bool Connect(const std::string& address); // FALSE with m_nConnectError
    bool FailLater(int error);
    void OnWritable();

    int m_fd = -1;
    int m_nConnectError = 0;
    unsigned m_dwStartTick = 0;
    int m_nPort = 0;
    std::string m_strHost;
    unsigned m_dwConnectTimeout = kDefaultConnectTimeout;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_timer;
    CNameLookup m_lookup;
};
