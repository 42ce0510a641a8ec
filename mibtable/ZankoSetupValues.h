#pragma once
// The members of the settings dialog and their exchange with the connection settings, with the
// fallbacks for values that are not positive.
#include "common/viewer/ViewerSettings.h"

#include <string>

struct tagZankoSetupValues {
    std::string m_strAddress;
    std::string m_strPollInt; // seconds, as the list's text
    std::string m_strRetry;
    std::string m_strTimeout;
    int m_nSnmpModeIndex = 0; // SNMP mode - 1; -1 for no selection
    std::string m_strComOrUser;
    std::string m_strPassword;

    void FillFrom(const viewer::CViewerSettings& settings);
    // Interval 30 s, one retry and a 3 s time-out stand in for values of 0 or less.
    void StoreTo(viewer::CViewerSettings& settings) const;
};
