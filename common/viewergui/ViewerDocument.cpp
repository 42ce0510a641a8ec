/*
 * Resolves the given name, runs the caller's open function on it and updates the recent files by
 * the result.
 */
#include "common/viewergui/ViewerDocument.h"

#include "common/viewergui/ViewerMessageBox.h"
#include "common/viewergui/ViewerStartup.h"
#include "platform/UserProfile.h"

namespace viewergui {

bool OpenViewerDocument(platform::CRecentFileList& recent, const std::string& strGiven,
                        const std::function<bool(const std::string&)>& open, QWidget* pParent,
                        const char* pszFailFormat, unsigned nType, const QString& strCaption) {
    // The list is keyed by the resolved path, so Add and Remove agree on the entry, while the
    // message shows the name as it was given.
    const std::string strPath = DocumentPath(strGiven);
    if (!open(strPath)) {
        ViewerMessageBox(pParent,
                         QString::fromUtf8(pszFailFormat).arg(QString::fromStdString(strGiven)),
                         nType, strCaption);
        recent.Remove(strPath);
        return false;
    }
    recent.Add(strPath);
    return true;
}

} // namespace viewergui
