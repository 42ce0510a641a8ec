/*
 * Converts between groups of three bytes and four characters by way of one 24-bit value. The two
 * buffer forms do the work and check the capacity group by group, so a failure can leave earlier
 * groups in the buffer. The string forms provide that buffer and cut the result to its length.
 */
#include "manager/netsvc/CBase64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

unsigned Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return unsigned(c - 'A');
    if (c >= 'a' && c <= 'z')
        return unsigned(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return unsigned(c - '0' + 52);
    if (c == '+')
        return 62;
    return 63; // "/" and anything outside the alphabet
}

} // namespace

bool CBase64::Encode(const unsigned char* in, size_t len, char* out, size_t capacity) {
    size_t pos = 0;
    for (size_t i = 0; i < len; i += 3) {
        // The extra one keeps room for the NUL, so three bytes need a capacity of 5.
        if (capacity < pos + 4 + 1)
            return false;
        unsigned b0 = in[i];
        unsigned b1 = i + 1 < len ? in[i + 1] : 0;
        unsigned b2 = i + 2 < len ? in[i + 2] : 0;
        // The bytes of "Man" give 0x4D616E; its top six bits are 19, which is "T", and the whole
        // group becomes "TWFu".
        unsigned v = (b0 << 16) | (b1 << 8) | b2;
        out[pos++] = kAlphabet[(v >> 18) & 63];
        out[pos++] = kAlphabet[(v >> 12) & 63];
        out[pos++] = i + 1 < len ? kAlphabet[(v >> 6) & 63] : '=';
        out[pos++] = i + 2 < len ? kAlphabet[v & 63] : '=';
    }
    // This matters for empty input, where the loop has checked nothing.
    if (capacity < pos + 1)
        return false;
    out[pos] = '\0';
    return true;
}

std::string CBase64::Encode(std::string_view bytes) {
    // Four bytes give (4 + 2) / 3 * 4 + 1 = 9: eight characters and the NUL, which is removed
    // below.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data(),
           out.size());
    out.pop_back();
    return out;
}

int CBase64::Decode(std::string_view text, unsigned char* out, size_t capacity) {
    size_t len = 0;
    for (size_t i = 0; i < text.size(); i += 4) {
        char c[4];
        for (size_t k = 0; k < 4; ++k)
            c[k] = i + k < text.size() ? text[i + k] : '=';
        size_t n = c[2] == '=' ? 1 : c[3] == '=' ? 2 : 3;
        if (capacity < len + n)
            return -1;
        unsigned v = (Value(c[0]) << 18) | (Value(c[1]) << 12) | (n > 1 ? Value(c[2]) << 6 : 0) |
                     (n > 2 ? Value(c[3]) : 0);
        out[len++] = static_cast<unsigned char>(v >> 16);
        if (n > 1)
            out[len++] = static_cast<unsigned char>(v >> 8);
        if (n > 2)
            out[len++] = static_cast<unsigned char>(v);
        // One full group needs a capacity of at least 7. The check before the writes keeps len
        // within capacity, so this difference cannot wrap.
        if (capacity - len < 4)
            return -1;
    }
    return int(len);
}

bool CBase64::Decode(std::string_view text, std::string& bytes, size_t capacity) {
    // The string serves as the buffer at full capacity first, and is then shortened to the decoded
    // length or emptied on failure.
    bytes.assign(capacity, '\0');
    int n = Decode(text, reinterpret_cast<unsigned char*>(bytes.data()), capacity);
    if (n < 0) {
        bytes.clear();
        return false;
    }
    bytes.resize(size_t(n));
    return true;
}
