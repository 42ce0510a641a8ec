#pragma once
// Qt's own texts (standard dialogs, buttons, context menus) in Japanese, like the programs' own
// texts, from the translations the system installs with Qt.
#include <QString>

namespace platform {

// Loads Qt's Japanese catalogues into the application whatever the locale; false when none was
// found (the texts then stay English). The catalogues live as long as the application.
bool InstallQtTranslations();

// The folder searched: Qt's translation folder of the installation.
QString QtTranslationsFolder();

} // namespace platform
