#pragma once
// The MIB table viewer's application object: the connection settings and run flags, the one
// document, the main window, the recent files, start-up and exit.
#include "common/viewergui/CViewerApp.h"
#include "mibtable/ZANKODoc.h"
#include "mibtable/ZANKOSettings.h"

#include <memory>
#include <string>
#include <vector>

class CMainFrame;

class CZANKOApp : public viewergui::CViewerApp {
public:
    CZANKOApp();
    ~CZANKOApp() override;

    // Starts the SNMP library, parses the arguments (without the program name), opens the
    // named setting file or a new document and shows the main window. False when the program
    // must end.
    bool InitInstance(const std::vector<std::string>& args, bool bStartSnmp = true);
    // Stops the SNMP library; the process exit code (1 when a dump record could not be
    // written).
    int ExitInstance();

    void OnSetup();
    void OnAppAbout();

    CZANKOSettings m_settings;
    CZANKODoc m_doc;
    std::unique_ptr<CMainFrame> m_pMainWnd;

protected:
    void AfterDocumentChange() override;
    std::string DocumentFolder() const override;
    QWidget* MainWindow() const override;

private:
    bool m_bSnmpStarted = false;
};
