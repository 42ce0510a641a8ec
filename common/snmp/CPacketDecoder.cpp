/*
 * Turns the bytes of an IPv4 packet into addresses, ports and header positions, and builds a
 * one-line text from them. Hex text is first made into bytes and then takes the same path as bytes
 * in memory: reset, check, copy, decode. Decoding stores a transport header's position if enough
 * of it is there, and the summary relies on this: a position of -1 gives a short line without
 * header fields. The packet quoted in an ICMP error goes through a decoder of its own. Parse
 * first; without a successful parse the summary is empty.
 */
#include "common/snmp/CPacketDecoder.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr size_t kMaxBytes = 65536;
constexpr int kIpHeaderMin = 20;
// ICMP errors quote the packet that caused them; an error about an error is never sent, so
// deeper nesting only comes from crafted dumps and is not followed.
constexpr int kMaxQuoteDepth = 4;

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Low 8 bits of a hexadecimal token ("0x" allowed); false when it does not start with a digit.
bool ParseHexToken(const std::string& token, unsigned char& value) {
    // The prefix is skipped if a hex digit follows it; otherwise the token is read from its "0",
    // which gives 0.
    size_t i = 0;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X') &&
        HexDigit(token[2]) >= 0)
        i = 2;
    if (i >= token.size() || HexDigit(token[i]) < 0)
        return false;
    unsigned v = 0;
    // Masking at each step keeps the last two digits and cannot overflow: "123" gives 0x23.
    // Reading stops at the first other character, so "4G" gives 4.
    for (; i < token.size() && HexDigit(token[i]) >= 0; ++i)
        v = ((v << 4) | static_cast<unsigned>(HexDigit(token[i]))) & 0xFF;
    value = static_cast<unsigned char>(v);
    return true;
}

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The first vsnprintf, which measures the length, uses up ap; the second needs a list of its
    // own.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The extra byte is for the terminating null, which lands on the string's own.
    if (n > 0)
        std::vsnprintf(s.data(), s.size() + 1, fmt, ap2);
    va_end(ap2);
    return s;
}

} // namespace

void CPacketDecoder::Reset() {
    *this = CPacketDecoder();
}

int CPacketDecoder::ParseHexText(const std::string& strText) {
    Reset();
    std::vector<unsigned char> bytes;
    unsigned char last = 0;
    size_t pos = 0;
    while (pos < strText.size() && bytes.size() < kMaxBytes) {
        size_t start = strText.find_first_not_of(" \t\r\n", pos);
        if (start == std::string::npos)
            break;
        size_t end = strText.find_first_of(" \t\r\n", start);
        if (end == std::string::npos)
            end = strText.size();
        unsigned char b = 0;
        // A token that is not hex repeats the byte before it.
        if (ParseHexToken(strText.substr(start, end - start), b))
            last = b;
        // Before any hex token last is 0, so "45 zz 00" gives 45 45 00 and a leading "zz" gives
        // 00.
        bytes.push_back(last);
        pos = end;
    }
    return ParseBytes(bytes.data(), static_cast<int>(bytes.size()));
}

int CPacketDecoder::ParseBytes(const unsigned char* pBytes, int nLength) {
    // Frees the old bytes, so pBytes must not point into this object's own m_bytes; a quoted
    // packet is therefore parsed by another decoder.
    Reset();
    // The 20-byte minimum lets Decode read the fixed IP header without further checks.
    if (!pBytes || nLength < kIpHeaderMin || (pBytes[0] >> 4) != 4)
        return 0;
    if (static_cast<size_t>(nLength) > kMaxBytes)
        nLength = static_cast<int>(kMaxBytes);
    m_bytes.assign(pBytes, pBytes + nLength);
    m_nLength = nLength;
    return Decode();
}

// Network byte order: 1F 90 gives 8080. There is no range check; callers make sure that nPos + 1
// is inside m_bytes.
uint16_t CPacketDecoder::Get16(int nPos) const {
    return static_cast<uint16_t>(m_bytes[nPos] << 8 | m_bytes[nPos + 1]);
}

uint32_t CPacketDecoder::Get32(int nPos) const {
    return static_cast<uint32_t>(Get16(nPos)) << 16 | Get16(nPos + 2);
}

int CPacketDecoder::Decode() {
    const unsigned char* b = m_bytes.data();
    m_strSource = Format("%u.%u.%u.%u", b[12], b[13], b[14], b[15]);
    m_strDestination = Format("%u.%u.%u.%u", b[16], b[17], b[18], b[19]);
    m_nProtocol = b[9];
    // The low half of the first byte counts 4-byte words: 0x45 gives 5 * 4 = 20.
    int ipLen = (b[0] & 0x0F) * 4;
    int transport = 0;
    // Transport headers are read only from the first fragment of a well-formed header.
    if ((Get16(6) & 0x1FFF) == 0 && ipLen >= kIpHeaderMin) {
        // The header length comes from the packet and may exceed what was captured; rest is then 0
        // and no transport header is read.
        int rest = ipLen > m_nLength ? 0 : m_nLength - ipLen;
        // 16 bytes reach to the end of the window field, the last one the summary reads, so a TCP
        // header cut after it still counts.
        if (m_nProtocol == 6 && rest >= 16) {
            m_nTcpHeader = ipLen;
            m_nSourcePort = Get16(ipLen);
            m_nDestinationPort = Get16(ipLen + 2);
            transport = (b[ipLen + 12] >> 4) * 4;
        } else if (m_nProtocol == 17 && rest >= 4) {
            m_nUdpHeader = ipLen;
            m_nSourcePort = Get16(ipLen);
            m_nDestinationPort = Get16(ipLen + 2);
            transport = 8;
        } else if (m_nProtocol == 1 && rest >= 2) {
            m_nIcmpHeader = ipLen;
            transport = 8;
        }
    }
    m_nHeaderLength = ipLen + transport;
    m_nPayload = m_nHeaderLength;
    // A header said to be longer than the packet leaves no payload, and m_nPayload then lies at or
    // past the end; check the length before using it.
    m_nPayloadLength = m_nHeaderLength < m_nLength ? m_nLength - m_nHeaderLength : 0;
    return m_nLength;
}

std::string CPacketDecoder::GetSummaryText() const {
    return SummaryAt(0);
}

std::string CPacketDecoder::SummaryAt(int nDepth) const {
    const char* s = m_strSource.c_str();
    const char* d = m_strDestination.c_str();
    switch (m_nProtocol) {
    case 1: {
        if (m_nIcmpHeader < 0)
            return Format("S : %s -> D : %s ; ICMP ; ", s, d);
        // Only error messages quote a packet; an echo's payload may look like one by chance.
        int type = m_bytes[m_nIcmpHeader];
        bool error = type == 3 || type == 4 || type == 5 || type == 11 || type == 12;
        std::string origin;
        if (error && m_nPayloadLength >= kIpHeaderMin && (m_bytes[m_nPayload] >> 4) == 4 &&
            nDepth < kMaxQuoteDepth) {
            // At depths 0 to 3 a quote is followed, so at most four quoted packets join the outer
            // one's line.
            CPacketDecoder quoted;
            if (quoted.ParseBytes(m_bytes.data() + m_nPayload, m_nPayloadLength) > 0)
                origin = "ORIGIN ; " + quoted.SummaryAt(nDepth + 1);
        }
        return Format("S : %s -> D : %s ; ICMP ; TYPE : %d ; CODE : %d ; %s", s, d,
                      m_bytes[m_nIcmpHeader], m_bytes[m_nIcmpHeader + 1], origin.c_str());
    }
    case 6: {
        if (m_nTcpHeader < 0)
            return Format("S : %s -> D : %s ; TCP ; ", s, d);
        static const char* const kFlags[] = {"FIN", "SYN", "RST", "PSH", "ACK", "URG"};
        std::string flags;
        unsigned char f = m_bytes[m_nTcpHeader + 13];
        for (int i = 0; i < 6; ++i) {
            // Bit i belongs to kFlags[i]: 0x12 has bits 1 and 4 set and gives "SYN+ACK".
            if (f & (1 << i)) {
                if (!flags.empty())
                    flags += '+';
                flags += kFlags[i];
            }
        }
        return Format("S : %s(%d) -> D : %s(%d) ; TCP ; SEQ : %u ; ACK : %u ; FLAG : %s ; WIN : %u",
                      s, m_nSourcePort, d, m_nDestinationPort, Get32(m_nTcpHeader + 4),
                      Get32(m_nTcpHeader + 8), flags.c_str(),
                      static_cast<unsigned>(Get16(m_nTcpHeader + 14)));
    }
    case 17:
        if (m_nUdpHeader < 0)
            return Format("S : %s -> D : %s ; UDP ; ", s, d);
        return Format("S : %s(%d) -> D : %s(%d) ; UDP ; ", s, m_nSourcePort, d, m_nDestinationPort);
    default:
        return {};
    }
}
