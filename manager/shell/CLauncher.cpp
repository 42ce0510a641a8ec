/*
 * Turns a request on a map object into a process start or an opened URL. Each launch checks the
 * object's kind, builds a tagCommand with one of the Make functions and passes it to Run, which
 * calls the replaceable m_starter. The launches for a node also write an event log entry once they
 * have tried to start something. Viewers are given switches built from the node's SNMP settings,
 * while telnet, FTP and user tools come from stored command lines whose variables SubstituteNode
 * fills in.
 */
#include "manager/shell/CLauncher.h"

#include "common/text/TextUtil.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/netsvc/CArpTable.h"
#include "manager/shell/CExeCmdDlg.h"
#include "manager/shell/SetupValues.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/CommandLine.h"
#include "platform/ProgramFolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <array>
#include <string_view>
#include <utility>

namespace {

// The search resumes at the place of the cut, so text that joins up across it is not matched
// again. "$WAIT ping $WAIT$IP" becomes " ping $IP". The pattern must not be empty, or the loop
// would not end.
std::string RemoveAll(std::string s, std::string_view what) {
    for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos))
        s.erase(pos, what.size());
    return s;
}

// Replaces every variable of the table within one argument, left to right, never rescanning
// what was put in.
std::string ReplaceVariables(const std::string& arg,
                             const std::vector<std::pair<std::string, std::string>>& vars) {
    std::string out;
    for (size_t i = 0; i < arg.size();) {
        bool bHit = false;
        if (arg[i] == '$') {
            for (const auto& [name, value] : vars) {
                if (arg.compare(i, name.size(), name) == 0) {
                    out += value;
                    i += name.size();
                    bHit = true;
                    break;
                }
            }
        }
        if (!bHit)
            out += arg[i++];
    }
    return out;
}

std::string Outcome(bool bStarted) {
    return bStarted ? "成功" : "失敗";
}

} // namespace

CLauncher::CLauncher(CVIRELDoc& doc, std::string strAppDir)
    : m_doc(doc), m_strAppDir(std::move(strAppDir)) {
    // The paths are built on a folder ending in "/". An empty folder is left empty, since adding
    // the slash would turn it into the root directory.
    if (!m_strAppDir.empty() && m_strAppDir.back() != '/')
        m_strAppDir += '/';
    // Working defaults for three of the four callbacks. m_chooser has none, so the graph and MIB
    // table launches return false until SetFileChooser is called.
    m_starter = [](const tagCommand& c) { return platform::StartDetached(c.argv, nullptr, c.env); };
    m_confirm = [](std::string& strCommand) {
        CExeCmdDlg dlg;
        dlg.m_strCommand = strCommand;
        if (dlg.DoModal() != IDOK)
            return false;
        // The edited text goes back to the caller only after OK; on Cancel the caller's string is
        // untouched.
        strCommand = dlg.m_strCommand;
        return true;
    };
    m_urlOpener = [](const std::string& strUrl) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(strUrl)));
    };
}

// An empty argument list has no program to start, and an unset starter counts as a failed start
// instead of throwing.
bool CLauncher::Run(const tagCommand& command) const {
    return !command.argv.empty() && m_starter && m_starter(command);
}

void CLauncher::Log(const CNodeNetwork& node, const std::string& strText) const {
    m_doc.AddEventLog(0, 1, node.m_strName, strText);
}

// ---- Command lines

CLauncher::tagCommand CLauncher::MakePanelCommand(CNodeNetwork& node) const {
    // This changes the node itself, which is why the parameter is not const; the file argument
    // below relies on the name being filled.
    if (node.m_strPanel.empty())
        node.m_strPanel = "AUTO";
    const tagNodeSnmp s = node.GetSnmpSettings(m_doc);
    tagCommand c;
    c.argv = {platform::ProgramExecutable(m_strAppDir, "TROVIS"),
              "/IP=" + s.strHost,
              "/SnmpMode=" + std::to_string(s.nMode),
              "/Node=" + node.m_strName,
              "/Retry=" + std::to_string(s.nRetry),
              "/Timeout=" + std::to_string(s.nTimeout),
              platform::ResolveInFolder(m_strAppDir, "panel\\" + node.m_strPanel)};
    // These entries stay out of argv because process listings commonly show arguments to other
    // users of the machine.
    c.env = {"ORVALE_COMORUSER=" + s.strComOrUser, "ORVALE_PASSWORD=" + s.strPasswd};
    return c;
}

CLauncher::tagCommand CLauncher::MakeViewerCommand(const CNodeNetwork& node, bool bTraffic,
                                                   const std::string& strFile,
                                                   const std::string& strIndex) const {
    const tagNodeSnmp s = node.GetSnmpSettings(m_doc);
    // -1 in the node means that it has no interval of its own and the document's default applies.
    const int32_t nPollInt = node.m_nPollInt != -1 ? node.m_nPollInt : m_doc.m_nDefPollInt;
    tagCommand c;
    c.argv = {platform::ProgramExecutable(m_strAppDir, bTraffic ? "traffic" : "ZANKO"),
              "/IP=" + s.strHost,
              "/SnmpMode=" + std::to_string(s.nMode),
              "/Node=" + node.m_strName,
              "/PollInt=" + std::to_string(nPollInt),
              "/Retry=" + std::to_string(s.nRetry),
              "/Timeout=" + std::to_string(s.nTimeout)};
    // The switch is left out altogether when no index was chosen; the file argument follows it and
    // stays last.
    if (!strIndex.empty())
        c.argv.push_back("/Index=" + strIndex);
    c.argv.push_back(
        platform::ResolveInFolder(m_strAppDir, (bTraffic ? "traffic\\" : "zanko\\") + strFile));
    c.env = {"ORVALE_COMORUSER=" + s.strComOrUser, "ORVALE_PASSWORD=" + s.strPasswd};
    return c;
}

CLauncher::tagCommand CLauncher::MakeSubMapCommand(const CNodeNetwork& subnet) const {
    // The stored path stays as it is in the map; only the launch reads backslashes as
    // separators and asks for the full form.
    std::string strPath = platform::OpenablePath(subnet.m_strAddress);
    // canonicalFilePath gives an empty string for a file that does not exist; the path from
    // OpenablePath is then passed on unchanged.
    const QString canonical = QFileInfo(QString::fromStdString(strPath)).canonicalFilePath();
    if (!canonical.isEmpty())
        strPath = canonical.toStdString();
    tagCommand c;
    c.argv = {platform::ProgramExecutable(m_strAppDir, "VIREL"), "/Subnet", strPath};
    return c;
}

bool CLauncher::SubstituteNode(const std::string& strCommand, const CNodeNetwork& node,
                               std::vector<std::string>& argv) {
    std::vector<std::string> args;
    if (!platform::SplitCommandLine(strCommand, args))
        return false;
    // Splitting comes before the values are put in: "-l $USER" with the user "net ops" gives the
    // two arguments "-l" and "net ops", not three.
    const std::vector<std::pair<std::string, std::string>> vars = {
        {"$IP", node.m_strAddress},     {"$NODE", node.m_strName},
        {"$USER", node.m_strComOrUser}, {"$PASSWORD", node.m_strPasswd},
        {"$MAC", node.m_strMacAddr},
    };
    // Cleared only after a successful split, so on failure the caller's list keeps its contents.
    argv.clear();
    for (const std::string& arg : args)
        argv.push_back(ReplaceVariables(arg, vars));
    return true;
}

bool CLauncher::MakeTerminalCommand(const CNodeNetwork& node, bool bFtp, tagCommand& out) const {
    std::string strCommand = bFtp ? setup::GetFtp() : setup::GetTelnet();
    if (strCommand.empty())
        strCommand = bFtp ? kDefaultFtp : kDefaultTelnet;
    out = {};
    return SubstituteNode(strCommand, node, out.argv);
}

std::string CLauncher::MakeWebUrl(const CNodeNetwork& node) {
    return node.m_strUrl.empty() ? "http://" + node.m_strAddress : node.m_strUrl;
}

// ---- Launches

bool CLauncher::PanelView(CNodeNetwork* pNode) {
    if (!pNode || !pNode->IsNode())
        return false;
    const bool bStarted = Run(MakePanelCommand(*pNode));
    // Logged for a failed start as well, so the event log shows the attempt with its outcome.
    Log(*pNode, "PANEL起動=" + Outcome(bStarted));
    return bStarted;
}

bool CLauncher::ViewerLaunch(CNodeNetwork* pNode, bool bTraffic) {
    if (!pNode || !pNode->IsNode() || !m_chooser)
        return false;
    // The graph chooser opens with the node's stored file, the MIB table chooser with nothing. The
    // chosen name is used for this launch and not written back to the node.
    std::string strFile = bTraffic ? pNode->m_strTraffic : std::string();
    std::string strIndex;
    if (!m_chooser(bTraffic ? 1 : 0, strFile, strIndex))
        return false;
    strFile = text::Trim(strFile, text::kBlankTab);
    // Cancelling, or a name of blanks only, ends here without a log entry because nothing was
    // attempted.
    if (strFile.empty())
        return false;
    const bool bStarted = Run(MakeViewerCommand(*pNode, bTraffic, strFile, strIndex));
    Log(*pNode, (bTraffic ? "TRAFFIC起動=" : "MIB取得起動=") + Outcome(bStarted));
    return bStarted;
}

bool CLauncher::GraphView(CNodeNetwork* pNode) {
    return ViewerLaunch(pNode, true);
}

bool CLauncher::MibTableView(CNodeNetwork* pNode) {
    return ViewerLaunch(pNode, false);
}

bool CLauncher::Telnet(CNodeNetwork* pNode) {
    if (!pNode || !pNode->IsNode())
        return false;
    tagCommand c;
    // A command line that cannot be split skips Run and is logged as a failure just like a process
    // that did not start.
    const bool bStarted = MakeTerminalCommand(*pNode, false, c) && Run(c);
    Log(*pNode, "TELNET起動=" + Outcome(bStarted));
    return bStarted;
}

bool CLauncher::Ftp(CNodeNetwork* pNode) {
    if (!pNode || !pNode->IsNode())
        return false;
    tagCommand c;
    const bool bStarted = MakeTerminalCommand(*pNode, true, c) && Run(c);
    Log(*pNode, "FTP起動=" + Outcome(bStarted));
    return bStarted;
}

bool CLauncher::Web(CNodeNetwork* pNode) {
    if (!pNode || !pNode->IsNode())
        return false;
    const bool bOpened = m_urlOpener && m_urlOpener(MakeWebUrl(*pNode));
    // The entry carries no outcome; whether the URL was handed over is told by the return value
    // alone.
    Log(*pNode, "Web起動");
    return bOpened;
}

bool CLauncher::UserTool(CNodeNetwork* pNode, int n) {
    if (!pNode || !pNode->IsNode())
        return false;
    const std::string strTool = setup::GetConCmd(n);
    // A tool is stored as name, tab, command. "Ping\t$WAIT ping $IP" gives the name "Ping" and
    // asks for confirmation of "ping $IP"; an entry without a tab counts as no tool.
    const size_t tab = strTool.find('\t');
    if (tab == std::string::npos)
        return false;
    const std::string strName = strTool.substr(0, tab);
    std::string strCommand = strTool.substr(tab + 1);
    if (strCommand.find("$WAIT") != std::string::npos) {
        // "$WAIT" is a marker for this function and not a variable of SubstituteNode, so it would
        // reach the program as an argument if it stayed.
        strCommand = text::Trim(RemoveAll(strCommand, "$WAIT"), text::kBlankTab);
        // Emptiness is tested after the confirmation because the operator may have deleted the
        // whole text there.
        if (!m_confirm || !m_confirm(strCommand) || strCommand.empty())
            return false;
    }
    // Has to happen before the substitution, which reads the field for $MAC. The address found is
    // kept in the node, so the next tool needs no lookup.
    if (pNode->m_strMacAddr.empty())
        pNode->m_strMacAddr = m_doc.GetArpTable().GetMacAddress(pNode->m_strAddress);
    tagCommand c;
    const bool bStarted = SubstituteNode(strCommand, *pNode, c.argv) && Run(c);
    Log(*pNode, "'" + strName + "'実行=" + Outcome(bStarted));
    return bStarted;
}

bool CLauncher::OpenSubMap(CNodeNetwork* pSubnet) {
    // Here the kind must be SUBNET, whereas the other launches ask IsNode; no log entry is
    // written.
    if (!pSubnet || pSubnet->m_strKind != "SUBNET")
        return false;
    return Run(MakeSubMapCommand(*pSubnet));
}
