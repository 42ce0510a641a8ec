#pragma once
// What a viewer's application object asks of its one document.
#include <string>

namespace viewer {

class CViewerDocument {
public:
    virtual ~CViewerDocument() = default;
    // False when the file cannot be read; the document then stays as it was.
    virtual bool OnOpenDocument(const std::string& strPath) = 0;
    virtual void OnNewDocument() = 0;
};

} // namespace viewer
