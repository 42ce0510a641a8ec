/*
 * Produces the lines of description files from two sources: the object tree net-snmp has loaded,
 * or the raw text of a MIB or RFC. The tree path walks the nodes recursively and converts to
 * CP932; the text path is a state machine over lines that are CP932 already. FormatDescrFile then
 * joins the lines of either into file bytes. The tree path reads net-snmp's global tree, so the
 * MIB modules must be loaded before it runs.
 */
#include "manager/mibtools/logic/MibDescrFile.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "manager/mibtools/logic/MibModuleSplitter.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <algorithm>
#include <array>

namespace {

// Sorts a copy of the peer list, so net-snmp's own links stay as they are; children of equal subid
// keep their list order.
std::vector<tree*> SortedChildren(tree* node) {
    std::vector<tree*> children;
    for (tree* c = node->child_list; c; c = c->next_peer)
        children.push_back(c);
    std::stable_sort(children.begin(), children.end(),
                     [](const tree* a, const tree* b) { return a->subid < b->subid; });
    return children;
}

void CollectRecords(tree* node, int nModuleId, std::vector<std::string>& lines) {
    if (node->modid == nModuleId && node->label) {
        lines.push_back("#" + charset::Utf8ToCp932(node->label));
        std::string descr = node->description ? charset::Utf8ToCp932(node->description) : "";
        lines.push_back("\"" + descr + "\"");
        lines.emplace_back();
        lines.emplace_back();
    }
    // The walk also goes on below nodes of other modules, since a module's objects usually hang
    // under parents defined elsewhere.
    for (tree* child : SortedChildren(node))
        CollectRecords(child, nModuleId, lines);
}

bool IsDefinitionKeyword(std::string_view word) {
    static constexpr std::array<std::string_view, 6> kKeywords = {
        "OBJECT-TYPE",     "NOTIFICATION-TYPE", "OBJECT-IDENTITY",
        "MODULE-IDENTITY", "OBJECT-GROUP",      "NOTIFICATION-GROUP"};
    return std::find(kKeywords.begin(), kKeywords.end(), word) != kKeywords.end();
}

} // namespace

std::vector<std::string> BuildTreeDescrLines(int nModuleId) {
    std::vector<std::string> lines;
    if (tree* head = get_tree_head())
        CollectRecords(head, nModuleId, lines);
    return lines;
}

std::vector<tagDescrFile> BuildTextDescrFiles(std::string_view bytes,
                                              const std::string& strSourcePath) {
    enum class Mode { Searching, Copying, Module };
    std::vector<tagDescrFile> files;
    Mode mode = Mode::Searching;
    std::string strModule, strObject;
    std::vector<std::string> lines;
    int nState = 0; // 0 no description, 1 waiting for its opening quote, 2 inside it
    bool bMacro = false;
    int nSkip = 0;

    for (const auto& raw : SplitTextLines(bytes)) {
        std::string line(text::TrimView(raw, text::kWhiteSpace));
        if (mode == Mode::Copying) {
            lines.push_back(line);
            continue;
        }
        if (mode == Mode::Searching) {
            if (line.empty())
                continue;
            if (line[0] == '#') {
                mode = Mode::Copying;
                lines.push_back(line);
                continue;
            }
            strModule = ModuleNameOfLine(line);
            if (strModule.empty())
                continue;
            mode = Mode::Module;
            nState = 0;
            bMacro = false;
            nSkip = 0;
            strObject.clear();
            lines.clear();
        }
        if (line.empty())
            continue;
        // Drops the footer and the next non-empty line; empty lines were passed over above and do
        // not use up the count.
        if (IsPageFooter(line))
            nSkip = 2;
        if (nSkip > 0) {
            --nSkip;
            continue;
        }
        size_t blank = line.find_first_of(" \t");
        // The word after the first blank decides, as in "ifIndex OBJECT-TYPE". A line of one word
        // is tested whole and leaves strObject empty, so a bare keyword starts no record. When no
        // second blank follows, the length computed from npos is huge and substr cuts it to the
        // rest of the line.
        std::string_view word =
            blank == std::string::npos
                ? std::string_view(line)
                : text::TrimView(std::string_view(line).substr(
                                     blank + 1, line.find_first_of(" \t", blank + 1) - (blank + 1)),
                                 text::kWhiteSpace);
        if (IsDefinitionKeyword(word)) {
            strObject = blank == std::string::npos
                            ? ""
                            : std::string(text::TrimView(line.substr(0, blank), text::kWhiteSpace));
            continue;
        }
        // Words of a description's own text ("... at the END of ...") close nothing.
        bool bText = nState == 2;
        // strObject is emptied once used, so a further DESCRIPTION before the next definition,
        // such as that of a REVISION clause, makes no record.
        if (nState == 0 && !strObject.empty() && LineHasKeyword(line, "DESCRIPTION")) {
            lines.push_back("#" + strObject);
            strObject.clear();
            nState = 1;
        }
        if (nState == 1) {
            // The opening quote may stand on this line or a later one. For ifIndex, DESCRIPTION
            // "An index." gives the lines #ifIndex, a lone quote, An index." with its closing
            // quote, and an empty one.
            size_t quote = line.find('"');
            if (quote != std::string::npos) {
                line = line.substr(quote + 1);
                lines.emplace_back("\"");
                nState = 2;
                bText = true;
            }
        }
        if (nState == 2) {
            lines.push_back(line);
            if (line.find('"') != std::string::npos) {
                nState = 0;
                lines.emplace_back();
            }
        }
        if (bText)
            continue;
        // A macro definition has an END of its own; the flag lets that one pass without closing
        // the module.
        if (LineHasKeyword(line, "MACRO"))
            bMacro = true;
        if (LineHasKeyword(line, "END")) {
            if (bMacro) {
                bMacro = false;
            } else {
                // A module becomes a file only on its END, so one that is cut off before it gives
                // none.
                files.push_back({strModule, std::move(lines)});
                lines.clear();
                strModule.clear();
                strObject.clear();
                nState = 0;
                mode = Mode::Searching;
            }
        }
    }
    // A copied file has no END to wait for, so it is handed over after the last line. Just the
    // last extension goes: "mibs/A-MIB.v2.txt" is named "A-MIB.v2".
    if (mode == Mode::Copying && !lines.empty()) {
        size_t slash = strSourcePath.find_last_of("/\\");
        if (slash != std::string::npos) {
            std::string name = strSourcePath.substr(slash + 1);
            size_t dot = name.rfind('.');
            if (dot != std::string::npos)
                name.resize(dot);
            files.push_back({name, std::move(lines)});
        }
    }
    return files;
}

std::string FormatDescrFile(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += '\n';
    }
    return out;
}
