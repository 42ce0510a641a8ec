#pragma once
// Qt's own texts (standard dialogs, buttons, context menus) in the user's language, from the
// translations the system installs with Qt.
#include <QString>

namespace platform {

// Loads Qt's catalogues for the user's locale into the application; false when none was
// found (the texts then stay English). The catalogues live as long as the application.
bool InstallQtTranslations();

// The folder searched: Qt's translation folder of the installation.
QString QtTranslationsFolder();

} // namespace platform
