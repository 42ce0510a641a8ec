#pragma once
// Regular expressions of notification and trap rules: compiled afresh at every use, matched
// against the whole text, in UTF-8 mode with match and depth limits so that a long trap or
// syslog text can neither exhaust the stack nor run without end.
#include <string>

namespace rules {

// The kinds of expression errors the rule editors report ("Code=%d").
enum RegexErrorKind : int {
    kErrCollate = 0,
    kErrCtype = 1,
    kErrEscape = 2,
    kErrBackref = 3,
    kErrBrack = 4,
    kErrParen = 5,
    kErrBrace = 6,
    kErrBadBrace = 7,
    kErrRange = 8,
    kErrSpace = 9,
    kErrBadRepeat = 10,
    kErrComplexity = 11,
    kErrStack = 12,
    kErrParse = 13,
    kErrSyntax = 14,
};

// True when the expression compiles; otherwise false with the kind of the error.
bool RegexCompiles(const std::string& strRegex, int* pErrorCode = nullptr);
// True only when the expression compiles and matches the entire text. A failure of any kind
// (bad expression, limit reached) counts as no match.
bool RegexMatchesWhole(const std::string& strRegex, const std::string& strText);

} // namespace rules
