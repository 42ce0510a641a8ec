#pragma once
// The fuzzer's bytes as the text types the parsers take.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline std::string_view FuzzView(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::string FuzzText(const uint8_t* data, size_t size) {
    return std::string(FuzzView(data, size));
}

// The input cut at its first NUL into two texts (the second empty when there is none).
inline std::pair<std::string, std::string> FuzzTwoTexts(const uint8_t* data, size_t size) {
    const std::string_view all = FuzzView(data, size);
    const size_t nul = all.find('\0');
    if (nul == std::string_view::npos)
        return {std::string(all), {}};
    return {std::string(all.substr(0, nul)), std::string(all.substr(nul + 1))};
}

// The parts of a text between separators (one part more than there are separators).
inline std::vector<std::string> FuzzSplit(std::string_view all, char separator) {
    std::vector<std::string> parts;
    for (size_t pos = 0; pos <= all.size();) {
        const size_t end = std::min(all.find(separator, pos), all.size());
        parts.emplace_back(all.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}
