/*
 * Keeps one process-wide host pointer, null until a host is set.
 */
#include "manager/widgets/CScreenHost.h"

namespace {

CScreenHost* g_pHost = nullptr;

} // namespace

CScreenHost* GetScreenHost() {
    return g_pHost;
}

void SetScreenHost(CScreenHost* pHost) {
    g_pHost = pHost;
}
