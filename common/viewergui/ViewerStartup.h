#pragma once
// The start-up steps every viewer program takes before and around its application object.
#include "platform/QtTranslations.h"

#include <QApplication>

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
