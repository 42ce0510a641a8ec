#pragma once
// The panel viewer's application object: the connection settings and run state, the one
// document, the main window, the recent files, start-up (with the automatic panel) and exit.
#include "common/viewergui/CViewerApp.h"
#include "panel/TROVISDoc.h"
#include "panel/TrovisSettings.h"

#include <memory>
#include <string>
#include <vector>

class CMainFrame;

class CTROVISApp : public viewergui::CViewerApp {
public:
    CTROVISApp();
    ~CTROVISApp() override;

    // Parses the arguments (without the program name), starts the SNMP library, decides on the
    // automatic panel, opens the panel file or a new document and shows the main window. False
    // when the program must end.
    bool InitInstance(const std::vector<std::string>& args, bool bStartSnmp = true);
    int ExitInstance();

    void OnOpenRecentFile(int nIndex);
    void OnPollSetup();
    void OnRefresh();
    void OnAppAbout();

    // The program folder, with a trailing '/'.
    static std::string GetAppDir();

    CTrovisSettings m_settings;
    CTROVISDoc m_doc;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    std::string m_strDocPath; // from the command line, before the automatic-panel decision

protected:
    void AfterDocumentChange() override;
    void AfterRecentFilesChange() override;
    std::string DocumentFolder() const override;
    QWidget* MainWindow() const override;

private:
    // The automatic panel: the path to open, or empty when the builder did not end with OK.
    std::string MakeAutoPanel();

    bool m_bSnmpStarted = false;
};
