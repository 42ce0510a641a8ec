/*
 * Turns a string map into one block of bytes and back, in memory or through a file. The Put
 * functions and the Reader mirror each other: short lengths take few bytes, and a reserved value
 * announces a longer field, so a change to one side needs the same change on the other. Decoding
 * fills a map of its own and hands it over at the end, which keeps half-read data from the caller.
 */
#include "common/files/StringMapArchive.h"

#include "common/charset/Charset.h"
#include "platform/AtomicFile.h"

#include <cstdint>

namespace files {

namespace {

// Low byte first: 0x1234 in 2 bytes goes out as 34 12.
void PutLe(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

void PutCount(std::string& out, std::uint32_t n) {
    // 0xFFFF itself must take the long form, since the reader takes it as the mark for a 4-byte
    // count.
    if (n < 0xFFFF) {
        PutLe(out, n, 2);
    } else {
        PutLe(out, 0xFFFF, 2);
        PutLe(out, n, 4);
    }
}

void PutString(std::string& out, std::string_view utf8) {
    // The length counts the converted bytes, not the UTF-8 ones, so the conversion has to come
    // first.
    std::string bytes = charset::Utf8ToCp932(utf8);
    auto n = static_cast<std::uint32_t>(bytes.size());
    if (n < 0xFF) {
        // 200 goes out as C8, 300 as FF 2C 01. 0xFFFE is left out of the 2-byte form because the
        // reader refuses it there; a string of that length takes the 4-byte form.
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
    // Keeps a view, not a copy: the bytes must outlive the reader.
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    bool Get(int bytes, std::uint32_t& v) {
        // m_pos never passes the size, so the subtraction cannot wrap; adding to m_pos instead
        // could overflow with a large length.
        if (m_bytes.size() - m_pos < size_t(bytes))
            return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= std::uint32_t(static_cast<unsigned char>(m_bytes[m_pos + size_t(i)])) << (8 * i);
        m_pos += size_t(bytes);
        return true;
    }

    bool GetCount(std::uint32_t& n) {
        if (!Get(2, n))
            return false;
        return n != 0xFFFF || Get(4, n);
    }

    bool GetString(std::string& utf8) {
        std::uint32_t n = 0;
        if (!Get(1, n))
            return false;
        if (n == 0xFF) {
            if (!Get(2, n))
                return false;
            if (n == 0xFFFE)
                return false; // a wide-character string: never written by this system
            if (n == 0xFFFF && !Get(4, n))
                return false;
        }
        if (m_bytes.size() - m_pos < n)
            return false;
        utf8 = charset::Cp932ToUtf8(m_bytes.substr(m_pos, n));
        m_pos += n;
        return true;
    }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

} // namespace

std::string CStringMapArchive::Encode(const Map& map) {
    std::string out;
    PutCount(out, static_cast<std::uint32_t>(map.size()));
    for (const auto& [key, value] : map) {
        PutString(out, key);
        PutString(out, value);
    }
    return out;
}

bool CStringMapArchive::Decode(std::string_view bytes, Map& map) {
    map.clear();
    Reader reader(bytes);
    std::uint32_t count = 0;
    if (!reader.GetCount(count))
        return false;
    Map read;
    // The count is not used to reserve memory; one that is too large ends at the first read past
    // the data.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key, value;
        if (!reader.GetString(key) || !reader.GetString(value))
            return false;
        read[key] = std::move(value);
    }
    map = std::move(read);
    return true;
}

bool CStringMapArchive::Save(const std::string& path, const Map& map) {
    return platform::WriteFileAtomic(path, Encode(map));
}

bool CStringMapArchive::Load(const std::string& path, Map& map) {
    map.clear();
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes))
        return false;
    return Decode(bytes, map);
}

} // namespace files
