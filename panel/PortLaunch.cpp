/*
 * Turns a port and the connection settings into the arguments and environment of a viewer process.
 * Both builders first check that the port names a file and yields an index, and write to the
 * output only after that.
 */
#include "panel/PortLaunch.h"

#include "panel/PanelItems.h"
#include "panel/TrovisSettings.h"
#include "platform/ProgramFolder.h"

namespace {

// The credentials go by environment because a process's arguments can commonly be seen in process
// listings.
std::vector<std::string> SecretEnv(const CTrovisSettings& s) {
    return {"ORVALE_COMORUSER=" + s.m_strComOrUser, "ORVALE_PASSWORD=" + s.m_strPassword};
}

} // namespace

bool BuildTrafficLaunch(const CPortItem& port, const CTrovisSettings& s,
                        const std::string& strProgramFolder, tagLaunch& out) {
    const std::string index = port.GetPortIndex();
    // On false, out keeps its former contents, so callers must test the result before using it.
    if (port.m_strTrafficFile.empty() || index.empty())
        return false;
    // Each element is one complete argument, so a value with blanks needs no quoting. The program
    // comes first and the file last.
    out.argv = {
        platform::ProgramExecutable(strProgramFolder, "traffic"),
        "/IP=" + s.m_strAddress,
        "/SnmpMode=" + std::to_string(s.m_nSnmpMode),
        "/Node=" + s.m_strNode,
        "/PollInt=" + std::to_string(s.m_nPollInt),
        "/Retry=" + std::to_string(s.m_nRetry),
        "/Timeout=" + std::to_string(s.m_nTimeout),
        "/Index=" + index,
        platform::ResolveInFolder(strProgramFolder, "traffic\\" + port.m_strTrafficFile),
    };
    out.env = SecretEnv(s);
    return true;
}

bool BuildInfoLaunch(const CPortItem& port, const CTrovisSettings& s,
                     const std::string& strProgramFolder, tagLaunch& out) {
    const std::string index = port.GetPortIndex();
    if (port.m_strInfoFile.empty() || index.empty())
        return false;
    // Same layout as for the traffic viewer, except that no /Node argument is passed.
    out.argv = {
        platform::ProgramExecutable(strProgramFolder, "ZANKO"),
        "/IP=" + s.m_strAddress,
        "/SnmpMode=" + std::to_string(s.m_nSnmpMode),
        "/PollInt=" + std::to_string(s.m_nPollInt),
        "/Retry=" + std::to_string(s.m_nRetry),
        "/Timeout=" + std::to_string(s.m_nTimeout),
        "/Index=" + index,
        platform::ResolveInFolder(strProgramFolder, "ZANKO\\" + port.m_strInfoFile),
    };
    out.env = SecretEnv(s);
    return true;
}
