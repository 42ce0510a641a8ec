/*
 * Answers two lookups by report kind: the chart choices with the CSV names, and how a list column
 * sorts. Both tables are indexed directly by the kind number, so their entries must follow the
 * order of the kind enum and a new kind needs an entry in each. Kinds outside 0 to 10 are caught
 * before a table is read.
 */
#include "manager/rmon/logic/RmonReportKinds.h"

#include <algorithm>

namespace {

const std::vector<tagRmonReportKind>& Kinds() {
    static const std::vector<tagRmonReportKind> kinds = {
        {{"バイト数", "パケット数", "エラー数", "パケットサイズ別"},
         "RMON統計情報",
         "RMONSTAT.CSV"},
        {{"バイト数", "パケット数", "エラー数", "負荷"}, "RMON履歴情報", "RMONHIST.CSV"},
        {{"時間別", "種類別"}, "RMONイベントログ", "RMONLOG.CSV"},
        {{"パケット数", "バイト数"}, "RMON ホストリスト", "RMONHOST.CSV"},
        {{"パケット数", "バイト数", "マトリックス"}, "RMON マトリックス", "RMONMTX.CSV"},
        {{"NLパケット数", "NLバイト数", "ALパケット数", "ALバイト数"},
         "RMON プロトコル分布",
         "RMONPROT.CSV"},
        {{"マトリックス"}, "RMON アドレスマップ", "RMONAMAP.CSV"},
        {{"パケット数", "バイト数"}, "RMON IP ホストリスト", "RMONIPHOST.CSV"},
        {{"パケット数", "バイト数", "マトリックス"}, "RMON IP マトリックス", "RMONIPMTX.CSV"},
        {{"パケット数", "バイト数"}, "RMON AL ホストリスト", "RMONALHOST.CSV"},
        // Named after the others' pattern, unlike any of them.
        {{"パケット数", "バイト数"}, "RMON ALマトリックス", "RMONALMTX.CSV"},
    };
    return kinds;
}

// Column numbers, counted from 0; a column in neither list sorts as a number.
struct tagSortColumns {
    std::vector<int> ipv4;
    std::vector<int> text;
};

// The numbers follow the titles set by the list builders. For kind 8, columns 1 and 2 are the
// addresses, 0 is the protocol name and 6 the creation time, whose year-first form sorts in time
// order as text.
const tagSortColumns kSortColumns[kRmonKindCount] = {
    {{}, {1}},        {{}, {0}},        {{}, {1, 2, 3}},        {{}, {0, 9}},
    {{}, {0, 1}},     {{}, {0}},        {{1}, {0, 2, 3, 5, 6}}, {{1}, {0, 8}},
    {{1, 2}, {0, 6}}, {{1}, {0, 2, 8}}, {{1, 2}, {0, 3, 7}},
};

bool Holds(const std::vector<int>& columns, int nColumn) {
    return std::find(columns.begin(), columns.end(), nColumn) != columns.end();
}

} // namespace

const tagRmonReportKind& GetRmonReportKind(int nKind) {
    // Static because the caller gets a reference that must outlive this call.
    static const tagRmonReportKind none;
    if (nKind < 0 || nKind >= kRmonKindCount)
        return none;
    return Kinds()[static_cast<size_t>(nKind)];
}

int GetRmonSortKind(int nKind, int nColumn) {
    if (nKind < 0 || nKind >= kRmonKindCount)
        return kRmonSortText;
    const tagSortColumns& sort = kSortColumns[nKind];
    if (Holds(sort.ipv4, nColumn))
        return kRmonSortIpv4;
    if (Holds(sort.text, nColumn))
        return kRmonSortText;
    return kRmonSortReal;
}
