/*
 * Turns map objects into a CP932 text block for the clipboard and adds the objects of such a block
 * to a document. Copying subtracts an offset from the positions and pasting adds an anchor, so a
 * group keeps its shape wherever it lands. Pasting walks the text line by line, checks the fields
 * of each object line and tries further names until the document accepts the object. No state is
 * kept between calls.
 */
#include "manager/shell/CMapClipboard.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "manager/model/CVIRELDoc.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace mapclip {

namespace {

constexpr const char* kBlanks = " \t\r";

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

bool FieldsFit(const std::vector<std::string>& words) {
    for (const std::string& w : words)
        if (charset::Cp932Length(w) > kMaxField)
            return false;
    return true;
}

// Adds under the name, else under "%s(%d)" with 1, 2, 3, ...; the final name or empty.
template <typename Add>
std::string AddRenamed(CVIRELDoc& doc, const std::string& strName, Add add) {
    std::string candidate = strName;
    for (int n = 1; n < 100000; ++n) {
        if (add(candidate))
            return candidate;
        if (!doc.ObjectExists(candidate))
            return {}; // refused for another reason than the name
        // The number goes onto the original name, so the tries are "A", "A(1)", "A(2)" and not
        // "A(1)(2)".
        candidate = strName + "(" + std::to_string(n) + ")";
    }
    return {};
}

} // namespace

std::string BuildBlock(const CVIRELDoc& doc, const std::vector<std::string>& names, int32_t dx,
                       int32_t dy) {
    std::string text;
    for (const std::string& name : names)
        if (const CNodeNetwork* p = doc.FindObject(name))
            text += p->WriteMapLine(dx, dy);
    std::string block = charset::Utf8ToCp932(text);
    // The length is given because the literal holds NULs; taken as a C string it would end after
    // the LF.
    block.append("\x0A\x00\x00", 3);
    return block;
}

std::vector<std::string> PasteBlock(CVIRELDoc& doc, const std::string& block, int32_t ax,
                                    int32_t ay) {
    std::vector<std::string> added;
    // Without a NUL, find returns npos and substr takes the whole block.
    const std::string text = charset::Cp932ToUtf8(block.substr(0, block.find('\0')));
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        const std::string line = text::Trim(text.substr(pos, eol - pos), kBlanks);
        pos = eol + 1;
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> w = Words(line);
        const std::string& kind = w[0];
        if (kind != "NODE" && kind != "WAN" && kind != "SUBNET")
            continue;
        int32_t x = 0;
        int32_t y = 0;
        // The size test comes first because it guards w[2] to w[4]. "NODE A 10 20 icon" pasted at
        // (100, 50) puts A at (110, 70).
        const bool bFields = w.size() >= 5 && text::ReadInt(w[2], x, text::IntForm::Whole) &&
                             text::ReadInt(w[3], y, text::IntForm::Whole) && FieldsFit(w);
        if (!bFields)
            continue;
        std::string name;
        if (kind == "NODE") {
            // The body runs to the first "}"; splitting goes on after it.
            const size_t close = pos < text.size() ? text.find('}', pos) : std::string::npos;
            // Without a closing brace just this line is dropped; pos stays behind it, so the lines
            // that follow are still read.
            if (close == std::string::npos)
                continue;
            const std::string body = text.substr(pos, close + 1 - pos);
            pos = close + 1;
            name = AddRenamed(doc, w[1], [&](const std::string& n) {
                return doc.AddNode(n, x + ax, y + ay, w[4], body);
            });
        } else {
            const std::string address = w.size() > 5 ? w[5] : std::string();
            name = AddRenamed(doc, w[1], [&](const std::string& n) {
                return doc.AddSymbol(kind, n, x + ax, y + ay, w[4], address);
            });
        }
        if (!name.empty()) {
            doc.AddEventLog(0, 1, name, "貼付け");
            added.push_back(name);
        }
    }
    if (!added.empty())
        doc.SetModifiedFlag();
    return added;
}

} // namespace mapclip
