// The MIB table viewer's dump records made of an answer's result text (control characters
// blanked, as the result lines have them), in both layouts. A NORMAL record is one line with a
// value for every name; a TABLE record has as many cells in every row as it has titles.
#include "common/charset/Charset.h"
#include "fuzz/FuzzInput.h"
#include "mibtable/ZankoDumpRecord.h"
#include "mibtable/ZankoTable.h"

#include <algorithm>
#include <cstdlib>

namespace {

size_t Tabs(std::string_view text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\t'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string result = FuzzText(data, size);
    for (char& c : result)
        if (static_cast<unsigned char>(c) >= 0x01 && static_cast<unsigned char>(c) <= 0x1F &&
            c != '\n')
            c = ' ';

    const CZankoTable normal = CZankoTable::FromResult(result, false);
    const std::string names = normal.NamesText();
    const std::string values = normal.ValuesText();
    const std::string record = CZankoDumpRecord::NormalHeader(names) +
                               CZankoDumpRecord::NormalRecord("2026/12/27 06:44:16", values);
    if (names.find_first_of("\r\n") != std::string::npos ||
        values.find_first_of("\r\n") != std::string::npos || Tabs(names) != Tabs(values))
        std::abort();
    (void)charset::Utf8ToCp932(record);
    (void)normal.CopyText();

    const CZankoTable table = CZankoTable::FromResult(result, true);
    const std::string text = table.ValuesText();
    const auto lines = FuzzSplit(text, '\n');
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (Tabs(lines[i]) != Tabs(lines[0]))
            std::abort();
    (void)charset::Utf8ToCp932(CZankoDumpRecord::TableRecord("2026/12/27 06:44:16", text));
    (void)table.CopyText();
    return 0;
}
