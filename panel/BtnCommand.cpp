/*
 * Fills the connection settings into a button's command. ExpandMacros copies plain text and swaps
 * each token for what Replacement returns; BuildButtonArgs applies it to the arguments one by one
 * after splitting, so blanks or quotes in a setting are never seen by the splitter.
 */
#include "panel/BtnCommand.h"

#include "panel/TrovisSettings.h"
#include "platform/CommandLine.h"

namespace {

// The agent's address without the SNMP port this system appends ("host:port", "[v6]:port"):
// a command is handed an address.
std::string AddressWithoutPort(const std::string& strAgent) {
    const size_t colon = strAgent.rfind(':');
    // No colon, nothing behind it or something other than digits behind it: there is no port to
    // take off.
    if (colon == std::string::npos || colon + 1 == strAgent.size() ||
        strAgent.find_first_not_of("0123456789", colon + 1) != std::string::npos)
        return strAgent;
    // In "[::1]:161" the last colon is at 5, so 5 - 2 = 3 characters from position 1 are kept:
    // "::1".
    if (strAgent.front() == '[' && colon > 1 && strAgent[colon - 1] == ']')
        return strAgent.substr(1, colon - 2);
    if (strAgent.find(':') != colon)
        return strAgent; // a bare IPv6 address
    return strAgent.substr(0, colon);
}

std::string Replacement(std::string_view token, const CTrovisSettings& s) {
    if (token == "##IP")
        return AddressWithoutPort(s.m_strAddress);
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
        // The search starts behind the two "#". A token runs on to the next blank, so "##IP:80" is
        // one unknown token and yields nothing. Without a blank, end is npos and substr takes all
        // the rest.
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
        // An argument that was already empty in the command, written as a pair of quotes, is kept
        // in its place.
        if (expanded.empty() && !arg.empty())
            continue;
        args.push_back(std::move(expanded));
    }
    // The first argument names the program, so it must not be empty.
    return !args.empty() && !args[0].empty();
}
