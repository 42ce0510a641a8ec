#pragma once
// What automatic discovery makes of one result row: the node's name, its type from the
// sysObjectID table, and its property block as map-file text.
#include <string>

namespace settings {

struct tagFoundRow {
    std::string strAddress;
    std::string strDnsName;
    std::string strSysOid; // "NONESNMP" for an address that did not answer SNMP
    std::string strSysName;
    std::string strContact;
    std::string strLocation;
    std::string strIfTable;   // ifType, ifDescr and ifOperStatus lines of the walk
    std::string strAddrTable; // the ipAdEntIfIndex walk
};

// The SNMP settings of the run, as the discovery window holds them.
struct tagFoundSnmp {
    int nModePosition = 0; // mode number - 1
    std::string strComOrUser = "public";
    std::string strPasswd;
};

struct tagFoundType {
    std::string strIcon = "NONSNMP";
    std::string strPanel;
    std::string strTraffic;
};

// The DNS name, else the sysName, else the address, the last two with blanks, TABs, line
// breaks, double quotes and colons made "_"; cut to what a map file holds.
std::string FoundNodeName(const tagFoundRow& row);
// The blank-separated words of a [DISCOVER] value: icon, panel file, graph file.
tagFoundType SplitDiscoverEntry(const std::string& strEntry);
// The node's property block: address, a ping polling, the files, the system texts, the SNMP
// settings when they are not the plain v1 "public", and one interface watch per interface.
std::string FoundNodeBody(const tagFoundRow& row, const tagFoundType& type,
                          const tagFoundSnmp& snmp, int nIfPolicy);

} // namespace settings
