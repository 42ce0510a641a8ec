#pragma once
// Number texts of polling definitions and expressions, independent of the user's locale.
#include <string>
#include <string_view>

namespace polling {

// A decimal floating-point number at the start of text: leading blanks skipped, reading stops
// at the first character that does not belong to the number; 0 when there is none.
double ReadLeadingNumber(std::string_view text);

// The value as "%f" writes it: six decimals, no exponent.
std::string FormatNumber(double value);

} // namespace polling
