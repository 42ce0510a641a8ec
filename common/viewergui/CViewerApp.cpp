/*
 * Opens, creates and chooses a viewer's documents and keeps the recent files in step. A chosen or
 * given path ends in OpenDocumentFile, which resolves it, has the document load it, and then calls
 * the derived class's hooks to refresh the window.
 */
#include "common/viewergui/CViewerApp.h"

#include "common/viewergui/ViewerMessageBox.h"
#include "common/viewergui/ViewerStartup.h"

#include <QFileDialog>

namespace viewergui {

// m_recentFiles is built on m_profile, so the class must keep declaring m_profile first: members
// are initialized in declaration order.
CViewerApp::CViewerApp(const tagViewerFiles& files, viewer::CViewerDocument& doc)
    : m_profile(files.pszProfile), m_recentFiles(m_profile, 4), m_files(files), m_doc(doc) {}

bool CViewerApp::OpenDocumentFile(const std::string& strGiven) {
    const std::string strPath = DocumentPath(strGiven);
    if (!m_doc.OnOpenDocument(strPath)) {
        // The document that is showing stays, title and views with it; only the dead entry
        // leaves the recent files.
        ViewerMessageBox(
            MainWindow(),
            QString::fromUtf8(m_files.pszOpenFailed).arg(QString::fromStdString(strGiven)),
            MB_OK | m_files.nOpenFailedIcon, QString::fromUtf8(m_files.pszCaption));
        m_recentFiles.Remove(strPath);
        AfterRecentFilesChange();
        return false;
    }
    m_recentFiles.Add(strPath);
    AfterDocumentChange();
    return true;
}

void CViewerApp::OnFileNew() {
    m_doc.OnNewDocument();
    AfterDocumentChange();
}

void CViewerApp::OnFileOpen() {
    const QString path = QFileDialog::getOpenFileName(MainWindow(), QString(),
                                                      QString::fromStdString(DocumentFolder()),
                                                      QString::fromUtf8(m_files.pszFilter));
    // A cancelled chooser returns an empty path, and the current document then stays untouched.
    if (!path.isEmpty())
        OpenDocumentFile(path.toStdString());
}

} // namespace viewergui
