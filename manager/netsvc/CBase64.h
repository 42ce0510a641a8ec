#pragma once
// Base64 of the mail client (standard alphabet, "=" padding, no line breaks): the AUTH LOGIN
// user and password, the CRAM-MD5 challenge and response, and the encoded subject.
#include <cstddef>
#include <string>
#include <string_view>

class CBase64 {
public:
    // Four characters per started group of three bytes.
    static std::string Encode(std::string_view bytes);

    // Buffer form: writes the characters and a terminating NUL; false when the capacity does
    // not hold the next group and the terminator.
    static bool Encode(const unsigned char* in, size_t len, char* out, size_t capacity);

    // Decodes four characters at a time: a group whose third character is "=" gives one byte,
    // one whose fourth is "=" two, any other three. Characters outside the alphabet count as
    // 63; a short last group counts as padded. Returns the decoded length, or -1 when, after
    // a group, fewer than four bytes of the capacity remain.
    static int Decode(std::string_view text, unsigned char* out, size_t capacity);

    // Decodes into bytes with the same capacity rule; false when it is exceeded.
    static bool Decode(std::string_view text, std::string& bytes, size_t capacity);
};
