// What discovery makes of one answering address: the row's texts (NUL-separated: DNS name,
// sysObjectID, sysName, sysContact, sysLocation, interface walk, address walk, [DISCOVER]
// entry) as the node's name and its property block.
#include "fuzz/FuzzInput.h"
#include "manager/settings/logic/FoundNodeText.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::vector<std::string> parts = FuzzSplit(FuzzView(data + 1, size - 1), '\0');
    parts.resize(8);
    settings::tagFoundRow row;
    row.strAddress = "192.0.2.7";
    row.strDnsName = parts[0];
    row.strSysOid = parts[1];
    row.strSysName = parts[2];
    row.strContact = parts[3];
    row.strLocation = parts[4];
    row.strIfTable = parts[5];
    row.strAddrTable = parts[6];
    settings::tagFoundSnmp snmp;
    snmp.nModePosition = data[0] % 7;
    (void)settings::FoundNodeName(row);
    (void)settings::FoundNodeBody(row, settings::SplitDiscoverEntry(parts[7]), snmp,
                                  data[0] / 7 % 7);
    return 0;
}
