// Neighbour table, vendor list and the string-map archive they are stored in.
#include "common/files/StringMapArchive.h"
#include "manager/netsvc/CArpTable.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <list>

namespace {

// The path is joined without a slash, so SourceDir() has to end in one.
std::string Fixture(const char* name) {
    return testsupport::SourceDir() + "tests/manager/netsvc/fixtures/" + name;
}

using Lines = std::list<std::string>;

TEST(ArpTableTest, FirstRefreshQueuesEachCompleteDynamicEntryInAddressOrder) {
    CArpTable arp;
    ASSERT_TRUE(arp.RefreshFrom(Fixture("arp-first.txt")));
    // Incomplete (0x0), static (0x6), proxy (0xc) and non-Ethernet rows stay out.
    EXPECT_EQ(arp.m_changeList,
              (Lines{"N\t192.168.10.3\t00:00:0C:12:34:56", "N\t192.168.10.20\t52:54:00:AB:CD:01"}));
    EXPECT_EQ(arp.GetMacAddress("192.168.10.20"), "52:54:00:AB:CD:01");
    EXPECT_EQ(arp.GetIpAddress("00:00:0C:12:34:56"), "192.168.10.3");
    // An address without an entry gives an empty string, not an error.
    EXPECT_EQ(arp.GetMacAddress("192.168.10.5"), "");

    // Emptied by hand so that only what the second refresh adds is seen. The same table again
    // brings no change, so nothing may be queued.
    arp.m_changeList.clear();
    ASSERT_TRUE(arp.RefreshFrom(Fixture("arp-first.txt")));
    EXPECT_TRUE(arp.m_changeList.empty());
}

TEST(ArpTableTest, AChangedMacIsQueuedAndBothMacsStillAnswer) {
    CArpTable arp;
    ASSERT_TRUE(arp.RefreshFrom(Fixture("arp-first.txt")));
    arp.m_changeList.clear();
    ASSERT_TRUE(arp.RefreshFrom(Fixture("arp-changed.txt")));
    // Only the entry that differs is queued, marked "C" and carrying the new MAC.
    EXPECT_EQ(arp.m_changeList, (Lines{"C\t192.168.10.20\t52:54:00:AB:CD:02"}));
    EXPECT_EQ(arp.GetMacAddress("192.168.10.20"), "52:54:00:AB:CD:02");
    // The two directions differ on purpose: the address gives only its newest MAC, while the old
    // MAC still leads to the address it was last seen with.
    EXPECT_EQ(arp.GetIpAddress("52:54:00:AB:CD:01"), "192.168.10.20");
    EXPECT_EQ(arp.GetIpAddress("52:54:00:AB:CD:02"), "192.168.10.20");
}

// The content depends on the machine running the test, so only its form is checked. An empty
// neighbour table passes too.
TEST(ArpTableTest, ReadsTheSystemTable) {
    CArpTable arp;
    ASSERT_TRUE(arp.Refresh());
    // Six pairs of capital hex digits and five colons make 17 characters; the colons stand at
    // positions 2, 5, 8, 11 and 14, where i % 3 is 2.
    auto isMac = [](const std::string& m) {
        if (m.size() != 17)
            return false;
        for (size_t i = 0; i < m.size(); ++i) {
            bool sep = i % 3 == 2;
            if (sep ? m[i] != ':' : !(std::isdigit(m[i]) || (m[i] >= 'A' && m[i] <= 'F')))
                return false;
        }
        return true;
    };
    for (const auto& [ip, m] : arp.IpToMac()) {
        EXPECT_TRUE(isMac(m)) << ip << " " << m;
        // Asks only that the MAC leads to some address, not to this one, because several addresses
        // can share one MAC.
        EXPECT_EQ(arp.GetIpAddress(m).empty(), false);
    }
    // On a table that starts empty each entry is new, so the queue is as long as the map.
    EXPECT_EQ(arp.m_changeList.size(), arp.IpToMac().size());
    EXPECT_FALSE(arp.RefreshFrom("/nonexistent/arp"));
}

TEST(ArpTableTest, SaveAndLoadRestoreBothMaps) {
    testsupport::TempDir dir;
    CArpTable arp;
    ASSERT_TRUE(arp.RefreshFrom(Fixture("arp-first.txt")));
    ASSERT_TRUE(arp.Save(dir.File("arp.smp")));
    // Count 2, then IP and MAC with one-byte length prefixes, in key order.
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("arp.smp")), std::string("\x02\x00", 2) +
                                                                   "\x0d"
                                                                   "192.168.10.20"
                                                                   "\x11"
                                                                   "52:54:00:AB:CD:01"
                                                                   "\x0c"
                                                                   "192.168.10.3"
                                                                   "\x11"
                                                                   "00:00:0C:12:34:56");
    CArpTable loaded;
    ASSERT_TRUE(loaded.Load(dir.File("arp.smp")));
    EXPECT_EQ(loaded.IpToMac(), arp.IpToMac());
    // The file holds only address and MAC pairs, so the reverse map has to be rebuilt while
    // loading.
    EXPECT_EQ(loaded.MacToIp(), arp.MacToIp());

    // A failed load doesn't keep the earlier entries: both maps end up empty.
    EXPECT_FALSE(loaded.Load(dir.File("missing.smp")));
    EXPECT_TRUE(loaded.IpToMac().empty());
    EXPECT_TRUE(loaded.MacToIp().empty());
}

TEST(ArpTableTest, VendorsComeFromTheHexLinesOfTheList) {
    CArpTable arp;
    ASSERT_TRUE(arp.LoadVendorList(testsupport::SourceDir() + "dist/config/oui.txt"));
    EXPECT_EQ(arp.VendorCount(), 5u); // the "(base 16)" lines do not count
    // Needed for the lookup by address below, which first has to find the MAC in the table.
    ASSERT_TRUE(arp.RefreshFrom(Fixture("arp-first.txt")));
    EXPECT_EQ(arp.GetVendor("00:00:0C:12:34:56"), "Harukaze Network Works");
    EXPECT_EQ(arp.GetVendor("192.168.10.20"), "Example Virtual Adapters");
    EXPECT_EQ(arp.GetVendor("192.168.10.99"), ""); // an address without MAC
    EXPECT_EQ(arp.GetVendor("00:00:0C"), "");      // too short to be a MAC
    // Only the colon form counts as a MAC here, although the vendor list itself writes its
    // prefixes with dashes.
    EXPECT_EQ(arp.GetVendor("00-00-0C-12-34-56"), "");
    EXPECT_EQ(arp.GetVendor("FE:00:00:12:34:56"), "");

    testsupport::TempDir dir;
    // Covers a varying number of blanks around "(hex)", blanks at the end of the name and CRLF
    // line ends, none of which may get into the vendor name.
    testsupport::WriteFileBytes(dir.File("oui.txt"), "00-00-0C (hex) First\r\n"
                                                     "00-00-0C   (hex)  Second  \r\n");
    ASSERT_TRUE(arp.LoadVendorList(dir.File("oui.txt")));
    EXPECT_EQ(arp.GetVendor("00:00:0C:12:34:56"), "Second"); // the later line wins
    // A list that can't be read leaves no vendors, not those of the list before.
    EXPECT_FALSE(arp.LoadVendorList(dir.File("none.txt")));
    EXPECT_EQ(arp.VendorCount(), 0u);
}

using files::CStringMapArchive;

TEST(StringMapArchiveTest, LengthPrefixesGrowWithTheString) {
    struct Case {
        size_t length;
        std::string prefix;
    };
    // A length up to 254 takes one byte. From 255 on, 0xff is followed by two bytes, low byte
    // first; from 0xFFFE on, three 0xff bytes are followed by four. So 70000, which is 0x00011170,
    // ends in 70 11 01 00. The rows sit on both sides of each limit. NULs inside the prefixes make
    // the explicit string lengths necessary.
    const Case cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xfe"},
        {255, std::string("\xff\xff\x00", 3)},
        {0xFFFD, "\xff\xfd\xff"},
        {0xFFFE, std::string("\xff\xff\xff\xfe\xff\x00\x00", 7)},
        {70000, std::string("\xff\xff\xff\x70\x11\x01\x00", 7)},
    };
    for (const auto& c : cases) {
        CStringMapArchive::Map map{{"k", std::string(c.length, 'v')}};
        std::string bytes = CStringMapArchive::Encode(map);
        // Two bytes of entry count and two for the key (its length 1 and the "k") come before the
        // value, which is why its prefix is read at offset 4.
        ASSERT_EQ(bytes.size(), 2 + 2 + c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(bytes.substr(4, c.prefix.size()), c.prefix) << c.length;
        CStringMapArchive::Map back;
        ASSERT_TRUE(CStringMapArchive::Decode(bytes, back)) << c.length;
        EXPECT_EQ(back, map);
    }
}

TEST(StringMapArchiveTest, LargeCountsJapaneseTextAndBrokenFiles) {
    CStringMapArchive::Map map;
    // With the Japanese entry added there are 0x10001 entries, too many for a two-byte count. The
    // file then starts with ff ff, followed by the count in four bytes, low byte first: 01 00 01
    // 00.
    for (int i = 0; i < 0x10000; ++i)
        map[std::to_string(i)] = "";
    map["端末"] = "受付係のパソコン";
    // The key of two characters takes four bytes in CP932, so its prefix is 4; in UTF-8 it would
    // be 6. Decoding must turn the text back for the maps to be equal.
    std::string bytes = CStringMapArchive::Encode(map);
    EXPECT_EQ(bytes.substr(0, 6), std::string("\xff\xff\x01\x00\x01\x00", 6));
    // Texts are CP932 in the file.
    EXPECT_NE(bytes.find("\x04\x92\x5b\x96\x96"), std::string::npos);
    CStringMapArchive::Map back;
    ASSERT_TRUE(CStringMapArchive::Decode(bytes, back));
    EXPECT_EQ(back, map);

    // A repeated key keeps the last value.
    ASSERT_TRUE(CStringMapArchive::Decode(std::string("\x02\x00\x01k\x01"
                                                      "a\x01k\x01"
                                                      "b",
                                                      10),
                                          back));
    EXPECT_EQ(back, (CStringMapArchive::Map{{"k", "b"}}));

    // Cut anywhere, the archive is refused whole.
    std::string small = CStringMapArchive::Encode({{"a", "1"}, {"b", "22"}});
    for (size_t cut = 0; cut < small.size(); ++cut) {
        // Filled before each try, so that an empty map afterwards proves that Decode cleared it
        // and didn't just leave it alone.
        back = {{"old", "x"}};
        EXPECT_FALSE(CStringMapArchive::Decode(small.substr(0, cut), back)) << cut;
        EXPECT_TRUE(back.empty());
    }
    // A length that runs past the end.
    EXPECT_FALSE(
        CStringMapArchive::Decode(std::string("\x01\x00\xff\xff\xff\xff\xff\xff\x7f", 9), back));
}

TEST(StringMapArchiveTest, SaveReplacesTheFileWhole) {
    testsupport::TempDir dir;
    std::string path = dir.File("dhcpsv.smp");
    // Two saves with different keys: if the second one added to the file or merged with it, "a"
    // would still be there.
    ASSERT_TRUE(CStringMapArchive::Save(path, {{"a", "1"}}));
    ASSERT_TRUE(CStringMapArchive::Save(path, {{"b", "2"}}));
    CStringMapArchive::Map back;
    ASSERT_TRUE(CStringMapArchive::Load(path, back));
    EXPECT_EQ(back, (CStringMapArchive::Map{{"b", "2"}}));
    // Missing folders are not created; the save reports failure.
    EXPECT_FALSE(CStringMapArchive::Save(dir.File("no/such/folder/x.smp"), {{"a", "1"}}));
}

} // namespace
