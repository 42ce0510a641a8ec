#pragma once
// printf-style formatting into a std::string, for the request entries and choice texts whose
// formats the probe screen keeps as they are written.
#include <algorithm>
#include <cstdio>
#include <string>

template <class... Args> std::string RmonFormat(const char* pszFormat, Args... args) {
    const int n = std::snprintf(nullptr, 0, pszFormat, args...);
    std::string s(static_cast<size_t>(std::max(n, 0)), '\0');
    std::snprintf(s.data(), s.size() + 1, pszFormat, args...);
    return s;
}
