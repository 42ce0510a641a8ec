/*
 * Turns variables printed by Net-SNMP into one-line "name=value" results and reads names, indexes
 * and numbers back out of such text. On the way in, FixOctetString repairs the value of an octet
 * string, and FormatVarbind shortens the name and flattens control characters. On the way out,
 * GetValueText finds a line and strips its type prefix, and the number readers build on it and on
 * ParseIntValue. The name and OID helpers ask the library's loaded MIB tree, so their answers
 * depend on the library being started and on which modules it has read. Nothing is kept here
 * between calls.
 */
#include "common/snmp/SnmpResultText.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The MIB node of the first label of a printed name ("ifDescr.3 = ..." -> ifDescr).
tree* FirstLabelNode(const std::string& printed) {
    return printed.find('.') == std::string::npos ? nullptr : FindLabelNode(printed);
}

// Name of the textual convention the node was declared with, empty when there is none.
// FixOctetString uses it to tell text from binary data.
std::string TcName(const tree* tp) {
    if (!tp || tp->tc_index < 0)
        return {};
    const char* d = get_tc_descriptor(tp->tc_index);
    return d ? d : "";
}

} // namespace

// Cuts at "=", drops everything up to the last ":" and then removes labels from the left until the
// next one starts with a digit or a quote, which marks the index. "IF-MIB::ifDescr.3 = x" gives
// "ifDescr.3".
std::string GetShortName(std::string_view text) {
    std::string s(text.substr(0, text.find('=')));
    size_t colon = s.rfind(':');
    if (colon != std::string::npos)
        s = s.substr(colon + 1);
    std::string remembered;
    bool any = false;
    for (;;) {
        size_t dot = s.find('.');
        if (dot == std::string::npos) {
            // The dots ran out before an index was found, so the last dropped label is put back:
            // "a.b.c" gives "b.c". A name without any dot stays as it is.
            if (any)
                s = remembered + "." + s;
            break;
        }
        char next = dot + 1 < s.size() ? s[dot + 1] : '\0';
        if (IsDigit(next) || next == '"')
            break;
        remembered = s.substr(0, dot);
        any = true;
        s = s.substr(dot + 1);
    }
    return text::Trim(s, text::kWhiteSpace);
}

// Control characters become blanks first, so a value with line breaks stays on one line;
// GetValueText ends a value at a line feed or TAB and relies on this.
std::string FormatVarbind(std::string_view printed, bool bObjectIdentifier) {
    std::string text(printed);
    for (char& c : text)
        if (static_cast<unsigned char>(c) >= 0x01 && static_cast<unsigned char>(c) <= 0x1F)
            c = ' ';
    size_t eq = text.find('=');
    if (eq == std::string::npos)
        return {};
    // A short name that begins with a digit gets a label in front, so "1.3" becomes "mib_2.1.3".
    // One that begins with a dot is left alone.
    std::string name = GetShortName(text);
    if (!name.empty() && IsDigit(name[0]))
        name = "mib_2." + name;
    std::string value = text.substr(eq + 1);
    // GetShortName cuts at the last ":", which removes the "OID: " type prefix along with the
    // module: " OID: SNMPv2-SMI::enterprises.9.1" becomes "enterprises.9.1".
    if (bObjectIdentifier)
        value = GetShortName(value);
    return name + "=" + text::Trim(value, text::kWhiteSpace);
}

// Decides in steps: address objects by their textual convention, then values printed as plain
// strings, then values printed as hex. Whenever a step can't show that the bytes are text, the
// printed form is returned unchanged.
std::string FixOctetString(const variable_list* pVar, const std::string& strPrinted) {
    if (!pVar || pVar->type != ASN_OCTET_STR)
        return strPrinted;
    const auto* val = pVar->val.string;
    // A null value pointer counts as length 0, so the byte accesses below stay within the value.
    size_t len = val ? pVar->val_len : 0;

    // Addresses in InetAddress objects.
    if ((len == 4 || len == 16) && strPrinted.find('.') != std::string::npos) {
        tree* tp = FirstLabelNode(strPrinted);
        size_t eq = strPrinted.find('=');
        if (tp && eq != std::string::npos && TcName(tp).find("InetAddress") != std::string::npos) {
            char buf[64];
            // The part up to and including "=" is kept and the rest rebuilt from the raw bytes.
            // The type word with its colon matters for IPv6: GetValueText cuts at the first colon,
            // which must be this one and not one inside the address.
            std::string out = strPrinted.substr(0, eq + 1);
            if (len == 4) {
                std::snprintf(buf, sizeof(buf), " InetAddressIPv4: %u.%u.%u.%u", val[0], val[1],
                              val[2], val[3]);
                out += buf;
            } else {
                out += " InetAddressIPv6: ";
                // Sixteen bytes make eight groups of four hex digits, high byte first, with zero
                // groups written out: bytes 0x20 0x01 give "2001".
                for (int i = 0; i < 8; ++i) {
                    std::snprintf(buf, sizeof(buf), i ? ":%04x" : "%04x",
                                  static_cast<unsigned>(val[2 * i] << 8 | val[2 * i + 1]));
                    out += buf;
                }
            }
            return out;
        }
    }

    size_t hex = strPrinted.find("Hex-STRING:");
    if (hex == std::string::npos) {
        // A DisplayString with a display hint is printed with its bytes as they came: text in
        // Shift-JIS or EUC-JP is decoded like the hex form below.
        const size_t str = strPrinted.find("STRING: ");
        if (str == std::string::npos || len == 0)
            return strPrinted;
        const std::string raw(reinterpret_cast<const char*>(val), len);
        // The 8 is the length of "STRING: ". Decoding goes ahead only if the rest of the line is
        // exactly the raw bytes; with quotes or other additions by the library the text stays as
        // printed.
        if (charset::IsUtf8Text(raw) || strPrinted.compare(str + 8, std::string::npos, raw) != 0)
            return strPrinted;
        if (charset::IsSjisText(raw))
            return strPrinted.substr(0, str) + "STRING: " + charset::Cp932ToUtf8(raw);
        if (charset::IsEucJpText(raw))
            return strPrinted.substr(0, str) + "STRING: " + charset::EucJpToUtf8(raw);
        return strPrinted;
    }
    std::string bytes(reinterpret_cast<const char*>(val), len);
    if (strPrinted.find('.') != std::string::npos) {
        if (tree* tp = FirstLabelNode(strPrinted)) {
            // A named convention decides by its name whether the bytes are text; without one, the
            // bytes themselves must decide.
            std::string tc = TcName(tp);
            if (!tc.empty()) {
                // OwnerString is DisplayString text without the display hint.
                if (tc.find("Display") == std::string::npos && tc != "OwnerString")
                    return strPrinted; // a binary type: keep the hex
                // For declared text, control bytes, NUL included, turn into blanks here, so the
                // check further down doesn't send the value back as hex.
                for (char& c : bytes)
                    if (static_cast<unsigned char>(c) < 0x20)
                        c = ' ';
            } else {
                for (size_t i = 0; i < bytes.size(); ++i) {
                    auto b = static_cast<unsigned char>(bytes[i]);
                    // 0xFF, or a NUL anywhere but at the end, marks the value as binary and keeps
                    // the hex.
                    if (b == 0xFF || (b < 0x20 && b != '\n' && b != '\t' && b != '\r' && b != 0) ||
                        (b == 0 && i + 1 != bytes.size()))
                        return strPrinted;
                }
            }
        }
    }
    // This check also covers names that resolved to no node. The one control byte it lets through
    // is a NUL in the last position.
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if ((b >= 0x01 && b <= 0x1F) || (b == 0 && i + 1 != bytes.size()))
            return strPrinted;
    }
    // Some values carry a C string's terminator: 41 42 00 becomes "AB".
    if (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    std::string text;
    // The order of the tests matters, since the first encoding that accepts the bytes wins.
    if (charset::IsUtf8Text(bytes))
        text = bytes;
    else if (charset::IsSjisText(bytes))
        text = charset::Cp932ToUtf8(bytes);
    else if (charset::IsEucJpText(bytes))
        text = charset::EucJpToUtf8(bytes);
    else
        return strPrinted;
    return strPrinted.substr(0, hex) + "STRING: " + text;
}

// The blank or "=" after the name ends the match, so "ifDescr.1" doesn't find "ifDescr.10". The
// form with a blank is the library's own print, the one with "=" comes from FormatVarbind.
std::string GetValueText(const std::string& strText, const std::string& strName) {
    size_t at = strText.find(strName + " ");
    if (at == std::string::npos)
        at = strText.find(strName + "=");
    if (at == std::string::npos) {
        // The library may print the instance under its own label. The second call searches a name
        // without "sysUpTime.0", so it can't recurse again.
        if (strName.find("sysUpTime.0") != std::string::npos)
            return GetValueText(strText, "sysUpTimeInstance");
        return {};
    }
    size_t end = strText.find_first_of("\n\t", at);
    std::string part = strText.substr(at, end == std::string::npos ? std::string::npos : end - at);
    size_t eq = part.find('=');
    if (eq == std::string::npos)
        return {};
    std::string v = text::TrimLeft(part.substr(eq + 1), text::kWhiteSpace);
    size_t colon = v.find(':');
    // Only the first colon is cut, so "STRING: 10:20" gives "10:20".
    if (colon != std::string::npos)
        v = text::TrimLeft(v.substr(colon + 1), text::kWhiteSpace);
    size_t q = v.find('"');
    // A quoted value is returned as it stands between the quotes, untrimmed; without a closing
    // quote it runs to the end of the line.
    if (q != std::string::npos) {
        size_t q2 = v.find('"', q + 1);
        return v.substr(q + 1, q2 == std::string::npos ? std::string::npos : q2 - q - 1);
    }
    return text::Trim(v, text::kWhiteSpace);
}

// An absent name reads as 0, the same as a real zero; use GetValueText where the difference
// matters.
int GetValueInt(const std::string& strText, const std::string& strName) {
    return ParseIntValue(GetValueText(strText, strName));
}

double GetValueDouble(const std::string& strText, const std::string& strName) {
    return ParseDoubleValue(GetValueText(strText, strName));
}

int ParseIntValue(std::string_view value) {
    // Cutting at ")" has to come before the search for a colon. "Timeticks: (12345) 0:02:03.45"
    // shrinks to "Timeticks: (12345", so the colons of the clock part are gone and 12345 is left.
    std::string s(value.substr(0, value.find(')')));
    size_t colon = s.find(':');
    if (colon != std::string::npos)
        s = s.substr(colon + 1);
    size_t paren = s.find('(');
    if (paren != std::string::npos)
        s = s.substr(paren + 1);
    s = text::Trim(s, text::kWhiteSpace);
    if (s.empty() || !(IsDigit(s[0]) || s[0] == '+' || s[0] == '-'))
        return 0;
    errno = 0;
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE) {
        // beyond 64 bits as well: keep the low 32 bits of the unsigned reading
        unsigned long long u = std::strtoull(s.c_str(), nullptr, 10);
        return static_cast<int>(static_cast<uint32_t>(u));
    }
    // Going through unsigned keeps the bit pattern: a Counter32 of 4294967295 comes back as -1,
    // and a caller can cast it back to uint32_t.
    return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
}

// Takes the number in parentheses if there is one, else the start of the text. Unlike
// ParseIntValue it strips no type prefix, so "Gauge32: 5" gives 0; GetValueDouble passes text
// already stripped.
double ParseDoubleValue(std::string_view value) {
    std::string s;
    size_t paren = value.find('(');
    if (paren != std::string_view::npos) {
        std::string_view rest = value.substr(paren + 1);
        s = std::string(rest.substr(0, rest.find(')')));
    } else {
        s = std::string(value);
    }
    // The library runs under LC_NUMERIC "C", so '.' is the decimal point here.
    return std::strtod(s.c_str(), nullptr);
}

int GetIndexList(const std::string& strText, const std::string& strColumn,
                 std::vector<std::string>& list) {
    list.clear();
    std::string column = text::Trim(strColumn, text::kWhiteSpace);
    if (column.empty())
        return 0;
    // The added dot keeps "ifDescr" from matching a longer column name that starts the same way.
    if (column.find('.') == std::string::npos)
        column += '.';
    for (size_t at = strText.find(column); at != std::string::npos;
         at = strText.find(column, at + 1)) {
        size_t dot = strText.find('.', at);
        size_t eq = strText.find('=', at);
        if (dot != std::string::npos && eq != std::string::npos && dot < eq)
            list.push_back(text::Trim(strText.substr(dot + 1, eq - dot - 1), text::kWhiteSpace));
    }
    return static_cast<int>(list.size());
}

std::string FindIndexByValue(const std::string& strText, const std::string& strNumber) {
    int number = ParseIntValue(strNumber);
    size_t start = 0;
    for (size_t nl = strText.find('\n'); nl != std::string::npos;
         start = nl + 1, nl = strText.find('\n', start)) {
        std::string line = strText.substr(start, nl - start);
        size_t eq = line.find('=');
        if (eq == std::string::npos ||
            ParseIntValue(text::Trim(line.substr(eq + 1), text::kWhiteSpace)) != number)
            continue;
        std::string name = GetShortName(line);
        size_t dot = name.find('.');
        if (dot != std::string::npos)
            return text::Trim(name.substr(dot + 1), text::kWhiteSpace);
    }
    return {};
}

std::string GetNumericOid(const std::string& strName) {
    oid buf[MAX_OID_LEN];
    // The length goes in as the capacity of the buffer and comes back as the number of parts.
    size_t len = MAX_OID_LEN;
    // FirstUnknownName compares with this exact spelling, so both places must change together.
    if (strName.empty() || !snmp_parse_oid(strName.c_str(), buf, &len))
        return "UnknowOID";
    std::string s;
    for (size_t i = 0; i < len; ++i) {
        if (i)
            s += '.';
        s += std::to_string(buf[i]);
    }
    return s;
}

std::string FirstUnknownName(const std::string& strNames) {
    size_t pos = 0;
    while ((pos = strNames.find_first_not_of(" \t", pos)) != std::string::npos) {
        const size_t end = strNames.find_first_of(" \t", pos);
        // For the last name end is npos; substr then clamps to the end of the text, and the next
        // search from npos ends the loop.
        const std::string name = strNames.substr(pos, end - pos);
        if (GetNumericOid(name) == "UnknowOID")
            return name;
        pos = end;
    }
    return {};
}

// Codes without a case of their own, such as 0, 17 or 23, give "TREE". The names from 20 on begin
// with a blank, which a comparison has to include.
std::string GetMibTypeName(int nType) {
    switch (nType) {
    case 1:
        return "OBJECT IDENTIFIER";
    case 2:
        return "OCTET STRING";
    case 3:
        return "INTEGER";
    case 4:
        return "NetworkAddress";
    case 5:
        return "IpAddress";
    case 6:
        return "Counter32";
    case 7:
        return "Gauge32";
    case 8:
        return "TimeTicks";
    case 9:
        return "Opaque";
    case 10:
        return "NULL";
    case 11:
        return "Counter64";
    case 12:
        return "BITS";
    case 13:
        return "NsapAddress";
    case 14:
        return "UInteger32";
    case 15:
        return "Unsigned32";
    case 16:
        return "Integer32";
    case 20:
        return " TRAP-TYPE";
    case 21:
        return " NOTIFICATION-TYPE";
    case 22:
        return " OBJECT-GROUP";
    case 24:
        return " MODULE-IDENTITY";
    case 25:
        return " AGENT-CAPABILITIES";
    case 26:
        return " MODULE-COMPLIANCE";
    default:
        return "TREE";
    }
}

int CompareOid(const std::string& a, const std::string& b) {
    oid oa[MAX_OID_LEN], ob[MAX_OID_LEN];
    size_t la = MAX_OID_LEN, lb = MAX_OID_LEN;
    if (a.empty() || !snmp_parse_oid(a.c_str(), oa, &la))
        return -1;
    if (b.empty() || !snmp_parse_oid(b.c_str(), ob, &lb))
        return 1;
    // Compares number by number, so 1.3.6.1.2 comes before 1.3.6.1.10, which a text comparison
    // would reverse.
    int c = snmp_oid_compare(oa, la, ob, lb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Cutting at the first dot comes before the search for a colon, so colons in an index or value
// further on don't matter: "IF-MIB::ifDescr.3" looks up "ifDescr". The node belongs to the
// library's tree and must not be freed.
tree* FindLabelNode(std::string_view name) {
    std::string label(name.substr(0, name.find('.')));
    const size_t colon = label.rfind(':');
    if (colon != std::string::npos)
        label = label.substr(colon + 1);
    if (label.empty() || (label[0] >= '0' && label[0] <= '9'))
        return nullptr;
    return find_node(label.c_str(), get_tree_head());
}
