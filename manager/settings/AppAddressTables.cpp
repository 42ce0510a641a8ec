/*
 * Picks whose ARP table and DHCP maps are used: the application's if there is one, else the
 * document's. Callers get references to the live objects, so their changes take effect there.
 */
#include "manager/settings/AppAddressTables.h"

#include "manager/shell/CVIRELApp.h"

namespace settings {

CArpTable& AppArpTable(CVIRELDoc& doc) {
    CVIRELApp* pApp = GetVirelApp();
    return pApp ? pApp->GetArpTable() : doc.GetArpTable();
}

std::map<std::string, std::string>& AppDhcpClientMap(CVIRELDoc& doc) {
    CVIRELApp* pApp = GetVirelApp();
    return pApp ? pApp->m_dhcpClientMap : doc.GetDhcpClientMap();
}

std::map<std::string, std::string>& AppDhcpServerMap(CVIRELDoc& doc) {
    CVIRELApp* pApp = GetVirelApp();
    return pApp ? pApp->m_dhcpServerMap : doc.GetDhcpServerMap();
}

} // namespace settings
