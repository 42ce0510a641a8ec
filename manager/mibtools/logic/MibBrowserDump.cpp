/*
 * Builds the clipboard text and the dump texts of one result table purely as strings, without
 * touching a file. The clipboard, text and CSV forms share one line builder and differ in
 * separator, line end and cell conversion; the XML form goes through a writer that is moved in and
 * out of elements. MakeDumpForPath picks the form by the path's extension, and host and time stamp
 * come in as ready strings.
 */
#include "manager/mibtools/logic/MibBrowserDump.h"

#include "common/text/TextUtil.h"
#include "manager/mibtools/logic/CXmlTextWriter.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace mibdump {

namespace {

std::string Join(const std::vector<std::string>& cells, const std::string& strSep) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i)
            out += strSep;
        out += cells[i];
    }
    return out;
}

// pCell converts a single cell; null copies the cells as they are. The title line gets the same
// conversion as the rows, and a table without titles still begins with a line holding just strEnd.
std::string Lines(const tagMibResultTable& table, const std::string& strSep,
                  const std::string& strEnd, std::string (*pCell)(std::string_view)) {
    auto line = [&](const std::vector<std::string>& cells) {
        std::vector<std::string> out;
        out.reserve(cells.size());
        for (const std::string& s : cells)
            out.push_back(pCell ? pCell(s) : s);
        return Join(out, strSep) + strEnd;
    };
    std::string text = line(table.titles);
    for (const auto& row : table.rows)
        text += line(row);
    return text;
}

// A row may be shorter than the title list. Its missing cells read as empty text, so the XML still
// gets an element for each title.
std::string Cell(const std::vector<std::string>& row, std::size_t n) {
    return n < row.size() ? row[n] : std::string();
}

// Titles usable as element names: the table view's columns (ASCII labels).
bool ValidName(const std::string& s) {
    // The cast keeps bytes above 0x7F from reaching isalpha as negative values, which it does not
    // accept.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == '_' || c == '-' || c == '.';
    });
}

} // namespace

std::string MakeCopyText(const tagMibResultTable& table) {
    return Lines(table, "\t", "\n", nullptr) + "\n";
}

std::string MakeTextDump(const tagMibResultTable& table) {
    return Lines(table, "\t", "\r\n", nullptr);
}

std::string MakeCsvDump(const tagMibResultTable& table) {
    return Lines(table, ",", "\r\n", &text::CsvCell);
}

std::string MakeXmlDump(const tagMibResultTable& table, const std::string& strHost,
                        const std::string& strTimeStamp, bool bTableMode) {
    // After a stopped table request the list still has the name/value columns; their titles
    // are no element names, so such a list is written like a name/value list.
    const bool bTitles = bTableMode && !table.titles.empty() && table.titles[0] == "Index" &&
                         std::all_of(table.titles.begin(), table.titles.end(), ValidName);
    CXmlTextWriter xml;
    // The declaration names the encoding the file has after its conversion on writing; the string
    // built here is still UTF-8.
    xml.SetDoc(R"(<?xml version="1.0" encoding="Shift_JIS" standalone="yes" ?>)");
    xml.AddElem("MibDumpList");
    xml.IntoElem();
    xml.AddElem("AgentIP", strHost);
    xml.AddElem("TimeStamp", strTimeStamp);
    for (const auto& row : table.rows) {
        xml.AddElem("MibObject");
        xml.IntoElem();
        if (bTitles) {
            for (std::size_t n = 0; n < table.titles.size(); ++n)
                xml.AddElem(table.titles[n], Cell(row, n));
        } else {
            xml.AddElem("ObjectName", Cell(row, 0));
            xml.AddElem("ObjectValue", Cell(row, 1));
        }
        // Pairs with the IntoElem of this row; without it the next MibObject would land inside
        // this one.
        xml.OutOfElem();
    }
    return xml.GetDoc();
}

std::string MakeDumpForPath(const std::string& strPath, const tagMibResultTable& table,
                            const std::string& strHost, const std::string& strTimeStamp,
                            bool bTableMode) {
    std::string ext;
    std::size_t nDot = strPath.find_last_of('.');
    std::size_t nSlash = strPath.find_last_of('/');
    // A dot before the last slash belongs to a folder: "/a.b/dump" has no extension, while
    // "/a.b/dump.CSV" ends up as "csv".
    if (nDot != std::string::npos && (nSlash == std::string::npos || nDot > nSlash))
        ext = strPath.substr(nDot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "txt")
        return MakeTextDump(table);
    if (ext == "csv")
        return MakeCsvDump(table);
    if (ext == "xml")
        return MakeXmlDump(table, strHost, strTimeStamp, bTableMode);
    return {};
}

std::string DefaultDumpName(const std::string& strFolder, const std::string& strHost,
                            std::uint32_t tNow) {
    std::string host = strHost;
    std::replace(host.begin(), host.end(), '.', '_');
    // Folder "/tmp", host "a.b" and time 5 give "/tmp/dumpa_b-5.txt".
    std::string name = "dump" + host + "-" + std::to_string(tNow) + ".txt";
    if (strFolder.empty())
        return name;
    return strFolder + (strFolder.back() == '/' ? "" : "/") + name;
}

std::string LocalTimeStamp(std::int64_t tNow) {
    std::time_t t = static_cast<std::time_t>(tNow);
    std::tm tmLocal{};
    if (!localtime_r(&t, &tmLocal))
        return {};
    char buf[256];
    // strftime returns 0 when the text does not fit; the result is then empty and the buffer's
    // content is not used.
    std::size_t n = std::strftime(buf, sizeof buf, "%c", &tmLocal);
    return std::string(buf, n);
}

} // namespace mibdump
