/*
 * Keeps the IP-to-MAC map and its reverse in step, with a separate map of vendors by MAC prefix. A
 * refresh parses and filters the table text, sorts the rows, then merges them into both maps and
 * queues a line for each difference. Addresses absent from the new table keep their entries. Learn
 * writes the same maps silently, and Load fills the first from the archive and derives the second.
 * Lookups compare text exactly, so the spelling of addresses and MACs matters.
 */
#include "manager/netsvc/CArpTable.h"

#include "common/charset/Charset.h"
#include "common/files/StringMapArchive.h"
#include "common/text/TextUtil.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

constexpr unsigned long kArpHrdEther = 1; // ARPHRD_ETHER
constexpr unsigned long kAtfCom = 0x02;   // resolved
constexpr unsigned long kAtfPerm = 0x04;  // static
constexpr unsigned long kAtfPubl = 0x08;  // proxy entry

// The closing %c catches surplus text: exactly six conversions mean that nothing follows the sixth
// byte. A longer hardware address makes it seven and is refused, and a short one gives fewer than
// six.
bool ParseMac(const std::string& text, unsigned char mac[6]) {
    unsigned v[6];
    char tail;
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &v[0], &v[1], &v[2], &v[3], &v[4],
                    &v[5], &tail) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        mac[i] = static_cast<unsigned char>(v[i]);
    return true;
}

} // namespace

bool CArpTable::RefreshFrom(const std::string& path) {
    std::string text;
    if (!platform::ReadWholeFile(path, text))
        return false;
    RefreshFromText(text);
    return true;
}

void CArpTable::RefreshFromText(std::string_view table) {
    struct Row {
        std::uint32_t addr;
        std::string ip, mac;
    };
    std::vector<Row> rows;
    std::istringstream in{std::string(table)};
    std::string line;
    std::getline(in, line); // column titles
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string ip, type, flags, hw;
        // Only the first four columns are needed; a row with fewer is skipped and the rest of the
        // table still counts.
        if (!(fields >> ip >> type >> flags >> hw))
            continue;
        in_addr a{};
        if (inet_pton(AF_INET, ip.c_str(), &a) != 1)
            continue;
        unsigned long t = std::strtoul(type.c_str(), nullptr, 16);
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        // Flags 0x2 pass; 0x0 (unresolved), 0x6 (static) and 0xA (proxy) are dropped.
        if (t != kArpHrdEther || !(f & kAtfCom) || (f & (kAtfPerm | kAtfPubl)))
            continue;
        unsigned char mac[6];
        if (!ParseMac(hw, mac))
            continue;
        char macText[18];
        // Rewriting the bytes in upper case gives each MAC one spelling, so a mere difference in
        // letter case is not taken for a change. The text is 17 characters plus the NUL.
        std::snprintf(macText, sizeof macText, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1],
                      mac[2], mac[3], mac[4], mac[5]);
        char ipText[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &a, ipText, sizeof ipText);
        rows.push_back({ntohl(a.s_addr), ipText, macText});
    }
    // The system hands its table sorted by address; keep that order for the change lines.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& x, const Row& y) { return x.addr < y.addr; });
    for (const auto& row : rows) {
        // The old value must be compared before the maps are written below. If an address occurs
        // twice in one table with different MACs, the second row is judged against the first and
        // queues a "C" line. A MAC shared by several addresses maps back to the one written last.
        auto it = m_ipToMac.find(row.ip);
        if (it == m_ipToMac.end())
            m_changeList.push_back("N\t" + row.ip + "\t" + row.mac);
        else if (it->second != row.mac)
            m_changeList.push_back("C\t" + row.ip + "\t" + row.mac);
        else
            continue;
        m_ipToMac[row.ip] = row.mac;
        m_macToIp[row.mac] = row.ip;
    }
}

bool CArpTable::Save(const std::string& path) const {
    return files::CStringMapArchive::Save(path, m_ipToMac);
}

bool CArpTable::Load(const std::string& path) {
    m_macToIp.clear();
    if (!files::CStringMapArchive::Load(path, m_ipToMac))
        return false;
    // The archive holds one direction only, so the reverse is rebuilt here. The map runs in text
    // order of the addresses, so the last of them wins for a shared MAC.
    for (const auto& [ip, mac] : m_ipToMac)
        m_macToIp[mac] = ip;
    return true;
}

bool CArpTable::LoadVendorList(const std::string& path) {
    m_vendors.clear();
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes))
        return false;
    // The published list is UTF-8; a list saved by an older tool may be CP932.
    std::string text = charset::IsUtf8Text(bytes) ? bytes : charset::Cp932ToUtf8(bytes);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t mark = line.find("(hex)");
        if (mark == std::string::npos)
            continue;
        // A line "00-1A-2B   (hex)   Name" gives the key "00:1A:2B", the form in which a MAC text
        // starts. A prefix listed twice keeps its later vendor.
        std::string key(text::TrimView(std::string_view(line).substr(0, mark), text::kBlankLine));
        std::replace(key.begin(), key.end(), '-', ':');
        m_vendors[key] =
            std::string(text::TrimView(std::string_view(line).substr(mark + 5), text::kBlankLine));
    }
    return true;
}

std::string CArpTable::GetMacAddress(const std::string& ip) const {
    auto it = m_ipToMac.find(ip);
    return it == m_ipToMac.end() ? std::string() : it->second;
}

std::string CArpTable::GetIpAddress(const std::string& mac) const {
    auto it = m_macToIp.find(mac);
    return it == m_macToIp.end() ? std::string() : it->second;
}

std::string CArpTable::GetVendor(const std::string& text) const {
    std::string mac;
    if (text.find('.') != std::string::npos)
        mac = GetMacAddress(text);
    else if (text.find(':') != std::string::npos)
        mac = text;
    // A full MAC text has 17 characters. This length test also stops the empty text of an unknown
    // IP address, and it guarantees the eight characters of the prefix taken next.
    if (mac.size() <= 14)
        return {};
    auto it = m_vendors.find(mac.substr(0, 8));
    return it == m_vendors.end() ? std::string() : it->second;
}

// The MAC is stored as given. A later refresh compares it with its own upper-case, colon-separated
// form, so another spelling would then be queued as a change.
void CArpTable::Learn(const std::string& ip, const std::string& mac) {
    m_ipToMac[ip] = mac;
    m_macToIp[mac] = ip;
}
