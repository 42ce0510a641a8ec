/*
 * Builds an XML document as one growing UTF-8 string beside a stack of open element names. Begin
 * pushes a name and End pops it, so the stack alone keeps the nesting right. Conversion to CP932
 * waits until GetBytes asks for it.
 */
#include "manager/settings/logic/CShiftJisXmlWriter.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"

CShiftJisXmlWriter::CShiftJisXmlWriter()
    : m_strText("<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\" ?>\r\n") {}

void CShiftJisXmlWriter::Begin(const std::string& strName) {
    m_strText += "<" + strName + ">\r\n";
    m_open.push_back(strName);
}

void CShiftJisXmlWriter::End() {
    if (m_open.empty())
        return;
    m_strText += "</" + m_open.back() + ">\r\n";
    m_open.pop_back();
}

void CShiftJisXmlWriter::Element(const std::string& strName, const std::string& strText) {
    if (strText.empty())
        m_strText += "<" + strName + "/>\r\n";
    else
        m_strText += "<" + strName + ">" + text::XmlEscape(strText, text::XmlEscapeForm::Markup) +
                     "</" + strName + ">\r\n";
}

std::string CShiftJisXmlWriter::GetText() const {
    // The closing tags go onto a copy, innermost element first, so a caller can take a snapshot
    // and go on writing.
    std::string text = m_strText;
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
        text += "</" + *it + ">\r\n";
    return text;
}

std::string CShiftJisXmlWriter::GetBytes() const {
    return charset::Utf8ToCp932(GetText());
}
