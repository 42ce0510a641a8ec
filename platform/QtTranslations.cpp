#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool InstallQtTranslations() {
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp)
        return false;
    bool bAny = false;
    // The programs speak only Japanese, so Qt's own texts do too, whatever the user's locale.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // "qt" bundles the modules' catalogues; qtbase alone covers the standard dialogs where the
    // bundle is missing.
    for (const char* pName : {"qt", "qtbase", "qtmultimedia"}) {
        auto* pTranslator = new QTranslator(pApp);
        if (pTranslator->load(japanese, QString::fromLatin1(pName), QStringLiteral("_"),
                              QtTranslationsFolder()) &&
            QCoreApplication::installTranslator(pTranslator)) {
            bAny = true;
            if (qstrcmp(pName, "qt") == 0)
                break;
        } else {
            delete pTranslator;
        }
    }
    return bAny;
}

} // namespace platform
