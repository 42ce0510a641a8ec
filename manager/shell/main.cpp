// VIREL, the manager.
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/VirelScreens.h"
#include "platform/QtTranslations.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    platform::InstallQtTranslations();
    // Number formats and the library's choice between STRING and Hex-STRING must not depend
    // on the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_CTYPE, "C");
    QApplication::setQuitOnLastWindowClosed(false);

    std::vector<std::string> args;
    const QStringList list = QCoreApplication::arguments();
    for (qsizetype i = 1; i < list.size(); ++i)
        args.push_back(list[i].toStdString());

    CVIRELApp app;
    InstallVirelScreens(app);
    if (!app.InitInstance(args)) {
        app.ExitInstance();
        UninstallVirelScreens();
        return 1;
    }
    qapp.exec();
    const int nResult = app.ExitInstance();
    UninstallVirelScreens();
    return nResult;
}
