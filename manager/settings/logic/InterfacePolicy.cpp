/*
 * Supplies the policy texts and maps a policy position to an interface level. A text's place in
 * the list is the nPolicy number the switch tests, so the two must change together.
 */
#include "manager/settings/logic/InterfacePolicy.h"

namespace settings {

QStringList InterfacePolicyTexts() {
    return {QStringLiteral("全I/F監視しない。"),
            QStringLiteral("全I/F軽度で監視する。"),
            QStringLiteral("全I/F重度で監視する。"),
            QStringLiteral("アドレスのあるI/Fを軽度で監視する。"),
            QStringLiteral("アドレスのあるI/Fを重度で監視する。"),
            QStringLiteral("動作中のI/Fを軽度で監視する。"),
            QStringLiteral("動作中のI/Fを重度で監視する。")};
}

bool IsUsableAddress(const std::string& strAddress) {
    return !strAddress.empty() && strAddress != "0.0.0.0" && strAddress.rfind("127.", 0) != 0;
}

std::string InterfaceLevel(int nPolicy, const std::string& strAddress, int nOperStatus) {
    // In each pair the odd position is the light level and the even one the heavy: 3 gives LOW, 4
    // gives HIGH. Position 0 ends in the default case.
    const char* pszWatched = (nPolicy % 2 == 0) ? "HIGH" : "LOW";
    switch (nPolicy) {
    case 1:
    case 2:
        return pszWatched;
    case 3:
    case 4:
        return IsUsableAddress(strAddress) ? pszWatched : "OFF";
    case 5:
    case 6:
        return nOperStatus == 1 ? pszWatched : "OFF";
    default:
        return "OFF";
    }
}

} // namespace settings
