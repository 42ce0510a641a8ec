/*
 * Turns the text of a setting file into title, mode and a blank-separated object list. Read loads
 * the bytes and converts them from CP932 before Parse sees them, so all matching is done on UTF-8.
 * Parse goes line by line, skips empty lines and those starting with "#", and treats each line
 * that holds no keyword as an object entry.
 */
#include "mibtable/ZankoSettingFile.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "platform/AtomicFile.h"

namespace {

// The text after the first blank or tab, leading blanks removed; false without one.
bool ValueAfterKeyword(std::string_view line, std::string& value) {
    size_t sep = line.find_first_of(" \t");
    if (sep == std::string_view::npos)
        return false;
    std::string_view rest = line.substr(sep + 1);
    size_t b = rest.find_first_not_of(" \t");
    value = b == std::string_view::npos ? std::string() : std::string(rest.substr(b));
    return true;
}

} // namespace

tagZankoSetting CZankoSettingFile::Parse(std::string_view strText, const std::string& strIndex) {
    tagZankoSetting s;
    size_t pos = 0;
    while (pos <= strText.size()) {
        size_t nl = strText.find('\n', pos);
        std::string_view raw =
            strText.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Moving past the end stops the loop after a last line without a line feed; text ending in
        // one gets a final empty pass, which is skipped.
        pos = nl == std::string_view::npos ? strText.size() + 1 : nl + 1;
        std::string_view line = text::TrimView(raw, text::kBlankLine);
        if (line.empty() || line[0] == '#')
            continue;
        // Keywords are matched case-sensitively anywhere in the line, "TITLE" before "MODE". A
        // repeated keyword with a value replaces the earlier one.
        if (line.find("TITLE") != std::string_view::npos) {
            ValueAfterKeyword(line, s.m_strTitle);
        } else if (line.find("MODE") != std::string_view::npos) {
            ValueAfterKeyword(line, s.m_strMode);
        } else {
            std::string entry(line);
            // With index "3", the lines "sysDescr" and "ifType" become "sysDescr.3 ifType.3".
            if (!strIndex.empty())
                entry += "." + strIndex;
            if (!s.m_strObjects.empty())
                s.m_strObjects += ' ';
            s.m_strObjects += entry;
        }
    }
    return s;
}

bool CZankoSettingFile::Read(const std::string& strPath, const std::string& strIndex,
                             tagZankoSetting& setting) {
    std::string bytes;
    // On failure the caller's setting is left unchanged, because it is assigned only after the
    // whole file was read.
    if (!platform::ReadWholeFile(strPath, bytes))
        return false;
    setting = Parse(charset::Cp932ToUtf8(bytes), strIndex);
    return true;
}
