/*
 * Starts and ends the viewer and keeps the main window in step with the document. InitInstance
 * fills the settings from the arguments, builds the window, loads or creates the document, and
 * then starts the SNMP library. ExitInstance undoes that last step, guarded by a flag so that a
 * second call does nothing. The document and the view work on the settings and document held here,
 * so both must stay alive as long as the window does.
 */
#include "traffic/CTrafficApp.h"

#include "common/snmp/SnmpLibrary.h"
#include "common/viewer/MyCommandLineInfo.h"
#include "common/viewergui/ViewerStartup.h"
#include "platform/ProgramFolder.h"
#include "traffic/CTrafficView.h"
#include "traffic/MainFrame.h"
#include "traffic/TrafficMessageBox.h"
#include "traffic/res/TrafficResource.h"

using namespace trafficres;

namespace {

const viewergui::tagViewerFiles kFiles = {"traffic", "traffic", kFileFilter, kOpenFailedFormat,
                                          MB_ICONEXCLAMATION};

} // namespace

// The document keeps a reference to m_settings, which is declared before m_doc and so is
// constructed first and destroyed last.
CTrafficApp::CTrafficApp() : CViewerApp(kFiles, m_doc), m_doc(m_settings) {}

CTrafficApp::~CTrafficApp() {
    // The window goes while the document and settings its view refers to still exist. ExitInstance
    // then finds m_pMainWnd empty and skips the reset of the view's request.
    m_pMainWnd.reset();
    if (m_bSnmpStarted)
        ExitInstance();
}

bool CTrafficApp::InitInstance(const std::vector<std::string>& args, bool bStartSnmp) {
    viewer::CMyCommandLineInfo cmd(m_settings, viewer::CMyCommandLineInfo::kIndex);
    cmd.ParseCommandLine(args);
    viewergui::ReportUnknownSwitches("traffic", kUnknownSwitchFormat, cmd.m_unknownSwitches);

    m_pMainWnd = std::make_unique<CMainFrame>(*this);
    if (cmd.m_bOpenFile) {
        // On failure the window exists but has not been shown and the SNMP library has not been
        // started, so there is nothing to shut down.
        if (!OpenDocumentFile(cmd.m_strFileName))
            return false;
    } else {
        OnFileNew();
    }
    m_pMainWnd->show();
    // The library starts after the chart is set up; the first request goes out on the first
    // timer tick.
    if (bStartSnmp) {
        InitSnmpLibrary(kSnmpAppTraffic, platform::GetProgramFolder());
        m_bSnmpStarted = true;
    }
    // Comes after the window is built because the document drops events while no list is
    // registered.
    viewergui::SayIfStandardModulesMissing([this](const std::string& text) {
        m_doc.AddEvent(viewergui::kEventStandardModules, text, 2);
    });
    return true;
}

int CTrafficApp::ExitInstance() {
    if (m_bSnmpStarted) {
        // The view's request is reset while the library is still up, before the shutdown.
        if (m_pMainWnd)
            m_pMainWnd->m_pView->m_snmp.Reset();
        ShutdownSnmpLibrary(kSnmpAppTraffic);
        m_bSnmpStarted = false;
    }
    return 0;
}

void CTrafficApp::AfterDocumentChange() {
    // Uses m_pMainWnd without a check: the window must exist before a document change is
    // announced.
    m_pMainWnd->m_pView->OnInitialUpdate();
    m_pMainWnd->setWindowTitle(QString::fromStdString(m_doc.GetTitle()) + " - traffic");
    m_pMainWnd->UpdateRecentFiles();
}

void CTrafficApp::AfterRecentFilesChange() {
    m_pMainWnd->UpdateRecentFiles();
}

std::string CTrafficApp::DocumentFolder() const {
    return platform::ProgramPath("traffic/");
}

QWidget* CTrafficApp::MainWindow() const {
    return m_pMainWnd.get();
}

void CTrafficApp::OnAppAbout() {
    TrafficMessageBox(m_pMainWnd.get(), QString::fromUtf8(kAboutText), MB_OK | MB_ICONINFORMATION,
                      QString::fromUtf8(kAboutCaption));
}
