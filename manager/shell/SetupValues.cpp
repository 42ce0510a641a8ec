/*
 * Reads and writes the settings in one section of the user profile. Nothing is cached: each getter
 * asks the profile again and supplies its default for a missing key, so a value written through
 * WriteInt or WriteString is seen by the next read.
 */
#include "manager/shell/SetupValues.h"

#include "platform/UserProfile.h"

#include <cstdlib>

namespace setup {
namespace {

std::string ReadString(const char* key, const char* def) {
    return platform::CUserProfile(kProgram).GetProfileString(kSection, key, def);
}

int ReadInt(const char* key, int def) {
    return platform::CUserProfile(kProgram).GetProfileInt(kSection, key, def);
}

} // namespace

std::string GetTelnet() {
    return ReadString("TELNET", "");
}
std::string GetFtp() {
    return ReadString("FTP", "");
}
// The one flag here that is on by default.
int GetMinTray() {
    return ReadInt("MINTRAY", 1);
}
int GetCloseMsg() {
    return ReadInt("CLOSEMSG", 0);
}
int GetDelMsg() {
    return ReadInt("DELMSG", 0);
}
int GetNoUnknownRePoll() {
    return ReadInt("NOUNKNOWNRP", 0);
}
int GetPollingLogLimit() {
    return ReadInt("PLOG_LIMIT", 2);
}
int GetSavePollingLog() {
    return ReadInt("SAVE_PLOG", 0);
}
std::string GetLineSize() {
    return ReadString("LSIZE", "3");
}

// Takes the leading number of the text: "3px" gives 3, and text without a number gives 0.
int GetLineWidth() {
    return static_cast<int>(std::strtol(GetLineSize().c_str(), nullptr, 10));
}

// Slots are numbered from 1, and any other n gives an empty text without a profile read.
std::string GetConCmd(int n) {
    if (n < 1 || n > 3)
        return {};
    const std::string key = "CON_CMD" + std::to_string(n);
    return ReadString(key.c_str(), "");
}

// Any limit other than 0 or 1, negative values included, gives 44640.
int PollingLogEntries(int nLimit) {
    return nLimit == 0 ? 1440 : nLimit == 1 ? 14400 : 44640;
}

bool WriteString(const std::string& key, const std::string& value) {
    return platform::CUserProfile(kProgram).WriteProfileString(kSection, key, value);
}

bool WriteInt(const std::string& key, int value) {
    return platform::CUserProfile(kProgram).WriteProfileInt(kSection, key, value);
}

} // namespace setup
