#pragma once
// A scripted SNMPv1/v2c "agent" on 127.0.0.1 for replies the real snmpd never sends: it answers
// every request with the request itself turned into a RESPONSE, with a chosen error status
// (the variables come back unchanged, so a GETNEXT gets the very OID it asked for). Served from
// the Qt event loop.
#include <memory>

class QSocketNotifier;

namespace testsupport {

class FakeSnmpAgent {
public:
    explicit FakeSnmpAgent(int nErrorStatus = 0);
    ~FakeSnmpAgent();
    FakeSnmpAgent(const FakeSnmpAgent&) = delete;
    FakeSnmpAgent& operator=(const FakeSnmpAgent&) = delete;

    int Port() const { return m_nPort; }
    int Requests() const { return m_nRequests; }
    void SetErrorStatus(int n) { m_nErrorStatus = n; }

private:
    void OnReadable();

    int m_fd = -1;
    int m_nPort = 0;
    int m_nErrorStatus = 0;
    int m_nRequests = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace testsupport
