/*
 * Reads and edits ini-style text as a list of lines. Nothing is cached: a call loads and converts
 * the whole file, finds the section's header and works on the lines from there to the next header.
 * Lookups take a text or a number from that range; edits change the list in memory and then write
 * all of it back, so comments, blank lines and other sections survive. Where a section or key
 * occurs twice, lookups and edits alike take the first one.
 */
#include "common/files/PrivateProfile.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "platform/AtomicFile.h"

#include <cstdlib>
#include <strings.h>

namespace files {

namespace {

// The file as UTF-8 lines without their line ends.
std::vector<std::string> ReadLines(const std::string& file) {
    // A file that cannot be read gives no lines, the same as an empty one; that is how a write
    // comes to create a file.
    std::string bytes;
    std::vector<std::string> lines;
    if (!platform::ReadWholeFile(file, bytes))
        return lines;
    std::string text = charset::Cp932ToUtf8(bytes);
    size_t pos = 0;
    // A line end at the very end adds no empty line: "a\r\nb\r\n" gives two lines, as pos has then
    // reached the size.
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (nl == std::string::npos)
            break;
        pos = nl + 1;
    }
    return lines;
}

bool WriteLines(const std::vector<std::string>& lines, const std::string& file) {
    std::string text;
    // Lines that ended in a bare \n come out with \r\n, and a last line without an end gains one.
    for (const auto& l : lines)
        text += l + "\r\n";
    return platform::WriteFileAtomic(file, charset::Utf8ToCp932(text));
}

bool IsSection(const std::string& line, std::string* name) {
    std::string t = text::Trim(line, text::kBlankTab);
    if (t.size() < 2 || t.front() != '[')
        return false;
    // Text behind the bracket is ignored, so "[net] ; main" is section "net"; without a closing
    // bracket the line is no header.
    size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    if (name)
        *name = text::Trim(t.substr(1, close - 1), text::kBlankTab);
    return true;
}

bool SplitKey(const std::string& line, std::string& key, std::string& value) {
    std::string t = text::Trim(line, text::kBlankTab);
    if (t.empty() || t[0] == ';')
        return false;
    // Cut at the first '=', so "a=b=c" is key "a" with value "b=c".
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = text::Trim(t.substr(0, eq), text::kBlankTab);
    value = text::Trim(t.substr(eq + 1), text::kBlankTab);
    return true;
}

bool SameName(const std::string& a, const std::string& b) {
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Index of the section's header line, or -1.
long FindSection(const std::vector<std::string>& lines, const std::string& section) {
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i)
        if (IsSection(lines[i], &name) && SameName(name, section))
            return static_cast<long>(i);
    return -1;
}

// Index one past the section's last line: the next header, or lines.size() for the last section.
size_t SectionEnd(const std::vector<std::string>& lines, size_t header) {
    size_t i = header + 1;
    while (i < lines.size() && !IsSection(lines[i], nullptr))
        ++i;
    return i;
}

bool Lookup(const std::string& section, const std::string& key, const std::string& file,
            std::string& value) {
    auto lines = ReadLines(file);
    long h = FindSection(lines, section);
    if (h < 0)
        return false;
    size_t end = SectionEnd(lines, static_cast<size_t>(h));
    std::string k, v;
    for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
        if (SplitKey(lines[i], k, v) && SameName(k, key)) {
            // A value in double quotes loses them, as the system's reader does.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
                v = v.substr(1, v.size() - 2);
            // Blanks inside the quotes survive, because the trimming came before the quotes were
            // taken off.
            value = v;
            return true;
        }
    }
    return false;
}

} // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, const std::string& file) {
    std::string value;
    // A key that is present with an empty value gives the empty text, not def.
    return Lookup(section, key, file, value) ? value : def;
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& file) {
    std::string value;
    if (!Lookup(section, key, file, value))
        return def;
    const char* p = value.c_str();
    bool negative = false;
    // The sign comes off first, so that the prefix test below also sees "-0x10", which gives -16.
    if (*p == '-') {
        negative = true;
        ++p;
    }
    char* end = nullptr;
    // Base 10 is named outright, so "010" is 10 and not octal 8. Reading stops at the first other
    // character: "12ms" gives 12.
    long n = (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) ? std::strtol(p + 2, &end, 16)
                                                           : std::strtol(p, &end, 10);
    if (end == p)
        return 0;
    return static_cast<int>(negative ? -n : n);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file) {
    auto lines = ReadLines(file);
    long h = FindSection(lines, section);
    if (h < 0) {
        lines.push_back("[" + section + "]");
        lines.push_back(key + "=" + value);
        return WriteLines(lines, file);
    }
    size_t end = SectionEnd(lines, static_cast<size_t>(h));
    std::string k, v;
    for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
        if (SplitKey(lines[i], k, v) && SameName(k, key)) {
            // The key keeps the file's spelling, but blanks around '=' and old quotes go: "Port =
            // 80" set to 81 becomes "Port=81".
            lines[i] = k + "=" + value;
            return WriteLines(lines, file);
        }
    }
    // After the last non-blank line of the section.
    size_t at = end;
    // Keeps the blank lines before the next header below the new key. With the header at 0, keys
    // at 1 and 2, a blank at 3 and the next header at 4, at goes from 4 to 3. It stops at h + 1,
    // so the key cannot land above its own header.
    while (at > static_cast<size_t>(h) + 1 && text::Trim(lines[at - 1], text::kBlankTab).empty())
        --at;
    lines.insert(lines.begin() + static_cast<long>(at), key + "=" + value);
    return WriteLines(lines, file);
}

bool DeletePrivateProfileKey(const std::string& section, const std::string& key,
                             const std::string& file) {
    auto lines = ReadLines(file);
    long h = FindSection(lines, section);
    if (h < 0)
        return true;
    size_t end = SectionEnd(lines, static_cast<size_t>(h));
    if (key.empty()) {
        // Takes the header and all up to the next one, comments and blank lines included.
        lines.erase(lines.begin() + h, lines.begin() + static_cast<long>(end));
        return WriteLines(lines, file);
    }
    std::string k, v;
    for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
        if (SplitKey(lines[i], k, v) && SameName(k, key)) {
            lines.erase(lines.begin() + static_cast<long>(i));
            return WriteLines(lines, file);
        }
    }
    // A key or section that is not there counts as deleted, and the file is not rewritten.
    return true;
}

std::vector<std::string> GetPrivateProfileKeys(const std::string& section,
                                               const std::string& file) {
    std::vector<std::string> keys;
    auto lines = ReadLines(file);
    long h = FindSection(lines, section);
    if (h < 0)
        return keys;
    size_t end = SectionEnd(lines, static_cast<size_t>(h));
    std::string k, v;
    // Comments and lines without '=' are passed over; a key that occurs twice is listed twice.
    for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i)
        if (SplitKey(lines[i], k, v))
            keys.push_back(k);
    return keys;
}

} // namespace files
