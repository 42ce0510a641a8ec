#pragma once
// The panel viewer's connection settings and shared run state: filled from the command line,
// replaced by the settings dialog, read by the polling engine, the port commands and the
// buttons.
#include "common/viewer/ViewerSettings.h"

#include <cstdint>

struct CTrovisSettings : viewer::CViewerSettings {
    CTrovisSettings() {
        m_strComOrUser = "public";
        m_nSnmpMode = 1;
        m_nRetry = 3;
        m_nPollInt = 10;
        m_nTimeout = 3;
    }

    bool m_bPollingEnabled = true; // off while the settings dialog's pause box is ticked
    bool m_bRefresh = false;       // poll on the next cycle; cleared when that poll starts
    std::int64_t m_tLastPoll = 0;  // seconds since 1970
};
