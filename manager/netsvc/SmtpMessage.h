#pragma once
// The pieces of a mail that the SMTP client builds itself: envelope recipients, the encoded
// subject, the Date header, the message text and the CRAM-MD5 response.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace smtpmsg {

// Comma-separated list: each element trimmed, empty ones skipped, one without "<" wrapped as
// "<%s>".
std::vector<std::string> ParseRecipients(std::string_view to);

// Shift-JIS bytes to ISO-2022-JP by the JIS arithmetic: runs of double-byte characters between
// ESC "$" "B" and ESC "(" "B"; every other byte is copied as it is.
std::string SjisToIso2022Jp(std::string_view sjis);

// "=?ISO-2022-JP?B?%s?=" over the subject (UTF-8 inside; at most 2,047 CP932 bytes are used).
std::string EncodeSubject(std::string_view subject);

// Local time as "Mon, 5 Jan 2026 09:03:07 +0900".
std::string FormatDate(std::time_t t);

// The complete message, lines separated by "\n". The parts are the body texts.
std::string BuildMailText(std::string_view to, std::string_view from, std::string_view subject,
                          const std::vector<std::string>& parts, std::time_t now);

// RFC 2195 response to a Base64 challenge: Base64 of "user hexdigest"; empty when the
// challenge, the user or the password is empty, or the challenge does not decode into 496
// bytes.
std::string CramMd5Response(std::string_view challenge, std::string_view user,
                            std::string_view password);

} // namespace smtpmsg
