/*
 * Keeps the document as a tree of elements and makes text of it when GetDoc is called. m_path
 * decides where AddElem appends: IntoElem lengthens it, OutOfElem shortens it and SetDoc empties
 * it together with the tree.
 */
#include "manager/mibtools/logic/CXmlTextWriter.h"

#include "common/text/TextUtil.h"

void CXmlTextWriter::SetDoc(const std::string& strDeclaration) {
    m_strDeclaration = strDeclaration;
    m_top.clear();
    m_path.clear();
}

// Follows indexes because appending to a vector can move its elements, which would break stored
// pointers. The path {0, 2} leads to the children of the first top element's third child.
std::vector<CXmlTextWriter::tagElem>& CXmlTextWriter::Level() {
    std::vector<tagElem>* pLevel = &m_top;
    for (std::size_t n : m_path)
        pLevel = &(*pLevel)[n].children;
    return *pLevel;
}

void CXmlTextWriter::AddElem(const std::string& strName, const std::string& strText) {
    Level().push_back(tagElem{strName, strText, {}});
}

bool CXmlTextWriter::IntoElem() {
    std::vector<tagElem>& level = Level();
    if (level.empty())
        return false;
    // The current element is simply the last one of its level, so its index is all that needs
    // storing.
    m_path.push_back(level.size() - 1);
    return true;
}

bool CXmlTextWriter::OutOfElem() {
    if (m_path.empty())
        return false;
    m_path.pop_back();
    return true;
}

void CXmlTextWriter::Write(const tagElem& elem, std::string& out) {
    // An element without children takes one line, even when its text is empty. Names are written
    // as given and have to be valid XML already; texts are escaped.
    if (elem.children.empty()) {
        out += "<" + elem.strName + ">" + text::XmlEscape(elem.strText, text::XmlEscapeForm::Full) +
               "</" + elem.strName + ">\r\n";
        return;
    }
    out += "<" + elem.strName + ">";
    if (!elem.strText.empty())
        out += text::XmlEscape(elem.strText, text::XmlEscapeForm::Full);
    out += "\r\n";
    for (const tagElem& child : elem.children)
        Write(child, out);
    out += "</" + elem.strName + ">\r\n";
}

std::string CXmlTextWriter::GetDoc() const {
    std::string out;
    if (!m_strDeclaration.empty())
        out = m_strDeclaration + "\r\n";
    for (const tagElem& elem : m_top)
        Write(elem, out);
    return out;
}
