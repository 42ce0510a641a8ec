/*
 * Builds the five RMON2 lists from one generic routine driven by a column description. Each public
 * function names its index parser, its columns and whether rows are limited to the chosen control
 * row; BuildList groups the walk lines, parses each row index, resolves protocol names and fills
 * the cells column by column. Rows whose index cannot be parsed or whose protocol has no name are
 * left out. The column order here is what the sort table in RmonReportKinds.cpp counts by.
 */
#include "manager/rmon/logic/RmonRmon2Lists.h"

#include "common/snmp/SnmpResultText.h"
#include "manager/rmon/logic/RmonRmon2Index.h"
#include "manager/rmon/logic/RmonWalkLines.h"

namespace {

// Bound when pLines is null, which leaves the list with titles only.
const std::vector<std::string> kNoLines;

using IndexParser = bool (*)(const std::string&, tagRmon2Index&);

// What a list column shows: a part of the row index, a protocol name, a value or a time of
// the row's walk lines, or the vendor of the MAC column.
enum class Cell {
    Protocol,
    AppProtocol,
    Address,
    Destination,
    Source,
    TimeMark,
    Value,
    Time,
    // Also remembers the formatted address for the Vendor column, which therefore has to come
    // later in the column list.
    Mac,
    Vendor
};

// pszObject may be left out for columns filled from the index, a protocol name or the vendor. For
// the other three it is the column name without index.
struct tagColumn {
    const char* pszTitle;
    Cell cell;
    const char* pszObject = nullptr; // Value, Time and Mac
};

// The parser and bAppProtocol go together: an application protocol can only be found if the parser
// fills strAppProtocol.
struct tagList {
    bool bFilter; // only the rows of the chosen control row
    IndexParser parse;
    bool bAppProtocol; // the application protocol must have a name too
    std::vector<tagColumn> columns;
};

tagRmonReportTable BuildList(const tagRmonTableInput& input, const tagList& def) {
    tagRmonReportTable table;
    for (const tagColumn& c : def.columns)
        table.titles.push_back(c.pszTitle);
    // The titles are already set, so the caller still gets proper headings. Without names every
    // row would be dropped below anyway.
    if (!input.pProtocolNames)
        return table;
    const RmonProtocolNames& names = *input.pProtocolNames;
    // An empty prefix keeps all rows. The prefix is compared with the start of the index: "1."
    // keeps 1.0.2 and so on, but not 10.0.2, because the dot is part of it.
    const std::vector<RmonRowGroup> groups = GroupWalkLines(
        input.pLines ? *input.pLines : kNoLines, def.bFilter ? input.strSource : std::string());
    for (const RmonRowGroup& group : groups) {
        // Declared inside the loop so that no part of an earlier row can show up in this one. Rows
        // that differ only in their time mark have different indexes and are listed separately.
        tagRmon2Index parts;
        if (!def.parse(group.first, parts))
            continue;
        // Names are keyed by the local index as text, so the index part must match exactly as
        // written.
        const auto protocol = names.find(parts.strProtocol);
        if (protocol == names.end())
            continue;
        // Without bAppProtocol this is simply the end iterator, which the next test then ignores.
        const auto app = def.bAppProtocol ? names.find(parts.strAppProtocol) : names.end();
        if (def.bAppProtocol && app == names.end())
            continue;
        tagRmonReportRow row;
        row.strIcon = "TAP";
        // Fresh for each row, otherwise a row without a MAC would get the vendor of the one
        // before.
        std::string mac;
        for (const tagColumn& c : def.columns) {
            // The brackets matter: "." and the index are joined into a std::string first, as two
            // plain char pointers cannot be added. For nlHostInPkts and index 1.0.2.4.10.0.0.1 the
            // name is nlHostInPkts.1.0.2.4.10.0.0.1.
            const std::string object = c.pszObject ? c.pszObject + ("." + group.first) : "";
            switch (c.cell) {
            case Cell::Protocol:
                row.cells.push_back(protocol->second);
                break;
            case Cell::AppProtocol:
                // Dereferences the end iterator unless bAppProtocol is set, so only lists with
                // that flag may use this cell kind.
                row.cells.push_back(app->second);
                break;
            case Cell::Address:
                row.cells.push_back(parts.strAddress);
                break;
            case Cell::Destination:
                row.cells.push_back(parts.strDestination);
                break;
            case Cell::Source:
                row.cells.push_back(parts.strSource);
                break;
            case Cell::TimeMark:
                row.cells.push_back(parts.strTimeMark);
                break;
            case Cell::Value:
                // Searches the row's own lines and shows the text as walked, with no conversion to
                // a number.
                row.cells.push_back(GetValueText(group.second, object));
                break;
            case Cell::Time:
                // The value is TimeTicks, turned into wall-clock time from tProbeStart; a wrong
                // probe start shifts all times of the list alike.
                row.cells.push_back(
                    FormatRmonTime(RmonTicksToTime(input.tProbeStart, group.second, object)));
                break;
            case Cell::Mac:
                mac = FormatMacText(GetValueText(group.second, object));
                row.cells.push_back(mac);
                break;
            case Cell::Vendor:
                // An empty cell is still pushed when there is no lookup or no MAC, which keeps the
                // cells lined up with the titles.
                row.cells.push_back(input.vendor && !mac.empty() ? input.vendor(mac) : "");
                break;
            }
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace

// Not filtered, because this index begins with the time mark: a control prefix would be compared
// with the wrong part. The vendor column stands after the MAC column it depends on.
tagRmonReportTable ListRmonAddressMap(const tagRmonTableInput& input) {
    return BuildList(input, {false,
                             ParseAddressMapIndex,
                             false,
                             {{"プロトコル", Cell::Protocol},
                              {"ネットワークアドレス", Cell::Address},
                              {"MACアドレス", Cell::Mac, "addressMapPhysicalAddress"},
                              {"データソース", Cell::Source},
                              {"タイムマーク", Cell::TimeMark},
                              {"最終更新日時", Cell::Time, "addressMapLastChange"},
                              {"NICベンダー", Cell::Vendor}}});
}

// One row per control row, time mark, protocol and address. The address in column 1 sorts as IPv4.
tagRmonReportTable ListRmonNlHosts(const tagRmonTableInput& input) {
    return BuildList(input, {true,
                             ParseNlHostIndex,
                             false,
                             {{"プロトコル", Cell::Protocol},
                              {"ネットワークアドレス", Cell::Address},
                              {"受信パケット", Cell::Value, "nlHostInPkts"},
                              {"送信パケット", Cell::Value, "nlHostOutPkts"},
                              {"受信バイト", Cell::Value, "nlHostInOctets"},
                              {"送信バイト", Cell::Value, "nlHostOutOctets"},
                              {"送信マルチキャスト", Cell::Value, "nlHostOutMacNonUnicastPkts"},
                              {"タイムマーク", Cell::TimeMark},
                              {"登録日時", Cell::Time, "nlHostCreateTime"}}});
}

// The parser reads two addresses, source first, and they fill columns 1 and 2 in that order.
tagRmonReportTable ListRmonNlMatrix(const tagRmonTableInput& input) {
    return BuildList(input, {true,
                             ParseNlMatrixIndex,
                             false,
                             {{"プロトコル", Cell::Protocol},
                              {"送信元ネットワークアドレス", Cell::Address},
                              {"宛先ネットワークアドレス", Cell::Destination},
                              {"パケット", Cell::Value, "nlMatrixSDPkts"},
                              {"バイト", Cell::Value, "nlMatrixSDOctets"},
                              {"タイムマーク", Cell::TimeMark},
                              {"登録日時", Cell::Time, "nlMatrixSDCreateTime"}}});
}

// Protocol 1 is the network protocol that stands before the address in the index, protocol 2 the
// application protocol after it. Both need a name for the row to appear.
tagRmonReportTable ListRmonAlHosts(const tagRmonTableInput& input) {
    return BuildList(input, {true,
                             ParseAlHostIndex,
                             true,
                             {{"プロトコル1", Cell::Protocol},
                              {"ネットワークアドレス", Cell::Address},
                              {"プロトコル2", Cell::AppProtocol},
                              {"受信パケット", Cell::Value, "alHostInPkts"},
                              {"送信パケット", Cell::Value, "alHostOutPkts"},
                              {"受信バイト", Cell::Value, "alHostInOctets"},
                              {"送信バイト", Cell::Value, "alHostOutOctets"},
                              {"タイムマーク", Cell::TimeMark},
                              {"登録日時", Cell::Time, "alHostCreateTime"}}});
}

// The longest index of the five: two addresses and two protocols. Changing the column order also
// means changing the entry for kind 10 in the sort table.
tagRmonReportTable ListRmonAlMatrix(const tagRmonTableInput& input) {
    return BuildList(input, {true,
                             ParseAlMatrixIndex,
                             true,
                             {{"プロトコル1", Cell::Protocol},
                              {"送信元ネットワークアドレス", Cell::Address},
                              {"宛先ネットワークアドレス", Cell::Destination},
                              {"プロトコル2", Cell::AppProtocol},
                              {"パケット", Cell::Value, "alMatrixSDPkts"},
                              {"バイト", Cell::Value, "alMatrixSDOctets"},
                              {"タイムマーク", Cell::TimeMark},
                              {"登録日時", Cell::Time, "alMatrixSDCreateTime"}}});
}
