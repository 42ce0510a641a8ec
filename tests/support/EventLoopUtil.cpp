#include "tests/support/EventLoopUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace testsupport {

void EnsureCoreApplication(const char* name) {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

bool RunEventsUntil(const std::function<bool()>& done, int msTimeout) {
    if (done())
        return true;
    QElapsedTimer clock;
    clock.start();
    // Both timers only wake the loop: the deadline exactly, the tick for outside conditions.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(std::max(msTimeout, 0));
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (clock.elapsed() >= msTimeout)
            return done();
        // This overload blocks until an event comes; the one with a time limit never waits.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace testsupport
