#pragma once
// The MIB browser's outputs of its result list: the clipboard text and the dump files in text,
// CSV and XML form, plus the default dump file name. All texts are UTF-8; the dump files are
// converted to CP932 when written.
#include <cstdint>
#include <string>
#include <vector>

struct tagMibResultTable {
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> rows; // cells in column order
};

namespace mibdump {

// Titles and rows joined by tabs, each line ending in "\n", then one more "\n".
std::string MakeCopyText(const tagMibResultTable& table);
// Titles and rows joined by tabs, lines ending in CR LF.
std::string MakeTextDump(const tagMibResultTable& table);
// Every cell quoted with its double quotes doubled, joined by commas, lines ending in CR LF.
std::string MakeCsvDump(const tagMibResultTable& table);
// The XML form. bTableMode: the element names are the column titles (when they are the
// table view's, beginning with "Index"); otherwise "ObjectName" and "ObjectValue" from the
// first two columns. strTimeStamp goes in "TimeStamp" as it is.
std::string MakeXmlDump(const tagMibResultTable& table, const std::string& strHost,
                        const std::string& strTimeStamp, bool bTableMode);
// The dump of a form by the extension of the path ("txt", "csv", "xml" in any case); empty
// for any other extension.
std::string MakeDumpForPath(const std::string& strPath, const tagMibResultTable& table,
                            const std::string& strHost, const std::string& strTimeStamp,
                            bool bTableMode);
// "<folder>/dump<host with '.' as '_'>-<t>.txt", without the folder when it is empty.
std::string DefaultDumpName(const std::string& strFolder, const std::string& strHost,
                            std::uint32_t tNow);
// The local time as strftime "%c" gives it; empty when it cannot be converted.
std::string LocalTimeStamp(std::int64_t tNow);

} // namespace mibdump
