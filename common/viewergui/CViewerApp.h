#pragma once
// What the three viewers' application objects share: the per-user profile and its recent-file
// list, and opening a document (new, from the file chooser, named by a launcher or dropped).
#include "common/viewer/CViewerDocument.h"
#include "platform/UserProfile.h"

#include <QString>

#include <string>

class QWidget;

namespace viewergui {

// How a viewer names its document files.
struct tagViewerFiles {
    const char* pszProfile;    // the program's key in the per-user settings
    const char* pszCaption;    // of its message boxes
    const char* pszFilter;     // of the file chooser
    const char* pszOpenFailed; // "%1" the name as given
    unsigned nOpenFailedIcon;  // MB_ICON... of that message
};

class CViewerApp {
public:
    // doc may still be under construction: it is used only once the application runs.
    CViewerApp(const tagViewerFiles& files, viewer::CViewerDocument& doc);
    virtual ~CViewerApp() = default;
    CViewerApp(const CViewerApp&) = delete;
    CViewerApp& operator=(const CViewerApp&) = delete;

    // The file as given or, failing that, looked up by the program folder's rules, as the
    // launchers name "<program folder>sub\<file>". A file that cannot be read is reported
    // and leaves the recent files; the document that is showing stays as it was.
    bool OpenDocumentFile(const std::string& strGiven);
    void OnFileNew();
    void OnFileOpen();

    platform::CUserProfile m_profile;
    platform::CRecentFileList m_recentFiles;

protected:
    // Title, views and commands after the document changed.
    virtual void AfterDocumentChange() = 0;
    // The recent files lost an entry without a document change; for viewers that list them.
    virtual void AfterRecentFilesChange() {}
    // Where the file chooser starts.
    virtual std::string DocumentFolder() const = 0;
    virtual QWidget* MainWindow() const = 0;

private:
    tagViewerFiles m_files;
    viewer::CViewerDocument& m_doc;
};

} // namespace viewergui
