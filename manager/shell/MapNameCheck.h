#pragma once
// Names of map objects end at blanks and separators in the map file, so these are refused.
#include <string>

// True when the name holds a blank, a tab, a line feed, ",", ";" or ":".
bool HasForbiddenNameChar(const std::string& strName);

inline constexpr const char* kForbiddenNameMessage = "名前に使用できない文字があります。(空白,:;)";
