#pragma once
// Opening a viewer's document and keeping its recent-file list in step with the outcome.
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace platform {
class CRecentFileList;
}

namespace viewergui {

// Opens the document named by a launcher or the user: the path as given when it exists, else
// looked up by the program folder's rules (DocumentPath). On success the path moves to the
// front of the list. On failure a message box (pszFailFormat, "%1" the name as given, of type
// nType under strCaption) tells the user and the path leaves the list. Returns what open() did.
bool OpenViewerDocument(platform::CRecentFileList& recent, const std::string& strGiven,
                        const std::function<bool(const std::string&)>& open, QWidget* pParent,
                        const char* pszFailFormat, unsigned nType, const QString& strCaption);

} // namespace viewergui
