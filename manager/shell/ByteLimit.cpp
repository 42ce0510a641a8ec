/*
 * Cuts UTF-8 text by adding up the CP932 width of one character after another and stopping before
 * the first that would pass the limit.
 */
#include "manager/shell/ByteLimit.h"

#include "common/charset/Charset.h"

std::string CutToCp932Bytes(const std::string& strUtf8, size_t nMaxBytes) {
    if (charset::Cp932Length(strUtf8) <= nMaxBytes)
        return strUtf8;
    std::string out;
    size_t nBytes = 0;
    size_t i = 0;
    while (i < strUtf8.size()) {
        const unsigned char c = static_cast<unsigned char>(strUtf8[i]);
        size_t n = c < 0x80           ? 1
                   : (c >> 5) == 0x6  ? 2
                   : (c >> 4) == 0xE  ? 3
                   : (c >> 3) == 0x1E ? 4
                                      : 1;
        // A byte that starts no sequence is taken alone, so the loop always moves on.
        const std::string ch = strUtf8.substr(i, n);
        const size_t w = charset::Cp932Length(ch);
        // With a limit of 3, two characters of two bytes each leave only the first.
        if (nBytes + w > nMaxBytes)
            break;
        out += ch;
        nBytes += w;
        i += n;
    }
    return out;
}
