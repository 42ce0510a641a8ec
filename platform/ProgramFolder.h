#pragma once
// The program folder and names inside it.
//
// The program folder is the folder of the running executable, or $ORVALE_HOME when that is set
// (so one build can run against another folder). A relative folder is made absolute once, so
// that a later change of the working folder (Net-SNMP's own folders among them) cannot move it.
// Folder and file names inside it are matched without regard to case: "Log\MIBLOG.txt" finds
// log/MibLog.txt.
#include <string>
#include <string_view>

namespace platform {

// The program folder with a trailing '/'.
std::string GetProgramFolder();

// Overrides the program folder for the rest of the process (tests, the headless driver).
void SetProgramFolder(const std::string& folder);

// Joins base and a relative name whose parts may be separated by '/' or '\'. Each part that
// exists in any spelling takes the spelling found on disk; parts that do not exist keep the
// spelling given, so a new file is created as the system names it.
std::string ResolveInFolder(const std::string& base, std::string_view relative);

// ResolveInFolder(GetProgramFolder(), relative).
std::string ProgramPath(std::string_view relative);

// ProgramPath for a name that must be a folder: where a file and a folder differ only in case
// ("traffic" and "Traffic/"), the folder is found. No trailing '/' is added.
std::string ProgramFolderPath(std::string_view relative);

// A program of the suite ("TROVIS", "traffic", "ZANKO", "VIREL"): the one in folder (the
// program folder) when it is a program there, else the one beside the running executable (the
// program folder may be a data folder named by $ORVALE_HOME), else folder + name, which then
// fails to start as a missing program does.
std::string ProgramExecutable(const std::string& folder, std::string_view name);

// The path made absolute against the working folder and cleaned of "." and ".." parts; an
// empty path stays empty.
std::string AbsolutePath(std::string_view path);

// Where a file dialog starts for an initial name: a name without a folder ("*.SET", "無題.csv")
// is put into folder, so that no dialog starts in the process's working folder.
std::string DialogStartPath(std::string_view initial, const std::string& folder);

// A stored path opened as a file: backslashes become separators; a relative path is taken
// inside the program folder.
std::string OpenablePath(std::string_view stored);

} // namespace platform
