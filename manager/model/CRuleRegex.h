#pragma once
// Regular expressions of notification and trap rules: compiled afresh at every use, matched
// against the whole text, in UTF-8 mode with match and depth limits so that a long trap or
// syslog text can neither exhaust the stack nor run without end.
#include <string>

namespace rules {

// True when the expression compiles; otherwise false with the library's error number.
bool RegexCompiles(const std::string& strRegex, int* pErrorCode = nullptr);
// True only when the expression compiles and matches the entire text. A failure of any kind
// (bad expression, limit reached) counts as no match.
bool RegexMatchesWhole(const std::string& strRegex, const std::string& strText);

} // namespace rules
