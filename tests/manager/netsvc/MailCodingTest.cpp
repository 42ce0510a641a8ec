// Base64, MD5, HMAC-MD5, the CRAM-MD5 response and the pieces of the message text.
#include "manager/netsvc/CBase64.h"
#include "manager/netsvc/CMd5.h"
#include "manager/netsvc/SmtpMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The rows from the empty text to "foobar" hold 0 to 6 bytes, so a last group of one, two and
// three bytes each occurs twice, ending in "==", "=" and no padding. Each row must also survive
// the way back through Decode.
TEST(Base64Test, EncodesTheRfc4648Vectors) {
    // The last row gives its length, 4, because a string built from the literal alone would stop
    // at the zero byte. Its bytes also reach "/", the last letter of the alphabet.
    const std::pair<std::string, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00\x01", 4), "//4AAQ=="}};
    for (const auto& [bytes, coded] : cases) {
        EXPECT_EQ(CBase64::Encode(bytes), coded) << coded;
        std::string back;
        ASSERT_TRUE(CBase64::Decode(coded, back, 100)) << coded;
        EXPECT_EQ(back, bytes) << coded;
    }
}

TEST(Base64Test, BufferFormsHonourTheirCapacity) {
    const unsigned char in[] = {'a', 'b', 'c', 'd'};
    char out[9];
    EXPECT_TRUE(CBase64::Encode(in, 4, out, 9)); // two groups and the terminator
    EXPECT_STREQ(out, "YWJjZA==");
    EXPECT_FALSE(CBase64::Encode(in, 4, out, 8)); // no room for the terminator

    unsigned char dec[8];
    EXPECT_EQ(CBase64::Decode("Zm9vYmFy", dec, 8), -1); // 6 bytes leave fewer than 4
    // Three bytes leave 5 of the 8 free, so the buffer that was refused above is enough here.
    EXPECT_EQ(CBase64::Decode("Zm9v", dec, 8), 3);
    // Outside the alphabet counts as 63, as "/" does.
    unsigned char a[8], b[8];
    // "A" stands for 0 and 63 is six one bits, so both texts come out as the bytes 03 F0 3F.
    ASSERT_EQ(CBase64::Decode("A*A*", a, 8), 3);
    ASSERT_EQ(CBase64::Decode("A/A/", b, 8), 3);
    EXPECT_EQ(0, memcmp(a, b, 3));
    // A short last group is taken as padded, never read past its end.
    std::string s;
    // "Zm9v" gives "foo" and the two letters left over hold 12 bits, enough for the one byte "b".
    ASSERT_TRUE(CBase64::Decode("Zm9vYg", s, 100));
    EXPECT_EQ(s, "foob");
}

TEST(Md5Test, DigestsTheRfc1321Suite) {
    // The lengths matter for the padding, which adds at least 9 bytes to blocks of 64. The empty
    // text is padding alone, 62 characters need a second block for it, and 80 characters fill one
    // block before the last.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890"
         "123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"}};
    for (const auto& [text, hex] : cases)
        EXPECT_EQ(CMd5::Hex(CMd5::Of(text)), hex) << text;

    // Fed in uneven pieces across block borders, the digest is the same.
    std::string text(1000, 'x');
    CMd5 md5;
    // The step goes 1, 4, 13, 40, 24, 73 and so on; the + 1 keeps it from becoming 0, which would
    // loop forever. The fifth piece covers bytes 58 to 81 and so crosses the border at 64. substr
    // shortens the last piece to what is left.
    for (size_t pos = 0, step = 1; pos < text.size(); pos += step, step = step * 3 % 97 + 1)
        md5.Update(std::string_view(text).substr(pos, step));
    EXPECT_EQ(CMd5::Hex(md5.Final()), CMd5::Hex(CMd5::Of(text)));
}

// HMAC pads a key shorter than the 64-byte block with zeros, as for the 16-byte key and "Jefe",
// and replaces a longer one by its 16-byte digest. The 80-byte key takes that second path.
TEST(Md5Test, HmacMatchesRfc2104AndLongKeysAreHashed) {
    EXPECT_EQ(CMd5::Hex(CMd5::Hmac(std::string(16, '\x0b'), "Hi There")),
              "9294727a3638bb1c13f48ef8158bfc9d");
    EXPECT_EQ(CMd5::Hex(CMd5::Hmac("Jefe", "what do ya want for nothing?")),
              "750c783e6ab0b503eaa86e310a5db738");
    // RFC 2202 case 6: an 80-byte key.
    EXPECT_EQ(CMd5::Hex(CMd5::Hmac(std::string(80, '\xaa'),
                                   "Test Using Larger Than Block-Size Key - Hash Key First")),
              "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd");
}

TEST(CramMd5Test, AnswersTheRfc2195Example) {
    // The server sends its challenge in Base64, so the test encodes it first. The answer is the
    // Base64 form of the user name, a space and the HMAC-MD5 in hex, with the password as key and
    // the decoded challenge as message.
    std::string challenge = CBase64::Encode("<1896.697170952@postoffice.reston.mci.net>");
    EXPECT_EQ(challenge, "PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+");
    EXPECT_EQ(smtpmsg::CramMd5Response(challenge, "tim", "tanstaaftanstaaf"),
              "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");
}

TEST(CramMd5Test, EmptyWhenSomethingIsMissingOrTheChallengeIsTooLong) {
    // This short challenge is valid, so the empty results below come from the missing name or
    // password and not from the challenge.
    std::string ok = CBase64::Encode("<1@x>");
    EXPECT_EQ(smtpmsg::CramMd5Response("", "tim", "pw"), "");
    EXPECT_EQ(smtpmsg::CramMd5Response(ok, "", "pw"), "");
    EXPECT_EQ(smtpmsg::CramMd5Response(ok, "tim", ""), "");
    // 495 decoded bytes are still answered and 497 are refused. The length 496 is not pinned by
    // this test.
    EXPECT_NE(smtpmsg::CramMd5Response(CBase64::Encode(std::string(495, 'c')), "tim", "pw"), "");
    EXPECT_EQ(smtpmsg::CramMd5Response(CBase64::Encode(std::string(497, 'c')), "tim", "pw"), "");
}

// Plain ASCII is wrapped too, so a reader of the header finds one form for every subject.
TEST(SubjectTest, EveryTextBecomesAnIso2022JpEncodedWord) {
    EXPECT_EQ(smtpmsg::EncodeSubject("Test"), "=?ISO-2022-JP?B?VGVzdA==?=");
    // The same bytes as the standard ISO-2022-JP encoder gives.
    EXPECT_EQ(smtpmsg::EncodeSubject("ノード障害 ABC"),
              "=?ISO-2022-JP?B?GyRCJU4hPCVJPmMzMhsoQiBBQkM=?=");
}

TEST(SubjectTest, ShiftJisRunsAreShiftedAndOtherBytesCopied) {
    // Table converters refuse ① and ～; the arithmetic carries every code page row.
    const std::pair<std::string, std::string> cases[] = {
        {"a\x82\xa0z", "a\x1b$B\x24\x22\x1b(Bz"}, // あ between ASCII
        {"\x81\x80", "\x1b$B\x21\x60\x1b(B"},     // ÷: trail 0x80 takes one less
        {"\x87\x40", "\x1b$B\x2d\x21\x1b(B"},     // ①
        {"\x81\x60", "\x1b$B\x21\x41\x1b(B"},     // ～
        {"\xb1", "\xb1"},                         // half-width katakana unchanged
        {"\x82\x7fz", "\x82\x7fz"},               // invalid trail: both bytes as they are
    };
    // For a valid pair each lead byte covers two JIS rows. With 82 A0 the trail is 9F or more, so
    // the second row is taken: 24, and A0 - 7E = 22. With 81 60 it is the first row, 21, and 60 -
    // 1F = 41. Every run ends with ESC ( B, even at the end of the text.
    for (const auto& [sjis, jis] : cases)
        EXPECT_EQ(smtpmsg::SjisToIso2022Jp(sjis), jis);
}

TEST(SubjectTest, LongSubjectsAreCutAtACharacterBorder) {
    // The single "a" puts each two-byte character at an odd offset, so a cut at an even byte count
    // would split one. 1 + 2 x 1,023 = 2,047 bytes are kept.
    std::string subject = "a";
    for (int i = 0; i < 1100; ++i)
        subject += "あ"; // 1 + 2,200 CP932 bytes
    std::string word = smtpmsg::EncodeSubject(subject);
    // "=?ISO-2022-JP?B?" is 16 characters long and the closing "?=" is 2, hence 16 and 18.
    std::string inner = word.substr(16, word.size() - 18), jis;
    ASSERT_TRUE(CBase64::Decode(inner, jis, 10000));
    // "a", ESC $ B, 1,023 characters (2,047 bytes with the "a"), ESC ( B.
    EXPECT_EQ(jis.size(), 1u + 3 + 2046 + 3);
}

TEST(RecipientsTest, ListsAreTrimmedWrappedAndFreeOfEmptyItems) {
    using V = std::vector<std::string>;
    // An address without brackets gets them, one that has them stays as it is, and the empty item
    // after the last comma is dropped.
    EXPECT_EQ(smtpmsg::ParseRecipients(" a@example.com , <b@example.com>,"),
              (V{"<a@example.com>", "<b@example.com>"}));
    EXPECT_EQ(smtpmsg::ParseRecipients("Ops <ops@example.com>"), (V{"Ops <ops@example.com>"}));
    EXPECT_TRUE(smtpmsg::ParseRecipients(" , ,").empty());
}

// TZ belongs to the whole process, so the fixture saves it before each test and puts it back
// afterwards. Tests get their dates through DateIn, which changes it.
class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag keeps an unset TZ apart from an empty one, which mean different zones. The text
        // is copied because a later setenv may make the pointer invalid.
        const char* tz = std::getenv("TZ");
        m_bHadTz = tz != nullptr;
        if (tz)
            m_strTz = tz;
    }
    void TearDown() override {
        if (m_bHadTz)
            setenv("TZ", m_strTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static std::string DateIn(const char* zone, std::time_t t) {
        setenv("TZ", zone, 1);
        // The C library may keep the zone it read earlier; tzset makes it read the new TZ before
        // the date is formatted.
        tzset();
        return smtpmsg::FormatDate(t);
    }

private:
    bool m_bHadTz = false;
    std::string m_strTz;
};

TEST_F(ZoneTest, DateCarriesTheLocalOffset) {
    // A POSIX zone counts hours west as positive, the reverse of the mail header: "JST-9" is +0900
    // and "3:30" is -0330. The day has no leading zero.
    const std::time_t t = 1767600187; // 2026-01-05 08:03:07 UTC, a Monday
    EXPECT_EQ(DateIn("JST-9", t), "Mon, 5 Jan 2026 17:03:07 +0900");
    EXPECT_EQ(DateIn("UTC0", t), "Mon, 5 Jan 2026 08:03:07 +0000");
    EXPECT_EQ(DateIn("<-0330>3:30", t), "Mon, 5 Jan 2026 04:33:07 -0330");
    // Daylight saving time counts as one hour more east.
    EXPECT_EQ(DateIn("CET-1CEST,M3.5.0,M10.5.0/3", 1783238400), "Sun, 5 Jul 2026 10:00:00 +0200");
}

TEST(MailTextTest, OnePartIsPlainShiftJisText) {
    std::string text = smtpmsg::BuildMailText("a@x, b@y", "me@z", "S", {"body\n"}, 0);
    size_t date = text.find("Date: ");
    ASSERT_NE(date, std::string::npos);
    // The date depends on the zone of the machine, so its line is cut out together with its
    // newline. The rest can then be compared as a whole.
    text.erase(date, text.find('\n', date) - date + 1);
    EXPECT_EQ(text, "To: a@x, b@y\nFrom: me@z\nSubject: =?ISO-2022-JP?B?Uw==?=\n"
                    "X-Mailer: ORVALE Mail [Version 4.6]\nMime-Version: 1.0\n"
                    "Content-Type: text/plain; charset=Shift_JIS\n\nbody\n");
}

TEST(MailTextTest, TwoPartsMakeAMultipartBody) {
    std::string text = smtpmsg::BuildMailText("a@x", "me@z", "S", {"P1", "P2"}, 0);
    // 18 is the length of the search text, so tail starts right behind it and leaves out the
    // headers that the test above checks.
    std::string tail = text.substr(text.find("Mime-Version: 1.0\n") + 18);
    // A delimiter is "--" plus the boundary, and the closing one has "--" at its end as well. The
    // text of a part follows its delimiter line directly, so any headers of the part must come
    // with that text.
    EXPECT_EQ(tail, "Content-Type: MultiPart/Mixed;Boundary=\"----KALMO-Boundary----\"\n"
                    "Content-Transfer-Encoding: 8bit\n\n"
                    "\n\n------KALMO-Boundary----\nP1"
                    "\n\n------KALMO-Boundary----\nP2"
                    "\n------KALMO-Boundary------\n");
}

} // namespace
