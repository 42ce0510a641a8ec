/*
 * Converts text between UTF-8, CP932 and EUC-JP and judges which of them received bytes are in.
 * CP932 is the hub: EUC-JP is turned into it first and from there into UTF-8. The lookups share
 * one set of tables, built at first use and only read afterwards, while the way from CP932 to
 * EUC-JP is plain arithmetic. What has no counterpart becomes a middle dot between UTF-8 and
 * CP932; the EUC-JP steps pass stray bytes on unchanged.
 */
#include "common/charset/Charset.h"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace charset {

namespace {

constexpr const char* kMiddleDot = "\xE3\x83\xBB"; // U+30FB, for codes the code page leaves out
// The same middle dot as a CP932 code, so a replacement reads alike in both directions.
constexpr const char* kReplacementCp932 = "\x81\x45";

// The gap from 0xA0 to 0xDF belongs to the one-byte codes.
bool IsLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// A trail byte may lie in the ASCII range, 0x5C for instance, so CP932 text has to be walked code
// by code and not searched byte by byte.
bool IsTrailByte(uint8_t b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}
// These ranges must agree with the one-byte loops in GetTables: Cp932ToUtf8 looks up what passes
// here with at(), which throws for a code without an entry. Control bytes below 0x20 are left to
// the callers.
bool IsSingleCode(uint8_t b) {
    return (b >= 0x20 && b <= 0x80) || (b >= 0xA0 && b <= 0xDF);
}

// The size of the value picks the number of bytes: 0xFF61 takes the three-byte branch and gives EF
// BD A1.
std::string EncodeUtf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The EUC-JP form of a CP932 code by the arithmetic transform.
std::string EucFormOf(uint16_t code) {
    std::string s;
    if (code < 0x80) {
        s += static_cast<char>(code);
        return s;
    }
    // One-byte codes from 0x80 up get the prefix 0x8E: 0xB1 becomes 8E B1.
    if (code < 0x100) {
        s += '\x8E';
        s += static_cast<char>(code);
        return s;
    }
    // One lead byte covers two EUC rows of 94 cells, and a trail from 0x9F on is in the second.
    // For 0x82A0, r is 1 * 2 + 1 = 3 and c is 1, which gives A4 A2.
    int lead = code >> 8, trail = code & 0xFF;
    // Leads from 0xE0 on continue directly after 0x9F, so the gap between them is taken out.
    int l = lead >= 0xE0 ? lead - 0x40 : lead;
    int r = (l - 0x81) * 2 + (trail >= 0x9F ? 1 : 0);
    // Trail 0x7F does not exist, so the trails above it move down by one: 0x7E gives cell 62 and
    // 0x80 gives cell 63.
    int c = trail >= 0x9F ? trail - 0x9F : trail - 0x40 - (trail > 0x7F ? 1 : 0);
    int row = r + 0xA1;
    // Rows past 0xFF do not fit a byte and go on from 0x80. This starts in the second half of lead
    // 0xF0, where row 0x100 becomes 0x80.
    if (row > 0xFF)
        row -= 0x80;
    s += static_cast<char>(row);
    s += static_cast<char>(c + 0xA1);
    return s;
}

// The codes are held in ascending order, and the two reverse maps depend on it: the first entry
// for a key stays, which makes it the lowest code.
struct Tables {
    std::vector<uint16_t> codes; // table order
    std::unordered_map<uint16_t, std::string> toUtf8;
    std::unordered_map<uint32_t, uint16_t> fromUnicode; // lowest code wins
    std::unordered_map<uint16_t, uint16_t> fromEuc;     // EUC-JP pair -> lowest code
};

// UTF-8 form of one CP932 code under code page 932, empty when it is undefined there.
std::string Cp932Form(iconv_t cd, uint16_t code) {
    char in[2];
    size_t inLen = 0;
    if (code >= 0x100)
        in[inLen++] = static_cast<char>(code >> 8);
    in[inLen++] = static_cast<char>(code & 0xFF);
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = inLen, ol = sizeof(out);
    // Puts the converter back into its initial state, so a code that failed before cannot affect
    // this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0)
        return {};
    return std::string(out, static_cast<size_t>(op - out));
}

// Expects exactly one complete UTF-8 sequence: the length alone selects the masks, and the bytes
// are not checked here.
uint32_t DecodeOne(const std::string& u) {
    auto b = reinterpret_cast<const uint8_t*>(u.data());
    if (u.size() == 1)
        return b[0];
    if (u.size() == 2)
        return ((b[0] & 0x1Fu) << 6) | (b[1] & 0x3Fu);
    if (u.size() == 3)
        return ((b[0] & 0x0Fu) << 12) | ((b[1] & 0x3Fu) << 6) | (b[2] & 0x3Fu);
    return ((b[0] & 0x07u) << 18) | ((b[1] & 0x3Fu) << 12) | ((b[2] & 0x3Fu) << 6) | (b[3] & 0x3Fu);
}

const Tables& GetTables() {
    // A static local is initialised once, even when several threads come here first; later calls
    // get the same finished tables.
    static const Tables tables = [] {
        Tables t;
        for (int b = 0x20; b <= 0x80; ++b)
            t.codes.push_back(static_cast<uint16_t>(b));
        for (int b = 0xA0; b <= 0xDF; ++b)
            t.codes.push_back(static_cast<uint16_t>(b));
        // 60 lead bytes with 188 trails each give 11280 pairs; with the 97 and 64 one-byte codes
        // above, the table has 11441 codes.
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<uint8_t>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                if (IsTrailByte(static_cast<uint8_t>(trail)))
                    t.codes.push_back(static_cast<uint16_t>(lead << 8 | trail));
        }
        // If the converter cannot be opened, the one-byte codes still get their characters and the
        // pairs become middle dots.
        iconv_t cd = iconv_open("UTF-8", "CP932");
        for (uint16_t code : t.codes) {
            // One-byte codes are mapped by rule and not by iconv: 0xB1 becomes U+FF71, which is
            // 0xFF61 plus 0x10.
            std::string u;
            if (code < 0x80)
                u = std::string(1, static_cast<char>(code));
            else if (code == 0x80)
                u = EncodeUtf8(0x0080);
            else if (code == 0xA0)
                u = EncodeUtf8(0xF8F0);
            else if (code < 0x100)
                u = EncodeUtf8(0xFF61 + (code - 0xA1));
            else if (cd != reinterpret_cast<iconv_t>(-1))
                u = Cp932Form(cd, code);
            // Undefined codes get an entry as well, so a lookup of a well-formed pair cannot miss.
            if (u.empty())
                u = kMiddleDot;
            t.toUtf8.emplace(code, u);
            // emplace leaves an existing entry alone, so a character shared by several codes, the
            // middle dot of the undefined ones included, is written back as the lowest of them.
            t.fromUnicode.emplace(DecodeOne(u), code);
            std::string e = EucFormOf(code);
            uint16_t key = e.size() == 1 ? static_cast<uint8_t>(e[0])
                                         : static_cast<uint16_t>(static_cast<uint8_t>(e[0]) << 8 |
                                                                 static_cast<uint8_t>(e[1]));
            // Wrapped rows can collide with the 0x8E prefix: 0xB1 and 0xF7AF both give 8E B1. The
            // one-byte code comes first in the table and keeps the key.
            t.fromEuc.emplace(key, code);
        }
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
        // Characters that the code page takes only when writing: what an input method or a
        // UTF-8 sender gives for "〜", "−", "‖", "—", "¢", "£" and "¬" is written as the
        // system's converter writes it, not as "・".
        iconv_t to = iconv_open("CP932", "UTF-8");
        if (to != reinterpret_cast<iconv_t>(-1)) {
            for (uint32_t cp : {0x301Cu, 0x2212u, 0x2016u, 0x2014u, 0xA2u, 0xA3u, 0xACu}) {
                std::string in = EncodeUtf8(cp);
                char out[4] = {};
                char* pIn = in.data();
                char* pOut = out;
                size_t nIn = in.size(), nOut = sizeof(out);
                // Taken over only when the whole character was converted into a two-byte code.
                // Otherwise it stays out of the map and Utf8ToCp932 replaces it, unless the first
                // loop already entered it.
                if (iconv(to, &pIn, &nIn, &pOut, &nOut) != static_cast<size_t>(-1) && nIn == 0 &&
                    pOut - out == 2)
                    t.fromUnicode.emplace(cp,
                                          static_cast<uint16_t>(static_cast<uint8_t>(out[0]) << 8 |
                                                                static_cast<uint8_t>(out[1])));
                iconv(to, nullptr, nullptr, nullptr, nullptr);
            }
            iconv_close(to);
        }
        return t;
    }();
    return tables;
}

// Writes the high byte first and leaves it out for one-byte codes: 0x82A0 gives 82 A0, 0xB1 gives
// B1 alone.
void AppendCode(std::string& out, uint16_t code) {
    if (code >= 0x100)
        out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

// Length of the UTF-8 sequence at p (0 when it is not valid there).
size_t Utf8SequenceLength(const uint8_t* p, size_t left) {
    uint8_t b = p[0];
    size_t need;
    // Limits for the second byte. They are narrowed after E0 and F0 to refuse overlong forms, and
    // after F4 to stop at U+10FFFF.
    uint8_t lo = 0x80, hi = 0xBF;
    if (b <= 0x7F)
        return 1;
    // C0 and C1 are not accepted, since they could begin only overlong forms.
    if (b >= 0xC2 && b <= 0xDF)
        need = 1;
    else if (b == 0xE0)
        need = 2, lo = 0xA0;
    else if (b >= 0xE1 && b <= 0xEF)
        need = 2;
    else if (b == 0xF0)
        need = 3, lo = 0x90;
    else if (b >= 0xF1 && b <= 0xF3)
        need = 3;
    else if (b == 0xF4)
        need = 3, hi = 0x8F;
    else
        return 0;
    // A sequence cut off by the end of the text is invalid; this must be tested before p[1] and
    // the later bytes are read.
    if (left < need + 1)
        return 0;
    if (p[1] < lo || p[1] > hi)
        return 0;
    for (size_t i = 2; i <= need; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return need + 1;
}

} // namespace

// Stricter than UTF-8 itself, as it refuses 0x7F. Other control characters pass, and empty text
// counts as UTF-8.
bool IsUtf8Text(std::string_view bytes) {
    auto p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
        if (p[i] == 0x7F)
            return false;
        size_t n = Utf8SequenceLength(p + i, bytes.size() - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// Accepts fewer codes than the converter does: one-byte katakana and leads above 0xEF are refused.
// That lets EUC-JP such as A4 A2 fail here and reach IsEucJpText.
bool IsSjisText(std::string_view bytes) {
    auto p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (p[i] < 0x7F)
            continue;
        bool lead = (p[i] >= 0x81 && p[i] <= 0x9F) || (p[i] >= 0xE0 && p[i] <= 0xEF);
        if (!lead || i + 1 >= bytes.size() || p[i + 1] < 0x40 || p[i + 1] > 0xFC)
            return false;
        ++i;
    }
    return true;
}

// Bytes from 0x7F up must come in pairs with both halves from 0xA1 to 0xFE, so text with 0x8E
// katakana is refused.
bool IsEucJpText(std::string_view bytes) {
    auto p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (p[i] < 0x7F)
            continue;
        if (p[i] < 0xA1 || p[i] > 0xFE || i + 1 >= bytes.size() || p[i + 1] < 0xA1 ||
            p[i + 1] > 0xFE)
            return false;
        ++i;
    }
    return true;
}

std::string Cp932ToUtf8(std::string_view cp932) {
    const Tables& t = GetTables();
    std::string out;
    // Two-byte codes commonly become three bytes. This is just a first size; one-byte katakana
    // triple and make the string grow.
    out.reserve(cp932.size() * 3 / 2);
    auto p = reinterpret_cast<const uint8_t*>(cp932.data());
    for (size_t i = 0; i < cp932.size(); ++i) {
        uint8_t b = p[i];
        if (b < 0x20) {
            out += static_cast<char>(b);
        } else if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (IsSingleCode(b)) {
            out += t.toUtf8.at(b);
        } else if (IsLeadByte(b) && i + 1 < cp932.size() && IsTrailByte(p[i + 1])) {
            out += t.toUtf8.at(static_cast<uint16_t>(b << 8 | p[i + 1]));
            ++i;
        } else {
            // Only this one byte is used up, and the next is read afresh: 81 20 gives a middle dot
            // and a space.
            out += kMiddleDot;
        }
    }
    return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
    const Tables& t = GetTables();
    std::string out;
    out.reserve(utf8.size());
    auto p = reinterpret_cast<const uint8_t*>(utf8.data());
    size_t i = 0;
    while (i < utf8.size()) {
        if (p[i] < 0x80) {
            // ASCII runs (most of a map file) go over as they are, in one piece.
            size_t j = i + 1;
            while (j < utf8.size() && p[j] < 0x80)
                ++j;
            out.append(utf8.data() + i, j - i);
            i = j;
            continue;
        }
        size_t n = Utf8SequenceLength(p + i, utf8.size() - i);
        // Invalid input is replaced byte by byte, so a text ending in the cut sequence E3 81 gets
        // two middle dots.
        if (n == 0) {
            out += kReplacementCp932;
            ++i;
            continue;
        }
        // A valid character outside the code page gives one replacement, however many bytes it
        // had.
        auto it = t.fromUnicode.find(DecodeOne(std::string(utf8.substr(i, n))));
        if (it == t.fromUnicode.end())
            out += kReplacementCp932;
        else
            AppendCode(out, it->second);
        i += n;
    }
    return out;
}

std::string EucJpToSjis(std::string_view eucjp) {
    const Tables& t = GetTables();
    std::string out;
    auto p = reinterpret_cast<const uint8_t*>(eucjp.data());
    for (size_t i = 0; i < eucjp.size(); ++i) {
        uint8_t b = p[i];
        if (b < 0x80) {
            out += static_cast<char>(b);
            continue;
        }
        if (i + 1 < eucjp.size()) {
            // A first byte from 0x80 up makes a key of at least 0x8000, so it cannot meet the
            // one-byte ASCII keys. A4 A2 finds 0x82A0, and 8E B1 finds 0xB1.
            auto it = t.fromEuc.find(static_cast<uint16_t>(b << 8 | p[i + 1]));
            if (it != t.fromEuc.end()) {
                AppendCode(out, it->second);
                ++i;
                continue;
            }
        }
        out += static_cast<char>(b); // not in the table: the byte stays as it was
    }
    return out;
}

// Bytes that the first step leaves alone are read as CP932 by the second: an 0xFF at the end of
// the text comes out as a middle dot.
std::string EucJpToUtf8(std::string_view eucjp) {
    return Cp932ToUtf8(EucJpToSjis(eucjp));
}

std::string Cp932ToEucJp(std::string_view cp932) {
    std::string out;
    auto p = reinterpret_cast<const uint8_t*>(cp932.data());
    for (size_t i = 0; i < cp932.size(); ++i) {
        uint8_t b = p[i];
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (IsSingleCode(b)) {
            out += EucFormOf(b);
        } else if (IsLeadByte(b) && i + 1 < cp932.size() && IsTrailByte(p[i + 1])) {
            // Computed without the tables, so a well-formed pair that the code page leaves
            // undefined gets an EUC form too.
            out += EucFormOf(static_cast<uint16_t>(b << 8 | p[i + 1]));
            ++i;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::string Utf8ToSjis(std::string_view utf8) {
    return Utf8ToCp932(utf8);
}

// The order decides, because the encodings overlap: E3 81 82 E3 81 84 is valid UTF-8 and would
// also pass as three Shift_JIS pairs. E4 B0 passes both later tests and is taken as Shift_JIS.
std::string DecodeReceivedText(std::string_view raw) {
    if (IsUtf8Text(raw))
        return std::string(raw);
    if (IsSjisText(raw))
        return Cp932ToUtf8(raw);
    if (IsEucJpText(raw))
        return EucJpToUtf8(raw);
    // No encoding fits, so printable ASCII, tabs and line ends are kept and each other byte
    // becomes a dot; the length stays the same.
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        auto b = static_cast<uint8_t>(c);
        out += (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r' ? c : '.';
    }
    return out;
}

// Counts what the conversion would write, so a character outside the code page counts as the two
// bytes of its replacement.
size_t Cp932Length(std::string_view utf8) {
    return Utf8ToCp932(utf8).size();
}

// The limit is in CP932 bytes, though the text stays UTF-8 and is cut between characters. With a
// limit of 4, "a" and two kanji measure 1 + 2 + 2, so "a" and the first kanji remain.
std::string CutToCp932Bytes(const std::string& strUtf8, size_t nMaxBytes) {
    if (Cp932Length(strUtf8) <= nMaxBytes)
        return strUtf8;
    std::string out;
    size_t nBytes = 0;
    size_t i = 0;
    while (i < strUtf8.size()) {
        const unsigned char c = static_cast<unsigned char>(strUtf8[i]);
        // The first byte alone gives the length; a stray continuation byte is taken by itself, and
        // substr shortens a sequence that the text cuts off.
        size_t n = c < 0x80           ? 1
                   : (c >> 5) == 0x6  ? 2
                   : (c >> 4) == 0xE  ? 3
                   : (c >> 3) == 0x1E ? 4
                                      : 1;
        const std::string ch = strUtf8.substr(i, n);
        const size_t w = Cp932Length(ch);
        // A character that fills the limit exactly still fits. The first one that does not ends
        // the cut, even if a narrower one follows, so the result is a prefix of the text.
        if (nBytes + w > nMaxBytes)
            break;
        out += ch;
        nBytes += w;
        i += n;
    }
    return out;
}

// Counts the undefined pairs too, and builds the tables if no conversion has done so yet.
size_t ConversionTableSize() {
    return GetTables().codes.size();
}

} // namespace charset
