#pragma once
// The "<<" beside the command of both rule editors: offer the program named at the start of
// the command in a file-open dialog and put the chosen path, quoted, in its place.
#include <string>

class QWidget;

namespace settings {

// The file name offered for a command: the text inside the first pair of double quotes, else
// the text before the first blank; "*.EXE" when neither stands complete.
std::string ProgramStartName(const std::string& strCommand);
// Runs the file-open dialog; true with strCommand = "\"path\" " when a file was chosen.
bool ChooseProgramFile(QWidget* pParent, std::string& strCommand);

} // namespace settings
