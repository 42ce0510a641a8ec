#pragma once
// The connection settings of one viewer (panel, traffic graph and MIB table viewers): filled from
// the command line at start, replaced by the viewer's settings dialog, read by every request.
// Each viewer sets its own defaults before it parses the command line.
#include <string>

namespace viewer {

struct CViewerSettings {
    std::string m_strAddress;   // an address, or address and port joined by ":"
    std::string m_strComOrUser; // SNMPv1/v2c community or SNMPv3 user
    std::string m_strPassword;  // SNMPv3 password (both keys)
    int m_nSnmpMode = 0;        // 1 SNMPv1, 2 SNMPv2c, 3 to 6 SNMPv3
    int m_nRetry = 0;
    int m_nPollInt = 0; // seconds
    int m_nTimeout = 0; // seconds per try
    std::string m_strNode;
    std::string m_strIndex;   // traffic graph and MIB table viewers
    int m_nLogCount = 0;      // MIB table viewer: close after that many dump records, 0 never
    std::string m_strLogFile; // MIB table viewer: dump file, "$T" stands for the start time

    // What keeps a request from ever succeeding with these settings, as the labels of the
    // settings dialog joined by ", "; empty when requests can go out. An empty address is not
    // listed: without an agent a viewer simply requests nothing.
    std::string DescribeMissing() const;
};

} // namespace viewer
