#pragma once
// The application's ARP table and DHCP address maps for the node state dialog and the address
// list; the document's own ones when no application object exists.
#include <map>
#include <string>

class CArpTable;
class CVIRELDoc;

namespace settings {

CArpTable& AppArpTable(CVIRELDoc& doc);
std::map<std::string, std::string>& AppDhcpClientMap(CVIRELDoc& doc);
std::map<std::string, std::string>& AppDhcpServerMap(CVIRELDoc& doc);

} // namespace settings
