/*
 * Trims, replaces, converts and escapes text without keeping any state. The number and address
 * readers report failure through their result and leave the output alone, and LeadingInt and
 * Ipv4Number wrap them with a fallback value. The escaping functions build their result in one
 * pass over the input, so what they insert is not escaped again.
 */
#include "common/text/TextUtil.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace text {

std::string_view TrimView(std::string_view text, std::string_view chars) {
    const size_t b = text.find_first_not_of(chars);
    if (b == std::string_view::npos)
        return {};
    // A character outside the set exists at this point, so find_last_not_of can't fail.
    return text.substr(b, text.find_last_not_of(chars) - b + 1);
}

std::string Trim(std::string_view text, std::string_view chars) {
    return std::string(TrimView(text, chars));
}

std::string TrimLeft(std::string_view text, std::string_view chars) {
    const size_t b = text.find_first_not_of(chars);
    return b == std::string_view::npos ? std::string() : std::string(text.substr(b));
}

std::string TrimRight(std::string_view text, std::string_view chars) {
    const size_t e = text.find_last_not_of(chars);
    return e == std::string_view::npos ? std::string() : std::string(text.substr(0, e + 1));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty search text would match at every position without moving on, and the loop would
    // never end.
    if (from.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    // The search resumes behind the match, so matches don't overlap: "aaa" with "aa" replaced by
    // "b" gives "ba".
    for (size_t hit; (hit = text.find(from, pos)) != std::string_view::npos;
         pos = hit + from.size()) {
        out.append(text.substr(pos, hit - pos));
        out.append(to);
    }
    out.append(text.substr(pos));
    return out;
}

bool ReadInt(std::string_view text, int32_t& n, IntForm form) {
    // strtoll needs a terminating NUL, which a string_view doesn't guarantee.
    const std::string s(text); // short words stay in the string's own buffer
    const char* p = s.c_str();
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p)
        return false;
    if (form == IntForm::Whole) {
        // Trailing characters fail too, so "12 " is no whole number while " 12" is.
        if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
            return false;
        n = static_cast<int32_t>(v);
        return true;
    }
    // "4294967295" gives -1. Beyond 64 bits strtoll stops at its limit, and the low half of that
    // is kept.
    n = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

int32_t LeadingInt(std::string_view text) {
    int32_t n = 0;
    return ReadInt(text, n) ? n : 0;
}

bool ReadIpv4(const std::string& text, uint32_t& n, Ipv4Form form) {
    in_addr a{};
    const bool ok = form == Ipv4Form::Classic ? inet_aton(text.c_str(), &a) != 0
                                              : inet_pton(AF_INET, text.c_str(), &a) == 1;
    if (!ok)
        return false;
    // In host order the numbers sort and compare like the addresses they stand for.
    n = ntohl(a.s_addr);
    return true;
}

uint32_t Ipv4Number(const std::string& text, Ipv4Form form) {
    uint32_t n = 0;
    return !text.empty() && ReadIpv4(text, n, form) ? n : 0xFFFFFFFFu;
}

std::string Ipv4Text(uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", n >> 24, (n >> 16) & 0xFF, (n >> 8) & 0xFF,
                  n & 0xFF);
    return buf;
}

std::string FormatLocalTime(long long t, const char* pszFormat) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tmLocal{};
    if (!localtime_r(&tt, &tmLocal))
        return std::string();
    char buf[128];
    // strftime returns 0 when the result doesn't fit the buffer, so a text too long comes back
    // empty.
    size_t n = std::strftime(buf, sizeof buf, pszFormat, &tmLocal);
    return std::string(buf, n);
}

// The text a"b becomes "a""b"; commas and line breaks stay as they are inside the quotes.
std::string CsvCell(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string XmlEscape(std::string_view text, XmlEscapeForm form) {
    const bool full = form == XmlEscapeForm::Full;
    std::string out;
    out.reserve(text.size());
    // Working byte by byte is fine for UTF-8, as the bytes of multi-byte characters are all 0x80
    // or above and match no case.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += full ? "&quot;" : "\"";
            break;
        case '\'':
            out += full ? "&apos;" : "'";
            break;
        case '\r':
            out += full ? "&#13;" : "\r";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

} // namespace text
