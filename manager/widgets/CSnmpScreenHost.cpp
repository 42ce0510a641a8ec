/*
 * Keeps a process-wide host pointer with a static plain host behind it, so callers get a valid
 * reference even when none is installed. Event logging goes through that host and does nothing
 * without an active document.
 */
#include "manager/widgets/CSnmpScreenHost.h"

#include "manager/model/CVIRELDoc.h"

namespace {
CSnmpScreenHost g_plainHost;
CSnmpScreenHost* g_pHost = nullptr;
} // namespace

bool CSnmpScreenHost::RunPollingSetup(QWidget*, tagPollingSetupValues&) {
    return false;
}

CSnmpScreenHost& SnmpScreenHost() {
    return g_pHost ? *g_pHost : g_plainHost;
}

void SetSnmpScreenHost(CSnmpScreenHost* pHost) {
    g_pHost = pHost;
}

void LogSnmpScreenEvent(const std::string& strNode, const std::string& strText) {
    if (CVIRELDoc* pDoc = SnmpScreenHost().GetActiveDocument())
        pDoc->AddEventLog(0, 1, strNode, strText);
}
