/*
 * Splits RMON2 row indexes into named parts. The index is cut at its dots, and a reader then takes
 * the parts from left to right; addresses and object identifiers carry their own length, so where
 * a later part begins is known only after the earlier ones are read. The public parsers differ
 * just in which parts they expect. A false result can leave the output partly filled, so it must
 * not be used then.
 */
#include "manager/rmon/logic/RmonRmon2Index.h"

#include "common/text/TextUtil.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The parts of an index in order, read one at a time.
class CIndexParts {
public:
    explicit CIndexParts(const std::string& strIndex) {
        // The added dot ends the last part, so the loop needs no special case: 1.0.2 gives three
        // parts. An empty index gives one empty part, which the callers' count checks reject.
        const std::string strText = text::Trim(strIndex, text::kBlankLine) + '.';
        size_t start = 0;
        for (size_t dot = strText.find('.'); dot != std::string::npos;
             start = dot + 1, dot = strText.find('.', start))
            m_parts.push_back(strText.substr(start, dot - start));
    }
    size_t Count() const { return m_parts.size(); }
    size_t Left() const { return m_parts.size() - m_next; }
    bool Take(std::string& part) {
        if (!Left())
            return false;
        part = m_parts[m_next++];
        return true;
    }
    // A length (at most nMax) and that many parts.
    bool TakeCounted(long nMax, std::vector<std::string>& parts) {
        // With 4.10.0.0.1 left this returns 10, 0, 0 and 1 and moves past all five parts. A length
        // that is no number reads as 0 and gives no parts. On failure the length stays consumed,
        // so the caller has to give up the whole index.
        std::string length;
        if (!Take(length))
            return false;
        const long n = std::strtol(length.c_str(), nullptr, 10);
        if (n < 0 || n > nMax || static_cast<size_t>(n) > Left())
            return false;
        parts.assign(m_parts.begin() + static_cast<long>(m_next),
                     m_parts.begin() + static_cast<long>(m_next) + n);
        m_next += static_cast<size_t>(n);
        return true;
    }
    // Sixteen parts are the most accepted, the size of an IPv6 address. Length 0 succeeds with an
    // empty address.
    bool TakeAddress(std::string& address) {
        std::vector<std::string> parts;
        if (!TakeCounted(16, parts))
            return false;
        address = FormatRmon2Address(parts.data(), static_cast<int>(parts.size()));
        return true;
    }
    // An object identifier: its sub-identifiers joined with ".".
    bool TakeObjectId(std::string& oid) {
        std::vector<std::string> parts;
        // The limit is the largest 32-bit signed value, so in practice the parts left are what
        // bounds the length.
        if (!TakeCounted(0x7FFFFFFF, parts))
            return false;
        oid.clear();
        for (size_t i = 0; i < parts.size(); ++i)
            oid += (i ? "." : "") + parts[i];
        return true;
    }

private:
    std::vector<std::string> m_parts;
    size_t m_next = 0;
};

bool ParseLayerIndex(const std::string& strIndex, tagRmon2Index& parts, bool bMatrix, bool bApp) {
    CIndexParts in(strIndex);
    // Three fixed parts and the first address length; with four present the unchecked Take calls
    // below cannot fail.
    if (in.Count() < 4)
        return false;
    parts = {};
    in.Take(parts.strControl);
    in.Take(parts.strTimeMark);
    in.Take(parts.strProtocol);
    if (!in.TakeAddress(parts.strAddress))
        return false;
    if (bMatrix && !in.TakeAddress(parts.strDestination))
        return false;
    if (bApp && !in.Take(parts.strAppProtocol))
        return false;
    return true;
}

} // namespace

std::string FormatRmon2Address(const std::string* pParts, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        // Parts are decimal texts: 254 and 128 become FE:80. The mask keeps a part to two digits,
        // which with the end mark fit the buffer.
        if (n == 16) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%02X",
                          static_cast<unsigned>(std::strtol(pParts[i].c_str(), nullptr, 10)) &
                              0xFFu);
            if (i)
                out += ':';
            out += buf;
        } else {
            if (i)
                out += '.';
            out += pParts[i];
        }
    }
    return out;
}

bool ParseAddressMapIndex(const std::string& strIndex, tagRmon2Index& parts) {
    CIndexParts in(strIndex);
    if (in.Count() < 8)
        return false;
    parts = {};
    in.Take(parts.strTimeMark);
    in.Take(parts.strProtocol);
    return in.TakeAddress(parts.strAddress) && in.TakeObjectId(parts.strSource);
}

bool ParseNlHostIndex(const std::string& strIndex, tagRmon2Index& parts) {
    return ParseLayerIndex(strIndex, parts, false, false);
}

bool ParseNlMatrixIndex(const std::string& strIndex, tagRmon2Index& parts) {
    return ParseLayerIndex(strIndex, parts, true, false);
}

bool ParseAlHostIndex(const std::string& strIndex, tagRmon2Index& parts) {
    return ParseLayerIndex(strIndex, parts, false, true);
}

bool ParseAlMatrixIndex(const std::string& strIndex, tagRmon2Index& parts) {
    return ParseLayerIndex(strIndex, parts, true, true);
}
