/*
 * Lets the user replace a rule's command with a program picked from a dialog that starts at the
 * current one.
 */
#include "manager/settings/RuleProgramFile.h"

#include "manager/settings/SettingsHooks.h"

#include <QString>

namespace settings {

// "ping -n 1" gives "ping", but a bare "ping" has no blank and gives "*.EXE", a pattern that
// OpenProgramFileName does not preselect.
std::string ProgramStartName(const std::string& strCommand) {
    const size_t quote = strCommand.find('"');
    if (quote != std::string::npos) {
        const size_t end = strCommand.find('"', quote + 1);
        if (end == std::string::npos)
            return "*.EXE";
        return strCommand.substr(quote + 1, end - quote - 1);
    }
    const size_t blank = strCommand.find(' ');
    if (blank == std::string::npos)
        return "*.EXE";
    return strCommand.substr(0, blank);
}

bool ChooseProgramFile(QWidget* pParent, std::string& strCommand) {
    const QString strPath =
        OpenProgramFileName(pParent, QString::fromStdString(ProgramStartName(strCommand)));
    // Cancelling leaves strCommand as it was.
    if (strPath.isEmpty())
        return false;
    // Arguments typed before are dropped: the chosen program starts a new command.
    strCommand = "\"" + strPath.toStdString() + "\" ";
    return true;
}

} // namespace settings
