#include "panel/BtnCommand.h"

#include "panel/TrovisSettings.h"
#include "platform/CommandLine.h"

namespace {

std::string Replacement(std::string_view token, const CTrovisSettings& s) {
    if (token == "##IP")
        return s.m_strAddress;
    if (token == "##COMORUSER")
        return s.m_strComOrUser;
    if (token == "##PASSWORD")
        return s.m_strPassword;
    if (token == "##RETRY")
        return std::to_string(s.m_nRetry);
    if (token == "##TIMEOUT")
        return std::to_string(s.m_nTimeout);
    return {};
}

} // namespace

std::string ExpandMacros(std::string_view command, const CTrovisSettings& settings) {
    std::string result;
    std::string_view rest = command;
    for (;;) {
        const size_t at = rest.find("##");
        if (at == std::string_view::npos)
            break;
        result += rest.substr(0, at);
        rest.remove_prefix(at);
        const size_t end = rest.find_first_of(" \t\n", 2);
        const std::string_view token = rest.substr(0, end);
        result += Replacement(token, settings);
        if (end == std::string_view::npos) {
            rest = {};
            break;
        }
        rest.remove_prefix(end);
    }
    result += rest;
    return result;
}

bool BuildButtonArgs(std::string_view command, const CTrovisSettings& settings,
                     std::vector<std::string>& args) {
    args.clear();
    std::vector<std::string> split;
    if (!platform::SplitCommandLine(command, split))
        return false;
    for (const std::string& arg : split) {
        std::string expanded = ExpandMacros(arg, settings);
        if (expanded.empty() && !arg.empty())
            continue;
        args.push_back(std::move(expanded));
    }
    return !args.empty() && !args[0].empty();
}
