#pragma once
// The viewers' command line: switches such as "/IP=10.0.0.1" (the "/" or "-" is optional, the key
// is case-sensitive and includes the "="), then the document path, which callers put last.
//
// Secrets do not belong on a command line that every local user can read: when "ComOrUser=" or
// "Password=" is absent, the value comes from ORVALE_COMORUSER or ORVALE_PASSWORD. A switch
// that is given still wins.
#include "common/viewer/ViewerSettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace viewer {

class CMyCommandLineInfo {
public:
    // Switches beyond the panel viewer's set.
    enum : unsigned {
        kIndex = 1u,    // "Index=" (traffic graph and MIB table viewers)
        kLogCount = 2u, // "LogCount=" (MIB table viewer)
        kLogFile = 4u,  // "LogFile=" (MIB table viewer)
    };

    CMyCommandLineInfo(CViewerSettings& settings, unsigned extraSwitches);

    // All arguments after the program name, then ApplyEnvironment().
    void ParseCommandLine(const std::vector<std::string>& args);

    // One argument; bLast tells whether it is the last one. True when a switch of the set took it.
    bool ParseParam(std::string_view arg, bool bLast);

    // Community or user and password from the environment where no switch gave them.
    void ApplyEnvironment();

    // The first argument that is no switch; it is opened only when the last argument was not
    // one of the switches above (m_bOpenFile), so callers put the path last.
    std::string m_strFileName;
    bool m_bOpenFile = false;
    // Arguments written as switches that no key matched; the viewer reports them.
    std::vector<std::string> m_unknownSwitches;
    bool m_bComOrUserGiven = false;
    bool m_bPasswordGiven = false;

    // A leading optional sign and digits after optional white space; anything else gives 0.
    static int ParseDecimal(std::string_view text);

private:
    void ParseNotSwitch(const std::string& arg, bool bLast);

    CViewerSettings& m_settings;
    unsigned m_nExtra;
};

} // namespace viewer
