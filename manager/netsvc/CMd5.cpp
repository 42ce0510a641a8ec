/*
 * Computes MD5 digests, in pieces or in one call, and keyed HMAC digests on top of them. Update
 * gathers input into 64-byte blocks for Transform, which mixes each into the four state words.
 * Final pads, writes the digest out and resets the object for the next message.
 */
#include "manager/netsvc/CMd5.h"

#include <algorithm>
#include <cstring>
#include <string.h>

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Rotation for each step. The values stay between 4 and 23, as Rotl needs.
constexpr unsigned kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n must be 1 to 31; with 0 the right shift would be by 32, which is undefined for this type.
std::uint32_t Rotl(std::uint32_t x, unsigned n) {
    return (x << n) | (x >> (32 - n));
}

} // namespace

CMd5::CMd5() {
    Reset();
}

void CMd5::Reset() {
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_nBytes = 0;
}

void CMd5::Transform(const unsigned char block[64]) {
    std::uint32_t x[16];
    // Words are built low byte first whatever the machine's byte order: 01 02 03 04 gives
    // 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(block[i * 4]) | std::uint32_t(block[i * 4 + 1]) << 8 |
               std::uint32_t(block[i * 4 + 2]) << 16 | std::uint32_t(block[i * 4 + 3]) << 24;
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    // Four rounds of 16 steps, each with its own mixing function and its own order of reading the
    // words. Step 16 reads word 81 % 16 = 1, step 32 word 101 % 16 = 5, step 48 word 336 % 16 = 0.
    for (unsigned i = 0; i < 64; ++i) {
        std::uint32_t f;
        unsigned g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Keeps the old d, which becomes a after the other words have moved along.
        std::uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = t;
    }
    // Added to the old state, not stored over it, so each block depends on the ones before it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

// Between calls m_buffer holds the last m_nBytes % 64 bytes. A first call with 70 bytes transforms
// 64 from the input directly and keeps 6.
void CMd5::Update(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t len = bytes.size();
    size_t used = size_t(m_nBytes % 64);
    m_nBytes += len;
    if (used) {
        size_t take = std::min(len, 64 - used);
        std::memcpy(m_buffer + used, p, take);
        p += take;
        len -= take;
        // The block is still not full, and the bytes are already counted and stored.
        if (used + take < 64)
            return;
        Transform(m_buffer);
    }
    for (; len >= 64; p += 64, len -= 64)
        Transform(p);
    if (len)
        std::memcpy(m_buffer, p, len);
}

CMd5::Digest CMd5::Final() {
    // Taken before padding, because Update also counts the padding bytes.
    std::uint64_t bits = m_nBytes * 8;
    unsigned char pad[72] = {0x80};
    size_t used = size_t(m_nBytes % 64);
    // Fills up to 56 bytes modulo 64, leaving 8 for the length. With 3 bytes used it adds 53; with
    // 60 it adds 60 and runs into another block. It is at least 1 and at most 64, which fits pad.
    size_t padLen = used < 56 ? 56 - used : 120 - used;
    Update(std::string_view(reinterpret_cast<const char*>(pad), padLen));
    unsigned char len[8];
    // The bit count goes in low byte first, and these 8 bytes complete the last block.
    for (int i = 0; i < 8; ++i)
        len[i] = static_cast<unsigned char>(bits >> (8 * i));
    Update(std::string_view(reinterpret_cast<const char*>(len), 8));
    Digest out;
    for (int i = 0; i < 16; ++i)
        out[size_t(i)] = static_cast<unsigned char>(m_state[i / 4] >> (8 * (i % 4)));
    Reset();
    return out;
}

CMd5::Digest CMd5::Of(std::string_view bytes) {
    CMd5 md5;
    md5.Update(bytes);
    return md5.Final();
}

// A key over 64 bytes is replaced by its 16-byte digest; a shorter one is filled up with zeros.
CMd5::Digest CMd5::Hmac(std::string_view key, std::string_view message) {
    unsigned char block[64] = {};
    if (key.size() > 64) {
        Digest k = Of(key);
        std::memcpy(block, k.data(), k.size());
    } else {
        std::memcpy(block, key.data(), key.size());
    }
    char ipad[64], opad[64];
    for (int i = 0; i < 64; ++i) {
        ipad[i] = char(block[i] ^ 0x36);
        opad[i] = char(block[i] ^ 0x5c);
    }
    // The inner hash covers ipad and the message, the outer one opad and the inner digest. The pad
    // must come first in both.
    CMd5 inner;
    inner.Update(std::string_view(ipad, 64));
    inner.Update(message);
    Digest innerDigest = inner.Final();
    CMd5 outer;
    outer.Update(std::string_view(opad, 64));
    outer.Update(std::string_view(reinterpret_cast<const char*>(innerDigest.data()), 16));
    Digest out = outer.Final();
    // The key block held the password.
    explicit_bzero(block, sizeof block);
    // The pads are the key block XORed with a constant, so they reveal it just as well.
    // explicit_bzero is used because a plain memset before return may be optimized away.
    explicit_bzero(ipad, sizeof ipad);
    explicit_bzero(opad, sizeof opad);
    return out;
}

// High half of the byte first, so 0xa3 gives "a3"; a digest makes 32 characters.
std::string CMd5::Hex(const Digest& digest) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}
