/*
 * Turns a string map into a compact byte archive and back. The writer emits a pair count and then
 * each key and value through PutString; the reader walks the same layout with a Reader, whose
 * position moves only after a length check succeeds, so short input ends in false rather than in a
 * read past the end.
 */
#include "manager/shell/StringMapArchive.h"

#include "common/charset/Charset.h"

#include <cstdint>

namespace {

void PutLe(std::string& out, uint64_t value, int nBytes) {
    for (int i = 0; i < nBytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The length counts CP932 bytes, not UTF-8 ones, so the conversion comes first. Length 5 is
// written as 05, 300 as FF 2C 01, and from 0xFFFE up the bytes FF FF FF come before a four-byte
// length.
void PutString(std::string& out, const std::string& utf8) {
    const std::string bytes = charset::Utf8ToCp932(utf8);
    const size_t n = bytes.size();
    if (n < 0xFF) {
        PutLe(out, n, 1);
    } else if (n < 0xFFFE) {
        PutLe(out, 0xFF, 1);
        PutLe(out, n, 2);
    } else {
        PutLe(out, 0xFF, 1);
        PutLe(out, 0xFFFF, 2);
        PutLe(out, n, 4);
    }
    out += bytes;
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool Get(int nBytes, uint64_t& value) {
        // The position never exceeds the size, so the unsigned subtraction cannot wrap.
        if (m_bytes.size() - m_nPos < static_cast<size_t>(nBytes))
            return false;
        value = 0;
        for (int i = 0; i < nBytes; ++i)
            value |= static_cast<uint64_t>(static_cast<unsigned char>(m_bytes[m_nPos + i]))
                     << (8 * i);
        m_nPos += nBytes;
        return true;
    }
    bool GetString(std::string& utf8) {
        uint64_t n = 0;
        if (!Get(1, n))
            return false;
        if (n == 0xFF) {
            if (!Get(2, n))
                return false;
            if (n == 0xFFFF && !Get(4, n))
                return false;
        }
        if (m_bytes.size() - m_nPos < n)
            return false;
        utf8 = charset::Cp932ToUtf8(m_bytes.substr(m_nPos, n));
        m_nPos += n;
        return true;
    }

private:
    std::string_view m_bytes;
    size_t m_nPos = 0;
};

} // namespace

std::string WriteStringMapArchive(const StringMap& map) {
    std::string out;
    const size_t n = map.size();
    // A count of exactly 0xFFFF takes the long form, because that value in two bytes announces a
    // four-byte count.
    if (n < 0xFFFF) {
        PutLe(out, n, 2);
    } else {
        PutLe(out, 0xFFFF, 2);
        PutLe(out, n, 4);
    }
    for (const auto& [key, value] : map) {
        PutString(out, key);
        PutString(out, value);
    }
    return out;
}

bool ReadStringMapArchive(std::string_view bytes, StringMap& map) {
    Reader reader(bytes);
    uint64_t n = 0;
    if (!reader.Get(2, n))
        return false;
    if (n == 0xFFFF && !reader.Get(4, n))
        return false;
    for (uint64_t i = 0; i < n; ++i) {
        std::string key;
        std::string value;
        if (!reader.GetString(key) || !reader.GetString(value))
            return false;
        map[key] = value;
    }
    return true;
}
