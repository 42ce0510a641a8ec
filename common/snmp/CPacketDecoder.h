#pragma once
// Decodes an IPv4 packet captured into a trap as a text of hexadecimal bytes ("packetData" of
// a "packetAlert" trap) and gives a one-line summary of its IP and TCP, UDP or ICMP headers.
// For an ICMP error the packet quoted inside it is summarised too.
#include <cstdint>
#include <string>
#include <vector>

class CPacketDecoder {
public:
    // Reads blank-separated hex bytes (at most 65,536) and decodes them; the number of bytes,
    // 0 when they are not an IPv4 packet.
    int ParseHexText(const std::string& strText);
    // The same for bytes in memory.
    int ParseBytes(const unsigned char* pBytes, int nLength);

    // "S : a(p) -> D : b(q) ; TCP ; ..." and the like; empty for other protocols.
    std::string GetSummaryText() const;

private:
    void Reset();
    int Decode();
    uint16_t Get16(int nPos) const;
    uint32_t Get32(int nPos) const;
    std::string SummaryAt(int nDepth) const;

    int m_nLength = 0;
    int m_nHeaderLength = 0;
    std::vector<unsigned char> m_bytes;
    std::string m_strSource;
    std::string m_strDestination;
    int m_nProtocol = 0;
    uint16_t m_nSourcePort = 0;
    uint16_t m_nDestinationPort = 0;
    int m_nUdpHeader = -1; // positions in m_bytes, -1 when the header was not read
    int m_nTcpHeader = -1;
    int m_nIcmpHeader = -1;
    int m_nPayloadLength = 0;
    int m_nPayload = 0;
};
