/*
 * Turns a walk of printer MIB lines into display rows, driven by one table of handled columns.
 * Each line is split, its column is looked up, and the table entry supplies the item, kind and
 * polling texts with the index filled in. The entry's value kind then decides whether value,
 * polling text or icon are replaced. Lines do not depend on one another, so the rows keep the
 * walk's order, and lines that do not split or whose column is not in the table give no row.
 */
#include "manager/mibtools/logic/PrMibParser.h"

#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"

using devicemib::Format;

namespace {

// Plain keeps the walk's value and the table's texts. InputLevel picks the polling text by value,
// Status derives value and icon from the number, and NotMeasured handles the value -2.
enum class ValueKind { Plain, InputLevel, Status, NotMeasured };

// One handled column; every "%s" of the texts is the index.
struct tagPrColumn {
    const char* pColumn;
    const char* pItem;
    const char* pKind;
    ValueKind kind;
    const char* pPolling; // definition TAB description, or nullptr
    const char* pIcon;    // nullptr: by status
};

// An entry with a null icon must be of kind Status, since that branch alone fills the icon in
// later. The prtInputCurrentLevel entry has no polling text because its branch always sets one.
constexpr tagPrColumn kColumns[] = {
    {"prtGeneralCurrentOperator", "管理者(%s)", "1.本体情報(%s)", ValueKind::Plain, nullptr,
     "INFO"},
    {"prtGeneralServicePerson", "保守担当者(%s)", "1.本体情報(%s)", ValueKind::Plain, nullptr,
     "INFO"},
    {"prtInputType", "給紙タイプ(%s)", "2.給紙情報(%s)", ValueKind::Plain, nullptr, "INFO"},
    {"prtInputCapacityUnit", "給紙単位(%s)", "2.給紙情報(%s)", ValueKind::Plain, nullptr, "INFO"},
    {"prtInputMaxCapacity", "給紙最大容量(%s)", "2.給紙情報(%s)", ValueKind::Plain, nullptr,
     "INFO"},
    {"prtInputCurrentLevel", "給紙現在レベル(%s)", "2.給紙情報(%s)", ValueKind::InputLevel, nullptr,
     "NORMAL"},
    {"prtInputStatus", "給紙状態(%s)", "2.給紙情報(%s)", ValueKind::Status,
     "MIBGET:prtInputStatus.%s<8:ABS\t給紙状態監視(%s)", nullptr},
    {"prtInputName", "給紙名(%s)", "2.給紙情報(%s)", ValueKind::Plain, nullptr, "INFO"},
    {"prtOutputType", "排紙タイプ(%s)", "3.排紙情報(%s)", ValueKind::Plain, nullptr, "INFO"},
    {"prtOutputMaxCapacity", "排紙最大容量(%s)", "3.排紙情報(%s)", ValueKind::NotMeasured, nullptr,
     "INFO"},
    {"prtOutputRemainingCapacity", "排紙残容量(%s)", "3.排紙情報(%s)", ValueKind::NotMeasured,
     "MIBGET:prtOutputRemainingCapacity.%s>-1:ABS\t排紙残り容量(%s)", "INFO"},
    {"prtOutputStatus", "排紙状態(%s)", "3.排紙情報(%s)", ValueKind::Status,
     "MIBGET:prtOutputStatus.%s<8:ABS\t排紙状態監視(%s)", nullptr},
    {"prtOutputName", "排紙名(%s)", "3.排紙情報(%s)", ValueKind::Plain, nullptr, "INFO"},
    {"prtMarkerMarkTech", "マーカ種別(%s)", "4.マーカ情報(%s)", ValueKind::Plain, nullptr, "INFO"},
    {"prtMarkerCounterUnit", "カウンタ単位(%s)", "4.マーカ情報(%s)", ValueKind::Plain, nullptr,
     "INFO"},
    {"prtMarkerLifeCount", "印刷回数(%s)", "4.マーカ情報(%s)", ValueKind::Plain,
     "MIBGET:prtMarkerLifeCount.%s>-1:ADEL\t印刷数(%s)", "NORMAL"},
    {"prtMarkerPowerOnCount", "マーカ電源ON回数(%s)", "4.マーカ情報(%s)", ValueKind::Plain,
     "MIBGET:prtMarkerPowerOnCount.%s>-1:ADEL\tマーカ電源ON回数(%s)", "NORMAL"},
    {"prtMarkerStatus", "マーカ状態(%s)", "4.マーカ情報(%s)", ValueKind::Status,
     "MIBGET:prtMarkerStatus.%s<8:ABS\tマーカ状態監視(%s)", nullptr},
};

const tagPrColumn* FindColumn(std::string_view column) {
    for (const tagPrColumn& c : kColumns)
        if (column == c.pColumn)
            return &c;
    return nullptr;
}

// The texts are constant formats whose only argument is the index (given for every "%s").
std::string WithIndex(const char* pFormat, const std::string& strIndex) {
    const char* p = strIndex.c_str();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The index is passed twice because the polling texts hold two "%s"; item and kind texts use
    // just the first. A text with a third "%s" would ask for an argument that is not there.
    return Format(pFormat, p, p);
#pragma GCC diagnostic pop
}

} // namespace

const char* GetSubUnitStatusText(int nStatus) {
    switch (nStatus) {
    case 0:
        return "アイドル";
    case 1:
        return "リクエスト中";
    case 2:
        return "スタンバイ";
    case 3:
        return "故障中";
    case 4:
        return "アクティブ";
    case 6:
        return "ビジー";
    default:
        break;
    }
    // Reached by values without a text of their own above, which are then judged by their bits,
    // the gravest first. 24 (0x18) has both error bits and gives the fatal error, 40 (0x28) gives
    // the error rather than offline, and 5 has none of the three and is unknown.
    if (nStatus & 0x10)
        return "致命的エラー";
    if (nStatus & 0x08)
        return "エラー";
    if (nStatus & 0x20)
        return "オフライン";
    return "不明";
}

const char* GetSubUnitStatusIcon(int nStatus) {
    // Tests 0x10 before 0x08 as the status text does, so icon and text agree when both bits are
    // set. Values 0 to 7 have neither bit and show as NORMAL, and so does 32, the offline bit
    // alone.
    if (nStatus & 0x10)
        return "HIGH";
    if (nStatus & 0x08)
        return "LOW";
    return "NORMAL";
}

std::vector<tagDeviceRow> ParsePrMibLines(const std::vector<std::string>& lines) {
    std::vector<tagDeviceRow> rows;
    tagMibLine line;
    for (const std::string& text : lines) {
        if (!SplitMibLine(text, line))
            continue;
        const tagPrColumn* pColumn = FindColumn(line.strColumn);
        if (!pColumn)
            continue;
        const std::string index(line.strIndex);
        tagDeviceRow row;
        row.pIcon = pColumn->pIcon;
        row.strItem = WithIndex(pColumn->pItem, index);
        row.strKind = WithIndex(pColumn->pKind, index);
        row.strValue = std::string(line.strValue);
        if (pColumn->pPolling)
            row.strPolling = WithIndex(pColumn->pPolling, index);
        const int nValue = text::LeadingInt(line.strValue);
        switch (pColumn->kind) {
        case ValueKind::InputLevel:
            // -3 means paper is present in an unknown amount. It is not above 0, so the ">0" text
            // would not suit it and "!0" is used: index 1.2 gives
            // "MIBGET:prtInputCurrentLevel.1.2!0:ABS" before the tab.
            if (nValue == -3) {
                row.strValue = "用紙有り（枚数不明)";
                row.strPolling =
                    WithIndex("MIBGET:prtInputCurrentLevel.%s!0:ABS\t用紙切れ監視(%s)", index);
            } else {
                row.strPolling =
                    WithIndex("MIBGET:prtInputCurrentLevel.%s>0:ABS\t用紙残量監視(%s)", index);
            }
            break;
        case ValueKind::NotMeasured:
            // -2 means the device cannot measure this, so the polling text set from the table is
            // taken away again; other values keep it.
            if (nValue == -2) {
                row.strValue = "測定機能なし";
                row.strPolling.clear();
            }
            break;
        case ValueKind::Status: {
            // Text and icon come from the same number, so they cannot disagree; the icon set here
            // replaces the null one from the table.
            const int nStatus = GetValueInt(text, std::string(line.strName));
            row.strValue = GetSubUnitStatusText(nStatus);
            row.pIcon = GetSubUnitStatusIcon(nStatus);
            break;
        }
        case ValueKind::Plain:
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
