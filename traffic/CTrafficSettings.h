#pragma once
// The traffic graph viewer's connection settings and its polling switch.
#include "common/viewer/ViewerSettings.h"

struct CTrafficSettings : viewer::CViewerSettings {
    CTrafficSettings() {
        m_strComOrUser = "public";
        m_nSnmpMode = 1;
        m_nRetry = 1;
        m_nPollInt = 60;
        m_nTimeout = 1;
    }
    bool m_bPolling = true; // off while "一時停止する。" is ticked
};
