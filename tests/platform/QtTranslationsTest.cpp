/*
 * Checks that Qt's own dialog texts come out in Japanese even when the default locale is C, by
 * asking the installed translators for two button labels.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

TEST(QtTranslations, QtsOwnTextsAreJapaneseWhateverTheLocale) {
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QLocale before;
    // As under LANG=C.
    QLocale::setDefault(QLocale::c());
    // The application object must exist first, because translators are installed on it.
    ASSERT_TRUE(platform::InstallQtTranslations())
        << "no catalogue in " << platform::QtTranslationsFolder().toStdString();
    // The texts of the standard buttons of Qt's own dialogs.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
              QStringLiteral("キャンセル"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    QLocale::setDefault(before);
}
