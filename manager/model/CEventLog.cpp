/*
 * Turns event entries into tab-separated log lines and back, and maps level and type codes to
 * display names and keys. WriteLine and ParseLine share one field order (level, time, type, node,
 * text) and convert between UTF-8 in memory and CP932 in the line. ParseLine relies on SplitFields
 * and on the time layout FormatTime writes, so a change to one side needs the same change on the
 * other.
 */
#include "manager/model/CEventLog.h"

#include <cstdio>
#include <ctime>

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"

void CEventLog::Set(int64_t tTime, int32_t nLevel, int32_t nType, const std::string& strNode,
                    const std::string& strText) {
    m_tTime = tTime;
    m_nLevel = nLevel;
    m_nType = nType;
    m_strNode = strNode;
    m_strText = strText;
}

std::string CEventLog::FormatTime(int64_t tTime) {
    time_t t = static_cast<time_t>(tTime);
    struct tm tmLocal {};
    if (localtime_r(&t, &tmLocal) == nullptr) {
        return "1970/01/01 00:00:00";
    }
    char buf[64];
    strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tmLocal);
    return buf;
}

std::string CEventLog::WriteLine() {
    // The member itself is changed, so the entry in memory has the same node as one read back from
    // the line.
    if (m_strNode.empty()) {
        m_strNode = "-";
    }
    std::string line = std::to_string(m_nLevel) + "\t" + FormatTime(m_tTime) + "\t" +
                       std::to_string(m_nType) + "\t" + m_strNode + "\t" + m_strText + "\r\n";
    return charset::Utf8ToCp932(line);
}

std::vector<std::string> CEventLog::SplitFields(const std::string& strLine) {
    // The added line feed ends the last field, so the loop below stores it without a separate step
    // after the loop.
    std::string text = strLine + "\n";
    std::string expanded;
    expanded.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // Both tabs are consumed at once: "0\t\tx" becomes "0\t-\tx" and yields three fields.
        // Without the "-" the empty field would be dropped and later ones would move up a place.
        if (text[i] == '\t' && i + 1 < text.size() && text[i + 1] == '\t') {
            expanded += "\t-\t";
            ++i;
        } else {
            expanded += text[i];
        }
    }
    std::vector<std::string> fields;
    std::string field;
    for (char c : expanded) {
        if (c == '\n' || c == '\t' || c == '\r') {
            if (!field.empty()) {
                fields.push_back(field);
                field.clear();
            }
        } else {
            field += c;
        }
    }
    return fields;
}

int CEventLog::ParseLine(const std::string& strLine) {
    std::vector<std::string> fields = SplitFields(charset::Cp932ToUtf8(strLine));
    // Four fields are enough, because an entry with empty text is written with nothing after its
    // last tab and that field is skipped.
    if (fields.size() < 4) {
        return 0;
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (sscanf(fields[1].c_str(), "%d/%d/%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) {
        return 0;
    }
    // The year limit also turns away the "1970/01/01 00:00:00" that FormatTime gives for a time it
    // cannot convert.
    if (y < 2003 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 59) {
        return 0;
    }
    struct tm tmLocal {};
    tmLocal.tm_year = y - 1900;
    tmLocal.tm_mon = mo - 1;
    tmLocal.tm_mday = d;
    tmLocal.tm_hour = h;
    tmLocal.tm_min = mi;
    tmLocal.tm_sec = s;
    // -1 lets mktime work out whether daylight saving applied at that local time; 0 would shift
    // summer times by an hour where it is in use.
    tmLocal.tm_isdst = -1;
    time_t t = mktime(&tmLocal);
    if (t == static_cast<time_t>(-1)) {
        return 0;
    }
    // Members are assigned only from here on, so a rejected line leaves the entry as it was.
    m_nLevel = text::LeadingInt(fields[0]);
    m_tTime = static_cast<int64_t>(t);
    m_nType = text::LeadingInt(fields[2]);
    m_strNode = fields[3];
    m_strText.clear();
    // Tabs inside the text split it into extra fields, which are joined again: "a\tb" comes back
    // unchanged, while "a\t\tb" comes back as "a\t-\tb".
    for (size_t i = 4; i < fields.size(); ++i) {
        if (i > 4) {
            m_strText += '\t';
        }
        m_strText += fields[i];
    }
    return 1;
}

std::string CEventLog::GetLevelName(int32_t nLevel) {
    switch (nLevel) {
    case 0:
        return "情報";
    case 1:
        return "注意";
    case 2:
        return "正常";
    case 3:
        return "軽度";
    case 4:
        return "重度";
    default:
        return "不明";
    }
}

std::string CEventLog::GetLevelKey(int32_t nLevel) {
    switch (nLevel) {
    case 0:
        return "INFO";
    case 1:
        return "WARNING";
    case 2:
        return "NORMAL";
    case 3:
        return "LOWSTATE";
    case 4:
        return "HIGHSTATE";
    default:
        return "DEFAULT";
    }
}

std::string CEventLog::GetTypeName(int32_t nType) {
    switch (nType) {
    case 0:
        return "システム";
    case 1:
        return "ユーザ操作";
    case 2:
        return "監視";
    case 3:
        return "TRAP";
    case 4:
        return "SYSLOG";
    case 5:
        return "DHCP";
    default:
        return "なし";
    }
}
