#pragma once
// What the device screens (host resources, interfaces, printer) read from a walk's result
// lines, and the rows they make of them, without any widget.
#include <string>
#include <string_view>

// One result line "column.index=type: value" taken apart.
struct tagMibLine {
    std::string_view strName;   // "column.index"
    std::string_view strColumn; // up to the first "."
    std::string_view strIndex;  // after it, further dots kept ("1.2")
    std::string_view strValue;  // after the first ":" of the value (its blank kept), else all
};

// False for a line without "=" or a name without ".". The views point into strLine.
bool SplitMibLine(std::string_view strLine, tagMibLine& line);

// One row of an information list: icon name, item, value, kind (orders the groups when the
// list is sorted by it) and polling cell (empty, or definition TAB description).
struct tagDeviceRow {
    const char* pIcon = "INFO";
    std::string strItem;
    std::string strValue;
    std::string strKind;
    std::string strPolling;
};

// The leading real number of a text after blanks (0 when there is none).
double LeadingReal(std::string_view strText);
namespace devicemib {
// printf into a std::string.
std::string Format(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));
} // namespace devicemib
