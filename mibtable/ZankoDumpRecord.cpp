/*
 * Builds the text pieces of the dump file and the time stamps in them, without touching a file or
 * keeping any state. Header and records share one tab-separated layout with the time in the first
 * cell, so names and values must be passed in the same order for the columns to line up.
 */
#include "mibtable/ZankoDumpRecord.h"

#include <ctime>

std::string CZankoDumpRecord::NormalHeader(const std::string& strNames) {
    return "取得時刻\t" + strNames + "\r\n";
}

std::string CZankoDumpRecord::NormalRecord(const std::string& strTime,
                                           const std::string& strValues) {
    return strTime + "\t" + strValues + "\r\n";
}

std::string CZankoDumpRecord::TableRecord(const std::string& strTime, const std::string& strTable) {
    // The table text from CZankoTable::ValuesText already ends its last line with CR LF, so the
    // one added here forms the empty line between records.
    return "取得時刻:" + strTime + "\r\n" + strTable + "\r\n";
}

std::string CZankoDumpRecord::FormatTime(long long tTime) {
    std::time_t t = static_cast<std::time_t>(tTime);
    std::tm tmLocal{};
    localtime_r(&t, &tmLocal);
    // The stamp takes 19 characters and a terminator for a four-digit year, well within the
    // buffer.
    char buf[32];
    std::strftime(buf, sizeof(buf), "%Y/%m/%d %H:%M:%S", &tmLocal);
    return buf;
}

std::string CZankoDumpRecord::ExpandLogFile(const std::string& strLogFile, long long tTime) {
    const std::string stamp = std::to_string(static_cast<unsigned>(tTime));
    std::string out;
    for (size_t i = 0; i < strLogFile.size(); ++i) {
        // At the last character compare sees only that one, so a lone "$" at the end is copied as
        // it is. With time 1700000000, "log$T.txt" becomes "log1700000000.txt"; the extra step
        // skips the "T".
        if (strLogFile.compare(i, 2, "$T") == 0) {
            out += stamp;
            ++i;
        } else {
            out += strLogFile[i];
        }
    }
    return out;
}
