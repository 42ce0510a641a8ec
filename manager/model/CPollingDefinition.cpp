// Taking polling definitions apart, and the argument vector of an EXEC command.
#include "common/text/TextUtil.h"
#include "manager/model/CPolling.h"
#include "manager/model/PollingNumber.h"
#include "platform/CommandLine.h"

// Whatever stands before the first colon is skipped without being checked. "MIBGET:a.1>5" gives
// the expression a.1, the operator '>', the value "5" and the mode "ABS", while "MIBGET:a.1>5:X"
// gives the mode "X". On false, def has already been emptied.
bool CPolling::ParseMibGetDefinition(const std::string& strDefinition, tagMibGetDefinition& def) {
    def = {};
    const auto colon = strDefinition.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    const std::string body = strDefinition.substr(colon + 1);
    const auto op = body.find_first_of("<>=!:#?");
    if (op == std::string::npos) {
        return false;
    }
    def.strExpression = body.substr(0, op);
    def.cOperator = body[op];
    const std::string rest = body.substr(op + 1);
    // A colon directly after the expression means there is nothing to compare with: in
    // "MIBGET:a.1:EXIST" the rest is the mode and strValue stays empty.
    if (def.cOperator == ':') {
        def.strMode = rest;
        return true;
    }
    const auto modeColon = rest.find(':');
    if (modeColon == std::string::npos) {
        def.strValue = rest;
        def.strMode = "ABS";
    } else {
        def.strValue = rest.substr(0, modeColon);
        def.strMode = rest.substr(modeColon + 1);
    }
    return true;
}

bool CPolling::ParseExecDefinition(const std::string& strDefinition, tagExecDefinition& def) {
    def = {};
    if (strDefinition.compare(0, 4, "EXEC") != 0) {
        return false;
    }
    // "<sp>" holds a '<': the blanks come back before the operator is looked for.
    const std::string text = text::ReplaceAll(strDefinition, "<sp>", " ");
    const auto first = text.find(':');
    if (first == std::string::npos) {
        return false;
    }
    const auto second = text.find(':', first + 1);
    if (second == std::string::npos) {
        return false;
    }
    // The search starts behind the second colon, so a label may hold operator characters:
    // "EXEC:a=b:cmd 1>5" gives the label "a=b", the command "cmd 1" and the operator '>'. The
    // command itself ends at the first of these characters.
    const auto op = text.find_first_of("!=<>", second + 1);
    if (op == std::string::npos) {
        return false;
    }
    def.strLabel = text.substr(first + 1, second - first - 1);
    def.strCommand = text.substr(second + 1, op - second - 1);
    def.cOperator = text[op];
    def.dTarget = polling::ReadLeadingNumber(std::string_view(text).substr(op + 1));
    def.bOut = text.find(":OUT") != std::string::npos;
    return true;
}

std::vector<std::string> CPolling::MakeExecArguments(
    const std::vector<std::pair<std::string, std::string>>& substitutions) const {
    tagExecDefinition def;
    if (!ParseExecDefinition(m_strDefinition, def)) {
        return {};
    }
    // Split first, substitute afterwards: a value stays inside the argument it was put in
    // and is never read as quoting, separators or another placeholder.
    std::vector<std::string> args;
    if (!platform::SplitCommandLine(def.strCommand, args)) {
        return {};
    }
    for (std::string& arg : args) {
        std::string out;
        for (std::size_t i = 0; i < arg.size();) {
            bool replaced = false;
            if (arg[i] == '$') {
                // The first pair that fits wins, so with names such as "$a" and "$ab" the longer
                // one must stand earlier in the list. The value goes to out while i moves on in
                // arg, so inserted text is not scanned again.
                for (const auto& [name, value] : substitutions) {
                    if (!name.empty() && arg.compare(i, name.size(), name) == 0) {
                        out += value;
                        i += name.size();
                        replaced = true;
                        break;
                    }
                }
            }
            // A '$' that starts no known placeholder is copied unchanged.
            if (!replaced) {
                out += arg[i++];
            }
        }
        arg = std::move(out);
    }
    return args;
}
