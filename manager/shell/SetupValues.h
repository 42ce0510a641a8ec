#pragma once
// The user's own settings of section "Setup". Every reader asks the profile at each use with
// its own default, so a change takes effect at the next use.
#include <string>

namespace setup {

inline constexpr const char* kSection = "Setup";
// The profile key of the manager.
inline constexpr const char* kProgram = "VIREL";

std::string GetTelnet();      // "TELNET", empty
std::string GetFtp();         // "FTP", empty
int GetMinTray();             // "MINTRAY", 1
int GetCloseMsg();            // "CLOSEMSG", 0
int GetDelMsg();              // "DELMSG", 0
int GetNoUnknownRePoll();     // "NOUNKNOWNRP", 0
int GetPollingLogLimit();     // "PLOG_LIMIT", 2
int GetSavePollingLog();      // "SAVE_PLOG", 0
std::string GetLineSize();    // "LSIZE", "3"
int GetLineWidth();           // "LSIZE" read as a decimal number
std::string GetConCmd(int n); // "CON_CMD1".."CON_CMD3", empty

// Entries of a polling's value log for a "PLOG_LIMIT" value: 0 -> 1440, 1 -> 14400, else 44640.
int PollingLogEntries(int nLimit);

bool WriteString(const std::string& key, const std::string& value);
bool WriteInt(const std::string& key, int value);

} // namespace setup
