// One variable of an answer as the screens read it: printed by the library, its OCTET STRING
// text mended, made a result line and a trap line variable, and read back by the accessors.
// Input: object (byte 0), type (byte 1), the value's bytes.
#include "common/snmp/CSnmpTrapListener.h"
#include "common/snmp/SnmpResultText.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSnmp.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Columns whose types and textual conventions lead to different paths: display strings,
// InetAddress, binary octet strings, numbers, an object identifier and an unknown object.
const char* const kObjects[] = {
    "SNMPv2-MIB::sysDescr.0",
    "SNMPv2-MIB::sysName.0",
    "SNMPv2-MIB::sysObjectID.0",
    "SNMPv2-MIB::sysUpTime.0",
    "IF-MIB::ifDescr.3",
    "IF-MIB::ifPhysAddress.1",
    "IF-MIB::ifHCInOctets.1",
    "IF-MIB::ifOperStatus.2",
    "IP-MIB::ipNetToPhysicalNetAddress.1.1.4.192.0.2.1",
    "IP-MIB::ipAdEntAddr.192.0.2.1",
    "HOST-RESOURCES-MIB::hrSWRunName.1",
    "HOST-RESOURCES-MIB::hrStorageDescr.1",
    ".1.3.6.1.4.1.99999.1.2.0",
};

// The type byte is taken modulo the 14 entries, so 15 picks ASN_OCTET_STR. It is chosen apart from
// the object, so a value's type may contradict the column's MIB syntax. Reordering the list
// changes what stored inputs mean.
const u_char kTypes[] = {ASN_INTEGER,         ASN_OCTET_STR,    ASN_NULL,    ASN_OBJECT_ID,
                         ASN_IPADDRESS,       ASN_COUNTER,      ASN_GAUGE,   ASN_TIMETICKS,
                         ASN_OPAQUE,          ASN_COUNTER64,    ASN_BIT_STR, SNMP_NOSUCHOBJECT,
                         SNMP_NOSUCHINSTANCE, SNMP_ENDOFMIBVIEW};

struct tagObject {
    oid name[MAX_OID_LEN];
    // Starts as the room in name, which snmp_parse_oid reads before it puts the number of
    // sub-identifiers here.
    size_t length = MAX_OID_LEN;
};

// Resolves kObjects once, on the first call. The names need the loaded MIBs, so FuzzStartSnmp has
// to run before.
const std::vector<tagObject>& Objects() {
    static const std::vector<tagObject> objects = [] {
        std::vector<tagObject> list;
        for (const char* text : kObjects) {
            tagObject o;
            if (!snmp_parse_oid(text, o.name, &o.length)) {
                std::fprintf(stderr, "%s: not in the program folder's Mibs\n", text);
                std::abort();
            }
            list.push_back(o);
        }
        return list;
    }();
    return objects;
}

std::string Print(const variable_list& var) {
    u_char* buf = nullptr;
    size_t bufLen = 0, outLen = 0;
    std::string printed;
    // The 1 lets the library grow the buffer from null. It may have allocated even when it fails,
    // so buf is freed on both paths; a failure gives an empty string.
    if (sprint_realloc_variable(&buf, &bufLen, &outLen, 1, var.name, var.name_length, &var) && buf)
        printed.assign(reinterpret_cast<char*>(buf), outLen);
    free(buf);
    return printed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartSnmp();
    // The two selector bytes must be there; the value itself may be empty.
    if (size < 2)
        return 0;
    const tagObject& object = Objects()[data[0] % Objects().size()];
    const u_char type = kTypes[data[1] % std::size(kTypes)];
    const uint8_t* value = data + 2;
    const size_t length = size - 2;

    variable_list var{};
    snmp_set_var_objid(&var, object.name, object.length);
    switch (type) {
    case ASN_INTEGER:
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS: {
        long n = 0;
        // A short value leaves the remaining bytes zero: 01 02 gives 513 on a little-endian
        // machine. Bytes past the size of a long are ignored.
        std::memcpy(&n, value, std::min(length, sizeof n));
        snmp_set_var_typed_value(&var, type, &n, sizeof n);
        break;
    }
    case ASN_COUNTER64: {
        counter64 c{};
        std::memcpy(&c, value, std::min(length, sizeof c));
        snmp_set_var_typed_value(&var, type, &c, sizeof c);
        break;
    }
    case ASN_OBJECT_ID: {
        // Whole sub-identifiers, up to the library's limit: with an 8-byte oid, 20 bytes give 2
        // and the last 4 are dropped.
        const size_t n = std::min(length / sizeof(oid), size_t(MAX_OID_LEN));
        std::vector<oid> sub(n + 1); // never empty: no null data
        std::memcpy(sub.data(), value, n * sizeof(oid));
        snmp_set_var_typed_value(&var, type, sub.data(), n * sizeof(oid));
        break;
    }
    case ASN_IPADDRESS:
        if (length < 4)
            return 0;
        snmp_set_var_typed_value(&var, type, value, 4);
        break;
    default:
        snmp_set_var_typed_value(&var, type, value, length);
        break;
    }

    // The mending step gets the variable beside its printed text, so var must still hold its value
    // here.
    const std::string printed = FixOctetString(&var, Print(var));
    const std::string line = FormatVarbind(printed, type == ASN_OBJECT_ID);
    const std::string trapPart = FormatTrapVarbind(printed);
    // Neither may ever split the line it becomes part of.
    if (line.find_first_of("\r\n") != std::string::npos ||
        trapPart.find_first_of("\r\n") != std::string::npos)
        std::abort();
    const size_t eq = line.find('=');
    if (eq != std::string::npos) {
        // The accessors are asked for the name the line itself carries, in a text that holds it
        // twice, so a repeated entry is covered as well.
        const std::string name = line.substr(0, eq);
        const std::string text = line + "\n" + line;
        (void)GetValueText(text, name);
        (void)GetValueInt(text, name);
        (void)GetValueDouble(text, name);
        std::vector<std::string> indexes;
        (void)GetIndexList(text, name.substr(0, name.find('.')), indexes);
        (void)FindIndexByValue(text, line.substr(eq + 1));
    }
    // Frees what the variable owns but not the struct, which is on the stack; snmp_free_var would
    // free that too.
    snmp_free_var_internals(&var);
    return 0;
}
