#pragma once
// One entry of the application's table of symbol icons.
#include <cstdint>
#include <string>

class CIconTable {
public:
    CIconTable() = default;
    virtual ~CIconTable() = default;

    std::string m_strName; // the icon file's title in upper case
    int32_t m_nImage = 0;  // index in the large and small image lists
};
