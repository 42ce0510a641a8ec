#include "common/charset/Charset.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <map>
#include <string>

using namespace charset;

namespace {

bool IsLead(int b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsTrail(int b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

std::string Code(int code) {
    std::string s;
    if (code >= 0x100)
        s += static_cast<char>(code >> 8);
    s += static_cast<char>(code & 0xFF);
    return s;
}

// What code page 932 (glibc's CP932) makes of one code, empty when undefined.
std::string Iconv932(const std::string& in) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    char out[8];
    char* ip = const_cast<char*>(in.data());
    char* op = out;
    size_t il = in.size(), ol = sizeof(out);
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    return r == static_cast<size_t>(-1) || il ? std::string() : std::string(out, op - out);
}

} // namespace

TEST(Charset, EveryCp932CodeBothWays) {
    ASSERT_EQ(ConversionTableSize(), 11441u);
    std::map<std::string, int> lowest; // UTF-8 form -> lowest code having it
    int codes = 0;
    auto check = [&](int code) {
        ++codes;
        std::string utf8 = Cp932ToUtf8(Code(code));
        std::string expected;
        if (code < 0x80)
            expected = Code(code);
        else if (code == 0x80)
            expected = "\xC2\x80";
        else if (code == 0xA0)
            expected = "\xEF\xA3\xB0";
        else
            expected = Iconv932(Code(code));
        if (expected.empty())
            expected = "・";
        ASSERT_EQ(utf8, expected) << std::hex << code;
        lowest.emplace(utf8, code);
    };
    for (int b = 0x20; b <= 0x80; ++b)
        check(b);
    for (int b = 0xA0; b <= 0xDF; ++b)
        check(b);
    for (int l = 0x81; l <= 0xFC; ++l)
        for (int t = 0x40; t <= 0xFC; ++t)
            if (IsLead(l) && IsTrail(t))
                check(l << 8 | t);
    EXPECT_EQ(codes, 11441);
    // Back from UTF-8: the lowest code with that form wins (NEC and IBM duplicates).
    for (const auto& [utf8, code] : lowest)
        ASSERT_EQ(Utf8ToCp932(utf8), Code(code)) << utf8;
    EXPECT_EQ(Utf8ToCp932("∵"), "\x81\xE6"); // also at 0x879A and 0xFA5B
    EXPECT_EQ(Utf8ToCp932("ｱ"), "\xB1");
}

// What an input method types for a wave dash or a minus has no code of its own in the code
// page, but is written as the system's converter writes it, and reads back as its look-alike.
TEST(Charset, CharactersTheCodePageTakesOnlyWhenWriting) {
    const struct {
        const char* utf8;
        const char* cp932;
        const char* back;
    } cases[] = {{"9時〜18時",
                  "9\x8E\x9E\x81\x60"
                  "18\x8E\x9E",
                  "9時～18時"},
                 {"−5",
                  "\x81\x7C"
                  "5",
                  "－5"},
                 {"‖", "\x81\x61", "∥"},
                 {"—", "\x81\x5C", "―"},
                 {"¢£¬", "\x81\x91\x81\x92\x81\xCA", "￠￡￢"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
        EXPECT_EQ(Cp932ToUtf8(Utf8ToCp932(c.utf8)), c.back) << c.utf8;
    }
    // The two-way forms keep their own codes.
    EXPECT_EQ(Utf8ToCp932("～－"), "\x81\x60\x81\x7C");
}

TEST(Charset, ControlBytesPassAndUnknownsGetTheReplacement) {
    EXPECT_EQ(Cp932ToUtf8("a\tb\r\n"), "a\tb\r\n");
    EXPECT_EQ(Utf8ToCp932("a\x01"), "a\x01");
    EXPECT_EQ(Utf8ToCp932("😀"), "\x81\x45"); // no CP932 form
    EXPECT_EQ(Utf8ToCp932("\xFF"
                          "a"),
              "\x81\x45"
              "a");                       // not UTF-8
    EXPECT_EQ(Cp932ToUtf8("\x81"), "・"); // lead byte cut off
    EXPECT_EQ(Cp932Length("監視abc"), 7u);
}

TEST(Charset, EucJpByTheArithmeticTransform) {
    struct Case {
        const char* sjis;
        const char* euc;
    } cases[] = {
        {"\x8a\xc4\x8e\x8b", "\xb4\xc6\xbb\xeb"}, // 監視
        {"\x82\xa0", "\xa4\xa2"},                 // あ
        {"\xb1", "\x8e\xb1"},                     // half-width katakana
        {"abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp932ToEucJp(c.sjis), c.euc) << c.sjis;
        EXPECT_EQ(EucJpToSjis(c.euc), c.sjis) << c.euc;
    }
    EXPECT_EQ(EucJpToUtf8("\xb4\xc6\xbb\xeb"), "監視");
}

TEST(Charset, DetectionOfReceivedText) {
    struct Case {
        std::string raw;
        bool utf8, sjis, euc;
        std::string decoded;
    } cases[] = {
        {"plain ascii", true, true, true, "plain ascii"},
        {"監視", true, false, false, "監視"},
        {"\x8a\xc4\x8e\x8b", false, true, false, "監視"},
        {"\xb4\xc6\xbb\xeb", false, false, true, "監視"},
        {"\xa4\xa2\xa4\xa4", false, false, true, "あい"},
        {std::string("\x00\x1b\xff\xfe\x80", 5), false, false, false,
         std::string("\x00\x1b...", 5)},
        {"\x7f", false, false, false, "."},
        {"\xb1", false, false, false, "."}, // a lone half-width katakana is not taken
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUtf8Text(c.raw), c.utf8) << c.raw;
        EXPECT_EQ(IsSjisText(c.raw), c.sjis) << c.raw;
        EXPECT_EQ(IsEucJpText(c.raw), c.euc) << c.raw;
        if (c.raw[0] != '\0') {
            EXPECT_EQ(DecodeReceivedText(c.raw), c.decoded) << c.raw;
        }
    }
}
