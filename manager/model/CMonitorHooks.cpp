// Defaults of the engine's hooks for a program without a shell.
#include "manager/model/CMonitorHooks.h"

#include "platform/CommandLine.h"
#include "platform/UserProfile.h"

bool CMonitorHooks::StartCommand(const std::string& strCommandLine) {
    return platform::StartDetached(strCommandLine);
}

std::string CMonitorHooks::GetPollingName(const std::string& strDefinition) {
    return "(" + strDefinition + ")";
}

int CMonitorHooks::GetNoUnknownRePoll() {
    return platform::CUserProfile("VIREL").GetProfileInt("Setup", "NOUNKNOWNRP", 0);
}
