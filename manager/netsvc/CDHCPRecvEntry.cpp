/*
 * Reads addresses and identifiers out of the fixed header of a stored frame, and falls back on the
 * decoded options where a header address is zero.
 */
#include "manager/netsvc/CDHCPRecvEntry.h"
#include "common/text/TextUtil.h"

#include <cstdio>

// Joins four bytes in network order, so C0 A8 00 01 gives 0xC0A80001. The offset must be at most
// kFrameSize - 4.
uint32_t CDHCPRecvEntry::Field32(size_t offset) const {
    return uint32_t(m_frame[offset]) << 24 | uint32_t(m_frame[offset + 1]) << 16 |
           uint32_t(m_frame[offset + 2]) << 8 | uint32_t(m_frame[offset + 3]);
}

// An option that is present is returned as stored, even when its text is empty.
std::string CDHCPRecvEntry::OptionOr(const char* code) const {
    auto it = m_options.find(code);
    return it != m_options.end() ? it->second : std::string("0.0.0.0");
}

std::string CDHCPRecvEntry::GetClientAddress() const {
    const uint32_t yiaddr = Field32(16);
    return yiaddr != 0 ? text::Ipv4Text(yiaddr) : OptionOr("50");
}

std::string CDHCPRecvEntry::GetServerAddress() const {
    const uint32_t siaddr = Field32(20);
    return siaddr != 0 ? text::Ipv4Text(siaddr) : OptionOr("54");
}

std::string CDHCPRecvEntry::GetMacAddress() const {
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X", m_frame[28], m_frame[29],
                  m_frame[30], m_frame[31], m_frame[32], m_frame[33]);
    return buf;
}

uint32_t CDHCPRecvEntry::GetTransactionId() const {
    return Field32(4);
}

// Type 1 starts the key with "01:". Type -1 is printed as unsigned and starts it with "FFFFFFFF:".
std::string CDHCPRecvEntry::GetKey() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02X:%08X:", unsigned(m_nMessageType), GetTransactionId());
    return buf + GetMacAddress();
}

std::string CDHCPRecvEntry::GetMessageType() const {
    auto it = m_options.find("53");
    return it != m_options.end() ? it->second : std::string("UNKNOWN");
}
