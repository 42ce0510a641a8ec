#pragma once
// Runs the event loop until the ping tool's run has ended.
#include "manager/settings/CPingSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace pingtool {

inline bool RunToEnd(const CPingSetup& dlg, int nTimeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (dlg.IsRunning() && timer.elapsed() < nTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !dlg.IsRunning();
}

} // namespace pingtool
