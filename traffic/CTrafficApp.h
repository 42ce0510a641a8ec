#pragma once
// The traffic graph viewer's application object: the connection settings, the one document,
// the main window, the recent files, start-up and exit.
#include "common/viewergui/CViewerApp.h"
#include "traffic/CTrafficDoc.h"
#include "traffic/CTrafficSettings.h"

#include <memory>
#include <string>
#include <vector>

class CMainFrame;

class CTrafficApp : public viewergui::CViewerApp {
public:
    CTrafficApp();
    ~CTrafficApp() override;

    // Parses the arguments (without the program name), opens the named graph definition file
    // or a new document, shows the main window, then starts the SNMP library. False when the
    // program must end.
    bool InitInstance(const std::vector<std::string>& args, bool bStartSnmp = true);
    int ExitInstance();

    void OnAppAbout();

    CTrafficSettings m_settings;
    CTrafficDoc m_doc;
    std::unique_ptr<CMainFrame> m_pMainWnd;

protected:
    void AfterDocumentChange() override;
    void AfterRecentFilesChange() override;
    std::string DocumentFolder() const override;
    QWidget* MainWindow() const override;

private:
    bool m_bSnmpStarted = false;
};
