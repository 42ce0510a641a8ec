// Expressions of MIBGET pollings: variable names, values over one result or the increase
// between two, and the left-to-right arithmetic on number texts.
#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "manager/model/CPolling.h"
#include "manager/model/PollingNumber.h"

namespace {

bool IsOperator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/';
}

bool IsTokenSeparator(char c) {
    return IsOperator(c) || c == ' ' || c == '\t' || c == '(' || c == ')';
}

bool IsNumberToken(const std::string& token) {
    return !token.empty() && token[0] >= '0' && token[0] <= '9';
}

// The expression cut into tokens and the separators between them, so that names can be
// replaced as whole tokens (ifInOctets.1 never touches ifInOctets.10).
struct Piece {
    std::string text;
    bool bToken = false;
};

std::vector<Piece> SplitPieces(const std::string& expression) {
    std::vector<Piece> pieces;
    for (char c : expression) {
        const bool token = !IsTokenSeparator(c);
        if (pieces.empty() || pieces.back().bToken != token) {
            pieces.push_back({std::string(), token});
        }
        pieces.back().text.push_back(c);
    }
    return pieces;
}

// Each variable token replaced by the text valueOf gives for it.
template <typename F> std::string Substitute(const std::string& expression, F valueOf) {
    std::string out;
    for (const Piece& p : SplitPieces(expression)) {
        if (p.bToken && !IsNumberToken(p.text)) {
            out += polling::FormatNumber(valueOf(p.text));
        } else {
            out += p.text;
        }
    }
    return out;
}

// The type text of name in a result: from the name's line, the part after "=" up to the
// first ":" ("Counter32" for "ifInOctets.1=Counter32: 5").
std::string TypeText(const std::string& result, const std::string& name) {
    std::size_t at = std::string::npos;
    // Prefer the line that starts with the name; else its first occurrence anywhere.
    const std::string key = name + "=";
    for (std::size_t p = result.find(key); p != std::string::npos; p = result.find(key, p + 1)) {
        if (p == 0 || result[p - 1] == '\n') {
            at = p;
            break;
        }
    }
    if (at == std::string::npos) {
        at = result.find(name);
    }
    if (at == std::string::npos) {
        return {};
    }
    std::string rest = result.substr(at);
    const auto colon = rest.find(':');
    if (colon != std::string::npos) {
        rest.resize(colon);
    }
    const auto eq = rest.find('=');
    if (eq != std::string::npos) {
        rest = rest.substr(eq + 1);
    }
    return text::Trim(rest, text::kWhiteSpace);
}

} // namespace

int CPolling::ParseVariableNames(const std::string& strExpression, std::vector<std::string>& list) {
    list.clear();
    for (const Piece& p : SplitPieces(strExpression)) {
        if (p.bToken && !IsNumberToken(p.text)) {
            list.push_back(p.text);
        }
    }
    return static_cast<int>(list.size());
}

std::string CPolling::GetVariableList(const std::string& strExpression) {
    std::vector<std::string> names;
    ParseVariableNames(strExpression, names);
    std::string out;
    for (const auto& n : names) {
        if (!out.empty()) {
            out += '\t';
        }
        out += n;
    }
    return out;
}

std::string CPolling::MissingVariable(const std::string& strResult) const {
    tagMibGetDefinition def;
    if (!ParseMibGetDefinition(m_strDefinition, def) || def.strMode == "EXIST" ||
        def.strMode == "PROC" || def.strMode == "AMAP") {
        return {};
    }
    std::vector<std::string> names;
    ParseVariableNames(def.strExpression, names);
    for (const std::string& name : names) {
        if (strResult.find(name + "=") == std::string::npos &&
            strResult.find(name + " ") == std::string::npos &&
            GetValueText(strResult, name).empty()) {
            return name;
        }
    }
    return {};
}

double CPolling::EvalExpression(const std::string& strResult, const std::string& strExpression) {
    const std::string text = Substitute(
        strExpression, [&](const std::string& name) { return GetValueDouble(strResult, name); });
    return polling::ReadLeadingNumber(CalcExpression(text));
}

double CPolling::EvalDeltaExpression(const std::string& strPrev, const std::string& strCur,
                                     const std::string& strExpression) {
    const std::string text = Substitute(strExpression, [&](const std::string& name) {
        double cur = GetValueDouble(strCur, name);
        const double prev = GetValueDouble(strPrev, name);
        if (prev > cur && TypeText(strCur, name).find("Counter32") != std::string::npos) {
            cur += 4294967296.0; // the counter wrapped
        }
        return cur - prev;
    });
    return polling::ReadLeadingNumber(CalcExpression(text));
}

std::string CPolling::CalcExpression(const std::string& strText) {
    // One level of parentheses: each "(inner)" is computed on its own and replaced, wherever
    // the same text occurs, by its number text.
    std::string text = strText;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t open = strText.find('(', pos);
        if (open == std::string::npos) {
            break;
        }
        const std::size_t close = strText.find(')', open + 1);
        if (close == std::string::npos) {
            break;
        }
        const std::string inner = strText.substr(open + 1, close - open - 1);
        text = text::ReplaceAll(text, "(" + inner + ")", CalcExpression(inner));
        pos = close + 1;
    }

    const std::size_t first = text.find_first_of("+-*/");
    if (first == std::string::npos) {
        return polling::FormatNumber(polling::ReadLeadingNumber(text));
    }
    double acc = polling::ReadLeadingNumber(std::string_view(text).substr(0, first));
    std::size_t at = first;
    while (at < text.size()) {
        const char op = text[at];
        const std::size_t next = text.find_first_of("+-*/", at + 1);
        const std::string_view operand = std::string_view(text).substr(
            at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (operand.empty() && next == std::string::npos) {
            break; // an operator at the very end is ignored
        }
        const double v = polling::ReadLeadingNumber(operand);
        switch (op) {
        case '+':
            acc += v;
            break;
        case '-':
            acc -= v;
            break;
        case '*':
            acc *= v;
            break;
        default:
            acc = v == 0.0 ? 0.0 : acc / v;
            break;
        }
        if (next == std::string::npos) {
            break;
        }
        at = next;
    }
    return polling::FormatNumber(acc);
}
