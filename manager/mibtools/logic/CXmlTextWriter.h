#pragma once
// A small XML writer for the exports: elements with optional text, one per line, stepping into
// and out of the current element. Texts are UTF-8 here; the caller converts the finished
// document to the encoding its declaration names. Lines end in CR LF.
#include <string>
#include <vector>

class CXmlTextWriter {
public:
    // Starts a new document whose first line is strDeclaration (an XML declaration).
    void SetDoc(const std::string& strDeclaration);
    // Adds an element after the current one at the present depth; it becomes current.
    void AddElem(const std::string& strName, const std::string& strText = {});
    // The current element becomes the parent of what is added next. False when none is current.
    bool IntoElem();
    // Back to the parent level; its element is current again. False at the top level.
    bool OutOfElem();
    // The whole document, open elements closed.
    std::string GetDoc() const;

private:
    struct tagElem {
        std::string strName;
        std::string strText;
        std::vector<tagElem> children;
    };
    static void Write(const tagElem& elem, std::string& out);
    std::vector<tagElem>& Level();

    std::string m_strDeclaration;
    std::vector<tagElem> m_top;
    // Path of child indexes from the top to the parent of the current level.
    std::vector<std::size_t> m_path;
};
