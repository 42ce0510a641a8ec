#pragma once
// Small text helpers of the map file and its blocks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace maptext {

// The longest word a map line may hold, in CP932 bytes.
constexpr size_t kMaxWord = 2559;
// The reader cuts longer lines (CP932 bytes); a free text of a block line keeps within
// kMaxText, which leaves room for its key word and indent.
constexpr size_t kMaxLine = 20480;
constexpr size_t kMaxText = kMaxLine - 256;

// Names and texts cut, in whole characters, to what the reader takes back.
std::string FitWord(const std::string& strUtf8);
std::string FitText(const std::string& strUtf8);

bool IsBlank(char c); // blank or TAB
// Blank-free words (separated by blanks, TABs, CR, LF). Reading stops at a word longer than
// nMaxWord CP932 bytes, as if the line ended there, and after nMaxCount words.
std::vector<std::string> Words(std::string_view text, size_t nMaxWord = kMaxWord,
                               size_t nMaxCount = SIZE_MAX);
// An unsigned decimal number at the start of the word; false when there is none or it is
// negative. A value beyond 32 bits becomes the largest, outside every valid range.
bool ReadUnsigned(const std::string& word, uint32_t& n);
// A time-out in seconds as read from a map: 0 to an hour; -1 (the map's default) when bKeepDefault
// and the word says -1. Multiplying it to micro-seconds can then never overflow.
inline constexpr int32_t kMaxTimeout = 3600;
bool ReadTimeout(const std::string& word, int32_t& n, bool bKeepDefault);
// True when the text is stored as one word of a map line and so reads back whole: it holds no
// blank, TAB or line break (passwords, community and user names).
bool IsOneWord(std::string_view text);
// Every blank replaced by '_'.
std::string Underscored(std::string text);
// "%d" for 32-bit values.
inline std::string Num(int64_t n) {
    return std::to_string(n);
}

} // namespace maptext
