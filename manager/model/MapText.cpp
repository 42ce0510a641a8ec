/*
 * Splits text into words, reads numbers from them and shortens strings to fit. Lengths are
 * measured in CP932 bytes although the strings are UTF-8. The number readers return false and
 * leave the output untouched when no digits are found; text after the digits is ignored, so "12ab"
 * reads as 12.
 */
#include "manager/model/MapText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"

namespace maptext {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

static bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<std::string> Words(std::string_view text, size_t nMaxWord, size_t nMaxCount) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size() && words.size() < nMaxCount) {
        while (i < text.size() && IsSpace(text[i])) {
            ++i;
        }
        size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) {
            ++i;
        }
        if (i == start) {
            break;
        }
        std::string_view word = text.substr(start, i - start);
        // An overlong word ends the list: it and everything after it are left out, while the words
        // before it are returned.
        if (charset::Cp932Length(word) > nMaxWord) {
            break;
        }
        words.emplace_back(word);
    }
    return words;
}

bool ReadUnsigned(const std::string& word, uint32_t& n) {
    const char* p = word.c_str();
    while (IsSpace(*p)) {
        ++p;
    }
    // strtoull accepts a minus sign and wraps the value, so "-1" would otherwise read as a huge
    // number.
    if (*p == '-') {
        return false;
    }
    char* end = nullptr;
    unsigned long long v = strtoull(p, &end, 10);
    if (end == p) {
        return false;
    }
    if (v > UINT32_MAX) {
        // Too big for the field: keep it out of every valid range.
        v = UINT32_MAX;
    }
    n = static_cast<uint32_t>(v);
    return true;
}

bool ReadTimeout(const std::string& word, int32_t& n, bool bKeepDefault) {
    const char* p = word.c_str();
    char* end = nullptr;
    const long long v = strtoll(p, &end, 10);
    if (end == p) {
        return false;
    }
    if (bKeepDefault && v == -1) {
        n = -1;
    } else {
        // Clamped before the cast, so nothing wraps: "-5" gives 0, as does "-1" without
        // bKeepDefault, and a number too large for strtoll ends at kMaxTimeout.
        n = static_cast<int32_t>(v < 0 ? 0 : v > kMaxTimeout ? kMaxTimeout : v);
    }
    return true;
}

// Empty text also counts as one word.
bool IsOneWord(std::string_view text) {
    return text.find_first_of(" \t\r\n") == std::string_view::npos;
}

std::string Underscored(std::string text) {
    for (char& c : text) {
        if (c == ' ') {
            c = '_';
        }
    }
    return text;
}

std::string FitWord(const std::string& strUtf8) {
    return charset::CutToCp932Bytes(strUtf8, kMaxWord);
}

std::string FitText(const std::string& strUtf8) {
    return charset::CutToCp932Bytes(strUtf8, kMaxText);
}

} // namespace maptext
