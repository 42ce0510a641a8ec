/*
 * Takes result lines apart and supplies the number and text helpers for building rows from them.
 */
#include "manager/mibtools/logic/DeviceMibRows.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// "hrStorageSize.3=INTEGER: 2000" gives column "hrStorageSize", index "3" and value " 2000". After
// a false return, line may be partly overwritten.
bool SplitMibLine(std::string_view strLine, tagMibLine& line) {
    const size_t nEq = strLine.find('=');
    if (nEq == std::string_view::npos)
        return false;
    line.strName = strLine.substr(0, nEq);
    const size_t nDot = line.strName.find('.');
    if (nDot == std::string_view::npos)
        return false;
    line.strColumn = line.strName.substr(0, nDot);
    line.strIndex = line.strName.substr(nDot + 1);
    line.strValue = strLine.substr(nEq + 1);
    const size_t nColon = line.strValue.find(':');
    if (nColon != std::string_view::npos)
        line.strValue = line.strValue.substr(nColon + 1);
    return true;
}

double LeadingReal(std::string_view strText) {
    // atof needs a terminated string, which a view does not promise, hence the copy.
    return std::atof(std::string(strText).c_str());
}

std::string devicemib::Format(const char* pFormat, ...) {
    char buf[1024];
    va_list args;
    va_start(args, pFormat);
    const int n = std::vsnprintf(buf, sizeof buf, pFormat, args);
    va_end(args);
    if (n < 0)
        return {};
    // vsnprintf returns the full length even if the text was cut: 1023 still fits beside the
    // terminator, 1024 needs the second pass.
    if (static_cast<size_t>(n) < sizeof buf)
        return std::string(buf, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    // The first pass has used up the argument list, so it must be started again.
    va_start(args, pFormat);
    std::vsnprintf(out.data(), out.size(), pFormat, args);
    va_end(args);
    out.resize(static_cast<size_t>(n));
    return out;
}
