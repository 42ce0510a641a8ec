/*
 * Reads and writes graph definitions, CP932 text with one setting or graph item per line.
 * CGraphDefinition holds the whole definition: Load reads a file and hands its bytes to Read, and
 * Save stores what Write builds. ReadViewerGraph is a second, separate reader that fills a
 * tagViewerGraph for one index and follows different rules for long lines, keywords and bad
 * values. A change to the format therefore has to be made in Read, Write and ReadViewerGraph
 * alike.
 */
#include "common/viewer/CGraphDefinition.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "platform/AtomicFile.h"

#include <cstdio>
#include <cstdlib>

namespace viewer {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Lines split at LF, a CR before it dropped.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The views point into the caller's text, which must outlive them. A line feed at the very end
    // adds no empty last line.
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

// The text after the first blank, trimmed; false when the line holds no blank.
bool TextAfterBlank(const std::string& line, std::string& out) {
    const size_t pos = line.find_first_of(" \t");
    if (pos == std::string::npos)
        return false;
    out = text::Trim(std::string_view(line).substr(pos + 1), text::kWhiteSpace);
    return true;
}

// The blank-separated words of a line (as "%s" scans them).
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        size_t b = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (i > b)
            words.emplace_back(line.substr(b, i - b));
    }
    return words;
}

// A number at the start of text as "%lf" reads it; false when there is none.
bool ScanDouble(const std::string& text, double& value) {
    // Characters after the number are ignored, so "1.5x" gives 1.5; on failure value keeps what it
    // had.
    const char* p = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p)
        return false;
    value = v;
    return true;
}

// fmt must take exactly one double. The largest double printed with "%lf" needs a little over 300
// characters, so it fits the buffer together with the keyword.
std::string Format(const char* fmt, double d) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, d);
    return buf;
}

} // namespace

// The words Write puts on the MODE line. Read looks for "PS" and "DEL" in them, so a new word must
// not contain either by accident.
const char* CGraphDefinition::ModeWord(int nMode) {
    switch (nMode) {
    case kModeAbs:
        return "ABS";
    case kModeDelta:
        return "DELTA";
    case kModePs:
        return "PS";
    default:
        return "";
    }
}

void CGraphDefinition::Read(std::string_view cp932) {
    // These defaults hold for settings the text doesn't mention, and the items of an earlier read
    // are dropped.
    m_dYMul = 1.0;
    m_bAutoScale = true;
    m_dYMin = 0;
    m_dYMax = 100;
    m_bZeroBase = true;
    m_nXMax = 1440;
    m_items.clear();

    // The decoded text stays in a local because the lines below are views into it.
    const std::string text = charset::Cp932ToUtf8(cp932);
    for (std::string_view raw : SplitLines(text)) {
        const std::string line = text::Trim(raw, text::kWhiteSpace);
        if (line.empty() || line[0] == '#')
            continue;
        std::string value;
        const std::vector<std::string> words = Words(line);
        // Keywords match as prefixes of the trimmed line here, while ReadViewerGraph compares the
        // whole first word.
        if (text::StartsWith(line, "TITLE")) {
            if (TextAfterBlank(line, value))
                m_strTitle = value;
        } else if (text::StartsWith(line, "YLABEL")) {
            if (TextAfterBlank(line, value))
                m_strYLabel = value;
        } else if (text::StartsWith(line, "YMUL")) {
            double d;
            // A missing or unreadable number leaves the default in place.
            if (words.size() >= 2 && ScanDouble(words[1], d))
                m_dYMul = d;
        } else if (text::StartsWith(line, "XMAX")) {
            int n;
            if (words.size() >= 2 && text::ReadInt(words[1], n))
                m_nXMax = n;
        } else if (text::StartsWith(line, "YSCALE")) {
            if (line.find("AUTO") != std::string::npos) {
                m_bAutoScale = true;
                // The fixed range goes back to its defaults, so limits from an earlier YSCALE line
                // don't linger behind automatic scaling.
                m_dYMin = 0;
                m_dYMax = 100;
                m_bZeroBase = line.find("YZERO") != std::string::npos;
            } else {
                m_bAutoScale = false;
                // Fields are taken in order, as far as they scan.
                double d;
                // "YSCALE 0 200" sets both limits and "YSCALE 10" only the lower one. If the first
                // field is no number, the second isn't looked at.
                if (words.size() >= 2 && ScanDouble(words[1], d)) {
                    m_dYMin = d;
                    if (words.size() >= 3 && ScanDouble(words[2], d))
                        m_dYMax = d;
                }
            }
        } else if (text::StartsWith(line, "MODE")) {
            if (TextAfterBlank(line, value)) {
                // Any word that contains neither "PS" nor "DEL" counts as ABS.
                if (value.find("PS") != std::string::npos)
                    m_nMode = kModePs;
                else if (value.find("DEL") != std::string::npos)
                    m_nMode = kModeDelta;
                else
                    m_nMode = kModeAbs;
            }
        } else {
            // Whatever matches no keyword is an item, kept as a trimmed line in file order so that
            // Write can put it back.
            m_items.push_back(line);
        }
    }
}

bool CGraphDefinition::Write(std::string& cp932) const {
    // A mode without a word can't be written; cp932 is then left untouched, and Save writes no
    // file.
    if (m_nMode != kModeAbs && m_nMode != kModeDelta && m_nMode != kModePs)
        return false;
    std::string text;
    text += "TITLE " + m_strTitle + "\r\n";
    text += "YLABEL " + m_strYLabel + "\r\n";
    text += Format("YMUL %lf", m_dYMul) + "\r\n";
    text += "XMAX " + std::to_string(m_nXMax) + "\r\n";
    text += std::string("MODE ") + ModeWord(m_nMode) + "\r\n";
    if (m_bAutoScale)
        text += std::string("YSCALE AUTO") + (m_bZeroBase ? " YZERO" : "") + "\r\n";
    else
        text += Format("YSCALE %lf", m_dYMin) + Format(" %lf", m_dYMax) + "\r\n";
    for (const std::string& item : m_items)
        text += item + "\r\n";
    cp932 = charset::Utf8ToCp932(text);
    return true;
}

bool CGraphDefinition::Load(const std::string& strPath) {
    std::string bytes;
    // When the file can't be read, the definition keeps its present contents.
    if (!platform::ReadWholeFile(strPath, bytes))
        return false;
    Read(bytes);
    return true;
}

bool CGraphDefinition::Save(const std::string& strPath) const {
    std::string bytes;
    if (!Write(bytes))
        return false;
    return platform::WriteFileAtomic(strPath, bytes);
}

namespace {

// The lines as the viewer's reads see them: at most 2047 bytes each (a longer line comes as
// several), the line end removed.
std::vector<std::string> ViewerLines(std::string_view text) {
    constexpr size_t kRead = 2047;
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t n = 0;
        bool bEnd = false;
        // The line feed counts toward the limit. A line of 5000 bytes comes as pieces of 2047,
        // 2047 and 906 bytes, and the caller treats each piece as a line of its own.
        while (i + n < text.size() && n < kRead) {
            if (text[i + n++] == '\n') {
                bEnd = true;
                break;
            }
        }
        std::string line(text.substr(i, n));
        i += n;
        if (bEnd)
            line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

// Settings the text lacks or gives in a bad form mostly keep what graph held before, and objects
// are appended, so the caller passes a graph prepared with its defaults.
void ReadViewerGraph(std::string_view cp932, const std::string& strIndex, tagViewerGraph& graph) {
    for (const std::string& raw : ViewerLines(cp932)) {
        // Reading ends once the graph is full, so settings that stand after the last accepted
        // object have no effect.
        if (graph.objects.size() >= static_cast<size_t>(kMaxGraphObjects))
            break;
        // Tested on the untrimmed line: only a "#" in the first column makes a comment here, while
        // Read also accepts an indented one.
        if (!raw.empty() && raw[0] == '#')
            continue;
        // The bytes can be split before decoding because the second byte of a CP932 character is
        // 0x40 or above, never a blank.
        std::vector<std::string> words = Words(raw);
        if (words.empty())
            continue;
        std::string first = words[0].substr(0, 255);
        auto second = [&](std::string& out) {
            // Takes one word only: "TITLE CPU load" gives "CPU", where Read gives "CPU load".
            if (words.size() >= 2)
                out = charset::Cp932ToUtf8(words[1]);
        };
        if (first == "YLABEL") {
            second(graph.strYLabel);
        } else if (first == "TITLE") {
            second(graph.strTitle);
        } else if (first == "MODE") {
            second(graph.strMode);
        } else if (first == "YSCALE") {
            double dMax;
            // The third word decides. "YSCALE 0 200" fixes the range, while in "YSCALE AUTO YZERO"
            // the third word is no number and scaling is automatic.
            if (words.size() >= 3 && ScanDouble(words[2], dMax)) {
                graph.bAutoScale = false;
                graph.dYMin = std::atof(words[1].c_str());
                graph.dYMax = dMax;
            } else {
                graph.bAutoScale = true;
            }
        } else if (first == "YMUL") {
            double d;
            // A factor of 0 is refused and the earlier one stays.
            if (words.size() >= 2 && ScanDouble(words[1], d) && d != 0)
                graph.dYMul = d;
        } else if (first == "XMAX") {
            int n;
            // Accepts 101 to 2999; any other number leaves the width as it was.
            if (words.size() >= 2 && text::ReadInt(words[1], n) && n > 100 && n < 3000)
                graph.nXMax = n;
        } else {
            const std::string word = charset::Cp932ToUtf8(first);
            tagGraphObject obj;
            const size_t comma = word.find(',');
            if (comma == std::string::npos) {
                obj.strName = word;
                obj.strLabel = word;
            } else {
                obj.strName = word.substr(0, comma);
                obj.strLabel = word.substr(comma + 1);
            }
            // A name without a dot has no index yet, so the one of the graph is added to name and
            // label: "ifInOctets,In" with index "3" gives "ifInOctets.3" and "In.3". A name that
            // brings its own index keeps both parts as written.
            if (obj.strName.find('.') == std::string::npos) {
                obj.strName += "." + strIndex;
                obj.strLabel += "." + strIndex;
            }
            graph.objects.push_back(std::move(obj));
        }
    }
}

} // namespace viewer
