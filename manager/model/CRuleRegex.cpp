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
constexpr uint32_t kMatchLimit = 1000000;
// The heap limit (library default) bounds the memory; the depth limit only has to let a
// repeated group run over a whole 64 KiB datagram.
constexpr uint32_t kDepthLimit = 1000000;

struct CodeFree {
    void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct MatchContextFree {
    void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};

std::unique_ptr<pcre2_code, CodeFree> Compile(const std::string& strRegex, int* pErrorCode) {
    int nError = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* p = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(strRegex.data()), strRegex.size(),
                                  kCompileOptions, &nError, &offset, nullptr);
    if (pErrorCode) {
        *pErrorCode = p ? 0 : nError;
    }
    return std::unique_ptr<pcre2_code, CodeFree>(p);
}

} // namespace

namespace rules {

bool RegexCompiles(const std::string& strRegex, int* pErrorCode) {
    return Compile(strRegex, pErrorCode) != nullptr;
}

bool RegexMatchesWhole(const std::string& strRegex, const std::string& strText) {
    auto code = Compile(strRegex, nullptr);
    if (!code) {
        return false;
    }
    std::unique_ptr<pcre2_match_data, MatchDataFree> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    std::unique_ptr<pcre2_match_context, MatchContextFree> context(
        pcre2_match_context_create(nullptr));
    if (!data || !context) {
        return false;
    }
    pcre2_set_match_limit(context.get(), kMatchLimit);
    pcre2_set_depth_limit(context.get(), kDepthLimit);
    const int rc =
        pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(strText.data()), strText.size(), 0,
                    PCRE2_ANCHORED | PCRE2_ENDANCHORED, data.get(), context.get());
    return rc >= 0;
}

} // namespace rules
