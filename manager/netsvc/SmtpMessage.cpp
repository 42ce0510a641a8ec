/*
 * Turns the caller's strings into text ready for an SMTP session, without any network access of
 * its own. BuildMailText puts the headers and the body together, taking the subject from
 * EncodeSubject and the date from FormatDate. A subject goes from UTF-8 to CP932, is cut there,
 * and is then recoded as ISO-2022-JP and Base64. ParseRecipients and CramMd5Response stand apart
 * and serve the envelope and the login. No state is kept between calls.
 */
#include "manager/netsvc/SmtpMessage.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "manager/netsvc/CBase64.h"
#include "manager/netsvc/CMd5.h"

#include <cstdio>
#include <cstdlib>
#include <string.h>

namespace smtpmsg {

namespace {

bool IsLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsTrail(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

// Cuts CP932 text to at most max bytes without splitting a double-byte character.
std::string CutCp932(std::string_view sjis, size_t max) {
    size_t i = 0;
    while (i < sjis.size()) {
        auto c = static_cast<unsigned char>(sjis[i]);
        // With max 3 and two double-byte characters, i stops at 2: 2 + 2 exceeds 3, so the second
        // character is dropped whole.
        size_t n =
            IsLead(c) && i + 1 < sjis.size() && IsTrail(static_cast<unsigned char>(sjis[i + 1]))
                ? 2
                : 1;
        if (i + n > max)
            break;
        i += n;
    }
    return std::string(sjis.substr(0, i));
}

const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string FormatTm(const std::tm& tm) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %d %s %d %02d:%02d:%02d", kDays[tm.tm_wday % 7], tm.tm_mday,
                  kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

} // namespace

std::vector<std::string> ParseRecipients(std::string_view to) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= to.size()) {
        size_t comma = to.find(',', pos);
        if (comma == std::string_view::npos)
            comma = to.size();
        std::string_view item = text::TrimView(to.substr(pos, comma - pos), text::kBlankLine);
        if (!item.empty()) {
            if (item.find('<') == std::string_view::npos)
                out.push_back("<" + std::string(item) + ">");
            else
                out.emplace_back(item);
        }
        // When no comma is left, comma is to.size(), so pos ends one past it and the loop stops;
        // an empty list gets one pass that adds nothing.
        pos = comma + 1;
    }
    return out;
}

std::string SjisToIso2022Jp(std::string_view sjis) {
    std::string out;
    bool inRun = false;
    for (size_t i = 0; i < sjis.size(); ++i) {
        auto l = static_cast<unsigned char>(sjis[i]);
        if (IsLead(l) && i + 1 < sjis.size() && IsTrail(static_cast<unsigned char>(sjis[i + 1]))) {
            auto t = static_cast<unsigned char>(sjis[++i]);
            if (!inRun) {
                out += "\x1B$B";
                inRun = true;
            }
            // The lead byte gives a pair of JIS rows and the trail byte picks one of them. For
            // 0x82 0xA0, a is 18 and t is above 0x9E, so the result is 0x24 0x22; for 0x83 0x41, a
            // is 19 and the result is 0x25 0x22.
            int a = l < 0xA0 ? l - 0x70 : l - 0xB0;
            int j1, j2;
            if (t > 0x9E) {
                j1 = 2 * a;
                j2 = t - 0x7E;
            } else {
                j1 = 2 * a - 1;
                // Trail bytes skip 0x7F, so those from 0x80 on move down one more: 0x7E gives 0x5F
                // and 0x80 gives 0x60.
                j2 = t - 0x1F - (t >= 0x80 ? 1 : 0);
            }
            out += char(j1);
            out += char(j2);
            continue;
        }
        // ASCII must be selected again before a single byte, or it would be read as half of a
        // double-byte character.
        if (inRun) {
            out += "\x1B(B";
            inRun = false;
        }
        out += char(l);
        if (IsLead(l) && i + 1 < sjis.size())
            out += sjis[++i]; // a lead byte with an invalid trail: both bytes as they are
    }
    if (inRun)
        out += "\x1B(B";
    return out;
}

std::string EncodeSubject(std::string_view subject) {
    std::string sjis = CutCp932(charset::Utf8ToCp932(subject), 2047);
    return "=?ISO-2022-JP?B?" + CBase64::Encode(SjisToIso2022Jp(sjis)) + "?=";
}

std::string FormatDate(std::time_t t) {
    std::tm local{};
    if (localtime_r(&t, &local)) {
        long off = local.tm_gmtoff;
        // The sign is taken first, so that division and remainder work on a positive number: an
        // offset of -12600 seconds gives -0330.
        char sign = off >= 0 ? '+' : '-';
        if (off < 0)
            off = -off;
        char zone[16];
        std::snprintf(zone, sizeof zone, " %c%2.2d%2.2d", sign, int(off / 3600),
                      int(off % 3600 / 60));
        return FormatTm(local) + zone;
    }
    std::tm utc{};
    gmtime_r(&t, &utc);
    return FormatTm(utc) + " +0000";
}

std::string BuildMailText(std::string_view to, std::string_view from, std::string_view subject,
                          const std::vector<std::string>& parts, std::time_t now) {
    std::string text;
    text += "To: " + std::string(to) + "\n";
    text += "From: " + std::string(from) + "\n";
    text += "Subject: " + EncodeSubject(subject) + "\n";
    text += "Date: " + FormatDate(now) + "\n";
    text += "X-Mailer: ORVALE Mail [Version 4.6]\n";
    text += "Mime-Version: 1.0\n";
    if (parts.size() < 2) {
        text += "Content-Type: text/plain; charset=Shift_JIS\n\n";
        if (!parts.empty())
            text += parts.front();
        return text;
    }
    text += "Content-Type: MultiPart/Mixed;Boundary=\"----KALMO-Boundary----\"\n"
            "Content-Transfer-Encoding: 8bit\n\n";
    // The delimiter lines are the boundary with two hyphens in front, and the last one has two
    // more behind; all three texts must change together.
    for (const auto& part : parts) {
        text += "\n\n------KALMO-Boundary----\n";
        text += part;
    }
    text += "\n------KALMO-Boundary------\n";
    return text;
}

std::string CramMd5Response(std::string_view challenge, std::string_view user,
                            std::string_view password) {
    if (challenge.empty() || user.empty() || password.empty())
        return {};
    std::string decoded;
    if (!CBase64::Decode(challenge, decoded, 500))
        return {}; // longer than 496 bytes: never computed over bytes that were not decoded
    std::string digest = CMd5::Hex(CMd5::Hmac(password, decoded));
    std::string answer = std::string(user) + " " + digest;
    // A digest of 32 hex digits and the blank take 33 characters, so a user name of up to 466
    // fits.
    if (answer.size() > 499)
        return {};
    std::string out = CBase64::Encode(answer);
    explicit_bzero(decoded.data(), decoded.size());
    return out;
}

} // namespace smtpmsg
