#pragma once
// What the polling settings dialog shows and returns: the connection settings as texts, the
// pause switch, the Y scale and the number of X points.
#include <string>

struct tagPollSetupValues {
    std::string m_strAddress;
    std::string m_strPollInt;
    std::string m_strRetry;
    std::string m_strTimeout;
    int m_nSnmpModeIndex = 0; // SNMP mode - 1
    std::string m_strComOrUser;
    std::string m_strPassword;
    bool m_bPause = false;
    bool m_bAutoScale = false;
    bool m_bZeroBase = false;
    double m_dYMin = 0;
    double m_dYMax = 0;
    unsigned m_nXMax = 1440; // 100 to 3000
};
