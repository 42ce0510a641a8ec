/*
 * Finds the MIB modules in a text and rebuilds each as a file text of its own. SplitMibModules
 * passes over the lines once: a line naming a module opens it, lines are gathered while their
 * smallest indentation is tracked, and the closing END hands them to FormatModule. The indentation
 * can be cut only at that point, because the minimum is not known earlier. The keyword, footer and
 * line helpers keep no state and also serve the description builder.
 */
#include "manager/mibtools/logic/MibModuleSplitter.h"
#include "common/text/TextUtil.h"

#include <algorithm>

namespace {

// Leading bytes of 0x20 or less; the whole length when the line holds nothing else.
size_t Indentation(std::string_view line) {
    size_t n = 0;
    while (n < line.size() && static_cast<unsigned char>(line[n]) <= 0x20)
        ++n;
    return n;
}

std::string FormatModule(const std::vector<std::string>& lines, size_t nIndent) {
    std::string out;
    bool bPrevEmpty = true; // the first line of a module is never empty
    for (const auto& line : lines) {
        if (line.empty() && bPrevEmpty)
            continue;
        // nIndent is at most the indentation of each non-empty line, so the cut takes white space
        // only. A line no longer than nIndent is empty or all white space and stays as it is.
        if (line.size() > nIndent)
            out.append(line, nIndent, std::string::npos);
        else
            out += line;
        out += '\n';
        bPrevEmpty = line.empty();
    }
    return out;
}

} // namespace

bool IsPageFooter(std::string_view line) {
    size_t page = line.find("[Page");
    if (page == std::string_view::npos)
        return false;
    size_t close = line.rfind(']');
    return close != std::string_view::npos && close > page;
}

bool LineHasKeyword(std::string_view line, std::string_view keyword) {
    std::string_view rest = text::TrimView(line, text::kWhiteSpace);
    std::string kept;
    for (;;) {
        // Comments go out as pairs of "--"; one without a closing "--" runs to the end of the
        // line. The blank left in their place keeps words apart: "END--x--IF" becomes "END IF",
        // not "ENDIF".
        size_t open = rest.find("--");
        if (open == std::string_view::npos) {
            kept += rest;
            break;
        }
        kept += rest.substr(0, open);
        kept += ' ';
        rest = rest.substr(open + 2);
        size_t close = rest.find("--");
        if (close == std::string_view::npos)
            break;
        rest = rest.substr(close + 2);
    }
    size_t i = 0;
    while (i < kept.size()) {
        while (i < kept.size() && (kept[i] == ' ' || kept[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < kept.size() && kept[i] != ' ' && kept[i] != '\t')
            ++i;
        if (i > start && std::string_view(kept).substr(start, i - start) == keyword)
            return true;
    }
    return false;
}

std::string ModuleNameOfLine(std::string_view line) {
    size_t def = line.find("DEFINITIONS");
    if (def == std::string_view::npos || def == 0)
        return {};
    // The "::=" must follow on the same line, so prose with just the word DEFINITIONS opens no
    // module.
    size_t assign = line.find("::=");
    if (assign == std::string_view::npos || assign < def)
        return {};
    return std::string(text::TrimView(line.substr(0, def), text::kWhiteSpace));
}

bool IsPlainFileName(std::string_view name) {
    // "." and ".." hold no separator but still name folders, so they need their own test.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

std::vector<std::string> SplitTextLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t nl = bytes.find('\n', start);
        size_t end = nl == std::string_view::npos ? bytes.size() : nl;
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        // Steps past the LF: "a\n\nb" gives "a", "" and "b", and a final LF adds no empty line.
        start = end + 1;
    }
    return lines;
}

std::vector<tagMibModule> SplitMibModules(std::string_view bytes) {
    std::vector<tagMibModule> modules;
    bool bInside = false;
    bool bMacro = false;
    int nSkip = 0;
    size_t nIndent = 100;
    std::string strName;
    std::vector<std::string> kept;
    for (const auto& line : SplitTextLines(bytes)) {
        if (!bInside) {
            strName = ModuleNameOfLine(line);
            if (strName.empty())
                continue;
            bInside = true;
            bMacro = false;
            nSkip = 0;
            nIndent = 100;
            kept.clear();
        }
        // Drops the footer and the two lines after it, empty ones included. This has to come
        // before the indentation step, or an unindented page header there would bring nIndent down
        // to 0.
        if (IsPageFooter(line))
            nSkip = 3;
        if (nSkip > 0) {
            --nSkip;
            continue;
        }
        bool bEnded = false;
        if (LineHasKeyword(line, "MACRO"))
            bMacro = true;
        if (LineHasKeyword(line, "END")) {
            if (bMacro)
                bMacro = false;
            else
                bEnded = true;
        }
        // Empty lines are left out because their indentation of 0 would win. Indentations of 6 and
        // 3 give 3.
        if (!line.empty())
            nIndent = std::min(nIndent, Indentation(line));
        kept.push_back(line);
        // The END line is in kept by now, so it closes the module's text too.
        if (bEnded) {
            modules.push_back({strName, FormatModule(kept, nIndent)});
            kept.clear();
            bInside = false;
        }
    }
    return modules;
}
