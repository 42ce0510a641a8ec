/*
 * Turns walk lines into list tables for hosts, MAC pairs and protocols. The lines are grouped by
 * row index and cut down to the rows under input.strSource; cells are then looked up in the row's
 * own small group text, not in the whole walk. Host and matrix rows are listed as they come, while
 * a protocol row also needs a name from pProtocolNames. Column order must stay in step with the
 * sort columns in RmonReportKinds.cpp.
 */
#include "manager/rmon/logic/RmonDistributionLists.h"

#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "manager/rmon/logic/RmonWalkLines.h"

namespace {

// Used when pLines is null, so a report without a walk still gets its titles and simply has no
// rows.
const std::vector<std::string> kNoLines;

std::vector<RmonRowGroup> Groups(const tagRmonTableInput& input) {
    return GroupWalkLines(input.pLines ? *input.pLines : kNoLines, input.strSource);
}

// With column hostInPkts and row index 1.3 this looks up hostInPkts.1.3 in the row's joined lines.
std::string Value(const RmonRowGroup& group, const char* pszColumn) {
    return GetValueText(group.second, std::string(pszColumn) + "." + group.first);
}

} // namespace

tagRmonReportTable ListRmonHosts(const tagRmonTableInput& input) {
    tagRmonReportTable table;
    table.titles = {"MACアドレス", "登録順序", "受信パケット",     "送信パケット",   "受信バイト",
                    "送信バイト",  "エラー",   "ブロードキャスト", "マルチキャスト", "NICベンダー"};
    for (const RmonRowGroup& group : Groups(input)) {
        tagRmonReportRow row;
        row.strIcon = "TAP";
        const std::string mac = FormatMacText(Value(group, "hostAddress"));
        // The last cell tests the vendor lookup first because calling an empty std::function
        // throws; an empty MAC is not looked up either.
        row.cells = {mac,
                     Value(group, "hostCreationOrder"),
                     Value(group, "hostInPkts"),
                     Value(group, "hostOutPkts"),
                     Value(group, "hostInOctets"),
                     Value(group, "hostOutOctets"),
                     Value(group, "hostOutErrors"),
                     Value(group, "hostOutBroadcastPkts"),
                     Value(group, "hostOutMulticastPkts"),
                     input.vendor && !mac.empty() ? input.vendor(mac) : std::string()};
        table.rows.push_back(std::move(row));
    }
    return table;
}

tagRmonReportTable ListRmonMatrix(const tagRmonTableInput& input) {
    tagRmonReportTable table;
    table.titles = {"送信元MACアドレス", "宛先MACアドレス", "パケット", "バイト", "エラー"};
    for (const RmonRowGroup& group : Groups(input)) {
        tagRmonReportRow row;
        row.strIcon = "TAP";
        row.cells = {FormatMacText(Value(group, "matrixSDSourceAddress")),
                     FormatMacText(Value(group, "matrixSDDestAddress")),
                     Value(group, "matrixSDPkts"), Value(group, "matrixSDOctets"),
                     Value(group, "matrixSDErrors")};
        table.rows.push_back(std::move(row));
    }
    return table;
}

tagRmonReportTable ListRmonProtocolDist(const tagRmonTableInput& input) {
    tagRmonReportTable table;
    table.titles = {"プロトコル名", "パケット", "バイト"};
    for (const RmonRowGroup& group : Groups(input)) {
        const size_t dot = group.first.find('.');
        // Without a dot there is no second index part to look up, and without a name table no row
        // can be named.
        if (dot == std::string::npos || !input.pProtocolNames)
            continue;
        // Drops the control index: 1.5 gives 5, which must equal a map key as text.
        const std::string local = text::Trim(group.first.substr(dot + 1), text::kBlankTab);
        const auto it = input.pProtocolNames->find(local);
        if (it == input.pProtocolNames->end())
            continue;
        tagRmonReportRow row;
        row.strIcon = "TAP";
        row.cells = {it->second, Value(group, "protocolDistStatsPkts"),
                     Value(group, "protocolDistStatsOctets")};
        table.rows.push_back(std::move(row));
    }
    return table;
}
