/*
 * Trims the raw bytes before decoding, since CR and LF left at the end would become blanks, and
 * then blanks control bytes, which never occur inside multi-byte UTF-8.
 */
#include "manager/netsvc/ReceivedText.h"

#include "common/charset/Charset.h"

namespace netsvc {

std::string ReceivedTextToLine(std::string_view raw) {
    while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r' || raw.back() == '\0'))
        raw.remove_suffix(1);
    std::string text = charset::DecodeReceivedText(raw);
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            c = ' ';
    }
    return text;
}

} // namespace netsvc
