/*
 * Supplies a wrapped palette lookup and a small rule interpreter that turns a polled value into a
 * display state number.
 */
#include "panel/PanelPalette.h"

#include <cstdio>
#include <string>

namespace {
constexpr tagPanelRgb kPalette[16] = {
    {0, 0, 0},     {0, 0, 127},     {0, 127, 0},   {0, 127, 127},   {127, 0, 0}, {127, 0, 127},
    {127, 127, 0}, {127, 127, 127}, {0, 0, 0},     {0, 0, 255},     {0, 255, 0}, {0, 255, 255},
    {255, 0, 0},   {255, 0, 255},   {255, 255, 0}, {255, 255, 255},
};
} // namespace

tagPanelRgb PanelColor(int index) {
    // The mask keeps the low four bits, so 16 gives entry 0 and -1 gives entry 15.
    return kPalette[static_cast<unsigned>(index) & 15u];
}

int MapValueToState(int value, std::string_view mapping) {
    if (mapping.empty())
        return 0;
    int fallback = 0;
    std::string_view rest = mapping;
    while (!rest.empty()) {
        const size_t semi = rest.find(';');
        if (semi == std::string_view::npos)
            return 0;
        // An entry is parsed from its first 127 characters at most, but is skipped whole.
        std::string entry(rest.substr(0, semi < 127 ? semi : 127));
        rest.remove_prefix(semi + 1);
        // Blanks replace the colons so that sscanf can split the fields: "=:2:12" becomes "= 2
        // 12", and value 2 then returns 12.
        for (char& c : entry)
            if (c == ':')
                c = ' ';
        char op = 0;
        int threshold = 0;
        int state = 0;
        // Malformed entries are passed over without ending the search.
        if (std::sscanf(entry.c_str(), "%c %d %d", &op, &threshold, &state) != 3)
            continue;
        bool match = false;
        if (op == '<')
            match = value < threshold;
        else if (op == '>')
            match = value > threshold;
        else
            match = value == threshold;
        if (match)
            return state;
        // A later negative threshold replaces an earlier fallback: "=:-1:5;=:-2:6;" gives 6 for
        // value 3.
        if (threshold < 0)
            fallback = state;
    }
    return fallback;
}
