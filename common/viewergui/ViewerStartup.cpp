/*
 * Helpers for a viewer's start: the C locale, the arguments, reports of unknown switches, document
 * lookup and the notice about missing MIB modules. RunViewer in the header calls the first two
 * between creating the QApplication and InitInstance.
 */
#include "common/viewergui/ViewerStartup.h"

#include "common/snmp/SnmpLibrary.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <clocale>
#include <cstdio>
#include <sys/stat.h>

namespace viewergui {

// Has to run after the QApplication exists, because on Unix its constructor sets the locale from
// the environment.
void ResetLocaleToC() {
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C");
}

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> args;
    const QStringList list = QCoreApplication::arguments();
    for (qsizetype i = 1; i < list.size(); ++i)
        args.push_back(list[i].toStdString());
    return args;
}

void ReportUnknownSwitches(const char* program, const char* utf8Format,
                           const std::vector<std::string>& switches) {
    for (const std::string& s : switches) {
        const size_t eq = s.find('=');
        // The '=' stays in the key: "/password=abc" is reported as "/password=", and a switch
        // without '=' is shown whole.
        const std::string key = eq == std::string::npos ? s : s.substr(0, eq + 1);
        const QString text = QString::fromUtf8(utf8Format).arg(QString::fromStdString(key));
        std::fprintf(stderr, "%s: %s\n", program, text.toUtf8().constData());
    }
}

// An existing path wins, a folder included, since stat succeeds for both.
std::string DocumentPath(const std::string& strGiven) {
    struct stat st {};
    return ::stat(strGiven.c_str(), &st) == 0 ? strGiven : platform::OpenablePath(strGiven);
}

void SayIfStandardModulesMissing(const std::function<void(const std::string&)>& say) {
    if (!IsSnmpLibraryStarted())
        return;
    const std::string missing = StandardModulesMissingText();
    if (!missing.empty())
        say(missing);
}

} // namespace viewergui
