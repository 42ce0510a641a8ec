/*
 * Builds the RMON2 report lists from walk lines. GroupWalkLines gathers the lines of one table row
 * under their index, a parser splits that index into its parts, protocol names are looked up, and
 * a lambda per list turns the row into cells. BuildList holds this shared path, while the public
 * functions supply titles, parser and columns. The order of the cells must follow the titles, and
 * the charts also read the cells by position, so moving a column means changing both.
 */
#include "manager/rmon/RmonRmon2Lists.h"

#include "common/snmp/SnmpResultText.h"
#include "manager/rmon/RmonRmon2Index.h"
#include "manager/rmon/RmonWalkLines.h"

namespace {

// Takes the place of a null pLines, which then simply yields no groups.
const std::vector<std::string> kNoLines;

using IndexParser = bool (*)(const std::string&, tagRmon2Index&);

// One row of a table: its group, split index and protocol names.
struct tagRow {
    // The members refer to BuildList's current loop pass and its input, so a tagRow must not be
    // kept after makeCells returns. The cells are strings of their own.
    const RmonRowGroup& group;
    const tagRmon2Index& parts;
    const std::string& strProtocol;
    const std::string& strAppProtocol;
    const tagRmonTableInput& input;

    // Joins column and index to the full name, so "nlHostInPkts" with index "1.2" is looked up as
    // "nlHostInPkts.1.2". The search covers just this row's lines, not the whole walk.
    std::string Value(const char* pszColumn) const {
        return GetValueText(group.second, std::string(pszColumn) + "." + group.first);
    }
    // The column holds hundredths of a second counted from tProbeStart; the sum is shown as a
    // local date and time.
    std::string Time(const char* pszColumn) const {
        return FormatRmonTime(RmonTicksToTime(input.tProbeStart, group.second,
                                              std::string(pszColumn) + "." + group.first));
    }
};

// parse splits the index, and makeCells returns one text per title. bFilter limits the rows to
// indexes that begin with strSource; bAppProtocol makes a second protocol name a condition for
// listing the row.
template <typename MakeCells>
tagRmonReportTable BuildList(const tagRmonTableInput& input, std::vector<std::string> titles,
                             bool bFilter, IndexParser parse, bool bAppProtocol,
                             MakeCells makeCells) {
    tagRmonReportTable table;
    table.titles = std::move(titles);
    // An empty prefix matches every index, which is how an unfiltered list is made. Groups come
    // sorted by index text, and the rows keep that order.
    const std::vector<RmonRowGroup> groups =
        GroupWalkLines(input.pLines ? *input.pLines : kNoLines, bFilter ? input.strSource : "");
    // Without names no row could be resolved, so the list keeps its titles and stays empty.
    if (!input.pProtocolNames)
        return table;
    const RmonProtocolNames& names = *input.pProtocolNames;
    for (const RmonRowGroup& group : groups) {
        tagRmon2Index parts;
        if (!parse(group.first, parts))
            continue;
        // A row whose protocol has no known name is dropped rather than shown with an empty cell.
        const auto protocol = names.find(parts.strProtocol);
        if (protocol == names.end())
            continue;
        // app stays at end() unless bAppProtocol is set, so the flag has to be tested before
        // app->second is read below.
        auto app = names.end();
        if (bAppProtocol) {
            app = names.find(parts.strAppProtocol);
            if (app == names.end())
                continue;
        }
        // Static, because the row keeps a reference to it when there is no second protocol.
        static const std::string kNone;
        const tagRow row{group, parts, protocol->second, bAppProtocol ? app->second : kNone, input};
        table.rows.push_back({"TAP", makeCells(row)});
    }
    return table;
}

} // namespace

// The one list built without the source filter: it covers the data sources found in the walk and
// shows each row's own source in a column. ChartRmonAddressMap takes the addresses from columns 1
// and 2.
tagRmonReportTable ListRmonAddressMap(const tagRmonTableInput& input) {
    return BuildList(input,
                     {"プロトコル", "ネットワークアドレス", "MACアドレス", "データソース",
                      "タイムマーク", "最終更新日時", "NICベンダー"},
                     false, ParseAddressMapIndex, false, [](const tagRow& r) {
                         // Formatted once for two uses, the cell and the vendor lookup. The lookup
                         // is skipped when the address is empty or no vendor function is set.
                         const std::string mac =
                             FormatMacText(r.Value("addressMapPhysicalAddress"));
                         return std::vector<std::string>{
                             r.strProtocol,
                             r.parts.strAddress,
                             mac,
                             r.parts.strSource,
                             r.parts.strTimeMark,
                             r.Time("addressMapLastChange"),
                             r.input.vendor && !mac.empty() ? r.input.vendor(mac) : ""};
                     });
}

// Counters sit in columns 2 to 6 as packets in, packets out, bytes in, bytes out, multicast;
// ChartRmonTopNlHosts relies on these positions.
tagRmonReportTable ListRmonNlHosts(const tagRmonTableInput& input) {
    return BuildList(input,
                     {"プロトコル", "ネットワークアドレス", "受信パケット", "送信パケット",
                      "受信バイト", "送信バイト", "送信マルチキャスト", "タイムマーク", "登録日時"},
                     true, ParseNlHostIndex, false, [](const tagRow& r) {
                         return std::vector<std::string>{r.strProtocol,
                                                         r.parts.strAddress,
                                                         r.Value("nlHostInPkts"),
                                                         r.Value("nlHostOutPkts"),
                                                         r.Value("nlHostInOctets"),
                                                         r.Value("nlHostOutOctets"),
                                                         r.Value("nlHostOutMacNonUnicastPkts"),
                                                         r.parts.strTimeMark,
                                                         r.Time("nlHostCreateTime")};
                     });
}

// Source, destination and packets must stay side by side in columns 1 to 3, because the IP matrix
// map reads them as neighbours and the TOP50 chart takes bytes from column 4.
tagRmonReportTable ListRmonNlMatrix(const tagRmonTableInput& input) {
    return BuildList(input,
                     {"プロトコル", "送信元ネットワークアドレス", "宛先ネットワークアドレス",
                      "パケット", "バイト", "タイムマーク", "登録日時"},
                     true, ParseNlMatrixIndex, false, [](const tagRow& r) {
                         return std::vector<std::string>{r.strProtocol,
                                                         r.parts.strAddress,
                                                         r.parts.strDestination,
                                                         r.Value("nlMatrixSDPkts"),
                                                         r.Value("nlMatrixSDOctets"),
                                                         r.parts.strTimeMark,
                                                         r.Time("nlMatrixSDCreateTime")};
                     });
}

// The second protocol in column 2 moves the counters one place on from the network layer list, to
// columns 3 to 6. A row needs both protocol names to appear.
tagRmonReportTable ListRmonAlHosts(const tagRmonTableInput& input) {
    return BuildList(input,
                     {"プロトコル1", "ネットワークアドレス", "プロトコル2", "受信パケット",
                      "送信パケット", "受信バイト", "送信バイト", "タイムマーク", "登録日時"},
                     true, ParseAlHostIndex, true, [](const tagRow& r) {
                         return std::vector<std::string>{r.strProtocol,
                                                         r.parts.strAddress,
                                                         r.strAppProtocol,
                                                         r.Value("alHostInPkts"),
                                                         r.Value("alHostOutPkts"),
                                                         r.Value("alHostInOctets"),
                                                         r.Value("alHostOutOctets"),
                                                         r.parts.strTimeMark,
                                                         r.Time("alHostCreateTime")};
                     });
}

// Column 3 holds the second protocol, so packets and bytes are in columns 4 and 5, where
// ChartRmonTopAlMatrix expects them.
tagRmonReportTable ListRmonAlMatrix(const tagRmonTableInput& input) {
    return BuildList(input,
                     {"プロトコル1", "送信元ネットワークアドレス", "宛先ネットワークアドレス",
                      "プロトコル2", "パケット", "バイト", "タイムマーク", "登録日時"},
                     true, ParseAlMatrixIndex, true, [](const tagRow& r) {
                         return std::vector<std::string>{r.strProtocol,
                                                         r.parts.strAddress,
                                                         r.parts.strDestination,
                                                         r.strAppProtocol,
                                                         r.Value("alMatrixSDPkts"),
                                                         r.Value("alMatrixSDOctets"),
                                                         r.parts.strTimeMark,
                                                         r.Time("alMatrixSDCreateTime")};
                     });
}
