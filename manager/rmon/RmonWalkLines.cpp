/*
 * Helpers between raw SNMP walk text and the RMON lists and charts: they gather lines into table
 * rows and turn addresses, tick counts and numbers into showable or computable values. Input that
 * cannot be read ends as a skipped line, an empty text or 0, so callers need no error path.
 */
#include "manager/rmon/RmonWalkLines.h"

#include "common/charset/Charset.h"
#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "manager/widgets/LogsDialogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// Code points of UTF-8 text.
size_t CharCount(const std::string& s) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

// The map joins lines of one index wherever they stand in the walk and sorts by text, so "1.10"
// comes before "1.2".
std::vector<RmonRowGroup> GroupWalkLines(const std::vector<std::string>& lines,
                                         const std::string& strPrefix) {
    std::map<std::string, std::string> groups;
    for (const std::string& line : lines) {
        const size_t dot = line.find('.');
        if (dot == std::string::npos)
            continue;
        const size_t eq = line.find('=', dot + 1);
        if (eq == std::string::npos)
            continue;
        // The index runs from the first dot to the next equals sign: "nlHostInPkts.1.2 = 5" gives
        // "1.2".
        const std::string index = text::Trim(line.substr(dot + 1, eq - dot - 1), text::kBlankLine);
        // With prefix "1." the index "1.5" stays and "10.5" is left out.
        if (index.empty() || index.compare(0, strPrefix.size(), strPrefix) != 0)
            continue;
        std::string& group = groups[index];
        if (!group.empty())
            group += '\n';
        group += line;
    }
    return {groups.begin(), groups.end()};
}

std::string FormatMacText(const std::string& strValue) {
    const std::string value = text::Trim(strValue, text::kBlankLine);
    std::string out;
    // More than six characters cannot be six raw octets, so this is hex text: "00 1a 2b 3c 4d 5e"
    // becomes "00:1A:2B:3C:4D:5E".
    if (CharCount(value) > 6) {
        out = value;
        for (char& c : out) {
            if (c == ' ')
                c = ':';
            else if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        return out;
    }
    // Octets the library printed as text: their bytes as the probe sent them. Text longer in
    // UTF-8 than the octets were came from Shift-JIS.
    const std::string bytes = value.size() <= 6 ? value : charset::Utf8ToCp932(value);
    // The unsigned type keeps bytes from 0x80 up at two digits; "ABCDEF" becomes
    // "41:42:43:44:45:46". An empty value stays empty.
    for (unsigned char c : bytes) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X", c);
        if (!out.empty())
            out += ':';
        out += buf;
    }
    return out;
}

int64_t RmonTicksToTime(int64_t tProbeStart, const std::string& strText,
                        const std::string& strName) {
    // The cast reads a count that came back negative as the upper half of the 32-bit range.
    const auto ticks = static_cast<uint32_t>(GetValueInt(strText, strName));
    // Whole seconds remain: 12345 ticks add 123.
    return tProbeStart + static_cast<int64_t>(ticks / 100);
}

std::string FormatRmonTime(int64_t t) {
    return FormatLocalTime(t, "%Y/%m/%d %H:%M:%S");
}

// Text without a leading number gives 0. NaN must not get through, as it would break the ordering
// that DrawTop sorts by.
double RmonNumber(const std::string& strText) {
    const double d = std::strtod(strText.c_str(), nullptr);
    return std::isfinite(d) ? d : 0.0;
}

// The same guard for values looked up by name, so chart points and shares stay finite.
double RmonValue(const std::string& strText, const std::string& strName) {
    const double d = GetValueDouble(strText, strName);
    return std::isfinite(d) ? d : 0.0;
}
