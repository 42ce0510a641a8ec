#pragma once
// Small text helpers shared by every program. Text is UTF-8 (std::string) everywhere but in
// screens; these never look at the user's locale.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// The character sets a trim removes. Each reader keeps the set its format has always used.
inline constexpr std::string_view kBlankTab = " \t";           // blanks and TABs
inline constexpr std::string_view kBlankLine = " \t\r\n";      // blanks, TABs, CR and LF
inline constexpr std::string_view kWhiteSpace = " \t\r\n\f\v"; // isspace() of the C locale

// text without the characters of chars at both ends (TrimLeft: at the start, TrimRight: at
// the end). TrimView returns a view into text, so text must outlive it.
std::string_view TrimView(std::string_view text, std::string_view chars);
std::string Trim(std::string_view text, std::string_view chars);
std::string TrimLeft(std::string_view text, std::string_view chars);
std::string TrimRight(std::string_view text, std::string_view chars);

bool StartsWith(std::string_view text, std::string_view prefix);

// Every occurrence of from replaced by to, left to right; what was put in is not searched
// again. An empty from leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// How a decimal integer text is read.
enum class IntForm {
    // As "%d" reads it: white space, a sign and digits at the start, the rest ignored; a value
    // beyond 32 bits keeps its low 32 bits, as the 32-bit field it lands in would.
    Leading,
    // The whole text (after leading white space) is the number, and it fits 32 bits.
    Whole,
};

// False when text holds no number of that form (n is then left alone).
bool ReadInt(std::string_view text, int32_t& n, IntForm form = IntForm::Leading);
// The leading number, 0 for a text that starts with none.
int32_t LeadingInt(std::string_view text);

// How an IPv4 address text is read: the strict dotted quad ("10.0.0.1" only), or the classic
// forms that also take fewer parts and hexadecimal or octal numbers ("10.1" is 10.0.0.1).
enum class Ipv4Form { DottedQuad, Classic };

// The address in host order; false when text is no address of that form.
bool ReadIpv4(const std::string& text, uint32_t& n, Ipv4Form form = Ipv4Form::DottedQuad);
// The address in host order, or 255.255.255.255 (the largest) for a text that is none, so that
// such texts sort last.
uint32_t Ipv4Number(const std::string& text, Ipv4Form form = Ipv4Form::DottedQuad);
// "a.b.c.d" of an address in host order.
std::string Ipv4Text(uint32_t n);

// Local time of t in a strftime form.
std::string FormatLocalTime(long long t, const char* pszFormat);

// A CSV cell: the text in quotes, a quote inside doubled, so every line keeps its cells.
std::string CsvCell(std::string_view text);

// Which characters an XML escape turns into references: the markup characters "<", "&" and
// ">" only, or also the quotes and CR (so a CR survives a reader's line-end folding).
enum class XmlEscapeForm { Markup, Full };
std::string XmlEscape(std::string_view text, XmlEscapeForm form);

// UTF-8 to and from QString, for screens.
inline QString Q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string Std(const QString& s) {
    return s.toStdString();
}

} // namespace text
