#pragma once
// One point handed to a chart. Callers fill the fields and pass it; the chart keeps a copy, so
// one object can serve all points of a rebuild.
#include <cstdint>
#include <string>

// A colour as 0x00BBGGRR: red in the low byte.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}

class CDataPoint {
public:
    virtual ~CDataPoint() = default;

    double m_dX = 0; // seconds since 1970 in time series, an item number otherwise
    double m_dY = 0;
    COLORREF m_crColor = 0;
    std::string m_strCaption; // UTF-8
};
