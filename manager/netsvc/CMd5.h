#pragma once
// MD5 message digest (RFC 1321) and HMAC-MD5 (RFC 2104) for the CRAM-MD5 login of the mail
// client.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CMd5 {
public:
    using Digest = std::array<unsigned char, 16>;

    CMd5();
    void Update(std::string_view bytes);
    Digest Final(); // the object starts afresh afterwards

    static Digest Of(std::string_view bytes);
    static Digest Hmac(std::string_view key, std::string_view message);
    static std::string Hex(const Digest& digest); // 32 lower-case hex digits

private:
    void Reset();
    void Transform(const unsigned char block[64]);

    std::uint32_t m_state[4];
    std::uint64_t m_nBytes = 0;
    unsigned char m_buffer[64];
};
