#pragma once
// One entry of the event log: when, how severe, what kind, which object, what happened.
#include <cstdint>
#include <string>
#include <vector>

class CEventLog {
public:
    CEventLog() = default;
    virtual ~CEventLog() = default;

    void Set(int64_t tTime, int32_t nLevel, int32_t nType, const std::string& strNode,
             const std::string& strText);

    // The entry as one line of the event-log file, CP932 with CR LF. An empty node is
    // written, and from then on kept, as "-".
    std::string WriteLine();
    // Fills the entry from one line of the file (CP932, line end optional); 1 when the line is
    // valid, 0 otherwise.
    int ParseLine(const std::string& strLine);
    // The fields of a line: "\t\t" counts as "\t-\t", empty fields are skipped.
    static std::vector<std::string> SplitFields(const std::string& strLine);

    std::string GetLevelName() const { return GetLevelName(m_nLevel); }
    std::string GetLevelKey() const { return GetLevelKey(m_nLevel); }
    std::string GetTypeName() const { return GetTypeName(m_nType); }
    static std::string GetLevelName(int32_t nLevel);
    static std::string GetLevelKey(int32_t nLevel);
    static std::string GetTypeName(int32_t nType);
    // "%Y/%m/%d %H:%M:%S" in local time.
    static std::string FormatTime(int64_t tTime);

    bool operator==(const CEventLog&) const = default;

    int64_t m_tTime = 0;
    int32_t m_nLevel = 0;
    int32_t m_nType = 0;
    std::string m_strNode; // UTF-8
    std::string m_strText; // UTF-8
};
