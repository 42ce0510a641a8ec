/*
 * Ties settings, document and main window together from start-up to exit. InitInstance starts the
 * SNMP library, reads the arguments into place, builds the window and only then opens a document,
 * as AfterDocumentChange uses the window. The document refers to the application's m_settings, so
 * what OnSetup stores there is seen by the next poll. Shutting down goes the other way: window,
 * request, library.
 */
#include "mibtable/ZANKOApp.h"

#include "common/snmp/SnmpLibrary.h"
#include "common/viewer/MyCommandLineInfo.h"
#include "common/viewergui/ViewerStartup.h"
#include "mibtable/MainFrame.h"
#include "mibtable/SetupDlg.h"
#include "mibtable/ZANKOView.h"
#include "mibtable/ZankoMessageBox.h"
#include "mibtable/res/ZankoResource.h"
#include "platform/ProgramFolder.h"

#include <QMetaObject>

namespace {

const viewergui::tagViewerFiles kFiles = {"ZANKO", "ZANKO", zankores::kFileFilter,
                                          zankores::kOpenFailedFormat, MB_ICONSTOP};

} // namespace

// m_settings is declared before m_doc and so is built first; the document keeps a reference to it.
CZANKOApp::CZANKOApp() : CViewerApp(kFiles, m_doc), m_doc(m_settings) {}

// The window goes first because its view works on m_doc. ExitInstance clears m_bSnmpStarted, so
// the library is not shut down a second time if the caller has already done so.
CZANKOApp::~CZANKOApp() {
    m_pMainWnd.reset();
    if (m_bSnmpStarted)
        ExitInstance();
}

bool CZANKOApp::InitInstance(const std::vector<std::string>& args, bool bStartSnmp) {
    if (bStartSnmp) {
        InitSnmpLibrary(kSnmpAppZanko, platform::GetProgramFolder());
        m_bSnmpStarted = true;
    }
    // Must come before the first document: DeleteContents copies this warning into the status
    // text.
    viewergui::SayIfStandardModulesMissing(
        [this](const std::string& text) { m_doc.m_strStartWarning = text; });

    // The settings go through the parser before a document is opened, because OnOpenDocument reads
    // the index and StartLogFile the log file from them.
    viewer::CMyCommandLineInfo cmd(m_settings, viewer::CMyCommandLineInfo::kIndex |
                                                   viewer::CMyCommandLineInfo::kLogCount |
                                                   viewer::CMyCommandLineInfo::kLogFile);
    cmd.ParseCommandLine(args);
    viewergui::ReportUnknownSwitches("ZANKO", zankores::kUnknownSwitchFormat,
                                     cmd.m_unknownSwitches);

    m_pMainWnd = std::make_unique<CMainFrame>(*this);
    m_doc.m_onCloseRequest = [this] {
        // Closed from the event loop, as a posted close message would be.
        QMetaObject::invokeMethod(m_pMainWnd.get(), "close", Qt::QueuedConnection);
    };

    if (cmd.m_bOpenFile) {
        if (!OpenDocumentFile(cmd.m_strFileName))
            return false;
    } else {
        OnFileNew();
    }
    m_pMainWnd->show();
    return true;
}

int CZANKOApp::ExitInstance() {
    if (m_bSnmpStarted) {
        // Drops any request still open while the library is running.
        m_doc.m_snmp.Reset();
        ShutdownSnmpLibrary(kSnmpAppZanko);
        m_bSnmpStarted = false;
    }
    return m_doc.m_bDumpFailed ? 1 : 0;
}

void CZANKOApp::AfterDocumentChange() {
    m_pMainWnd->setWindowTitle(QString::fromStdString(m_doc.GetTitle()) + " - ZANKO");
    m_pMainWnd->m_pView->OnInitialUpdate();
    m_pMainWnd->UpdateCommandUI();
}

std::string CZANKOApp::DocumentFolder() const {
    return platform::ProgramFolderPath("zanko");
}

QWidget* CZANKOApp::MainWindow() const {
    return m_pMainWnd.get();
}

// Cancel returns before StoreTo, so the settings stay untouched. The title is set again because it
// begins with the agent's address.
void CZANKOApp::OnSetup() {
    CSetupDlg dlg(m_pMainWnd.get());
    dlg.FillFrom(m_settings);
    if (dlg.DoModal() != IDOK)
        return;
    dlg.StoreTo(m_settings);
    m_pMainWnd->setWindowTitle(QString::fromStdString(m_doc.GetTitle()) + " - ZANKO");
    m_pMainWnd->UpdateCommandUI();
}

void CZANKOApp::OnAppAbout() {
    ZankoMessageBox(m_pMainWnd.get(), zankores::kAboutText, MB_OK | MB_ICONINFORMATION,
                    zankores::kAboutCaption);
}
