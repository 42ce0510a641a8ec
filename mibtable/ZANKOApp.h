#pragma once
// The MIB table viewer's application object: the connection settings and run flags, the one
// document, the main window, the recent files, start-up and exit.
#include "mibtable/ZANKODoc.h"
#include "mibtable/ZANKOSettings.h"
#include "platform/UserProfile.h"

#include <memory>
#include <string>
#include <vector>

class CMainFrame;

class CZANKOApp {
public:
    CZANKOApp();
    ~CZANKOApp();

    // Starts the SNMP library, parses the arguments (without the program name), opens the
    // named setting file or a new document and shows the main window. False when the program
    // must end.
    bool InitInstance(const std::vector<std::string>& args, bool bStartSnmp = true);
    // Stops the SNMP library; the process exit code (1 when a dump record could not be
    // written).
    int ExitInstance();

    bool OpenDocumentFile(const std::string& strGiven);
    void OnFileNew();
    void OnFileOpen();
    void OnSetup();
    void OnAppAbout();

    CZANKOSettings m_settings;
    CZANKODoc m_doc;
    platform::CUserProfile m_profile;
    platform::CRecentFileList m_recentFiles;
    std::unique_ptr<CMainFrame> m_pMainWnd;

private:
    void AfterDocumentChange();

    bool m_bSnmpStarted = false;
};
