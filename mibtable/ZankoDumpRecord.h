#pragma once
// Records of the dump file, UTF-8 here; the document writes them as CP932, each line ended by
// CR LF.
#include <string>

class CZankoDumpRecord {
public:
    // NORMAL layout: the header line before the first record, then one line per result.
    static std::string NormalHeader(const std::string& strNames);
    static std::string NormalRecord(const std::string& strTime, const std::string& strValues);
    // TABLE layout: the time line, the table text, and an empty line after it.
    static std::string TableRecord(const std::string& strTime, const std::string& strTable);

    // "%Y/%m/%d %H:%M:%S" in local time.
    static std::string FormatTime(long long tTime);
    // The dump path of "LogFile=": every "$T" replaced by the time in seconds since 1970.
    static std::string ExpandLogFile(const std::string& strLogFile, long long tTime);
};
