#pragma once
// Command lines without a shell: splitting into arguments and starting detached.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a command line into arguments with the usual quoting rules: blanks and tabs separate
// arguments; '...' keeps everything literally; "..." keeps blanks, and inside it a backslash
// escapes only '"', '\' and '$'; outside quotes a backslash takes the next character literally.
// Nothing is expanded (no variables, globs, redirections or command separators). Returns
// false for an unterminated quote; an empty line gives true with no arguments.
bool SplitCommandLine(std::string_view line, std::vector<std::string>& args);

// Starts argv[0] (searched in PATH) with the arguments, detached and not watched; nothing
// is passed through a shell. extraEnv entries ("NAME=value") are added to the child's
// environment. False, with the reason in error when asked, when it cannot be started; pPid,
// when given, receives the started program's process id.
bool StartDetached(const std::vector<std::string>& argv, std::string* error = nullptr,
                   const std::vector<std::string>& extraEnv = {}, long long* pPid = nullptr);

// The same for a command line split by SplitCommandLine.
bool StartDetached(std::string_view commandLine, std::string* error = nullptr,
                   const std::vector<std::string>& extraEnv = {});

} // namespace platform
