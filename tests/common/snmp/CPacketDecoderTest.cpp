// The decoder of packet dumps carried in traps: hand-built dumps of TCP, UDP and ICMP packets
// (ICMP errors with the packet they quote), fragments, short and hostile dumps.
#include "common/snmp/CPacketDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace {

using Bytes = std::vector<unsigned char>;

// A 20-byte IPv4 header (or longer, by ihl) followed by body; total length as given.
Bytes Ip(int protocol, const Bytes& src, const Bytes& dst, const Bytes& body, int ihl = 5,
         int fragment = 0) {
    Bytes p(static_cast<size_t>(std::max(ihl, 5)) * 4, 0); // a bad ihl still gets 20 bytes
    // The upper four bits are the version, 4, and the lower four the header length in 4-byte
    // words. The given ihl is written even when it does not match the bytes that follow, so a
    // header can claim a wrong length.
    p[0] = static_cast<unsigned char>(0x40 | ihl);
    size_t total = p.size() + body.size();
    p[2] = static_cast<unsigned char>(total >> 8);
    p[3] = static_cast<unsigned char>(total);
    // The whole 16-bit field is passed in, flags and offset together: 0x2000 is the more-fragments
    // bit and the low 13 bits are the offset.
    p[6] = static_cast<unsigned char>(fragment >> 8);
    p[7] = static_cast<unsigned char>(fragment);
    p[8] = 64;
    p[9] = static_cast<unsigned char>(protocol);
    // Source stands at byte 12 and destination at byte 16. Each must be four bytes long, as the
    // copy has no limit of its own.
    std::copy(src.begin(), src.end(), p.begin() + 12);
    std::copy(dst.begin(), dst.end(), p.begin() + 16);
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

// offset is the header length in 4-byte words, as the header states it. The header built here
// stays 20 bytes long, so an offset of 15 claims 60 bytes that are not there. Checksum and urgent
// pointer stay 0.
Bytes Tcp(int sport, int dport, uint32_t seq, uint32_t ack, int flags, int window, int offset = 5) {
    Bytes t(20, 0);
    t[0] = static_cast<unsigned char>(sport >> 8);
    t[1] = static_cast<unsigned char>(sport);
    t[2] = static_cast<unsigned char>(dport >> 8);
    t[3] = static_cast<unsigned char>(dport);
    // Both numbers go out in network order, highest byte first: i = 0 shifts by 24 and i = 3 by 0.
    for (int i = 0; i < 4; ++i) {
        t[4 + i] = static_cast<unsigned char>(seq >> (24 - 8 * i));
        t[8 + i] = static_cast<unsigned char>(ack >> (24 - 8 * i));
    }
    t[12] = static_cast<unsigned char>(offset << 4);
    t[13] = static_cast<unsigned char>(flags);
    t[14] = static_cast<unsigned char>(window >> 8);
    t[15] = static_cast<unsigned char>(window);
    return t;
}

// Length and checksum are left 0, so the summaries expected below cannot depend on them.
Bytes Udp(int sport, int dport, const Bytes& payload = {}) {
    Bytes u = {static_cast<unsigned char>(sport >> 8),
               static_cast<unsigned char>(sport),
               static_cast<unsigned char>(dport >> 8),
               static_cast<unsigned char>(dport),
               0,
               0,
               0,
               0};
    u.insert(u.end(), payload.begin(), payload.end());
    return u;
}

// An 8-byte ICMP header with the quoted packet, or an echo's payload, right behind it.
Bytes Icmp(int type, int code, const Bytes& quoted = {}) {
    Bytes i = {
        static_cast<unsigned char>(type), static_cast<unsigned char>(code), 0, 0, 0, 0, 0, 0};
    i.insert(i.end(), quoted.begin(), quoted.end());
    return i;
}

// Shortens a copy and never lengthens it. The total length in the IP header keeps its old value,
// as in a dump that was cut off.
Bytes Cut(Bytes b, size_t n) {
    b.resize(std::min(n, b.size()));
    return b;
}

// The dump as a trap carries it: "45 00 00 28 ..."
std::string Hex(const Bytes& b) {
    std::string s;
    // Room for two hex digits, the space and the terminating zero.
    char buf[4];
    for (unsigned char c : b) {
        std::snprintf(buf, sizeof(buf), "%02X ", c);
        s += buf;
    }
    return s;
}

const Bytes kA = {10, 0, 0, 1};
const Bytes kB = {10, 0, 0, 2};

} // namespace

TEST(PacketDecoderTest, SummariesOfTcpUdpAndIcmp) {
    // Runs from B to A, against the direction of the ICMP error that quotes it, since an error
    // goes back to the sender. It is 20 + 8 + 12 = 40 bytes long, so the error around it has 68.
    const Bytes quotedUdp = Ip(17, kB, kA, Udp(40000, 53, Bytes(12, 0)));
    // The length is the number of bytes taken, not the total length from the header, and it is 0
    // only when the bytes are fewer than 20 or the version is not 4. An unknown protocol such as
    // 47 still returns 28 with an empty summary, so the length alone does not promise a text.
    // Ports appear only when the bytes holding them are present and the fragment offset is 0.
    struct Case {
        const char* what;
        Bytes packet;
        int length; // what the parse returns
        std::string summary;
    } cases[] = {
        {"TCP SYN", Ip(6, kA, kB, Tcp(1025, 80, 1000, 0, 0x02, 8192)), 40,
         "S : 10.0.0.1(1025) -> D : 10.0.0.2(80) ; TCP ; SEQ : 1000 ; ACK : 0 ; FLAG : SYN ; "
         "WIN : 8192"},
        {"SYN+ACK, unsigned ports, sequence and window",
         Ip(6, kB, kA, Tcp(443, 65000, 0xFFFFFFF0u, 0x80000001u, 0x12, 65535)), 40,
         "S : 10.0.0.2(443) -> D : 10.0.0.1(65000) ; TCP ; SEQ : 4294967280 ; ACK : 2147483649 ; "
         "FLAG : SYN+ACK ; WIN : 65535"},
        {"every flag", Ip(6, kA, kB, Tcp(1, 2, 0, 0, 0x3F, 0)), 40,
         "S : 10.0.0.1(1) -> D : 10.0.0.2(2) ; TCP ; SEQ : 0 ; ACK : 0 ; "
         "FLAG : FIN+SYN+RST+PSH+ACK+URG ; WIN : 0"},
        {"no flag", Ip(6, kA, kB, Tcp(1, 2, 0, 0, 0xC0, 1)), 40,
         "S : 10.0.0.1(1) -> D : 10.0.0.2(2) ; TCP ; SEQ : 0 ; ACK : 0 ; FLAG :  ; WIN : 1"},
        {"TCP header cut below 16 bytes", Cut(Ip(6, kA, kB, Tcp(1, 2, 0, 0, 2, 0)), 35), 35,
         "S : 10.0.0.1 -> D : 10.0.0.2 ; TCP ; "},
        {"TCP header of 16 bytes is enough", Cut(Ip(6, kA, kB, Tcp(7, 8, 9, 10, 0x10, 11)), 36), 36,
         "S : 10.0.0.1(7) -> D : 10.0.0.2(8) ; TCP ; SEQ : 9 ; ACK : 10 ; FLAG : ACK ; WIN : 11"},
        {"IP header length of 60 bytes in a 20-byte packet", Cut(Ip(6, kA, kB, {}, 15), 20), 20,
         "S : 10.0.0.1 -> D : 10.0.0.2 ; TCP ; "},
        {"IP options", Ip(17, kA, kB, Udp(5000, 514), 6), 32,
         "S : 10.0.0.1(5000) -> D : 10.0.0.2(514) ; UDP ; "},
        {"UDP", Ip(17, kA, kB, Udp(32768, 161, {1, 2, 3})), 31,
         "S : 10.0.0.1(32768) -> D : 10.0.0.2(161) ; UDP ; "},
        {"UDP fragment with an offset", Ip(17, kA, kB, Udp(1, 2), 5, 0x2000 | 185), 28,
         "S : 10.0.0.1 -> D : 10.0.0.2 ; UDP ; "},
        {"first UDP fragment (more-fragments bit only)", Ip(17, kA, kB, Udp(3, 4), 5, 0x2000), 28,
         "S : 10.0.0.1(3) -> D : 10.0.0.2(4) ; UDP ; "},
        {"UDP with 3 bytes left", Cut(Ip(17, kA, kB, Udp(1, 2)), 23), 23,
         "S : 10.0.0.1 -> D : 10.0.0.2 ; UDP ; "},
        // The echo's payload of "E" bytes looks like an IPv4 header, but an echo quotes nothing.
        {"ICMP echo", Ip(1, kA, kB, Icmp(8, 0, Bytes(32, 'E'))), 60,
         "S : 10.0.0.1 -> D : 10.0.0.2 ; ICMP ; TYPE : 8 ; CODE : 0 ; "},
        {"ICMP port unreachable quoting a UDP packet", Ip(1, kA, kB, Icmp(3, 3, quotedUdp)), 68,
         "S : 10.0.0.1 -> D : 10.0.0.2 ; ICMP ; TYPE : 3 ; CODE : 3 ; ORIGIN ; "
         "S : 10.0.0.2(40000) -> D : 10.0.0.1(53) ; UDP ; "},
        {"time exceeded quoting an ICMP echo",
         Ip(1, kA, kB, Icmp(11, 0, Ip(1, kB, kA, Icmp(8, 0, Bytes(8, 'E'))))), 64,
         "S : 10.0.0.1 -> D : 10.0.0.2 ; ICMP ; TYPE : 11 ; CODE : 0 ; ORIGIN ; "
         "S : 10.0.0.2 -> D : 10.0.0.1 ; ICMP ; TYPE : 8 ; CODE : 0 ; "},
        {"ICMP quoting only 19 bytes", Ip(1, kA, kB, Icmp(11, 0, Cut(quotedUdp, 19))), 47,
         "S : 10.0.0.1 -> D : 10.0.0.2 ; ICMP ; TYPE : 11 ; CODE : 0 ; "},
        {"ICMP with 2 bytes of header", Cut(Ip(1, kA, kB, Icmp(0, 0)), 22), 22,
         "S : 10.0.0.1 -> D : 10.0.0.2 ; ICMP ; TYPE : 0 ; CODE : 0 ; "},
        {"ICMP with 1 byte", Cut(Ip(1, kA, kB, Icmp(0, 0)), 21), 21,
         "S : 10.0.0.1 -> D : 10.0.0.2 ; ICMP ; "},
        {"other protocol", Ip(47, kA, kB, Bytes(8, 0)), 28, ""},
        {"19 bytes", Cut(Ip(6, kA, kB, {}), 19), 0, ""},
        {"IPv6", Bytes{0x60, 0, 0, 0, 0, 20, 6, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         0, ""},
        {"Ethernet frame before the IP header",
         [&] {
             // The frame header puts 14 bytes before the packet, so the first byte is 0 and not
             // 0x45, and the version check turns the dump down.
             Bytes e = {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0x66, 0x77, 0x88, 0x99, 0xAA, 8, 0};
             Bytes ip = Ip(6, kA, kB, Tcp(1, 2, 0, 0, 2, 0));
             e.insert(e.end(), ip.begin(), ip.end());
             return e;
         }(),
         0, ""},
    };
    // Each packet goes in once as hex text and once as raw bytes, with a new decoder for each, and
    // both ways must give the same result.
    for (const auto& c : cases) {
        CPacketDecoder d;
        EXPECT_EQ(d.ParseHexText(Hex(c.packet)), c.length) << c.what;
        EXPECT_EQ(d.GetSummaryText(), c.summary) << c.what;
        CPacketDecoder m;
        EXPECT_EQ(m.ParseBytes(c.packet.data(), static_cast<int>(c.packet.size())), c.length)
            << c.what;
        EXPECT_EQ(m.GetSummaryText(), c.summary) << c.what;
    }
}

TEST(PacketDecoderTest, HexTextTokens) {
    // Begins with a space, ends with one and has a tab in the middle, so blanks of either kind
    // must separate tokens without adding empty bytes.
    const std::string tcp = " 45 00 00 28 00 00 00 00 40 06 00 00 0a 00 00 01 0A 00 00 02"
                            "\t04 01 00 50 00 00 03 E8 00 00 00 00 50 02 20 00 00 00 00 00 ";
    const std::string syn = "S : 10.0.0.1(1025) -> D : 10.0.0.2(80) ; TCP ; SEQ : 1000 ; ACK : 0 "
                            "; FLAG : SYN ; WIN : 8192";
    struct Case {
        std::string text;
        int length;
        std::string summary;
    } cases[] = {
        {tcp, 40, syn},
        // Long tokens keep their low 8 bits; "0x" is allowed.
        {"0x145 00 00 28 00 00 00 00 40 106 00 00 0a 00 00 01 0A 00 00 02 04 01 00 50 00 00 03 E8 "
         "00 00 00 00 50 02 20 00 00 00 00 00",
         40, syn},
        // A token that is not hex repeats the byte before it: "--" and "zz" become 0A.
        {"45 00 00 28 00 00 00 00 40 06 00 00 0a -- 00 01 0A zz zz 02 04 01 00 50 00 00 03 E8 00 "
         "00 "
         "00 00 50 02 20 00 00 00 00 00",
         40,
         "S : 10.10.0.1(1025) -> D : 10.10.10.2(80) ; TCP ; SEQ : 1000 ; ACK : 0 ; FLAG : SYN "
         "; WIN : 8192"},
        // A first token that is not hex is 0: not IPv4.
        {"xx 45 00", 0, ""},
        {"", 0, ""},
        {"   \t ", 0, ""},
    };
    for (const auto& c : cases) {
        CPacketDecoder d;
        EXPECT_EQ(d.ParseHexText(c.text), c.length) << c.text;
        EXPECT_EQ(d.GetSummaryText(), c.summary) << c.text;
    }
}

TEST(PacketDecoderTest, ANewParseForgetsTheLastPacket) {
    CPacketDecoder d;
    Bytes udp = Ip(17, kA, kB, Udp(1, 2));
    ASSERT_EQ(d.ParseBytes(udp.data(), static_cast<int>(udp.size())), 28);
    // Two bytes with version 6 are refused, and the same decoder must then give no text, not the
    // UDP summary from before.
    EXPECT_EQ(d.ParseHexText("60 00"), 0);
    EXPECT_EQ(d.GetSummaryText(), "");
}

TEST(PacketDecoderTest, HostileDumpsStayInsideTheBytes) {
    // ICMP errors quoting ICMP errors, nested as deep as 64 KiB allows: decoded only a few
    // levels deep, never recursing through the whole dump.
    Bytes nested = Ip(17, kA, kB, Udp(1, 2));
    // Each round adds 28 bytes, 20 of IP and 8 of ICMP. Starting from 28 bytes the loop stops at
    // 65520, as one more round would pass 65536.
    while (nested.size() + 28 <= 65536)
        nested = Ip(1, kB, kA, Icmp(3, 1, nested));
    CPacketDecoder d;
    ASSERT_EQ(d.ParseHexText(Hex(nested)), static_cast<int>(nested.size()));
    std::string summary = d.GetSummaryText();
    size_t origins = 0;
    // Stepping one past each match lets the next search go on from there and not find the same
    // word again.
    for (size_t at = 0; (at = summary.find("ORIGIN", at)) != std::string::npos; ++at)
        ++origins;
    // The bounds demand at least one quoted packet but leave the exact depth limit to the decoder.
    EXPECT_GE(origins, 1u);
    EXPECT_LE(origins, 8u);

    // More than 65,536 bytes: the rest is not taken.
    std::string huge = Hex(Ip(17, kA, kB, Udp(1, 2)));
    // 28 bytes of packet and 70000 more are well over the limit, so the parse must return exactly
    // 65536.
    for (int i = 0; i < 70000; ++i)
        huge += "00 ";
    EXPECT_EQ(d.ParseHexText(huge), 65536);

    // Every cut of every kind of packet, and random headers, read nothing outside the bytes
    // (the sanitizer build watches).
    const Bytes kinds[] = {Ip(6, kA, kB, Tcp(1, 2, 3, 4, 0x12, 5, 15)),
                           Ip(17, kA, kB, Udp(1, 2)),
                           Ip(1, kA, kB, Icmp(3, 3, Ip(6, kB, kA, Tcp(1, 2, 3, 4, 5, 6)))),
                           Ip(6, kA, kB, Tcp(1, 2, 3, 4, 5, 6), 15),
                           Ip(6, kA, kB, Tcp(1, 2, 3, 4, 5, 6), 4),
                           Ip(6, kA, kB, Tcp(1, 2, 3, 4, 5, 6), 0)};
    for (const auto& k : kinds) {
        for (size_t n = 0; n <= k.size(); ++n) {
            // The copy holds just the n bytes, so a read beyond the cut leaves the allocation and
            // the sanitizer can report it. In the full packet it would pass unnoticed.
            Bytes cut(k.begin(), k.begin() + static_cast<long>(n));
            CPacketDecoder c;
            int len = c.ParseBytes(cut.data(), static_cast<int>(cut.size()));
            // Only the 20-byte minimum decides acceptance here. Header lengths of 60, 16 or 0
            // bytes do not make the parse fail.
            EXPECT_EQ(len, n >= 20 ? static_cast<int>(n) : 0);
            c.GetSummaryText();
        }
    }
    // A fixed seed gives the same packets in every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (int i = 0; i < 20000; ++i) {
        Bytes r(20 + rng() % 60);
        for (auto& b : r)
            b = static_cast<unsigned char>(rng());
        // Forces version 4 but keeps the random header length, so that the packet is accepted and
        // odd lengths are still tried.
        r[0] = static_cast<unsigned char>(0x40 | (r[0] & 0x0F));
        // Picks ICMP, TCP or UDP, since another protocol would end in an empty summary without
        // reaching their decoding.
        r[9] = static_cast<unsigned char>(std::vector<int>{1, 6, 17}[rng() % 3]);
        // A random fragment offset would make the decoder leave out the ports, so the field is
        // cleared.
        r[6] = r[7] = 0;
        CPacketDecoder c;
        EXPECT_EQ(c.ParseBytes(r.data(), static_cast<int>(r.size())), static_cast<int>(r.size()));
        c.GetSummaryText();
    }
}
