// Reporting what a storm cost: datagrams the receivers lost (the kernel's full queues, over-size
// messages, full queues of our own) and rule commands skipped at the cap.
#include <cinttypes>
#include <cstdio>

#include "manager/model/CMapDocHost.h"
#include "manager/model/CVIRELDoc.h"

namespace {

constexpr int64_t kReportInterval = 60;

// The new losses since the last report; a receiver opened again counts from 0.
uint64_t TakeNew(uint64_t nNow, uint64_t& nReported) {
    const uint64_t n = nNow >= nReported ? nNow - nReported : nNow;
    nReported = nNow;
    return n;
}

} // namespace

void CVIRELDoc::ReportIntakeLosses(bool bFinal) {
    const int64_t now = Now();
    if (!bFinal && (now - m_tLastLossReport < kReportInterval || now == m_tLastLossCheck)) {
        return;
    }
    m_tLastLossCheck = now; // the counts are read at most once a second
    uint64_t nTrap = TakeNew(m_pHost ? m_pHost->GetTrapDrops() : 0, m_nReportedTrapDrops);
    uint64_t nSyslog =
        TakeNew(m_syslogd.GetQueueDrops() + m_syslogd.GetOtherDrops(), m_nReportedSyslogDrops);
    uint64_t nDhcp =
        TakeNew(m_dhcpClientSide.GetQueueDrops() + m_dhcpClientSide.GetOtherDrops() +
                    m_dhcpServerSide.GetQueueDrops() + m_dhcpServerSide.GetOtherDrops(),
                m_nReportedDhcpDrops);
    if (bFinal) {
        // What still waits in the queues goes with the map unhandled: lost as well.
        nTrap += m_pHost ? m_pHost->DropQueuedTraps() : 0;
        nSyslog += m_syslogd.m_lineList.size();
        nDhcp += m_dhcpClientSide.m_entryList.size() + m_dhcpServerSide.m_entryList.size();
        m_syslogd.m_lineList.clear();
        m_dhcpClientSide.m_entryList.clear();
        m_dhcpServerSide.m_entryList.clear();
    }
    char text[160];
    if (nTrap + nSyslog + nDhcp > 0) {
        std::snprintf(text, sizeof text,
                      "受信できずに捨てたデータ: TRAP=%" PRIu64 " SYSLOG=%" PRIu64 " DHCP=%" PRIu64,
                      nTrap, nSyslog, nDhcp);
        m_tLastLossReport = now;
        AddEventLog(1, 0, "", text);
    }
    if (m_nSkippedCommands > 0) {
        std::snprintf(text, sizeof text,
                      "同時実行数の上限(%d)のため実行しなかったコマンド=%" PRIu64, kMaxRuleCommands,
                      m_nSkippedCommands);
        m_nSkippedCommands = 0;
        m_tLastLossReport = now;
        AddEventLog(1, 0, "", text);
    }
}
