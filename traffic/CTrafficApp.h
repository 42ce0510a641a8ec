#pragma once
// The traffic graph viewer's application object: the connection settings, the one document,
// the main window, the recent files, start-up and exit.
#include "platform/UserProfile.h"
#include "traffic/CTrafficDoc.h"
#include "traffic/CTrafficSettings.h"

#include <memory>
#include <string>
#include <vector>

class CMainFrame;

class CTrafficApp {
public:
    CTrafficApp();
    ~CTrafficApp();

    // Parses the arguments (without the program name), opens the named graph definition file
    // or a new document, shows the main window, then starts the SNMP library. False when the
    // program must end.
    bool InitInstance(const std::vector<std::string>& args, bool bStartSnmp = true);
    int ExitInstance();

    bool OpenDocumentFile(const std::string& strGiven);
    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();

    CTrafficSettings m_settings;
    CTrafficDoc m_doc;
    platform::CUserProfile m_profile;
    platform::CRecentFileList m_recentFiles;
    std::unique_ptr<CMainFrame> m_pMainWnd;

private:
    void AfterDocumentChange();

    bool m_bSnmpStarted = false;
};
