#pragma once
// printf-style formatting into a std::string, for the short texts the lists and reports show.
#include <cstdio>
#include <string>

namespace settings {

// Longer results are cut at 511 bytes.
template <typename... Args> std::string Format(const char* pszFormat, Args... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, pszFormat, args...);
    return buf;
}

} // namespace settings
