#pragma once
// One MIB object of the traffic document: the name requested, its series label, and what the
// sample computation keeps between two polls.
#include <cstdint>
#include <string>

class CTrafObj {
public:
    CTrafObj(std::string strName, std::string strLabel, bool bCharted);

    // Takes the object's value out of a finished request's result text and computes the value
    // to plot by the mode word ("PS" per second over the ticks of sysUpTime.0, "DELTA" the
    // difference, "ABS" the raw value; any other word leaves the value as it is). False, with
    // nothing changed, when the result holds no line of this object.
    bool Update(const std::string& strMode, const std::string& strResult, std::uint32_t dwTicks);

    std::string m_strName;
    std::string m_strLabel;
    double m_dValue = 0;
    double m_dPrevRaw = 0;
    std::uint32_t m_dwPrevTicks = 0; // 0: no previous sample
    bool m_bCharted = true;
};
