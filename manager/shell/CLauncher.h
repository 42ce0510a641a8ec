#pragma once
// Starts the programs the operator opens for one map object: the companion viewers, telnet,
// FTP, the web page, the user tools and a second manager for a sub-map. Every program runs
// detached; nothing goes through a shell. Companion programs get their switches as separate
// arguments and the community or user and the password in their environment only.
#include <functional>
#include <string>
#include <vector>

class CNodeNetwork;
class CVIRELDoc;

class CLauncher {
public:
    // One process to start: its arguments (argv[0] is the program) and extra environment
    // entries "NAME=value".
    struct tagCommand {
        std::vector<std::string> argv;
        std::vector<std::string> env;
        bool operator==(const tagCommand&) const = default;
    };
    // Starts a command; true when the process was started.
    using Starter = std::function<bool(const tagCommand&)>;
    // The graph or MIB table file chooser (nMode 1: graph definitions, 0: MIB table settings).
    // strFile comes preset; false on Cancel.
    using FileChooser = std::function<bool(int nMode, std::string& strFile, std::string& strIndex)>;
    // Shows a user tool's command for editing; false unless confirmed.
    using CommandConfirm = std::function<bool(std::string& strCommand)>;
    // Opens a URL with the desktop's handler; true when it was handed over.
    using UrlOpener = std::function<bool(const std::string& strUrl)>;

    // strAppDir: the program folder with a trailing '/'.
    CLauncher(CVIRELDoc& doc, std::string strAppDir);

    void SetStarter(Starter starter) { m_starter = std::move(starter); }
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    void SetCommandConfirm(CommandConfirm confirm) { m_confirm = std::move(confirm); }
    void SetUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

    // ---- Launches. Each does nothing for a null object or one of the wrong kind, and
    // returns true only when a process was started (the web page: handed over).
    bool PanelView(CNodeNetwork* pNode);
    bool GraphView(CNodeNetwork* pNode);
    bool MibTableView(CNodeNetwork* pNode);
    bool Telnet(CNodeNetwork* pNode);
    bool Ftp(CNodeNetwork* pNode);
    bool Web(CNodeNetwork* pNode);
    // Tool n (1..3) of "Setup" "CON_CMD<n>".
    bool UserTool(CNodeNetwork* pNode, int n);
    bool OpenSubMap(CNodeNetwork* pSubnet);

    // ---- The command lines themselves.
    // Sets an empty panel file to "AUTO" in the node first.
    tagCommand MakePanelCommand(CNodeNetwork& node) const;
    // bTraffic: the graph viewer, else the MIB table viewer.
    tagCommand MakeViewerCommand(const CNodeNetwork& node, bool bTraffic,
                                 const std::string& strFile, const std::string& strIndex) const;
    tagCommand MakeSubMapCommand(const CNodeNetwork& subnet) const;
    // The telnet or FTP command of "Setup" (or the default) for the node; false when the
    // stored command does not split (an unterminated quote).
    bool MakeTerminalCommand(const CNodeNetwork& node, bool bFtp, tagCommand& out) const;
    // Splits strCommand and replaces the node's variables inside each argument in one pass,
    // so a substituted value is never read again as a variable or as a separator.
    static bool SubstituteNode(const std::string& strCommand, const CNodeNetwork& node,
                               std::vector<std::string>& argv);
    static std::string MakeWebUrl(const CNodeNetwork& node);

    static constexpr const char* kDefaultTelnet = "x-terminal-emulator -e telnet $IP";
    static constexpr const char* kDefaultFtp = "x-terminal-emulator -e ftp $IP";

private:
    bool Run(const tagCommand& command) const;
    void Log(const CNodeNetwork& node, const std::string& strText) const;
    bool ViewerLaunch(CNodeNetwork* pNode, bool bTraffic);

    CVIRELDoc& m_doc;
    std::string m_strAppDir;
    Starter m_starter;
    FileChooser m_chooser;
    CommandConfirm m_confirm;
    UrlOpener m_urlOpener;
};
