/*
 * Builds the QApplication once, then puts back the C locale that its constructor replaces on Unix;
 * the UTC step runs on each call.
 */
#include "tests/manager/rmon/RmonReportTestEnv.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <ctime>

void StartRmonReportTestApp() {
    if (!qApp) {
        // QApplication keeps a reference to argc and argv, so they must outlive this call.
        static int argc = 1;
        static char name[] = "rmon_report_test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        std::setlocale(LC_CTYPE, "C");
    }
    setenv("TZ", "UTC", 1);
    tzset();
}
