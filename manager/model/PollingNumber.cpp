/*
 * Converts between number text and double without consulting the locale. ReadLeadingNumber first
 * walks the text by hand to find where the number ends, and only then hands exactly that span to
 * from_chars, so trailing text never reaches the conversion. FormatNumber goes the other way
 * through to_chars. Neither keeps state, and text without a number reads as 0.
 */
#include "manager/model/PollingNumber.h"
#include "common/text/TextUtil.h"

#include <charconv>
#include <cmath>

namespace polling {

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

double ReadLeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The span starts behind the sign, which is put back on return; an overflow thus becomes minus
    // infinity for a negative number.
    const std::size_t body = i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // A lone sign or "." ends here, while ".5" and "5." pass with one digit each.
    if (digits == 0) {
        return 0.0;
    }
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // j looks ahead while i stays before the "e", so "2e+" reads as 2 and "2e+3" as 2000.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    double value = 0.0;
    const char* first = text.data() + body;
    const char* last = text.data() + i;
    // from_chars reads no '+' sign and ignores the locale.
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too large keeps its sign as infinity, too small becomes 0, as strtod does.
        std::string_view mant(first, static_cast<std::size_t>(last - first));
        const auto e = mant.find_first_of("eE");
        // On a range error from_chars leaves value unchanged, so the exponent's sign tells the
        // direction: "1e-400" gives 0, "1e400" infinity.
        const bool smallExp =
            e != std::string_view::npos && e + 1 < mant.size() && mant[e + 1] == '-';
        value = smallExp ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::string FormatNumber(double value) {
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters.
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (ec != std::errc()) {
        return "0.000000";
    }
    return std::string(buf, ptr);
}

} // namespace polling
