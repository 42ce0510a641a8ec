/*
 * Converts between the bytes of a SET list file, CP932 on disk, and rows held as UTF-8. Parsing
 * and formatting work on strings alone, and the read and write functions put the file access
 * around them.
 */
#include "manager/mibtools/logic/MibSetFile.h"

#include "common/charset/Charset.h"
#include "platform/AtomicFile.h"

namespace {

std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        // The loop runs one step past the end so that the same code closes the last field. "x\t\t"
        // gives "x" and "": the second tab closes an empty field, and the nothing after it adds no
        // third.
        if (i == line.size() || line[i] == '\t' || line[i] == '\r') {
            if (i > start || i < line.size())
                fields.emplace_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

} // namespace

std::vector<tagMibSetRow> ParseMibSetFile(std::string_view bytes) {
    std::vector<tagMibSetRow> rows;
    size_t start = 0;
    while (start < bytes.size()) {
        // Lines and fields can be cut before the conversion, because the second byte of a CP932
        // character is 0x40 or higher and so is not a tab, CR or LF.
        size_t nl = bytes.find('\n', start);
        std::string_view line =
            bytes.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        start = nl == std::string_view::npos ? bytes.size() : nl + 1;
        std::vector<std::string> fields = SplitFields(line);
        if (fields.size() < 2)
            continue;
        tagMibSetRow row;
        row.strName = charset::Cp932ToUtf8(fields[0]);
        row.strValue = charset::Cp932ToUtf8(fields[1]);
        if (fields.size() > 2)
            row.strDescr = charset::Cp932ToUtf8(fields[2]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string FormatMibSetFile(const std::vector<tagMibSetRow>& rows) {
    std::string out;
    for (const auto& row : rows) {
        out += charset::Utf8ToCp932(row.strName);
        // Both tabs are written even when value and description are empty; the row then still has
        // the two fields ParseMibSetFile asks for.
        out += '\t';
        out += charset::Utf8ToCp932(row.strValue);
        out += '\t';
        out += charset::Utf8ToCp932(row.strDescr);
        out += '\n';
    }
    return out;
}

bool ReadMibSetFile(const std::string& strPath, std::vector<tagMibSetRow>& rows) {
    rows.clear();
    std::string bytes;
    if (!platform::ReadWholeFile(strPath, bytes))
        return false;
    rows = ParseMibSetFile(bytes);
    return true;
}

bool WriteMibSetFile(const std::string& strPath, const std::vector<tagMibSetRow>& rows) {
    return platform::WriteFileAtomic(strPath, FormatMibSetFile(rows));
}
