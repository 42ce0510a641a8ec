/*
 * Builds a DHCP packet in a zeroed 600-byte buffer through chained calls. Header setters write at
 * fixed offsets, while option bytes are appended at the current length, which starts at 240, just
 * after the cookie. The result leaves as a datagram for a socket or as a receive entry that needs
 * none.
 */
#pragma once
// A BOOTP/DHCP packet built by hand for the monitor tests.
#include "manager/netsvc/CDHCPRecvEntry.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace receivertest {

class DhcpPacket {
public:
    // A BOOTREQUEST over Ethernet with the magic cookie and no options.
    DhcpPacket() {
        m_frame[0] = 1;
        m_frame[1] = 1;
        m_frame[2] = 6;
        const uint8_t cookie[4] = {0x63, 0x82, 0x53, 0x63};
        for (int i = 0; i < 4; ++i)
            m_frame[236 + i] = cookie[i];
        m_nLength = 240;
    }
    // Writes in network byte order: 0x0A4D0001 becomes 0A 4D 00 01.
    DhcpPacket& Field32(size_t offset, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_frame[offset + i] = uint8_t(v >> (24 - 8 * i));
        return *this;
    }
    DhcpPacket& Xid(uint32_t v) { return Field32(4, v); }
    DhcpPacket& Broadcast() {
        // The top bit of the flags field asks for broadcast replies.
        m_frame[10] |= 0x80;
        return *this;
    }
    DhcpPacket& Yiaddr(uint32_t v) { return Field32(16, v); }
    DhcpPacket& Siaddr(uint32_t v) { return Field32(20, v); }
    DhcpPacket& Mac(std::initializer_list<uint8_t> mac) {
        size_t i = 28;
        for (uint8_t b : mac)
            m_frame[i++] = b;
        return *this;
    }
    // Appends raw option bytes (code, length, data ... as given).
    DhcpPacket& Raw(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes)
            if (m_nLength < m_frame.size())
                m_frame[m_nLength++] = b;
        return *this;
    }
    DhcpPacket& RawText(const std::string& bytes) {
        for (char c : bytes)
            if (m_nLength < m_frame.size())
                m_frame[m_nLength++] = uint8_t(c);
        return *this;
    }
    // Appends an option: code, length, data.
    DhcpPacket& Opt(uint8_t code, std::initializer_list<uint8_t> data) {
        Raw({code, uint8_t(data.size())});
        return Raw(data);
    }
    // Sets only the count: growing exposes zero bytes, and later options go after the new end.
    // Keep n within 600, since Bytes() reads that many.
    DhcpPacket& Length(size_t n) {
        m_nLength = n;
        return *this;
    }
    uint8_t& operator[](size_t i) { return m_frame[i]; }

    CDHCPRecvEntry Entry() const {
        CDHCPRecvEntry e;
        for (size_t i = 0; i < m_nLength && i < e.m_frame.size(); ++i)
            e.m_frame[i] = m_frame[i];
        // Keeps the full length even when the copy above was cut to the entry's frame.
        e.m_nLength = int(m_nLength);
        return e;
    }
    std::string Bytes() const {
        return std::string(reinterpret_cast<const char*>(m_frame.data()), m_nLength);
    }

private:
    std::array<uint8_t, 600> m_frame{};
    size_t m_nLength = 0;
};

} // namespace receivertest
