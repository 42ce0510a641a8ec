#pragma once
// A flat XML writer for the exports that declare Shift_JIS: one element per line, no
// indentation, CR LF, an element with empty text in the empty-element form. Texts are UTF-8
// here; GetBytes gives the document in CP932.
#include <string>
#include <vector>

class CShiftJisXmlWriter {
public:
    CShiftJisXmlWriter();
    // Start tag of an element with children; closed by End.
    void Begin(const std::string& strName);
    void End();
    // An element with text only.
    void Element(const std::string& strName, const std::string& strText);
    // The document so far (open elements closed), UTF-8 and as CP932.
    std::string GetText() const;
    std::string GetBytes() const;

private:
    std::string m_strText;
    std::vector<std::string> m_open;
};
