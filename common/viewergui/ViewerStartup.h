#pragma once
// The start-up steps every viewer program takes before and around its application object.
#include "platform/QtTranslations.h"

#include <QApplication>

#include <functional>
#include <string>
#include <vector>

namespace viewergui {

// Number formats and the library's choice between STRING and Hex-STRING must not depend on
// the user's locale.
void ResetLocaleToC();

// The program's arguments after its own name, as UTF-8.
std::vector<std::string> CommandLineArguments();

// One line "<program>: <format with the key>" on stderr per unknown switch. Only the key is
// shown: a mistyped "/password=" must not echo its secret.
void ReportUnknownSwitches(const char* program, const char* utf8Format,
                           const std::vector<std::string>& switches);

// A document path as given if it exists, otherwise looked up with the program folder's rules
// (any case, "\" or "/"), as launchers name "<program folder>sub\<file>".
std::string DocumentPath(const std::string& strGiven);

// Event kind of that text in the viewers' event lists.
inline constexpr const char* kEventStandardModules = "MIB読込失敗";

// Once the SNMP library has started, says through `say` that the standard MIB modules are
// missing and how to get them; nothing when they are loaded. `say` shows it where the viewer
// reports its other failures, never in a dialog: a start without a user must not wait on it.
void SayIfStandardModulesMissing(const std::function<void(const std::string&)>& say);

// main() of a viewer: App has InitInstance(args) and ExitInstance().
template <class App> int RunViewer(int argc, char** argv) {
    QApplication qapp(argc, argv);
    platform::InstallQtTranslations();
    ResetLocaleToC();
    App app;
    if (!app.InitInstance(CommandLineArguments()))
        return 1;
    qapp.exec();
    return app.ExitInstance();
}

} // namespace viewergui
