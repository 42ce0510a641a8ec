// Syslog messages and DHCP packets from the receivers' queues: events, the alarm, the
// notification rules of syslog errors and the DHCP address maps.
#include <cstdio>
#include <cstdlib>

#include "manager/model/CVIRELDoc.h"
#include "manager/model/IntakeBudget.h"

namespace {

// Takes entries off the receivers' lists for as long as a budget allows; the rest wait for the
// next call. A syslog line is cut at its first two TABs into source, severity and message, and the
// severity decides event level, beep, alarm count and notification. A DHCP request is filed in the
// client map under both its address and its MAC, a reply in the server map under the server's
// address. The map values are TAB-separated text that Seen ends and that Field and StoredCount
// read back, so their layouts must stay in step.
constexpr int32_t kTypeSyslog = 4;
constexpr int32_t kTypeDhcp = 5;

// Field n (0-based) of a TAB-separated value; empty when it has fewer fields.
std::string Field(const std::string& strValue, int n) {
    size_t start = 0;
    // Steps over n TABs: for "a", "b", "c" and n = 2 the start moves from 0 to 2 to 4, and "c" is
    // returned.
    for (int i = 0; i < n; ++i) {
        const size_t tab = strValue.find('\t', start);
        if (tab == std::string::npos) {
            return {};
        }
        start = tab + 1;
    }
    const size_t end = strValue.find('\t', start);
    return strValue.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A missing field reads as empty and therefore as 0, so a caller that adds 1 starts the count at
// 1.
int StoredCount(const std::string& strValue, int nField) {
    return std::atoi(Field(strValue, nField).c_str());
}

// Gives "time TAB count". Behind a peer in the client map the count is field 2; alone in the
// server map it is field 1.
std::string Seen(int64_t tNow, int nCount) {
    char buf[48];
    std::snprintf(buf, sizeof(buf), "%u\t%d", static_cast<unsigned>(static_cast<uint32_t>(tNow)),
                  nCount);
    return buf;
}

std::string Hex8(uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%08X", n);
    return buf;
}

} // namespace

void CVIRELDoc::DrainSyslogQueue() {
    std::list<std::string>& queue = m_syslogd.m_lineList;
    CIntakeBudget budget(CIntakeBudget::kSyslog);
    // The list is tested first, so the budget is asked only when there is an entry to take.
    while (!queue.empty() && budget.Next()) {
        const std::string line = std::move(queue.front());
        queue.pop_front();
        const size_t tab1 = line.find('\t');
        if (tab1 == std::string::npos) {
            continue;
        }
        const size_t tab2 = line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) {
            continue;
        }
        const std::string source = line.substr(0, tab1);
        const int nSeverity = std::atoi(line.substr(tab1 + 1, tab2 - tab1 - 1).c_str());
        // Only the first two TABs separate fields; later ones stay in the message.
        const std::string message = line.substr(tab2 + 1);

        // Severities without a branch below keep these values: level 0, no beep, and an event only
        // while the setting is 0.
        int32_t nLevel = 0;
        uint32_t nBelow = 1; // logged while "SYSLOG_LEVEL" is below this
        int32_t nBeep = 0;
        if (nSeverity >= 0 && nSeverity <= 2) {
            nLevel = 4;
            nBelow = UINT32_MAX;
            nBeep = 5;
        } else if (nSeverity == 3) {
            nLevel = 3;
            nBelow = 3;
            nBeep = 4;
        } else if (nSeverity == 4) {
            nLevel = 1;
            nBelow = 2;
        } else if (nSeverity == 5) {
            nLevel = 2;
        }
        const std::string node = GetNodeNameByIP(source);
        // With the setting at 2, severity 3 is logged (2 < 3) and severity 4 is not (2 < 2 fails).
        // The maximum value stands for "log whatever the setting is".
        if (nBelow == UINT32_MAX || m_nSyslogLevel < nBelow) {
            AddEventLog(nLevel, kTypeSyslog, node, message);
        }
        if (nBeep != 0) {
            AlarmBeep(nBeep);
        }
        // Does not depend on the event above: with the setting at 5, a severity 3 message leaves
        // no event but still counts as an alarm and can notify.
        if (nLevel == 3 || nLevel == 4) {
            if (CNodeNetwork* pObject = FindObject(node)) {
                ++pObject->m_nAlarmCount;
            }
            if (m_nSyslogNot != 0) {
                // "LOW" makes NotifyPolling pass over the rules whose level starts with "HIGH".
                // Without a polling, variables such as $VAL become empty text.
                NotifyPolling(node, message, nLevel == 3 ? "LOW" : "HIGH", nLevel, nullptr);
            }
        }
    }
}

void CVIRELDoc::DrainDhcpQueues() {
    AddressMap& clients = GetDhcpClientMap();
    AddressMap& servers = GetDhcpServerMap();

    // One budget serves both loops, so the replies get what the requests have left over.
    CIntakeBudget budget(CIntakeBudget::kDhcp);
    auto& requests = m_dhcpClientSide.m_entryList;
    while (!requests.empty() && budget.Next()) {
        std::unique_ptr<CDHCPRecvEntry> pEntry = std::move(requests.front());
        requests.pop_front();
        const int64_t now = Now();
        std::string address = pEntry->GetClientAddress();
        if (address.empty()) {
            address = "0.0.0.0";
        }
        const std::string mac = pEntry->GetMacAddress();
        int nCount = 1;
        if (!m_bDhcpQuiet) {
            AddEventLog(0, kTypeDhcp, GetNodeNameByIP(address),
                        pEntry->GetMessageType() + "(ID=" + Hex8(pEntry->GetTransactionId()) +
                            ")を" + mac + "から受信");
        }
        // The client map holds two kinds of key: address to MAC and MAC to address. A request
        // without an address writes only the second kind.
        if (address != "0.0.0.0") {
            if (auto it = clients.find(address); it != clients.end()) {
                // The stored value begins with the MAC last seen for this address. If the new one
                // does not occur in it, the address has changed hands and a warning names both.
                if (it->second.find(mac) == std::string::npos) {
                    AddEventLog(1, kTypeDhcp, GetNodeNameByIP(address),
                                "IPアドレス" + address + "の割り当てが" + Field(it->second, 0) +
                                    "から" + mac + "に変更されました。");
                }
                nCount = StoredCount(it->second, 2) + 1;
            }
            clients[address] = mac + "\t" + Seen(now, nCount);
        }
        if (auto it = clients.find(mac); it != clients.end()) {
            nCount = StoredCount(it->second, 2) + 1;
            if (address == "0.0.0.0") {
                address = Field(it->second, 0);
            }
        }
        clients[mac] = address + "\t" + Seen(now, nCount);
    }

    auto& replies = m_dhcpServerSide.m_entryList;
    while (!replies.empty() && budget.Next()) {
        std::unique_ptr<CDHCPRecvEntry> pEntry = std::move(replies.front());
        replies.pop_front();
        const int64_t now = Now();
        const std::string server = pEntry->GetServerAddress();
        int nCount = 1;
        if (!m_bDhcpQuiet) {
            AddEventLog(0, kTypeDhcp, GetNodeNameByIP(server),
                        pEntry->GetMessageType() + "(ID=" + Hex8(pEntry->GetTransactionId()) +
                            ")を" + pEntry->GetClientAddress() + "(" + pEntry->GetMacAddress() +
                            ")へ送信");
        }
        if (auto it = servers.find(server); it != servers.end()) {
            nCount = StoredCount(it->second, 1) + 1;
        }
        servers[server] = Seen(now, nCount);
    }
}
