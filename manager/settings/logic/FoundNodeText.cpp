/*
 * Turns one discovery result row into map-file text: a node name, a type split from a table entry,
 * and a property block. The block builder takes the split type and the row's two walk texts, joins
 * them by interface index and asks InterfaceLevel how hard each interface is watched. The
 * functions keep no state between calls.
 */
#include "manager/settings/logic/FoundNodeText.h"

#include "common/charset/Charset.h"
#include "manager/model/MapText.h"

#include "common/snmp/SnmpResultText.h"
#include "manager/settings/logic/InterfacePolicy.h"

#include <sstream>
#include <vector>

namespace settings {

std::string FoundNodeName(const tagFoundRow& row) {
    // Room for the "-address" that tells two nodes of one name apart.
    constexpr size_t kMaxName = maptext::kMaxWord - 16;
    if (!row.strDnsName.empty())
        return charset::CutToCp932Bytes(row.strDnsName, kMaxName);
    std::string strName = row.strSysName.empty() ? row.strAddress : row.strSysName;
    // Characters the map file and the name rules do not take.
    for (char& c : strName) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == ':')
            c = '_';
    }
    return charset::CutToCp932Bytes(strName, kMaxName);
}

tagFoundType SplitDiscoverEntry(const std::string& strEntry) {
    std::istringstream in(strEntry);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    // Words that are missing leave the struct's defaults, so an empty entry gives the icon
    // "NONSNMP" and no files.
    tagFoundType type;
    if (words.empty())
        return type;
    type.strIcon = words[0];
    if (words.size() > 1)
        type.strPanel = words[1];
    if (words.size() > 2)
        type.strTraffic = words[2];
    return type;
}

std::string FoundNodeBody(const tagFoundRow& row, const tagFoundType& type,
                          const tagFoundSnmp& snmp, int nIfPolicy) {
    std::string s = "\n{\n";
    // Drops the whole line when the value is empty, so that no keyword stands without its word.
    auto line = [&s](const std::string& strKeyword, const std::string& strValue) {
        if (!strValue.empty())
            s += strKeyword + " " + strValue + "\n";
    };
    s += "IPADDR " + row.strAddress + "\n";
    s += "POLLING  PING LOW\n";
    line("TROVIS", type.strPanel);
    line("TRAFFIC", type.strTraffic);
    line("SYSCONTACT", row.strContact);
    line("SYSLOCATION", row.strLocation);
    if (row.strSysOid != "NONESNMP") {
        s += "SYSOID " + row.strSysOid + "\n";
        if (snmp.nModePosition != 0 || snmp.strComOrUser != "public") {
            // The position counts from 0 and the file's mode number from 1: position 0 with the
            // community "private" writes SNMP_MODE 1.
            s += "SNMP_MODE " + std::to_string(snmp.nModePosition + 1) + "\n";
            s += "COM_OR_USER " + snmp.strComOrUser + "\n";
            line("PASSWD", snmp.strPasswd);
        }
    }
    std::vector<std::string> indexes;
    GetIndexList(row.strIfTable, "ifType", indexes);
    for (const std::string& i : indexes) {
        if (i.empty())
            continue;
        std::string strAddress = FindIndexByValue(row.strAddrTable, i);
        if (strAddress.empty())
            strAddress = "0.0.0.0";
        const std::string strLevel =
            InterfaceLevel(nIfPolicy, strAddress, GetValueInt(row.strIfTable, "ifOperStatus." + i));
        s += "INTERFACE ifOperStatus." + i + " 1:2  ifAdminStatus." + i + " 1:2 " + strAddress +
             " " + strLevel + " 0\t" + GetValueText(row.strIfTable, "ifType." + i) + "\t" +
             GetValueText(row.strIfTable, "ifDescr." + i) + "\n";
    }
    s += "\n}\n";
    return s;
}

} // namespace settings
