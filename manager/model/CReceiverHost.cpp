/*
 * Opens and closes the receivers of a map on behalf of its document. The trap listener belongs to
 * the host, while the syslog receiver and the two DHCP monitors live in the document and are
 * reached through the stored reference. Each start or restart first stops what is running, so a
 * changed port or mode takes effect.
 */
#include "manager/model/CReceiverHost.h"

#include "manager/model/CVIRELDoc.h"

bool CReceiverHost::RestartTrapListener(uint32_t nPort) {
    if (m_trapListener.IsOpen())
        m_trapListener.Close();
    // Port 0 means no trap listener is wanted, so leaving it closed counts as success, even before
    // SNMP has started.
    if (nPort == 0)
        return true;
    if (!m_bSnmpStarted)
        return false;
    return m_trapListener.Open(static_cast<int>(nPort), "0.0.0.0");
}

void CReceiverHost::CloseTrapListener() {
    m_trapListener.Close();
}

uint64_t CReceiverHost::GetTrapDrops() const {
    return m_trapListener.GetQueueDrops() + m_trapListener.GetQueueFullDrops();
}

bool CReceiverHost::StartSyslog(uint32_t nPort) {
    m_receiverDoc.m_syslogd.Stop();
    return m_receiverDoc.m_syslogd.Start(static_cast<int>(nPort));
}

void CReceiverHost::StopSyslog() {
    m_receiverDoc.m_syslogd.Stop();
}

bool CReceiverHost::StartDhcpMonitor(int nMode) {
    // The document's modes: 1 the client side, 0 the server side.
    CDHCPMonitor& monitor =
        nMode == 1 ? m_receiverDoc.m_dhcpClientSide : m_receiverDoc.m_dhcpServerSide;
    monitor.Stop();
    return monitor.Start(nMode == 1 ? CDHCPMonitor::kModeClientSide
                                    : CDHCPMonitor::kModeServerSide);
}

void CReceiverHost::StopDhcpMonitor(int nMode) {
    (nMode == 1 ? m_receiverDoc.m_dhcpClientSide : m_receiverDoc.m_dhcpServerSide).Stop();
}

void CReceiverHost::DrainTrapQueue() {
    m_receiverDoc.DrainTrapLines([this] { return m_trapListener.GetTrapLine(); });
}
