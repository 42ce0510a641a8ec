// Start-up, exit, the document commands and the document's host.
#include "manager/shell/CVIRELApp.h"

#include "common/snmp/MibTree.h"
#include "common/snmp/SnmpLibrary.h"
#include "manager/res/VirelResource.h"
#include "manager/shell/CAboutDlg.h"
#include "manager/shell/CCheckUpdateDlg.h"
#include "manager/shell/CEventDispDlg.h"
#include "manager/shell/CEventView.h"
#include "manager/shell/CLauncher.h"
#include "manager/shell/CMainFrame.h"
#include "manager/shell/CSplash.h"
#include "manager/shell/CSysTrayIcon.h"
#include "manager/shell/DesktopOpen.h"
#include "manager/shell/SetupValues.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace {
// Set by the constructor and cleared by the destructor of the application object.
CVIRELApp* g_pApp = nullptr;
} // namespace

CVIRELApp* GetVirelApp() {
    return g_pApp;
}

// Bases are built before members, so CReceiverHost is handed m_doc before that member's
// constructor has run: it may keep the reference but not use the document yet. The host, the hooks
// and the tables are given to the document only in the body, when all members exist.
CVIRELApp::CVIRELApp() : CReceiverHost(m_doc), m_hooks(*this), m_profile(setup::kProgram) {
    g_pApp = this;
    SetScreenHost(this);
    m_doc.SetHost(this);
    m_doc.SetMonitorHooks(&m_hooks);
    m_doc.SetArpTable(&m_arpTable);
    m_doc.SetDhcpMaps(&m_dhcpClientMap, &m_dhcpServerMap);
}

CVIRELApp::~CVIRELApp() {
    // The views go before the document they are registered with.
    m_pMainWnd.reset();
    // Cuts the document off from what it points to before the members are destroyed. m_hooks is
    // declared after m_doc and so goes first; without SetMonitorHooks(nullptr) the document would
    // be left with a dangling pointer during its own destruction.
    m_doc.SetEventSink(nullptr);
    m_doc.SetHost(nullptr);
    m_doc.SetMonitorHooks(nullptr);
    m_doc.SetArpTable(nullptr);
    m_doc.SetDhcpMaps(nullptr, nullptr);
    // A newer application object may have taken over the global pointer, so it is cleared only
    // while it still points here. The screen host is treated the same way.
    if (g_pApp == this)
        g_pApp = nullptr;
    if (GetScreenHost() == this)
        SetScreenHost(nullptr);
}

// Looked up on the first call and then kept. Filling m_strAppDir makes the method non-const, so
// the const GetDialogFolder asks the platform directly.
std::string CVIRELApp::GetAppDir() {
    if (m_strAppDir.empty())
        m_strAppDir = platform::GetProgramFolder();
    return m_strAppDir;
}

bool CVIRELApp::InitInstance(const std::vector<std::string>& args) {
    return InitInstance(args, tagStartOptions{});
}

// Brings the program up in a fixed order and notes each stage in m_steps. The icons come before
// the main window, and the window before the map, because opening a map refreshes the window's
// views. ExitInstance is needed after a false result too, as the SNMP library may already be
// running.
bool CVIRELApp::InitInstance(const std::vector<std::string>& args, const tagStartOptions& options) {
    const std::string strDir = GetAppDir();
    m_steps.push_back("folder");
    CEventView::SetDetailRunner(&CEventDispDlg::Run);

    if (options.bStartSnmp) {
        InitSnmpLibrary(kSnmpAppManager, strDir);
        m_bSnmpStarted = true;
        m_steps.push_back("snmp");
        // bLoadMibs has an effect only together with bStartSnmp.
        if (options.bLoadMibs) {
            LoadMibs(platform::ProgramPath("Log\\MIBLOG.txt"), platform::ProgramPath("MibDescr"));
            m_steps.push_back("mibs");
        }
    }

    m_arpTable.Load(platform::ProgramPath("log\\arp.smp"));
    m_steps.push_back("arp table");

    // Must exist before OpenMapFromCommandLine, which reads it without a null test. The 4 goes
    // with the four ids from ID_FILE_MRU_FILE1 that OnCommand and HasCommand accept.
    m_pRecentFiles = std::make_unique<platform::CRecentFileList>(m_profile, 4);
    m_steps.push_back("profile");

    // Without a single icon the map cannot be drawn: the program ends without a message.
    if (!LoadIcons(strDir)) {
        m_steps.push_back("icons failed");
        return false;
    }
    m_steps.push_back("icons");

    // Emptied first, so that nothing from an earlier load remains among the new entries.
    m_pollingGroups.clear();
    m_pollingCatalog.clear();
    LoadPollingCatalog();
    m_steps.push_back("catalog");

    m_pMainWnd = std::make_unique<CMainFrame>(*this, m_doc);
    m_steps.push_back("template");

    // Switches are whole arguments: a path that merely contains "/Min" is a path.
    m_bSubMap = std::find(args.begin(), args.end(), "/Subnet") != args.end();
    const bool bMin = std::find(args.begin(), args.end(), "/Min") != args.end();
    m_steps.push_back(m_bSubMap ? "commandline submap" : "commandline");
    // A second manager for a sub-map shows no splash; a missing bitmap shows none either.
    QPointer<CSplash> pSplash;
    // pSplash becomes null by itself if the splash is deleted while the map opens, which is why it
    // is tested again before raise.
    if (!m_bSubMap && options.bShowWindow)
        pSplash = CSplash::ShowSplash();

    // m_bInitDone is still false here, so neither OnFileNew nor OpenDocumentFile asks about
    // saving.
    if (!OpenMapFromCommandLine(args))
        return false;
    // In the event list, never a dialog: a start without a user must not wait on it.
    if (m_bSnmpStarted) {
        const std::string missing = StandardModulesMissingText();
        if (!missing.empty())
            m_doc.AddEventLog(2, 0, "", missing);
    }

    m_pMainWnd->UpdateRecentFileMenu();
    // /Min is looked at before bShowWindow, so it decides the window's state even when that option
    // is off.
    if (bMin && CSysTrayIcon::IsTrayAvailable()) {
        m_pMainWnd->hide();
        m_steps.push_back("hidden");
    } else if (bMin) {
        // Without a tray a hidden window could never be brought back.
        m_pMainWnd->showMinimized();
        m_steps.push_back("minimized");
    } else if (options.bShowWindow) {
        m_pMainWnd->show();
        // Without a window manager "stays on top" means nothing: the window shown last lies
        // above, so the splash is raised over the main window again.
        if (pSplash)
            pSplash->raise();
        m_steps.push_back("shown");
    }

    m_arpTable.LoadVendorList(platform::ProgramPath("Config\\oui.txt"));
    m_steps.push_back("vendor list");
    LoadStringMap(platform::ProgramPath("log\\dhcpsv.smp"), m_dhcpServerMap);
    LoadStringMap(platform::ProgramPath("log\\dhcpcl.smp"), m_dhcpClientMap);
    m_steps.push_back("dhcp maps");
    // Set last: from here on New and Open ask about unsaved changes, and ExitInstance may write
    // the shared files.
    m_bInitDone = true;
    return true;
}

// Opens the first argument that is neither switch: for /Min, a, b that is a, and b is ignored. An
// empty argument also ends the search but counts as no file. Without a file the most recent map is
// tried, then a new one is made. A named map that cannot be opened fails the start instead of
// falling back.
bool CVIRELApp::OpenMapFromCommandLine(const std::vector<std::string>& args) {
    std::string strFile;
    for (const std::string& arg : args) {
        if (arg != "/Subnet" && arg != "/Min") {
            strFile = arg;
            break;
        }
    }
    if (!strFile.empty()) {
        if (!OpenDocumentFile(strFile)) {
            m_steps.push_back("open failed");
            return false;
        }
        m_steps.push_back("open");
        return true;
    }
    // A copy: opening the file reorders the list.
    const std::vector<std::string> recent = m_pRecentFiles->Files();
    if (!recent.empty() && !recent.front().empty()) {
        // A most-recent map that is gone is no reason to stop.
        if (OpenDocumentFile(recent.front())) {
            m_steps.push_back("open recent");
            return true;
        }
    }
    if (!OnFileNew()) {
        m_steps.push_back("new failed");
        return false;
    }
    m_steps.push_back("new");
    return true;
}

// Also works after a failed InitInstance: the SNMP library is shut down only if it was started,
// and resetting m_bSnmpStarted keeps a second call from doing it again. The pixmaps are released
// here because they must go while Qt's application object still exists.
int CVIRELApp::ExitInstance() {
    m_iconTable.clear();
    m_largeImages.clear();
    m_smallImages.clear();
    m_steps.push_back("exit icons");
    m_trapListener.Close();
    m_steps.push_back("exit trap listener");
    if (m_bSnmpStarted) {
        ShutdownSnmpLibrary(kSnmpAppManager);
        m_bSnmpStarted = false;
        m_steps.push_back("exit snmp");
    }
    // A manager of a sub-map leaves the shared files to the manager that started it.
    if (!m_bSubMap && m_bInitDone) {
        // m_bInitDone is required because the DHCP maps are read at the very end of start-up.
        // After a failed start they are still empty, and saving them could overwrite the stored
        // entries.
        SavePollingCatalog();
        m_arpTable.Save(platform::ProgramPath("log\\arp.smp"));
        SaveStringMap(platform::ProgramPath("log\\dhcpsv.smp"), m_dhcpServerMap);
        SaveStringMap(platform::ProgramPath("log\\dhcpcl.smp"), m_dhcpClientMap);
        m_steps.push_back("exit save");
    }
    return 0;
}

// ---- Document

void CVIRELApp::AfterDocumentChange() {
    // Runs after each successful new or open; before the main window is made there is nothing to
    // refresh.
    if (!m_pMainWnd)
        return;
    m_pMainWnd->ActivateFrame();
    m_pMainWnd->InitialUpdateViews();
    m_pMainWnd->UpdateRecentFileMenu();
}

// When the save question is cancelled or the save fails, this returns before OnNewDocument, so the
// open map stays as it is.
bool CVIRELApp::OnFileNew() {
    if (m_bInitDone && !SaveModified())
        return false;
    if (!m_doc.OnNewDocument())
        return false;
    AfterDocumentChange();
    return true;
}

QString CVIRELApp::GetDialogFolder() const {
    const std::string& strPath = m_doc.GetPathName();
    if (!strPath.empty()) {
        const QFileInfo map(QString::fromStdString(strPath));
        // The folder may have been removed since the map was opened; the program folder is used
        // then.
        if (map.absoluteDir().exists())
            return map.absolutePath();
    }
    return QString::fromStdString(platform::GetProgramFolder());
}

void CVIRELApp::OnFileOpen() {
    const QString path =
        QFileDialog::getOpenFileName(m_pMainWnd.get(), QString(), GetDialogFolder(),
                                     QString::fromUtf8(kFileFilter) + QStringLiteral(";;*"));
    if (!path.isEmpty())
        OpenDocumentFile(path.toStdString());
}

bool CVIRELApp::OpenDocumentFile(const std::string& strGiven) {
    // The question must come before OnOpenDocument, which loads into the same m_doc that still
    // holds the unsaved map.
    if (m_bInitDone && !SaveModified())
        return false;
    // The map keeps its place when the working folder changes.
    const std::string strPath = platform::AbsolutePath(strGiven);
    if (!m_doc.OnOpenDocument(strPath)) {
        ShowMessage(kOpenFailed);
        return false;
    }
    // Only a map that was opened enters the list, and with its absolute path, so the entry works
    // from another working folder too.
    if (m_pRecentFiles)
        m_pRecentFiles->Add(strPath);
    AfterDocumentChange();
    return true;
}

// A map that was never saved has no path and goes to the save-as dialog, whose result, a cancel
// included, becomes the result here.
bool CVIRELApp::OnFileSave() {
    if (m_doc.GetPathName().empty())
        return OnFileSaveAs();
    if (!m_doc.OnSaveDocument(m_doc.GetPathName())) {
        ShowMessage(kSaveFailed);
        return false;
    }
    return true;
}

bool CVIRELApp::OnFileSaveAs() {
    // Suggests the map's title as file name inside GetDialogFolder.
    QString path = QFileDialog::getSaveFileName(
        m_pMainWnd.get(), QString(),
        QDir(GetDialogFolder()).filePath(QString::fromStdString(m_doc.GetTitle())),
        QString::fromUtf8(kFileFilter));
    if (path.isEmpty())
        return false;
    if (!path.contains('.'))
        path += QString::fromUtf8(kFileExtension);
    if (!m_doc.OnSaveDocument(path.toStdString())) {
        ShowMessage(kSaveFailed);
        return false;
    }
    // Reached only after a successful write, so a failed save changes neither the list nor the
    // window title.
    m_pRecentFiles->Add(path.toStdString());
    if (m_pMainWnd) {
        m_pMainWnd->UpdateTitle();
        m_pMainWnd->UpdateRecentFileMenu();
    }
    return true;
}

// True means the current map may be dropped: it is unmodified, it was saved, or the answer was No.
// A failed save or a cancelled save-as gives false as well, so the caller stops and the changes
// are kept.
bool CVIRELApp::SaveModified() {
    if (!m_doc.IsModified())
        return true;
    const std::string strName = m_doc.GetPathName().empty() ? kUntitled : m_doc.GetTitle();
    char text[1024];
    // snprintf writes at most 1023 bytes and the terminator, so a very long title shortens the
    // question instead of overrunning the buffer.
    std::snprintf(text, sizeof(text), kAskSaveChanges, strName.c_str());
    switch (VirelMessageBox(m_pMainWnd.get(), QString::fromUtf8(text),
                            MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
        return OnFileSave();
    case IDNO:
        return true;
    default:
        return false;
    }
}

// ---- Commands

void CVIRELApp::SetCommandRunner(int nId, CommandRunner runner) {
    // An empty runner removes the entry. The map therefore holds only callable runners, and
    // OnCommand can call one without testing it.
    if (runner)
        m_commandRunners[nId] = std::move(runner);
    else
        m_commandRunners.erase(nId);
}

void CVIRELApp::SetCanvasRunner(int nId, CanvasRunner runner) {
    if (runner)
        m_canvasRunners[nId] = std::move(runner);
    else
        m_canvasRunners.erase(nId);
}

// The pointer leads into m_canvasRunners: it stays valid until that id is removed, and installing
// another runner for the id changes what it points to.
const CVIRELApp::CanvasRunner* CVIRELApp::FindCanvasRunner(int nId) const {
    const auto it = m_canvasRunners.find(nId);
    return it == m_canvasRunners.end() ? nullptr : &it->second;
}

// The launcher is built on m_doc. m_pLauncher is declared after it, so the launcher is destroyed
// before the document.
CLauncher& CVIRELApp::GetLauncher() {
    if (!m_pLauncher)
        m_pLauncher = std::make_unique<CLauncher>(m_doc, GetAppDir());
    return *m_pLauncher;
}

// Installed runners are looked up first and so take precedence over a built-in command with the
// same id. True means that the id was handled, not that the command succeeded: a cancelled file
// dialog returns true too.
bool CVIRELApp::OnCommand(int nId) {
    if (const auto it = m_commandRunners.find(nId); it != m_commandRunners.end()) {
        const CommandRunner runner = it->second; // the screen may replace the runners
        runner();
        return true;
    }
    switch (nId) {
    case ID_FILE_NEW:
        OnFileNew();
        return true;
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_FILE_SAVE:
        OnFileSave();
        return true;
    case ID_FILE_SAVE_AS:
        OnFileSaveAs();
        return true;
    case ID_APP_ABOUT: {
        CAboutDlg dlg(m_pMainWnd.get());
        dlg.DoModal();
        return true;
    }
    case ID_CHECK_UPDATE: {
        CCheckUpdateDlg dlg(m_pMainWnd.get());
        dlg.DoModal();
        return true;
    }
    case ID_COPYING:
        OpenInDesktop(m_pMainWnd.get(), QStringLiteral("著作権表示"),
                      QString::fromStdString(platform::ResolveInFolder(GetAppDir(), "COPYING.txt")),
                      true);
        return true;
    case ID_HOMEPAGE:
        OpenInDesktop(m_pMainWnd.get(), QStringLiteral("ホームページ"),
                      QString::fromUtf8(kHomePage), false);
        return true;
    case ID_SYSTEM_SETTINGS:
        OnSystemSettings();
        return true;
    default:
        break;
    }
    // The id's offset is the position in the list: ID_FILE_MRU_FILE1 + 2 opens the third entry. An
    // id past the end of a shorter list does nothing but still counts as handled. The list exists
    // only once InitInstance has made it.
    if (nId >= ID_FILE_MRU_FILE1 && nId < ID_FILE_MRU_FILE1 + 4) {
        const auto& files = m_pRecentFiles->Files();
        const size_t i = static_cast<size_t>(nId - ID_FILE_MRU_FILE1);
        if (i < files.size()) {
            // Copied before the open, because OpenDocumentFile changes the list that files may
            // refer to.
            const std::string strPath = files[i];
            if (!OpenDocumentFile(strPath))
                m_pRecentFiles->Remove(strPath);
            if (m_pMainWnd)
                m_pMainWnd->UpdateRecentFileMenu();
        }
        return true;
    }
    return false;
}

bool CVIRELApp::IsCommandEnabled(int nId) const {
    // Every command the application runs can run at any time.
    return HasCommand(nId);
}

// Must name the same ids as the switch in OnCommand. A command added only there would run but be
// reported as disabled by IsCommandEnabled.
bool CVIRELApp::HasCommand(int nId) const {
    if (m_commandRunners.count(nId))
        return true;
    switch (nId) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_APP_ABOUT:
    case ID_CHECK_UPDATE:
    case ID_COPYING:
    case ID_HOMEPAGE:
    case ID_SYSTEM_SETTINGS:
        return true;
    default:
        return nId >= ID_FILE_MRU_FILE1 && nId < ID_FILE_MRU_FILE1 + 4;
    }
}

// ---- Host of the document

void CVIRELApp::ShowMessage(const std::string& strText) {
    VirelMessageBox(m_pMainWnd.get(), QString::fromStdString(strText), MB_OK);
}

// Any answer other than Yes counts as no.
bool CVIRELApp::AskYesNo(const std::string& strText) {
    return VirelMessageBox(m_pMainWnd.get(), QString::fromStdString(strText),
                           MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// False without a main window, or while it is hidden or minimized; rc is then left unchanged.
bool CVIRELApp::GetMainWindowRect(tagRect& rc) const {
    if (!m_pMainWnd || !m_pMainWnd->isVisible() || m_pMainWnd->isMinimized())
        return false;
    const QRect r = m_pMainWnd->frameGeometry();
    rc.left = r.left();
    rc.top = r.top();
    // Right and bottom lie just outside the window: left 100 and width 800 give 900, whereas
    // QRect::right() would return 899.
    rc.right = r.left() + r.width();
    rc.bottom = r.top() + r.height();
    return true;
}
