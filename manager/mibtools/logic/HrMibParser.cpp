/*
 * Turns the lines of a host-resources walk into information rows and a process table. A walk
 * delivers a table column by column, so the values of one storage area or process arrive far
 * apart; two maps keyed by index collect them as TAB-separated text. A storage row is made when
 * its used size arrives and needs the size line before it, while the processes are cut into cells
 * after the last line.
 */
#include "manager/mibtools/logic/HrMibParser.h"
#include "common/text/TextUtil.h"

#include <map>

using devicemib::Format;

namespace {

struct tagStorageType {
    const char* pName;
    const char* pText;
};

// "hrStorageRamDisk" before "hrStorageRam", which is a part of it.
constexpr tagStorageType kStorageTypes[] = {
    {"hrStorageCompactDisc", "CD/DVDドライブ"},
    {"hrStorageRemovableDisk", "リームバブルディスク"},
    {"hrStorageFloppyDisk", "フロッピーディスク"},
    {"hrStorageRamDisk", "RAMディスク"},
    {"hrStorageFlashMemory", "FLASHメモリ"},
    {"hrStorageNetworkDisk", "ネットワークドライブ"},
    {"hrStorageFixedDisk", "固定ディスク"},
    {"hrStorageVirtualMemory", "仮想メモリ"},
    {"hrStorageRam", "実メモリ"},
    {"hrStorageOther", "その他"},
};

// Looks for each name anywhere in the value and takes the first hit, so the table's order decides;
// a type not in the table is shown as received.
std::string StorageTypeText(std::string_view value) {
    for (const tagStorageType& t : kStorageTypes)
        if (value.find(t.pName) != std::string_view::npos)
            return t.pText;
    return std::string(value);
}

std::string WithoutQuotes(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value)
        if (c != '"')
            out += c;
    return out;
}

tagDeviceRow Row(const char* pIcon, std::string item, std::string_view value, std::string kind,
                 std::string polling = {}) {
    tagDeviceRow row;
    row.pIcon = pIcon;
    row.strItem = std::move(item);
    row.strValue = std::string(value);
    row.strKind = std::move(kind);
    row.strPolling = std::move(polling);
    return row;
}

} // namespace

tagHrMibResult ParseHrMibLines(const std::vector<std::string>& lines) {
    tagHrMibResult result;
    std::map<std::string, std::string> storage;
    std::map<int, std::string> processes; // by number, so the list's own sort finds it ordered
    // Processors are numbered from 1 in order of arrival for display, whatever their index is; the
    // polling definition uses the real index.
    int nProcessor = 1;
    tagMibLine line;
    for (const std::string& text : lines) {
        // Most of a host's walk is installed software: leave it before taking the line apart.
        if (text.compare(0, 4, "hrSW") == 0 && text.compare(0, 7, "hrSWRun") != 0)
            continue;
        if (!SplitMibLine(text, line))
            continue;
        const std::string_view col = line.strColumn;
        // A copy, since a view has no terminator for the %s formats below and the storage map
        // needs a string as its key.
        const std::string index(line.strIndex);
        const char* pIndex = index.c_str();
        if (col == "hrSystemUptime") {
            // The number at the start of the kind text keeps the groups in this order when the
            // list is sorted by that column.
            result.rows.push_back(
                Row("INFO", "システム稼働時間", line.strValue, "1.システム稼働時間"));
        } else if (col == "hrSystemDate") {
            result.rows.push_back(Row("INFO", "システム時計", line.strValue, "2.システム時計"));
        } else if (col == "hrSystemNumUsers") {
            result.rows.push_back(
                Row("NORMAL", "システムユーザ数", line.strValue, "3.システムユーザ数",
                    Format("MIBGET:hrSystemNumUsers.%s>-1:ABS\tユーザ数監視", pIndex)));
        } else if (col == "hrSystemProcesses") {
            result.rows.push_back(
                Row("NORMAL", "システムプロセス数", line.strValue, "4.システムプロセス数",
                    Format("MIBGET:hrSystemProcesses.%s>-1:ABS\tプロセス数監視", pIndex)));
        } else if (col == "hrMemorySize") {
            result.rows.push_back(Row("INFO", "メモリサイズ", line.strValue, "5.メモリサイズ"));
        } else if (col == "hrStorageType") {
            // Starts the entry anew, so the type has to come before the description and size,
            // which build on it.
            storage[index] = StorageTypeText(line.strValue);
        } else if (col == "hrStorageDescr") {
            std::string descr = WithoutQuotes(line.strValue);
            for (char& c : descr)
                if (c == '\\')
                    c = '/';
            std::string& entry = storage[index];
            // The type moves into brackets behind the description: "/home" and "固定ディスク" become
            // "/home(固定ディスク)". Without a type line the brackets stay empty.
            entry = descr + "(" + entry + ")";
        } else if (col == "hrStorageSize") {
            std::string& entry = storage[index];
            // The TAB marks where the name ends and the size begins; the branch for the used size
            // searches for it.
            entry += "\t";
            entry += line.strValue;
        } else if (col == "hrStorageUsed") {
            const auto it = storage.find(index);
            const size_t nTab = it == storage.end() ? std::string::npos : it->second.find('\t');
            // Without a size line there is nothing to relate the used amount to, so no row is
            // made.
            if (nTab == std::string::npos)
                continue;
            const std::string name = it->second.substr(0, nTab);
            const double dSize = LeadingReal(std::string_view(it->second).substr(nTab + 1));
            const double dUsed = LeadingReal(line.strValue);
            // Both numbers count the same allocation units, so the unit cancels out: 500 used of
            // 2000 gives "25.00%使用". A size of 0 is reported as not connected, which also avoids
            // the division by zero.
            const std::string value =
                dSize <= 0 ? std::string("未接続") : Format("%0.2f%%使用", dUsed * 100.0 / dSize);
            // The index is padded to four digits so that sorting as text keeps numeric order: 0002
            // comes before 0010, where 2 would follow 10.
            result.rows.push_back(
                Row("NORMAL", name, value, Format("6.記憶装置(%04d)", text::LeadingInt(index)),
                    Format("MIBGET:100.0*hrStorageUsed.%s/hrStorageSize.%s>-1.0:ABS\t"
                           "記憶領域使用率監視(%s)",
                           pIndex, pIndex, name.c_str())));
        } else if (col == "hrProcessorLoad") {
            result.rows.push_back(Row(
                "NORMAL", Format("CPU%d負荷", nProcessor), line.strValue,
                Format("7.CPU負荷(%04d)", text::LeadingInt(index)),
                Format("MIBGET:hrProcessorLoad.%s>-1:ABS\tCPU%d使用率監視", pIndex, nProcessor)));
            ++nProcessor;
        } else if (col == "hrSWRunName") {
            // The name opens the entry and replaces whatever was collected under this number, so
            // it has to arrive before the other columns.
            processes[text::LeadingInt(index)] =
                text::Trim(WithoutQuotes(line.strValue), text::kBlankTab);
        } else if (col == "hrSWRunType" || col == "hrSWRunStatus" || col == "hrSWRunPerfCPU" ||
                   col == "hrSWRunPerfMem") {
            // The values carry no column name, so their order of arrival decides their cells:
            // type, status, CPU and memory fill cells 2 to 5. A missing column would move the
            // later ones up by one.
            std::string& entry = processes[text::LeadingInt(index)];
            entry += "\t";
            entry += line.strValue;
            if (col == "hrSWRunPerfMem")
                entry += "\t";
        }
    }
    for (const auto& [nIndex, entry] : processes) {
        const size_t nTab = entry.find('\t');
        // An entry without a TAB has a name but none of the other columns and is not listed.
        if (nTab == std::string::npos)
            continue;
        tagHrProcess process;
        // The state is searched for in the whole entry, not in one cell. Any other state, or none,
        // ends as "HIGH".
        process.pIcon = entry.find("running(1)") != std::string::npos    ? "NORMAL"
                        : entry.find("runnable(2)") != std::string::npos ? "REPAIR"
                                                                         : "HIGH";
        process.cells[0] = std::to_string(nIndex);
        process.cells[1] = entry.substr(0, nTab);
        size_t nStart = nTab + 1;
        // Stops at the last cell or at the end of the entry, whichever comes first. The "<=" lets
        // a TAB at the very end yield one more empty cell if there is room.
        for (size_t nCell = 2; nCell < process.cells.size() && nStart <= entry.size(); ++nCell) {
            size_t nEnd = entry.find('\t', nStart);
            if (nEnd == std::string::npos)
                nEnd = entry.size();
            process.cells[nCell] = entry.substr(nStart, nEnd - nStart);
            nStart = nEnd + 1;
        }
        result.processes.push_back(std::move(process));
    }
    return result;
}
