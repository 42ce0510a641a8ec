#pragma once
// The manager's application object: start-up and exit, the program folder, the state that lives
// as long as the process (trap listener, icon table and image lists, polling catalog, DHCP
// address maps, sub-map flag), the CSV export of lists and the "Setup" settings commands. It is
// the document's host, the engine's hooks and the screens' host (CScreenHost).
#include "common/files/StringMapArchive.h"
#include "manager/model/CIconTable.h"
#include "manager/model/CReceiverHost.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/netsvc/CArpTable.h"
#include "manager/shell/CShellMonitorHooks.h"
#include "manager/widgets/CScreenHost.h"
#include "platform/UserProfile.h"

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using StringMap = files::CStringMapArchive::Map;

class CLauncher;
class CMainFrame;
class CMapListView;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class CVIRELApp : public CReceiverHost, public CScreenHost {
public:
    // What the start-up runs; tests leave out the slow or shared parts.
    struct tagStartOptions {
        bool bStartSnmp = true;
        bool bLoadMibs = true;
        bool bShowWindow = true;
    };

    CVIRELApp();
    ~CVIRELApp() override;
    CVIRELApp(const CVIRELApp&) = delete;
    CVIRELApp& operator=(const CVIRELApp&) = delete;

    // Arguments without the program name. False when the program must end.
    bool InitInstance(const std::vector<std::string>& args);
    bool InitInstance(const std::vector<std::string>& args, const tagStartOptions& options);
    int ExitInstance();

    // The program folder with a trailing '/'.
    std::string GetAppDir();
    // Where the file dialogs start: the open map's folder, else the program folder.
    QString GetDialogFolder() const override;

    // ---- Document: the framework's new, open, save and close.
    bool OnFileNew();
    void OnFileOpen();
    bool OpenDocumentFile(const std::string& strPath);
    bool OnFileSave();
    bool OnFileSaveAs();
    // Asks to save a modified map; false when the user cancelled.
    bool SaveModified();
    CVIRELDoc& GetDocument() override { return m_doc; }
    CMainFrame* GetMainFrame() const { return m_pMainWnd.get(); }
    platform::CUserProfile& GetProfile() { return m_profile; }
    platform::CRecentFileList& GetRecentFiles() { return *m_pRecentFiles; }

    // ---- Application commands.
    bool OnCommand(int nId);
    bool IsCommandEnabled(int nId) const;
    // True when OnCommand runs something for the command.
    bool HasCommand(int nId) const;
    void OnSystemSettings();
    // Screens outside the shell (MIB tools, logs, node settings) are installed by the program
    // through these; a command with a runner is enabled.
    using CommandRunner = std::function<void()>;
    void SetCommandRunner(int nId, CommandRunner runner);
    // Canvas commands on the focused item: the view and the item's text (empty: none).
    using CanvasRunner = std::function<void(CMapListView& view, const std::string& strItem)>;
    void SetCanvasRunner(int nId, CanvasRunner runner);
    const CanvasRunner* FindCanvasRunner(int nId) const;
    // The node tools; made on first use.
    CLauncher& GetLauncher();
    // Appends the user tools (separator, then one item per tool) to a popup menu; the items
    // send 33000 + n to pTarget.
    void AppendUserTools(QMenu& menu, const std::function<void(int)>& onCommand);
    // The whole stored value of tool n (1..3), or empty when it holds no TAB.
    std::string GetUserTool(int n);

    // ---- Host of the document (the receivers are the base's).
    bool IsSubMapMode() const override { return m_bSubMap; }
    void ShowMessage(const std::string& strText) override;
    bool AskYesNo(const std::string& strText) override;
    bool GetMainWindowRect(tagRect& rc) const override;
    CArpTable& GetArpTable() override { return m_arpTable; }
    StringMap& GetDhcpClientMap() override { return m_dhcpClientMap; }
    StringMap& GetDhcpServerMap() override { return m_dhcpServerMap; }

    // ---- Icon table.
    bool LoadIcons(const std::string& strFolder);
    int GetIconIndex(const std::string& strName) const override;
    QIcon GetSmallIcon(int nIndex) const override;
    QIcon GetSmallIcon(const std::string& strName) const {
        return GetSmallIcon(GetIconIndex(strName));
    }
    QPixmap GetLargeImage(int nIndex) const override;
    int GetIconCount() const { return static_cast<int>(m_largeImages.size()); }

    // ---- Polling catalog.
    int LoadPollingCatalog();
    void SavePollingCatalog();
    std::string GetPollingName(const std::string& strDefinition) const override;
    StringMap& GetPollingCatalog() override { return m_pollingCatalog; }
    StringMap& GetPollingGroups() override { return m_pollingGroups; }
    // ---- sysObjectID table of [DISCOVER].
    std::string GetDiscoverEntry(const std::string& strSysObjectId) override;
    // ---- DHCP address maps.
    static void LoadStringMap(const std::string& strPath, StringMap& map);
    static void SaveStringMap(const std::string& strPath, const StringMap& map);

    // ---- CSV export of a report list (the list helpers are in manager/widgets/ListHelpers.h).
    void SaveListAsCsv(std::string strTitle, std::string strFileName, QTreeWidget& list) override;
    // Tests: the file name the save dialog would return (empty: cancelled).
    using FileChooser = std::function<QString(const QString& defaultName)>;
    void SetSaveFileChooser(FileChooser chooser) { m_saveFileChooser = std::move(chooser); }

    // Members the other screens use.
    StringMap m_dhcpClientMap;
    StringMap m_dhcpServerMap;
    std::unordered_map<std::string, std::unique_ptr<CIconTable>> m_iconTable;
    StringMap m_pollingCatalog;
    StringMap m_pollingGroups;
    // The steps start-up and exit went through, in order (for the tests).
    std::vector<std::string> m_steps;

private:
    bool OpenMapFromCommandLine(const std::vector<std::string>& args);
    void ReadCatalogFile(const std::string& strPath);
    void AfterDocumentChange();

    CArpTable m_arpTable;
    std::string m_strAppDir;
    std::vector<QPixmap> m_largeImages;
    std::vector<QPixmap> m_smallImages;
    bool m_bSubMap = false;
    bool m_bInitDone = false;

    CVIRELDoc m_doc;
    CShellMonitorHooks m_hooks;
    platform::CUserProfile m_profile;
    std::unique_ptr<platform::CRecentFileList> m_pRecentFiles;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    FileChooser m_saveFileChooser;
    std::map<int, CommandRunner> m_commandRunners;
    std::map<int, CanvasRunner> m_canvasRunners;
    std::unique_ptr<CLauncher> m_pLauncher;
};

// The one application object of the process (null before it is made and after it is gone).
CVIRELApp* GetVirelApp();
