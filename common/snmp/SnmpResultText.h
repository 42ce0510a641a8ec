#pragma once
// The result text of a request and the accessors that read values back out of it.
//
// A result line is "name=value": the short object name with its index, "=", and the value as
// the library printed it with its type prefix ("STRING: ", "INTEGER: ", "Timeticks: (123) ...",
// "IpAddress: ", "Hex-STRING: " ...), except that an OBJECT IDENTIFIER value is reduced to its
// short name. Texts are UTF-8.
#include <string>
#include <string_view>
#include <vector>

struct tree;
struct variable_list;

// The MIB node of the label before the first "." of an object name (module prefix dropped):
// "sysUpTime.0" is sysUpTime, though a MIB may declare sysUpTimeInstance for the instance.
// nullptr when the name begins with a number or names no node.
tree* FindLabelNode(std::string_view name);

// One result line from the library's printed variable; empty when it holds no "=".
std::string FormatVarbind(std::string_view printed, bool bObjectIdentifier);

// The object name without module prefix and leading non-numeric labels:
// iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0 -> sysDescr.0.
std::string GetShortName(std::string_view text);

// Rewrites the printed text of an OCTET STRING variable: InetAddress values as addresses, and
// values printed as hex that are text in UTF-8, Shift-JIS or EUC-JP as "STRING: " and the text
// in UTF-8. Other variables come back unchanged.
std::string FixOctetString(const variable_list* pVar, const std::string& strPrinted);

// Value of name in a result text or trap line, without the type prefix; empty when absent.
std::string GetValueText(const std::string& strText, const std::string& strName);
int GetValueInt(const std::string& strText, const std::string& strName);
double GetValueDouble(const std::string& strText, const std::string& strName);
// "up(1)" -> 1, "(12345) 0:02:03.45" -> 12345; values beyond 32 bits keep their low 32 bits.
int ParseIntValue(std::string_view value);
double ParseDoubleValue(std::string_view value);

// Index parts of every line of column ("ifDescr" -> "1", "2" ...); returns their number.
int GetIndexList(const std::string& strText, const std::string& strColumn,
                 std::vector<std::string>& list);
// Index part of the first line whose integer value equals strNumber; empty when none.
std::string FindIndexByValue(const std::string& strText, const std::string& strNumber);

// Dotted numeric form of an object name, "UnknowOID" when it cannot be parsed.
std::string GetNumericOid(const std::string& strName);
// The first of the names (separated by tabs or blanks) that cannot be parsed; empty when all
// can (a module that defines it is not loaded, or the name is wrong).
std::string FirstUnknownName(const std::string& strNames);
// Name of a MIB tree node type ("OCTET STRING", "Counter32", " NOTIFICATION-TYPE", "TREE" ...).
std::string GetMibTypeName(int nType);
// -1, 0, 1 by object identifiers; -1 when a cannot be parsed, 1 when b cannot.
int CompareOid(const std::string& a, const std::string& b);
