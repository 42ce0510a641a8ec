#pragma once
// The command line of a panel button with its macros ("##IP", "##COMORUSER", "##PASSWORD",
// "##RETRY", "##TIMEOUT") filled in from the connection settings.
#include <string>
#include <string_view>
#include <vector>

struct CTrovisSettings;

// The command text with every macro replaced; a "##" token not in the table is dropped. A
// token runs from "##" to the next blank, tab or line feed.
std::string ExpandMacros(std::string_view command, const CTrovisSettings& settings);

// The arguments to start: the stored command split with the usual quoting rules first, then
// the macros filled in inside each argument, so a value never adds or splits arguments. An
// argument that only held dropped or empty macros goes away. False (nothing to run) for an
// unbalanced quote or when nothing is left.
bool BuildButtonArgs(std::string_view command, const CTrovisSettings& settings,
                     std::vector<std::string>& args);
