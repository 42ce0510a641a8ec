// DHCP monitor decoding on hand-built packets: every value kind of the option table, the
// entry's accessors, rejected packets, and truncated or hostile option areas (which must
// never read past the frame; the sanitizer build checks that).
#include "common/charset/Charset.h"
#include "manager/netsvc/CDHCPMonitor.h"
#include "tests/manager/netsvc/DhcpTestPacket.h"

#include <gtest/gtest.h>

#include <set>

using receivertest::DhcpPacket;

namespace {

// One packet and the one option looked at after decoding. Codes outside the option table are
// gathered under the key "-1".
struct OptionCase {
    const char* what;
    DhcpPacket packet;
    const char* key;      // option key to read
    const char* expected; // its text; nullptr: the packet is rejected; "(none)": key absent
};

// Returns "(none)" for a missing key, so that it can be told from an option stored with an empty
// text. Using find() avoids adding the key, which operator[] would do.
std::string Value(const CDHCPRecvEntry& e, const std::string& key) {
    auto it = e.m_options.find(key);
    return it == e.m_options.end() ? "(none)" : it->second;
}

// A bad length is handled by kind. Address lists need a multiple of 4 bytes and pairs a multiple
// of 8, or the whole packet is rejected; an empty address list is accepted. A number of 3 bytes is
// only read as 0. Data that runs past the received end stops the walk but keeps what was read
// before it, so the packet still decodes.
TEST(DhcpDecode, OptionValuesByKind) {
    // Numbers are read high byte first: 00 01 51 80 is 0x15180, so 86400. The type byte is signed,
    // so 0xFF shows as -1. Hex texts keep a blank after the last byte. Both unknown-option formats
    // below are exact, including their different spacing. A length of 239 is one byte short of the
    // 236 fixed bytes and the 4-byte cookie.
    const OptionCase cases[] = {
        {"one address", DhcpPacket().Opt(1, {255, 255, 255, 0}), "1", "255.255.255.0"},
        {"two routers", DhcpPacket().Opt(3, {10, 0, 0, 1, 10, 0, 0, 2}), "3", "10.0.0.1,10.0.0.2"},
        {"router list of 6 bytes", DhcpPacket().Opt(3, {10, 0, 0, 1, 10, 0}), "3", nullptr},
        {"empty address list", DhcpPacket().Opt(6, {}), "6", ""},
        {"address/mask pair", DhcpPacket().Opt(21, {10, 1, 0, 0, 255, 255, 0, 0}), "21",
         "10.1.0.0/255.255.0.0"},
        {"two static routes",
         DhcpPacket().Opt(33, {10, 2, 0, 0, 10, 0, 0, 1, 10, 3, 0, 0, 10, 0, 0, 254}), "33",
         "10.2.0.0/10.0.0.1,10.3.0.0/10.0.0.254"},
        {"pair list of 12 bytes", DhcpPacket().Opt(33, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         "33", nullptr},
        {"lease time", DhcpPacket().Opt(51, {0x00, 0x01, 0x51, 0x80}), "51", "86400"},
        {"one-byte number", DhcpPacket().Opt(23, {64}), "23", "64"},
        {"two-byte number", DhcpPacket().Opt(26, {0x05, 0xDC}), "26", "1500"},
        {"largest number", DhcpPacket().Opt(58, {0xFF, 0xFF, 0xFF, 0xFF}), "58", "4294967295"},
        {"three-byte number", DhcpPacket().Opt(59, {1, 2, 3}), "59", "0"},
        {"maximum message size", DhcpPacket().Opt(57, {0x02, 0x40}), "57", "576"},
        {"parameter list", DhcpPacket().Opt(55, {1, 3, 6, 0x0f, 0xfc}), "55", "01 03 06 0f fc "},
        {"client id", DhcpPacket().Opt(61, {1, 0, 0x11, 0x22, 0x33, 0x44, 0x55}), "61",
         "01 00 11 22 33 44 55 "},
        {"empty hex", DhcpPacket().Opt(43, {}), "43", ""},
        {"host name", DhcpPacket().Opt(12, {'p', 'c', '-', '1'}), "12", "pc-1"},
        {"host name ending in NUL", DhcpPacket().Opt(12, {'p', 'c', 0}), "12", "pc"},
        {"class id with a line break", DhcpPacket().Opt(60, {'a', '\n', 'b'}), "60", "a b"},
        {"discover", DhcpPacket().Opt(53, {1}), "53", "DISCOVER"},
        {"broadcast discover", DhcpPacket().Broadcast().Opt(53, {1}), "53", "DISCOVER (BCAST)"},
        {"offer", DhcpPacket().Opt(53, {2}), "53", "OFFER"},
        {"forcerenew", DhcpPacket().Opt(53, {9}), "53", "FORCERENEW"},
        {"type 10", DhcpPacket().Opt(53, {10}), "53", "UNKNOWN(10)"},
        {"type 0", DhcpPacket().Opt(53, {0}), "53", "UNKNOWN(0)"},
        {"type byte read signed", DhcpPacket().Opt(53, {0xFF}), "53", "UNKNOWN(-1)"},
        {"type without a data byte", DhcpPacket().Opt(53, {}).Opt(12, {'h'}), "53", "(none)"},
        {"boolean true", DhcpPacket().Opt(19, {1}), "19", "TRUE"},
        {"boolean false", DhcpPacket().Opt(19, {0}), "19", "FALSE"},
        {"boolean of 2 bytes takes the first", DhcpPacket().Opt(27, {0, 1}), "27", "FALSE"},
        {"unknown option", DhcpPacket().Opt(200, {1, 2}), "-1", "TYPE = 200 Len = 2 DATA=01 02 "},
        {"two unknown options", DhcpPacket().Opt(200, {1, 2}).Opt(201, {0xff}), "-1",
         "TYPE = 200 Len = 2 DATA=01 02  , TYPE =201 LEN=1 DATA =ff "},
        {"pads between options", DhcpPacket().Raw({0, 0, 0}).Opt(23, {7}), "23", "7"},
        {"nothing after END", DhcpPacket().Opt(23, {7}).Raw({255}).Opt(26, {1, 0}), "26", "(none)"},
        {"a later option replaces", DhcpPacket().Opt(23, {7}).Opt(23, {8}), "23", "8"},
        {"bad length after END is no matter", DhcpPacket().Raw({255}).Opt(3, {1, 2}), "3",
         "(none)"},
        {"data past the received end stops the walk",
         DhcpPacket().Opt(23, {7}).Raw({3, 8, 10, 0, 0, 1}), "23", "7"},
        {"truncated option is not stored", DhcpPacket().Opt(23, {7}).Raw({3, 8, 10, 0, 0, 1}), "3",
         "(none)"},
        {"length byte missing", DhcpPacket().Opt(23, {7}).Raw({26}), "23", "7"},
        {"no cookie", DhcpPacket().Opt(53, {1}).Length(239), "53", nullptr},
    };
    // One monitor decodes all the rows; the results go into the entry, which is new for each row.
    CDHCPMonitor monitor;
    for (const OptionCase& c : cases) {
        CDHCPRecvEntry e = c.packet.Entry();
        const bool ok = monitor.Decode(e);
        // No expected text means that Decode itself must refuse the packet, so no option is looked
        // at.
        if (!c.expected) {
            EXPECT_FALSE(ok) << c.what;
            continue;
        }
        ASSERT_TRUE(ok) << c.what;
        EXPECT_EQ(Value(e, c.key), c.expected) << c.what;
    }
}

// Type, boolean and number take their value from the first bytes, but the walk must still step
// over the declared length.
TEST(DhcpDecode, MessageTypeAndWalkAfterOneByteKinds) {
    CDHCPMonitor monitor;
    // The walk goes on after the declared data, also for the one-byte kinds.
    CDHCPRecvEntry e = DhcpPacket().Opt(53, {5, 3}).Opt(19, {1, 9, 9}).Opt(23, {64}).Entry();
    ASSERT_TRUE(monitor.Decode(e));
    EXPECT_EQ(e.m_nMessageType, 5);
    EXPECT_EQ(Value(e, "53"), "ACK");
    EXPECT_EQ(Value(e, "19"), "TRUE");
    EXPECT_EQ(Value(e, "23"), "64");
    // If the walk moved on by one byte only, the spare 3 and 9s would be taken for option codes
    // and leave further entries. An absent "-1" and the size of 3 rule that out.
    EXPECT_EQ(Value(e, "-1"), "(none)");
    EXPECT_EQ(e.m_options.size(), 3u);

    CDHCPRecvEntry none = DhcpPacket().Opt(12, {'x'}).Entry();
    ASSERT_TRUE(monitor.Decode(none));
    // Without option 53 the type stays -1 and the text is a bare "UNKNOWN", whereas a type byte
    // that was received but isn't known also shows its number.
    EXPECT_EQ(none.m_nMessageType, -1);
    EXPECT_EQ(none.GetMessageType(), "UNKNOWN");
}

TEST(DhcpDecode, HostNameInJapanese) {
    CDHCPMonitor monitor;
    const std::string name = "会議室の端末";
    // The same six characters are sent once as UTF-8 (18 bytes) and once as CP932 (12 bytes). The
    // packet doesn't say which is used, yet both must come out as the same UTF-8 text.
    for (const std::string& bytes : {name, charset::Utf8ToCp932(name)}) {
        CDHCPRecvEntry e = DhcpPacket().Raw({12, uint8_t(bytes.size())}).RawText(bytes).Entry();
        ASSERT_TRUE(monitor.Decode(e));
        EXPECT_EQ(Value(e, "12"), name);
    }
}

TEST(DhcpDecode, EntryAccessors) {
    CDHCPMonitor monitor;
    // key is the type as at least two hex digits, the transaction id as eight, and the MAC, parted
    // by colons.
    struct Case {
        const char* what;
        DhcpPacket packet;
        const char* client;
        const char* server;
        const char* key;
        const char* type;
    };
    const Case cases[] = {
        {"broadcast discover",
         DhcpPacket()
             .Xid(0xDEADBEEF)
             .Broadcast()
             .Mac({0x00, 0x11, 0x22, 0xaa, 0xbb, 0xcc, 0xdd})
             .Opt(53, {1}),
         "0.0.0.0", "0.0.0.0", "01:DEADBEEF:00-11-22-AA-BB-CC", "DISCOVER (BCAST)"},
        {"request with option 50 and 54",
         DhcpPacket()
             .Xid(1)
             .Mac({2, 0, 0, 0, 0, 9})
             .Opt(53, {3})
             .Opt(50, {192, 168, 1, 77})
             .Opt(54, {192, 168, 1, 1}),
         "192.168.1.77", "192.168.1.1", "03:00000001:02-00-00-00-00-09", "REQUEST"},
        {"ack with yiaddr and siaddr over the options",
         DhcpPacket()
             .Xid(0x01020304)
             .Yiaddr(0x0A000064)
             .Siaddr(0x0A000001)
             .Opt(53, {5})
             .Opt(50, {1, 1, 1, 1})
             .Opt(54, {2, 2, 2, 2}),
         "10.0.0.100", "10.0.0.1", "05:01020304:00-00-00-00-00-00", "ACK"},
        {"no message type", DhcpPacket().Xid(0xFFFFFFFF), "0.0.0.0", "0.0.0.0",
         "FFFFFFFF:FFFFFFFF:00-00-00-00-00-00", "UNKNOWN"},
        {"signed type byte", DhcpPacket().Opt(53, {0x80}), "0.0.0.0", "0.0.0.0",
         "FFFFFF80:00000000:00-00-00-00-00-00", "UNKNOWN(-128)"},
    };
    for (const Case& c : cases) {
        CDHCPRecvEntry e = c.packet.Entry();
        ASSERT_TRUE(monitor.Decode(e)) << c.what;
        EXPECT_EQ(e.GetClientAddress(), c.client) << c.what;
        EXPECT_EQ(e.GetServerAddress(), c.server) << c.what;
        EXPECT_EQ(e.GetKey(), c.key) << c.what;
        EXPECT_EQ(e.GetMessageType(), c.type) << c.what;
    }
    CDHCPRecvEntry e = DhcpPacket().Xid(0xA1B2C3D4).Entry();
    // The top bit is set in this id, so it must come back unsigned and in the right byte order.
    EXPECT_EQ(e.GetTransactionId(), 0xA1B2C3D4u);
}

TEST(DhcpDecode, OptionTableKinds) {
    CDHCPMonitor monitor;
    // The table has 64 rows while the lists below hold 63 codes, so its size is checked apart from
    // that of the map.
    EXPECT_EQ(CDHCPMonitor::OptionTable().size(), 64u);
    // The kind decides how Decode reads the data, so moving a code to another list changes its
    // text: 1 is addresses, 2 address pairs, 3 numbers, 4 hex bytes, 5 text, 6 the message type
    // and 7 booleans.
    const std::map<int, std::set<int>> byKind = {
        {1, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 28, 32, 41, 42, 44, 45, 48, 49, 50, 54}},
        {2, {21, 33}},
        {3, {2, 13, 22, 23, 24, 26, 35, 37, 38, 51, 57, 58, 59}},
        {4, {25, 43, 46, 47, 52, 55, 61, 255}},
        {5, {12, 14, 15, 17, 18, 40, 56, 60}},
        {6, {53}},
        {7, {19, 20, 27, 29, 30, 31, 34, 36, 39}},
        {0, {0}},
    };
    size_t codes = 0;
    for (const auto& [kind, set] : byKind)
        for (int code : set) {
            auto it = monitor.GetOptionMap().find(code);
            ASSERT_NE(it, monitor.GetOptionMap().end()) << code;
            EXPECT_EQ(it->second.nKind, kind) << code;
            ++codes;
        }
    // The loop finds codes that are missing or of the wrong kind; comparing the counts also finds
    // a code in the map that is in none of the lists.
    EXPECT_EQ(monitor.GetOptionMap().size(), codes);
    EXPECT_STREQ(monitor.GetOptionMap().at(255).pszName, "UNKNOWN OPTION");
    EXPECT_STREQ(monitor.GetOptionMap().at(53).pszName, "DHCP Message Type");
}

// Options at the very end of a full frame, one code of each value kind, with lengths at and
// around the bytes left after them: nothing may read past the frame (the sanitizer build checks
// that), and data that would lie past it is never decoded. Random option areas are left to the
// DHCP fuzz target.
TEST(DhcpDecode, HostileOptionAreasStayInBounds) {
    // Code 200 is not in the table and 255 ends the option area, so neither gets a key of its own;
    // for both, "-1" is where wrongly decoded data would show up.
    const struct {
        int code;
        const char* key;
    } kinds[] = {{1, "1"},   {3, "3"},   {33, "33"}, {23, "23"}, {26, "26"},  {51, "51"},
                 {12, "12"}, {61, "61"}, {53, "53"}, {19, "19"}, {200, "-1"}, {255, "-1"}};
    CDHCPMonitor monitor;
    // 12 codes, 4 tails and 9 lengths make 432 packets, from an option with no data at all to one
    // that claims 255 bytes with none left.
    for (const auto& k : kinds)
        for (int tail : {0, 1, 2, 5}) // bytes of the frame after the code and length bytes
            for (int len : {0, 1, 2, 3, 4, 5, 6, 8, 255}) {
                DhcpPacket p;
                // Brings the packet to the point where the code and length bytes are followed by
                // exactly tail bytes of the frame. With a tail of 5 the option begins 7 bytes
                // before the end.
                p.Length(CDHCPRecvEntry::kFrameSize - 2 - size_t(tail));
                p.Raw({uint8_t(k.code), uint8_t(len)});
                p.Length(CDHCPRecvEntry::kFrameSize);
                CDHCPRecvEntry e = p.Entry();
                // Either outcome is allowed when the length runs past the frame: the packet is
                // refused, or the option is missing. Code 3 with length 8 and a tail of 5 must not
                // yield an address. Lengths that fit are decoded only for the sake of the bounds
                // check.
                if (monitor.Decode(e) && len > tail)
                    EXPECT_EQ(Value(e, k.key), "(none)")
                        << "code " << k.code << " len " << len << " tail " << tail;
            }
}

} // namespace
