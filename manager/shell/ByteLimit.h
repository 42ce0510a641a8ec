#pragma once
// Cuts UTF-8 text so that its CP932 form fits a field of the given number of bytes, never
// inside a character.
#include <cstddef>
#include <string>

std::string CutToCp932Bytes(const std::string& strUtf8, size_t nMaxBytes);
