#include "traffic/CTrafObj.h"

#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"

#include <utility>

CTrafObj::CTrafObj(std::string strName, std::string strLabel, bool bCharted)
    : m_strName(std::move(strName)), m_strLabel(std::move(strLabel)), m_bCharted(bCharted) {}

namespace {

// Where the object's own line starts: the name at the start of a line, followed by "=" or a
// blank. A bare substring search would take "ifInOctets.1" from the line of "ifInOctets.10".
size_t FindLine(const std::string& text, const std::string& name) {
    if (name.empty())
        return std::string::npos;
    for (size_t pos = text.find(name); pos != std::string::npos; pos = text.find(name, pos + 1)) {
        const bool bLineStart = pos == 0 || text[pos - 1] == '\n';
        const size_t end = pos + name.size();
        const bool bNameEnd = end < text.size() && (text[end] == '=' || text[end] == ' ');
        if (bLineStart && bNameEnd)
            return pos;
    }
    return std::string::npos;
}

} // namespace

bool CTrafObj::Update(const std::string& strMode, const std::string& strResult,
                      std::uint32_t dwTicks) {
    const size_t pos = FindLine(strResult, m_strName);
    if (pos == std::string::npos)
        return false;

    // The type word in front of the value: "ifInOctets.1=Counter32: 5" gives "Counter32".
    std::string strType;
    const size_t colon = strResult.find(':', pos);
    if (colon != std::string::npos) {
        std::string piece = strResult.substr(pos, colon - pos);
        const size_t eq = piece.find('=');
        if (eq != std::string::npos)
            piece = piece.substr(eq + 1);
        strType = text::Trim(piece, text::kBlankTab);
    }
    const bool bCounter32 = strType.find("Counter32") != std::string::npos;

    const double dRaw = GetValueDouble(strResult, m_strName);
    // A Counter32 that went down has wrapped past 2^32 - 1 to 0: the distance is 2^32 less
    // the drop.
    auto difference = [&] {
        double d = dRaw - m_dPrevRaw;
        if (d < 0 && bCounter32)
            d += 4294967296.0;
        return d;
    };
    const bool bBase = m_dwPrevTicks != 0 && dwTicks > m_dwPrevTicks;
    if (strMode == "PS")
        m_dValue = bBase ? difference() * 100.0 / static_cast<double>(dwTicks - m_dwPrevTicks) : 0;
    else if (strMode == "ABS")
        m_dValue = dRaw;
    else if (strMode == "DELTA")
        m_dValue = bBase ? difference() : 0;

    m_dPrevRaw = dRaw;
    m_dwPrevTicks = dwTicks;
    return true;
}
