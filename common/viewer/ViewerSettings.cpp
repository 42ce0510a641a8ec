/*
 * Tests the settings one by one, in a fixed order, and collects the label of each that would stop
 * a request.
 */
#include "common/viewer/ViewerSettings.h"

namespace viewer {

std::string CViewerSettings::DescribeMissing() const {
    std::string missing;
    auto add = [&missing](const char* label) {
        if (!missing.empty())
            missing += ", ";
        missing += label;
    };
    if (m_nSnmpMode < 1 || m_nSnmpMode > 6)
        add("SNMPモード");
    if (m_nTimeout <= 0)
        add("タイムアウト");
    if (m_strComOrUser.empty())
        add("Community/User");
    // Only the SNMPv3 modes need a password. Untouched settings, with mode 0, therefore list the
    // mode, the time-out and the community or user, but no password.
    if (m_nSnmpMode >= 3 && m_nSnmpMode <= 6 && m_strPassword.empty())
        add("Password");
    return missing;
}

} // namespace viewer
