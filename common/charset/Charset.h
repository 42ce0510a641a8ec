#pragma once
// Text conversion between UTF-8 (inside the programs), CP932 (the system's files and texts sent
// to agents) and EUC-JP (one of the encodings that arrive from the network).
//
// The conversions follow one table of 11,441 CP932 codes in ascending order: the single bytes
// 0x20-0x7F, 0x80, 0xA0-0xDF, then every two-byte code with lead 0x81-0x9F/0xE0-0xFC and trail
// 0x40-0x7E/0x80-0xFC. Each code has its UTF-8 form under code page 932 ("・" for codes the code
// page leaves undefined, 0x80 -> U+0080, 0xA0 -> U+F8F0) and its arithmetic EUC-JP form. Where
// several codes share one UTF-8 form the lowest code wins. Control bytes pass unchanged.
#include <cstddef>
#include <string>
#include <string_view>

namespace charset {

// Validity checks on raw bytes, as the received-text detection uses them.
bool IsUtf8Text(std::string_view bytes);
bool IsSjisText(std::string_view bytes);
bool IsEucJpText(std::string_view bytes);

// CP932 bytes to UTF-8. A byte that starts no code of the table becomes "・".
std::string Cp932ToUtf8(std::string_view cp932);

// UTF-8 to CP932. A character with no CP932 form becomes the fixed replacement "・" (0x81 0x45).
std::string Utf8ToCp932(std::string_view utf8);

// EUC-JP bytes to UTF-8 through the table (EUC-JP -> CP932 -> UTF-8).
std::string EucJpToUtf8(std::string_view eucjp);

// CP932 to EUC-JP by the table.
std::string Cp932ToEucJp(std::string_view cp932);

// The system's own helpers, kept under their names: UTF-8 or EUC-JP bytes to CP932.
std::string Utf8ToSjis(std::string_view utf8);
std::string EucJpToSjis(std::string_view eucjp);

// Text received from the network, detected in the order UTF-8, Shift-JIS, EUC-JP and returned
// as UTF-8. Anything else keeps its printable ASCII bytes and shows every other byte as "."
std::string DecodeReceivedText(std::string_view raw);

// How many CP932 bytes the UTF-8 text takes (widths and limits that count bytes).
size_t Cp932Length(std::string_view utf8);
// The UTF-8 text cut so that its CP932 form fits nMaxBytes, never inside a character.
std::string CutToCp932Bytes(const std::string& strUtf8, size_t nMaxBytes);

// Number of entries of the conversion table (11,441).
size_t ConversionTableSize();

} // namespace charset
