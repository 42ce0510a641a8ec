#pragma once
// The one MIB tree of the process: loading with a parse log, descriptions from the program's
// description files, table columns, and the library's SNMPv3 users and engine ID texts.
#include <string>
#include <string_view>
#include <vector>

// Reloads every module of the Mibs folder (SnmpLibrary.h sets it up). Parse messages go to
// strLogFile (overwritten; e.g. platform::ProgramPath("Log\\MIBLOG.txt")) when given; the
// descriptions of strDescrFolder/*.txt (CP932) then replace those of the modules.
void LoadMibs(const std::string& strLogFile, const std::string& strDescrFolder);

// The text of one description file (CP932): "#name" lines, each followed by a quoted
// description that replaces the object's own.
void ReadMibDescriptions(std::string_view cp932);

// Labels of the readable columns of a table entry, tab-separated, in sub-identifier order;
// "[ifEntry]" is taken as ifEntry. Empty when the entry is unknown.
std::string GetTableColumnNames(const std::string& strEntry);

// The description of an object (from its module or a description file), UTF-8; empty when the
// object is unknown or has none.
std::string GetMibDescription(const std::string& strName);

// One line per SNMPv3 user of the library: "user\tengineID\tauth\tpriv". Returns the number.
int GetUsmUserList(std::vector<std::string>& list);
// createUser syntax: "[-e engineID] user [auth-part] [priv-part]", e.g. auth "SHA pass phrase",
// priv "AES pass phrase". True when the library took the user.
bool CreateUsmUser(const std::string& strEngineId, const std::string& strUser,
                   const std::string& strAuth, const std::string& strPriv);
// Removes a user of an engine (hex text; empty = the local engine).
void DeleteUsmUser(const std::string& strEngineId, const std::string& strUser);

// "0x8000000901..." and, with bDetails, the decoding " (EID:9 IPv4:10.0.0.1)"; "なし" for 4
// bytes or fewer.
std::string EngineIdToText(const unsigned char* pBytes, size_t nLength, bool bDetails);
// "EngID=... Boots=%u　Time=%u" of the local engine.
std::string GetLocalEngineText();
