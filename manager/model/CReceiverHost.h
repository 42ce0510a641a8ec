#pragma once
// The receivers of a document's map: the trap listener the host owns, the document's syslog
// receiver and DHCP monitors. The manager's application and the headless driver both host the
// document through this, so a map opens the same receivers with or without a window.
#include "common/snmp/CSnmpTrapListener.h"
#include "manager/model/CMapDocHost.h"

class CVIRELDoc;

class CReceiverHost : public CMapDocHost {
public:
    // Only the reference is kept: the document may be built after this.
    explicit CReceiverHost(CVIRELDoc& doc) : m_receiverDoc(doc) {}

    bool RestartTrapListener(uint32_t nPort) override;
    void CloseTrapListener() override;
    uint64_t GetTrapDrops() const override;
    uint64_t DropQueuedTraps() override { return m_trapListener.DropQueuedLines(); }
    bool StartSyslog(uint32_t nPort) override;
    void StopSyslog() override;
    bool StartDhcpMonitor(int nMode) override;
    void StopDhcpMonitor(int nMode) override;

    CSnmpTrapListener& GetTrapListener() { return m_trapListener; }
    void SetSnmpStarted(bool bStarted) { m_bSnmpStarted = bStarted; }
    // Hands the queued trap lines to the document, as many as one tick takes.
    void DrainTrapQueue();

protected:
    // The trap listener opens only once the SNMP library runs.
    bool m_bSnmpStarted = false;
    CSnmpTrapListener m_trapListener;

private:
    CVIRELDoc& m_receiverDoc;
};
