// Whole-text matching of rule expressions with PCRE2.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "manager/model/CRuleRegex.h"

#include <memory>

#include <pcre2.h>

namespace {

// Close to the script grammar the rule editors document: \u escapes, empty classes, unset
// back references matching the empty string. Received text that is not valid UTF-8 is still
// matched (invalid sequences never match a character).
constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS |
                                     PCRE2_MATCH_UNSET_BACKREF | PCRE2_MATCH_INVALID_UTF;
// Bounds the backtracking of one match. A pattern such as "(a+)+b" on a long run of "a" ends with
// an error code instead of running on, and RegexMatchesWhole reports that as no match.
constexpr uint32_t kMatchLimit = 1000000;
// The heap limit (library default) bounds the memory; the depth limit only has to let a
// repeated group run over a whole 64 KiB datagram.
constexpr uint32_t kDepthLimit = 1000000;

// These deleters let unique_ptr release the library's objects on each return path; unique_ptr does
// not call them for a null pointer.
struct CodeFree {
    void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct MatchContextFree {
    void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};

// The library's compile errors grouped into the kinds the editors report.
int ErrorKind(int nPcreError) {
    // Several library codes share one kind, and a code not listed here is reported as a plain
    // syntax error.
    switch (nPcreError) {
    case PCRE2_ERROR_POSIX_NO_SUPPORT_COLLATING:
        return rules::kErrCollate;
    case PCRE2_ERROR_POSIX_CLASS_NOT_IN_CLASS:
    case PCRE2_ERROR_UNKNOWN_POSIX_CLASS:
        return rules::kErrCtype;
    case PCRE2_ERROR_END_BACKSLASH:
    case PCRE2_ERROR_END_BACKSLASH_C:
    case PCRE2_ERROR_UNKNOWN_ESCAPE:
    case PCRE2_ERROR_ESCAPE_INVALID_IN_CLASS:
    case PCRE2_ERROR_CODE_POINT_TOO_BIG:
    case PCRE2_ERROR_UNSUPPORTED_ESCAPE_SEQUENCE:
    case PCRE2_ERROR_OCTAL_BYTE_TOO_BIG:
    case PCRE2_ERROR_BACKSLASH_O_MISSING_BRACE:
    case PCRE2_ERROR_BACKSLASH_G_SYNTAX:
    case PCRE2_ERROR_INVALID_OCTAL:
    case PCRE2_ERROR_INVALID_HEXADECIMAL:
    case PCRE2_ERROR_BACKSLASH_C_SYNTAX:
    case PCRE2_ERROR_BACKSLASH_K_SYNTAX:
    case PCRE2_ERROR_BACKSLASH_N_IN_CLASS:
    case PCRE2_ERROR_BACKSLASH_U_CODE_POINT_TOO_BIG:
    case PCRE2_ERROR_MISSING_OCTAL_OR_HEX_DIGITS:
        return rules::kErrEscape;
    case PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE:
    case PCRE2_ERROR_ZERO_RELATIVE_REFERENCE:
    case PCRE2_ERROR_BAD_RELATIVE_REFERENCE:
    case PCRE2_ERROR_SUBPATTERN_NUMBER_TOO_BIG:
        return rules::kErrBackref;
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
        return rules::kErrBrack;
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
    case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
    case PCRE2_ERROR_MISSING_COMMENT_CLOSING:
    case PCRE2_ERROR_MISSING_CONDITION_CLOSING:
        return rules::kErrParen;
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
        return rules::kErrBadBrace;
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
    case PCRE2_ERROR_CLASS_INVALID_RANGE:
        return rules::kErrRange;
    case PCRE2_ERROR_HEAP_FAILED:
        return rules::kErrSpace;
    case PCRE2_ERROR_QUANTIFIER_INVALID:
    case PCRE2_ERROR_INTERNAL_UNEXPECTED_REPEAT:
        return rules::kErrBadRepeat;
    case PCRE2_ERROR_PATTERN_TOO_LARGE:
    case PCRE2_ERROR_PATTERN_TOO_COMPLICATED:
    case PCRE2_ERROR_PATTERN_STRING_TOO_LONG:
        return rules::kErrComplexity;
    case PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP:
    case PCRE2_ERROR_PARENTHESES_STACK_CHECK:
    case PCRE2_ERROR_QUERY_BARJX_NEST_TOO_DEEP:
        return rules::kErrStack;
    default:
        return rules::kErrSyntax;
    }
}

// Returns null when the pattern does not compile. The length is passed along, so a zero byte does
// not end the pattern early. The error offset is required by the library call but is not handed
// on.
std::unique_ptr<pcre2_code, CodeFree> Compile(const std::string& strRegex, int* pErrorCode) {
    int nError = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* p = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(strRegex.data()), strRegex.size(),
                                  kCompileOptions, &nError, &offset, nullptr);
    // The returned pointer decides, not nError, because PCRE2 stores a non-zero "no error" code
    // there on success as well.
    if (pErrorCode) {
        *pErrorCode = p ? 0 : ErrorKind(nError);
    }
    return std::unique_ptr<pcre2_code, CodeFree>(p);
}

} // namespace

namespace rules {

// The compiled pattern is released again at once; only the outcome and the optional error kind
// remain, with 0 for a pattern that compiles.
bool RegexCompiles(const std::string& strRegex, int* pErrorCode) {
    return Compile(strRegex, pErrorCode) != nullptr;
}

// Compiles the pattern anew on each call and keeps nothing between calls. A pattern that does not
// compile matches nothing, and callers that need the reason must ask RegexCompiles.
bool RegexMatchesWhole(const std::string& strRegex, const std::string& strText) {
    auto code = Compile(strRegex, nullptr);
    if (!code) {
        return false;
    }
    // Sized from the pattern, so there is room for all its groups and pcre2_match has no cause to
    // return 0 for lack of space.
    std::unique_ptr<pcre2_match_data, MatchDataFree> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    std::unique_ptr<pcre2_match_context, MatchContextFree> context(
        pcre2_match_context_create(nullptr));
    if (!data || !context) {
        return false;
    }
    // Both limits must be set on the context before the match, since pcre2_match reads them from
    // there.
    pcre2_set_match_limit(context.get(), kMatchLimit);
    pcre2_set_depth_limit(context.get(), kDepthLimit);
    // Anchoring at both ends demands the whole text: "ab" matches neither "xab" nor "abc". The end
    // is checked during matching, so "a|ab" on "ab" drops the first branch and succeeds with the
    // second, with no need to wrap the pattern in "^(...)$".
    const int rc =
        pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(strText.data()), strText.size(), 0,
                    PCRE2_ANCHORED | PCRE2_ENDANCHORED, data.get(), context.get());
    // Negative codes cover both "no match" and failures such as a limit being reached, so a match
    // that was given up counts as false.
    return rc >= 0;
}

} // namespace rules
