#pragma once
// What the MIB table viewer's application object holds for the document and the view: the
// viewer connection settings and the run flags.
#include "common/viewer/ViewerSettings.h"

struct CZANKOSettings : viewer::CViewerSettings {
    bool m_bPeriodic = true; // periodic update; a TABLE file switches it off
    bool m_bRefresh = false; // one request on the next polling step
};
