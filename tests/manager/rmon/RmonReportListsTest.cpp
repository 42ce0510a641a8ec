// The report list builders over result texts and walk lines in the form the probe screen keeps
// them.
#include "manager/rmon/logic/RmonReportLists.h"
#include "manager/rmon/logic/RmonDistributionLists.h"
#include "manager/rmon/logic/RmonReportKinds.h"
#include "manager/rmon/logic/RmonRmon2Index.h"
#include "manager/rmon/logic/RmonRmon2Lists.h"
#include "manager/rmon/logic/RmonWalkLines.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

namespace {

// The time cells are formatted in local time, so the fixture fixes the zone to UTC; without it the
// expected texts would shift with the machine's zone.
class RmonReportLists : public ::testing::Test {
protected:
    void SetUp() override {
        // Changing the variable alone does not have to reach the C library's cached zone; tzset
        // makes it read TZ again.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

using Cells = std::vector<std::string>;

// 2026-12-27 00:00:00 UTC
constexpr int64_t kStart = 1798329600;

TEST_F(RmonReportLists, StatisticsRowsCountersAndIcons) {
    // The lines are ordered by column, not by row, and one pair even has row 2 before row 1. The
    // builder has to bring them together by the index after the dot.
    const std::string text = "etherStatsDataSource.1=ifIndex.1\n"
                             "etherStatsDataSource.2=ifIndex.2\n"
                             "etherStatsOctets.1=Counter32: 1000\n"
                             "etherStatsOctets.2=Counter32: 5\n"
                             "etherStatsPkts.1=Counter32: 10\n"
                             "etherStatsPkts.2=Counter32: nan\n"
                             "etherStatsCRCAlignErrors.1=Counter32: 2\n"
                             "etherStatsOversizePkts.2=Counter32: 0\n"
                             "etherStatsOversizePkts.1=Counter32: 7\n"
                             "etherStatsUndersizePkts.1=Counter32: 3\n"
                             "etherStatsPkts1024to1518Octets.1=Counter32: 9\n";
    const tagRmonReportTable t = ListRmonStatistics(text);
    ASSERT_EQ(t.titles.size(), 18u);
    EXPECT_EQ(t.titles[7], "超過サイズ");
    EXPECT_EQ(t.titles[17], "1024-1518");
    ASSERT_EQ(t.rows.size(), 2u);
    // Counters without a line read 0. Oversize (7) stands before undersize (3) although neither
    // the text nor the sizes suggest it, and the final 9 is the 1024-1518 class in column 17.
    EXPECT_EQ(t.rows[0].cells, (Cells{"1", "ifIndex.1", "1000", "10", "0", "0", "2", "7", "3", "0",
                                      "0", "0", "0", "0", "0", "0", "0", "9"}));
    EXPECT_EQ(t.rows[0].strIcon, "HIGH");
    // A counter that is no number reads 0; no error gives the normal icon.
    EXPECT_EQ(t.rows[1].cells[3], "0");
    // Row 2 does have an error counter, but its value is 0; the icon depends on the value and not
    // on the line being there.
    EXPECT_EQ(t.rows[1].strIcon, "NORMAL");
    EXPECT_TRUE(ListRmonStatistics("").rows.empty());
}

TEST_F(RmonReportLists, HistoryTimesLoadAndIcons) {
    // TimeTicks are hundredths of a second: 8640000 / 100 = 86400 s, one day after kStart.
    // Utilization is in hundredths of a percent, so 1234 becomes 12.34.
    const std::string text =
        "etherHistoryIntervalStart.1.1=Timeticks: (8640000) 1 day, 0:00:00.00\n"
        "etherHistoryIntervalStart.1.2=Timeticks: (4294967295) 497 days\n"
        "etherHistoryOctets.1.1=Counter32: 4096\n"
        "etherHistoryPkts.1.1=Counter32: 40\n"
        "etherHistoryCollisions.1.1=Counter32: 1\n"
        "etherHistoryUtilization.1.1=INTEGER: 1234\n";
    const tagRmonReportTable t = ListRmonHistory(text, kStart);
    ASSERT_EQ(t.titles.size(), 12u);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].cells, (Cells{"2026/12/28 00:00:00", "4096", "40", "0", "0", "0", "0", "0",
                                      "0", "0", "1", "12.34"}));
    // The single collision is enough for the HIGH icon.
    EXPECT_EQ(t.rows[0].strIcon, "HIGH");
    // TimeTicks are unsigned: the largest value is 42949672 s after the start, not before it.
    EXPECT_EQ(t.rows[1].cells[0], "2028/05/07 02:27:52");
    EXPECT_EQ(t.rows[1].strIcon, "NORMAL");
}

TEST_F(RmonReportLists, EventLogColumns) {
    // 360000 ticks are 3600 s, which puts the first entry at 01:00:00. The second entry has
    // neither time nor description.
    const std::string text = "logEventIndex.3.1=INTEGER: 3\n"
                             "logIndex.3.1=INTEGER: 1\n"
                             "logTime.3.1=Timeticks: (360000) 1:00:00.00\n"
                             "logDescription.3.1=STRING: \"rising, \"\"x\"\" <b>\"\n"
                             "logEventIndex.3.2=INTEGER: 3\n"
                             "logIndex.3.2=INTEGER: 2\n";
    const tagRmonReportTable t = ListRmonEventLog(text, kStart);
    EXPECT_EQ(t.titles, (Cells{"イベント番号", "Index", "発生日時", "詳細"}));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].cells[0], "3");
    EXPECT_EQ(t.rows[0].cells[1], "1");
    EXPECT_EQ(t.rows[0].cells[2], "2026/12/27 01:00:00");
    EXPECT_EQ(t.rows[0].strIcon, "TAP");
    // A missing time counts at the probe start.
    EXPECT_EQ(t.rows[1].cells[2], "2026/12/27 00:00:00");
    EXPECT_EQ(t.rows[1].cells[3], "");
}

TEST_F(RmonReportLists, MacTextForms) {
    // Spaced hex pairs are taken as octets; other text supplies its own bytes as the octets.
    // ABCDEF gives 41 to 46, and each é is the two UTF-8 bytes C3 A9. Three あ are nine bytes in
    // UTF-8 but six in Shift-JIS, 82 A0 each, and it is the six-octet form that is expected. Empty
    // text stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"00 0a 95 9d 68 16", "00:0A:95:9D:68:16"},
        {" 00 0A 95 9D 68 16 ", "00:0A:95:9D:68:16"},
        {"ABCDEF", "41:42:43:44:45:46"},
        {"ééé", "C3:A9:C3:A9:C3:A9"},
        {"あああ", "82:A0:82:A0:82:A0"}, // octets the library read as Shift-JIS text
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FormatMacText(in), out) << in;
}

TEST_F(RmonReportLists, GroupingKeepsTheControlRowAndJoinsLinesOfOneRow) {
    // Row 11 is there because it also begins with the digit 1; the dot in the prefix "1." keeps it
    // out. The last three lines lack a dot, an index and an equals sign respectively and belong to
    // no row.
    const std::vector<std::string> lines = {
        "hostAddress.1.0.10.149.157.104.22=Hex-STRING: 00 0A 95 9D 68 16",
        "hostInPkts.1.0.10.149.157.104.22=Counter32: 5",
        "hostAddress.11.1.2.3.4.5.6=Hex-STRING: 01 02 03 04 05 06",
        "hostAddress.2.1.2.3.4.5.6=Hex-STRING: 01 02 03 04 05 06",
        "nodot=1",
        "hostInPkts.=1",
        "hostInPkts.1.5",
    };
    const auto one = GroupWalkLines(lines, "1.");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].first, "1.0.10.149.157.104.22");
    // The lines of one row are joined by a newline in their original order, with none at the end.
    EXPECT_EQ(one[0].second, lines[0] + "\n" + lines[1]);
    // An empty prefix keeps all control rows: 1, 11 and 2. The three malformed lines are still
    // dropped.
    EXPECT_EQ(GroupWalkLines(lines, "").size(), 3u);
}

TEST_F(RmonReportLists, HostMatrixAndProtocolLists) {
    const std::vector<std::string> hosts = {
        "hostAddress.1.0.10.149.157.104.22=Hex-STRING: 00 0A 95 9D 68 16",
        "hostCreationOrder.1.0.10.149.157.104.22=INTEGER: 1",
        "hostInPkts.1.0.10.149.157.104.22=Counter32: 5",
        "hostOutPkts.1.0.10.149.157.104.22=Counter32: 6",
        "hostInOctets.1.0.10.149.157.104.22=Counter32: 500",
        "hostOutOctets.1.0.10.149.157.104.22=Counter32: 600",
        "hostOutErrors.1.0.10.149.157.104.22=Counter32: 0",
        "hostOutBroadcastPkts.1.0.10.149.157.104.22=Counter32: 2",
        "hostOutMulticastPkts.1.0.10.149.157.104.22=Counter32: 3",
        "hostAddress.2.1.2.3.4.5.6=Hex-STRING: 01 02 03 04 05 06",
    };
    // Records the addresses the vendor lookup is called with, to show that it gets the formatted
    // MAC and is not called for the row of control row 2.
    std::vector<std::string> asked;
    tagRmonTableInput in;
    // The input holds pointers to the test's vectors, so these have to live as long as the list
    // calls. The same object is reused below: a new pLines keeps the source prefix and the vendor
    // function.
    in.pLines = &hosts;
    in.strSource = "1.";
    in.vendor = [&](const std::string& mac) {
        asked.push_back(mac);
        return std::string("Vendor \"A\"");
    };
    const tagRmonReportTable h = ListRmonHosts(in);
    ASSERT_EQ(h.rows.size(), 1u);
    // The cells are the formatted address, creation order, packets in and out, octets in and out,
    // errors, broadcasts, multicasts and vendor. The quotes in the vendor name stay as they are,
    // since quoting belongs to the CSV export.
    EXPECT_EQ(h.rows[0].cells, (Cells{"00:0A:95:9D:68:16", "1", "5", "6", "500", "600", "0", "2",
                                      "3", "Vendor \"A\""}));
    EXPECT_EQ(asked, (Cells{"00:0A:95:9D:68:16"}));

    const std::vector<std::string> matrix = {
        "matrixSDSourceAddress.1.6.0.1.2.3.4.5.6.1.2.3.4.5.6=Hex-STRING: 00 01 02 03 04 05",
        "matrixSDDestAddress.1.6.0.1.2.3.4.5.6.1.2.3.4.5.6=STRING: \"ABCDEF\"",
        "matrixSDPkts.1.6.0.1.2.3.4.5.6.1.2.3.4.5.6=Counter32: 12",
        "matrixSDOctets.1.6.0.1.2.3.4.5.6.1.2.3.4.5.6=Counter32: 1200",
    };
    in.pLines = &matrix;
    const tagRmonReportTable m = ListRmonMatrix(in);
    ASSERT_EQ(m.rows.size(), 1u);
    // The two addresses arrive in different forms, hex and quoted text, and both must end up in
    // the colon form. The table has no error line, so the last cell is empty and not 0.
    EXPECT_EQ(m.rows[0].cells, (Cells{"00:01:02:03:04:05", "41:42:43:44:45:46", "12", "1200", ""}));

    const std::vector<std::string> dist = {
        "protocolDistStatsPkts.1.3=Gauge32: 7",
        "protocolDistStatsOctets.1.3=Gauge32: 700",
        "protocolDistStatsPkts.1.9=Gauge32: 1",
        "protocolDistStatsPkts.2.3=Gauge32: 4",
    };
    // Maps a protocol's local number, as text, to its name. Rows are looked up by the number in
    // their index.
    const RmonProtocolNames names = {{"3", "ether2.ip"}};
    in.pLines = &dist;
    in.pProtocolNames = &names;
    const tagRmonReportTable p = ListRmonProtocolDist(in);
    ASSERT_EQ(p.rows.size(), 1u); // protocol 9 has no name, row 2.3 another control row
    EXPECT_EQ(p.rows[0].cells, (Cells{"ether2.ip", "7", "700"}));
}

TEST_F(RmonReportLists, Rmon2IndexSplits) {
    // One table serves five parsers with the same signature; the function pointer picks the parser
    // for each index.
    struct tagCase {
        const char* pszIndex;
        bool (*parse)(const std::string&, tagRmon2Index&);
        bool bOk;
        const char* pszAddress;
        const char* pszOther; // destination, source or application protocol
    };
    // The host and matrix indexes begin with control row, time mark and protocol, then the address
    // with its length in front: 1.0.3.4.192.168.1.10. Length 16 gives colon-separated hex, where
    // the out-of-range part 256 ends up as 00. Length 17 and indexes that end too early are
    // refused. Address map indexes have no control row, and their interface OID is preceded by its
    // own length, 11 here.
    const tagCase cases[] = {
        {"1.0.3.4.192.168.1.10", ParseNlHostIndex, true, "192.168.1.10", ""},
        {"1.0.3.16.254.128.0.0.0.0.0.0.2.1.3.255.254.4.5.256", ParseNlHostIndex, true,
         "FE:80:00:00:00:00:00:00:02:01:03:FF:FE:04:05:00", ""},
        {"1.0.3.17.1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17", ParseNlHostIndex, false, "", ""},
        {"1.0.3.4.10.0.0", ParseNlHostIndex, false, "", ""},
        {"1.0.3", ParseNlHostIndex, false, "", ""},
        {"1.0.3.4.10.0.0.1.4.10.0.0.2", ParseNlMatrixIndex, true, "10.0.0.1", "10.0.0.2"},
        {"1.0.3.4.10.0.0.1", ParseNlMatrixIndex, false, "", ""},
        {"1.0.3.4.10.0.0.1.7", ParseAlHostIndex, true, "10.0.0.1", "7"},
        {"1.0.3.4.10.0.0.1", ParseAlHostIndex, false, "", ""},
        {"1.0.3.4.10.0.0.1.4.10.0.0.2.8", ParseAlMatrixIndex, true, "10.0.0.1", "8"},
        {"0.3.4.10.0.0.1.11.1.3.6.1.2.1.2.2.1.1.1", ParseAddressMapIndex, true, "10.0.0.1",
         "1.3.6.1.2.1.2.2.1.1.1"},
        {"0.3.4.10.0.0.1.11.1.3.6", ParseAddressMapIndex, false, "", ""},
        {"0.3.4.10.0.0", ParseAddressMapIndex, false, "", ""},
    };
    for (const tagCase& c : cases) {
        tagRmon2Index parts;
        // Accepted and refused indexes share this check; the parts are compared only when the
        // parser reported success.
        ASSERT_EQ(c.parse(c.pszIndex, parts), c.bOk) << c.pszIndex;
        if (!c.bOk)
            continue;
        EXPECT_EQ(parts.strAddress, c.pszAddress) << c.pszIndex;
        // Takes the first part that is filled, in the order source, application protocol,
        // destination. For the application matrix index both of the last two are filled, and the
        // protocol 8 is the one compared.
        const std::string other = !parts.strSource.empty()        ? parts.strSource
                                  : !parts.strAppProtocol.empty() ? parts.strAppProtocol
                                                                  : parts.strDestination;
        EXPECT_EQ(other, c.pszOther) << c.pszIndex;
    }
}

TEST_F(RmonReportLists, Rmon2ListsFilterAndNameProtocols) {
    const RmonProtocolNames names = {{"3", "ether2.ip"}, {"7", "ether2.ip.tcp.http"}};
    // One row survives. The others fall out for control row 2, for protocol 9, which has no name,
    // and for an address length of 17.
    const std::vector<std::string> nlHosts = {
        "nlHostInPkts.1.0.3.4.192.168.1.10=Gauge32: 5",
        "nlHostOutPkts.1.0.3.4.192.168.1.10=Gauge32: 6",
        "nlHostCreateTime.1.0.3.4.192.168.1.10=Timeticks: (6000) 0:01:00.00",
        "nlHostInPkts.2.0.3.4.192.168.1.11=Gauge32: 1",
        "nlHostInPkts.1.0.9.4.192.168.1.12=Gauge32: 1",
        "nlHostInPkts.1.0.3.17.1.2=Gauge32: 1",
    };
    tagRmonTableInput in;
    in.pProtocolNames = &names;
    in.strSource = "1.";
    in.tProbeStart = kStart;
    in.pLines = &nlHosts;
    const tagRmonReportTable nl = ListRmonNlHosts(in);
    ASSERT_EQ(nl.rows.size(), 1u);
    // Counters without a line stay empty here, unlike the 0 of the statistics list. The 6000 ticks
    // are 60 s and give 00:01:00.
    EXPECT_EQ(nl.rows[0].cells, (Cells{"ether2.ip", "192.168.1.10", "5", "6", "", "", "", "0",
                                       "2026/12/27 00:01:00"}));

    // Both rows have a known network protocol, but application protocol 99 has no name, so the
    // second row is left out.
    const std::vector<std::string> alHosts = {
        "alHostInPkts.1.0.3.4.10.0.0.1.7=Gauge32: 2",
        "alHostInPkts.1.0.3.4.10.0.0.2.99=Gauge32: 2",
    };
    in.pLines = &alHosts;
    const tagRmonReportTable al = ListRmonAlHosts(in);
    ASSERT_EQ(al.rows.size(), 1u);
    EXPECT_EQ(al.rows[0].cells[2], "ether2.ip.tcp.http");
    EXPECT_EQ(al.rows[0].cells[3], "2");

    const std::vector<std::string> amap = {
        "addressMapPhysicalAddress.0.3.4.10.0.0.1.11.1.3.6.1.2.1.2.2.1.1.1=Hex-STRING: 00 0A 95 "
        "9D 68 16",
        "addressMapLastChange.0.3.4.10.0.0.1.11.1.3.6.1.2.1.2.2.1.1.1=Timeticks: (100) 0:00:01.00",
    };
    in.pLines = &amap;
    in.strSource = "7."; // the address map lists every row whatever it holds
    // Answers for exactly one formatted address, so the V in the last cell also proves that the
    // octets were put into the colon form before the lookup.
    in.vendor = [](const std::string& mac) { return mac == "00:0A:95:9D:68:16" ? "V" : ""; };
    const tagRmonReportTable a = ListRmonAddressMap(in);
    ASSERT_EQ(a.rows.size(), 1u);
    // The fourth cell is the interface OID taken out of the index, without its length. The 100
    // ticks add one second to the start.
    EXPECT_EQ(a.rows[0].cells, (Cells{"ether2.ip", "10.0.0.1", "00:0A:95:9D:68:16",
                                      "1.3.6.1.2.1.2.2.1.1.1", "0", "2026/12/27 00:00:01", "V"}));
}

TEST_F(RmonReportLists, KindsAndSortColumns) {
    EXPECT_EQ(GetRmonReportKind(kRmonAlHosts).strCsvFile, "RMONALHOST.CSV");
    // Compares the last kind with all before it. The bound assumes that kRmonAlMatrix is last; a
    // kind added behind it would make the loop compare it with itself and fail.
    for (int i = 0; i < kRmonKindCount - 1; ++i)
        EXPECT_NE(GetRmonReportKind(kRmonAlMatrix).strCsvFile, GetRmonReportKind(i).strCsvFile);
    EXPECT_EQ(GetRmonReportKind(kRmonAddressMap).charts, (Cells{"マトリックス"}));
    // A column's sort kind depends on the report as well as on its number: column 2 holds an IPv4
    // address in the network matrix, while column 0 of the statistics is a number.
    EXPECT_EQ(GetRmonSortKind(kRmonAlHosts, 8), kRmonSortText);
    EXPECT_EQ(GetRmonSortKind(kRmonHosts, 9), kRmonSortText);
    EXPECT_EQ(GetRmonSortKind(kRmonNlMatrix, 2), kRmonSortIpv4);
    EXPECT_EQ(GetRmonSortKind(kRmonAddressMap, 4), kRmonSortReal);
    EXPECT_EQ(GetRmonSortKind(kRmonStatistics, 0), kRmonSortReal);
}

} // namespace
