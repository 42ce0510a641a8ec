#pragma once
// The interface level policies of drop-down 1200, shared by the node sheet's interface scan and
// by automatic discovery: which interfaces of a scanned device are watched, and how hard.
#include <QStringList>

#include <string>

namespace settings {

inline constexpr int kDefaultInterfacePolicy = 3;

// The seven policy texts in position order.
QStringList InterfacePolicyTexts();
// Not empty, not "0.0.0.0" and not a loopback address ("127.").
bool IsUsableAddress(const std::string& strAddress);
// "OFF", "LOW" or "HIGH" for an interface under policy nPolicy. Positions 5 and 6 go by the
// operational status alone, positions 3 and 4 by the address alone.
std::string InterfaceLevel(int nPolicy, const std::string& strAddress, int nOperStatus);

} // namespace settings
