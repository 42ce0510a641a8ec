#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

TEST(QtTranslations, QtsOwnTextsFollowAJapaneseLocale) {
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_TRUE(platform::InstallQtTranslations())
        << "no catalogue in " << platform::QtTranslationsFolder().toStdString();
    // The text of the standard buttons of Qt's own dialogs.
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    EXPECT_NE(cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(cancel, QStringLiteral("キャンセル"));
    QLocale::setDefault(before);
}
