/*
 * Runs the panel program from start-up to exit around one settings object and one document.
 * Start-up parses the arguments, starts SNMP, creates the window and then opens a file, an
 * automatic panel or a new document. Document changes come back through AfterDocumentChange, which
 * refreshes title, views and commands. Shutdown goes the other way: window, document contents,
 * SNMP library.
 */
#include "panel/TROVISApp.h"

#include "common/dib/CDib.h"
#include "common/snmp/SnmpLibrary.h"
#include "common/viewer/MyCommandLineInfo.h"
#include "common/viewergui/ViewerStartup.h"
#include "panel/AutoDlg.h"
#include "panel/MainFrame.h"
#include "panel/PanelEventView.h"
#include "panel/PollSetupDlg.h"
#include "panel/TROVISView.h"
#include "panel/TrovisMessageBox.h"
#include "panel/res/TrovisResource.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>

#include <ctime>
#include <sys/stat.h>

namespace {

const viewergui::tagViewerFiles kFiles = {"TROVIS", "TROVIS", trovisres::kFileFilter,
                                          trovisres::kOpenFailedFormat, MB_ICONSTOP};

} // namespace

// The base is initialised before m_doc, so its constructor may keep the reference but not use the
// document. m_settings is declared before m_doc and already exists when the document receives it.
CTROVISApp::CTROVISApp() : CViewerApp(kFiles, m_doc), m_doc(m_settings) {}

CTROVISApp::~CTROVISApp() {
    // The window goes first, while the items its widgets may refer to still exist.
    m_pMainWnd.reset();
    m_doc.DeleteContents();
    if (m_bSnmpStarted)
        ExitInstance();
}

std::string CTROVISApp::GetAppDir() {
    return platform::GetProgramFolder();
}

bool CTROVISApp::InitInstance(const std::vector<std::string>& args, bool bStartSnmp) {
    // The window pointer is read when a message comes, so before the window exists the box simply
    // has no parent.
    CDib::SetMessageHandler([this](const std::string& text) {
        TrovisMessageBox(m_pMainWnd.get(), QString::fromStdString(text),
                         MB_OK | MB_ICONINFORMATION);
    });

    viewer::CMyCommandLineInfo cmd(m_settings, 0);
    cmd.ParseCommandLine(args);
    viewergui::ReportUnknownSwitches("TROVIS", trovisres::kUnknownSwitchFormat,
                                     cmd.m_unknownSwitches);
    m_strDocPath = cmd.m_strFileName;

    if (bStartSnmp) {
        InitSnmpLibrary(kSnmpAppPanelStart, GetAppDir());
        // Records that a shutdown is owed; with bStartSnmp false the library is neither started
        // nor shut down here.
        m_bSnmpStarted = true;
    }

    // AfterDocumentChange uses m_pMainWnd unchecked, so the window must exist before a document is
    // opened or created.
    m_pMainWnd = std::make_unique<CMainFrame>(*this);

    std::string strOpen = cmd.m_bOpenFile ? m_strDocPath : std::string();
    // An address together with "AUTO" anywhere in the path, in capitals, selects the automatic
    // panel in place of the named file.
    if (!m_settings.m_strAddress.empty() && m_strDocPath.find("AUTO") != std::string::npos) {
        strOpen = MakeAutoPanel();
        if (strOpen.empty())
            return false;
    }
    if (!strOpen.empty()) {
        if (!OpenDocumentFile(strOpen))
            return false;
    } else {
        OnFileNew();
    }
    // After the document: opening one empties the event list.
    viewergui::SayIfStandardModulesMissing([this](const std::string& text) {
        m_doc.AddEvent(viewergui::kEventStandardModules, text, 2);
    });
    m_pMainWnd->show();
    return true;
}

// A panel already stored for this address can be reused: the user sees its local modification time
// and may answer yes. Otherwise the builder dialog runs, and leaving it without OK gives an empty
// path, which ends start-up.
std::string CTROVISApp::MakeAutoPanel() {
    const std::string path = AutoPanelPath(GetAppDir(), m_settings.m_strAddress);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        std::tm tmLocal{};
        const std::time_t t = st.st_mtime;
        localtime_r(&t, &tmLocal);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tmLocal);
        const QString text = QString::fromUtf8(trovisres::kAutoExistsFormat).arg(when);
        if (TrovisMessageBox(nullptr, text, MB_YESNO | MB_ICONQUESTION) == IDYES)
            return path;
    }
    CAutoDlg dlg(m_settings, path);
    if (dlg.DoModal() != IDOK)
        return {};
    return path;
}

// The sessions are reset before the library they use is shut down. Clearing the flag makes a
// second call, such as the destructor's, do nothing.
int CTROVISApp::ExitInstance() {
    if (m_bSnmpStarted) {
        m_doc.m_portSnmp.Reset();
        m_doc.m_ledSnmp.Reset();
        for (const auto& port : m_doc.m_ports)
            port->m_snmp.Reset();
        ShutdownSnmpLibrary(kSnmpAppPanelExit);
        m_bSnmpStarted = false;
    }
    return 0;
}

void CTROVISApp::AfterDocumentChange() {
    const std::string title =
        m_doc.m_strPath.empty()
            ? std::string("無題")
            : QFileInfo(QString::fromStdString(m_doc.m_strPath)).fileName().toStdString();
    // MakeTitle appends the address, giving "file - address - program".
    m_pMainWnd->setWindowTitle(QString::fromStdString(m_doc.MakeTitle(title)) + " - " +
                               trovisres::kAppTitle);
    m_pMainWnd->m_pEventView->OnInitialUpdate();
    m_pMainWnd->m_pView->OnInitialUpdate();
    m_pMainWnd->UpdateCommandUI();
}

void CTROVISApp::AfterRecentFilesChange() {
    m_pMainWnd->UpdateCommandUI();
}

std::string CTROVISApp::DocumentFolder() const {
    return platform::ProgramPath("panel");
}

QWidget* CTROVISApp::MainWindow() const {
    return m_pMainWnd.get();
}

void CTROVISApp::OnOpenRecentFile(int nIndex) {
    const auto& files = m_recentFiles.Files();
    if (nIndex >= 0 && nIndex < static_cast<int>(files.size())) {
        // The path is copied so that it stays valid even if opening the file rearranges the recent
        // list.
        const std::string path = files[static_cast<size_t>(nIndex)];
        OpenDocumentFile(path);
    }
}

void CTROVISApp::OnPollSetup() {
    CPollSetupDlg dlg(m_pMainWnd.get());
    dlg.FillFrom(m_settings);
    if (dlg.DoModal() != IDOK)
        return;
    dlg.StoreTo(m_settings);
    // MakeTitle cuts the current title at its first " - ", so the old address and program name
    // drop out before the new ones are added.
    m_pMainWnd->setWindowTitle(
        QString::fromStdString(m_doc.MakeTitle(m_pMainWnd->windowTitle().toStdString())) + " - " +
        trovisres::kAppTitle);
}

void CTROVISApp::OnRefresh() {
    // Nothing is sent here; the document's next poll cycle sees the flag.
    m_settings.m_bRefresh = true;
}

void CTROVISApp::OnAppAbout() {
    TrovisMessageBox(m_pMainWnd.get(), QString::fromUtf8(trovisres::kAboutText),
                     MB_OK | MB_ICONINFORMATION, QString::fromUtf8(trovisres::kAboutCaption));
}
