/*
 * Works on the process-wide MIB tree and SNMPv3 user list that net-snmp owns, keeping no state of
 * its own. A load rebuilds the tree from the module files, then overlays descriptions converted
 * from CP932 to UTF-8; doing it the other way round would lose them. Name lookups for descriptions
 * and table columns share one resolver that returns a node inside the library's tree, so such a
 * pointer must not be kept across a reload. The user functions edit the library's list directly,
 * and engine IDs travel as hex text that is turned into bytes before a user is searched.
 */
#include "common/snmp/MibTree.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "platform/ProgramFolder.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Separator between the lines of a description that spans several lines.
constexpr const char* kDescrJoin = "\n             \t ";

// Resolves the name to a numeric OID, then walks the tree to the deepest node matching it. An
// instance suffix therefore does no harm: "sysUpTime.0" yields the sysUpTime node. Null when the
// name is empty or cannot be resolved.
tree* FindObject(const std::string& name) {
    if (name.empty())
        return nullptr;
    oid buf[MAX_OID_LEN];
    size_t len = MAX_OID_LEN;
    if (!get_node(name.c_str(), buf, &len))
        return nullptr;
    return get_tree(buf, len, get_tree_head());
}

// An unknown name is skipped, so a description file may cover modules that are not loaded. The
// node owns its description as malloc memory that the library frees on unload, hence free and
// strdup rather than new or a pointer into a string.
void SetDescription(const std::string& name, const std::string& cp932) {
    tree* tp = FindObject(name);
    if (!tp)
        return;
    std::string utf8 = charset::Cp932ToUtf8(cp932);
    free(tp->description);
    tp->description = strdup(utf8.c_str());
}

} // namespace

// A small state machine: kName looks for "#name", kOpen for the opening quote, kBody gathers lines
// up to the closing one. "#ifIndex", then "\"first", then "second\"" stores "first" + kDescrJoin +
// "second". Quotes are searched in the raw CP932 bytes, which works because the second byte of a
// double-byte character is never below 0x40. A description still open at the end of the text is
// dropped.
void ReadMibDescriptions(std::string_view cp932) {
    std::istringstream in{std::string(cp932)};
    std::string line, name, text;
    enum { kName, kOpen, kBody } state = kName;
    while (std::getline(in, line)) {
        // getline cuts at LF only, so a CRLF file leaves a CR that would end up inside the
        // description.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (state == kName) {
            std::string t = text::Trim(line, text::kBlankLine);
            if (!t.empty() && t[0] == '#') {
                // A bare "#" gives an empty name; its quoted text is still consumed, so that it is
                // not searched for names, but nothing is stored.
                name = t.substr(1);
                state = kOpen;
            }
            continue;
        }
        size_t q = line.find('"');
        if (state == kOpen) {
            if (q == std::string::npos)
                continue;
            std::string rest = line.substr(q + 1);
            size_t q2 = rest.find('"');
            if (q2 != std::string::npos) {
                // Opened and closed on one line; whatever follows the second quote is ignored.
                if (!name.empty())
                    SetDescription(name, rest.substr(0, q2));
                state = kName;
            } else {
                text = rest;
                state = kBody;
            }
            continue;
        }
        if (q == std::string::npos) {
            text += kDescrJoin + line;
        } else {
            text += kDescrJoin + line.substr(0, q);
            if (!name.empty())
                SetDescription(name, text);
            state = kName;
        }
    }
}

namespace {

// A file that cannot be opened reads as empty text and changes nothing.
void ReadDescriptionFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ReadMibDescriptions(bytes.str());
}

// Ignores case, and needs at least one character before the extension: ".txt" alone does not
// count.
bool HasTxtExtension(const char* name) {
    size_t n = std::strlen(name);
    return n > 4 && strcasecmp(name + n - 4, ".txt") == 0;
}

// The library marks "no protocol" with an OID of its own, so both a missing OID and that one read
// as none. A failed print, for instance an OID too long for the buffer, gives the unknown text.
std::string ProtocolText(const oid* proto, size_t len, const oid* none, size_t noneLen) {
    if (!proto || len == 0 || snmp_oid_compare(proto, len, none, noneLen) == 0)
        return "なし";
    char buf[256];
    if (snprint_objid(buf, sizeof(buf), proto, len) <= 0)
        return "不明";
    return buf;
}

// Takes an even number of digits, at most 128 (64 bytes) after an optional "0x": "0x80000009"
// gives 80 00 00 09. On false, out may hold the pairs converted so far and must not be used.
bool HexToBytes(std::string hex, std::vector<u_char>& out) {
    if (hex.size() >= 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X'))
        hex = hex.substr(2);
    out.clear();
    if (hex.empty() || hex.size() % 2 || hex.size() > 128)
        return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        char pair[3] = {hex[i], hex[i + 1], 0};
        char* end = nullptr;
        long v = std::strtol(pair, &end, 16);
        if (*end)
            return false;
        out.push_back(static_cast<u_char>(v));
    }
    return true;
}

// An engine ID given as hex text; empty text is the local engine.
bool EngineIdBytes(const std::string& strEngineId, std::vector<u_char>& engine) {
    if (!strEngineId.empty())
        return HexToBytes(strEngineId, engine);
    u_char local[64];
    size_t n = snmpv3_get_engineID(local, sizeof(local));
    engine.assign(local, local + n);
    return true;
}

} // namespace

// Frees the whole tree before building it again. The file log is on only while the modules are
// parsed, so later library messages do not land in it.
void LoadMibs(const std::string& strLogFile, const std::string& strDescrFolder) {
    shutdown_mib();
    if (!strLogFile.empty())
        snmp_enable_filelog(strLogFile.c_str(), 0);
    init_mib();
    if (!strLogFile.empty())
        snmp_disable_filelog();
    if (strDescrFolder.empty())
        return;
    std::string folder = strDescrFolder;
    if (folder.back() != '/')
        folder += '/';
    DIR* d = opendir(folder.c_str());
    if (!d)
        return;
    std::vector<std::string> files;
    while (dirent* e = readdir(d)) {
        std::string path = folder + e->d_name;
        struct stat st;
        // stat follows links, so a link to a regular file is read too, while a folder named like a
        // text file is not.
        if (HasTxtExtension(e->d_name) && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            files.push_back(path);
    }
    closedir(d);
    std::sort(files.begin(), files.end()); // a fixed order when two files name one object
    // Each file overwrites what an earlier one set: for an object in both a.txt and b.txt, the
    // text of b.txt stays.
    for (const auto& f : files)
        ReadDescriptionFile(f);
}

std::string GetTableColumnNames(const std::string& strEntry) {
    std::string name = strEntry;
    size_t open = name.find('[');
    if (open != std::string::npos) {
        size_t close = name.find(']', open + 1);
        // With no closing bracket, everything after the opening one is the name.
        name = name.substr(open + 1,
                           close == std::string::npos ? std::string::npos : close - open - 1);
    }
    tree* tp = FindObject(text::Trim(name, text::kBlankLine));
    if (!tp)
        return {};
    std::vector<std::pair<unsigned long, std::string>> columns;
    for (tree* c = tp->child_list; c; c = c->next_peer) {
        // Columns an agent does not return on a read, such as not-accessible indexes, are left
        // out.
        bool readable = c->access == MIB_ACCESS_READONLY || c->access == MIB_ACCESS_READWRITE;
        if (c->type >= 1 && c->type <= 16 && readable && c->subid < 0x7FFF && c->label)
            columns.emplace_back(c->subid, c->label);
    }
    // Sorting compares the sub-identifier as a number, so column 10 comes after column 2, whatever
    // order the peers are linked in.
    std::sort(columns.begin(), columns.end());
    std::string out;
    for (const auto& [subid, label] : columns) {
        if (!out.empty())
            out += '\t';
        out += label;
    }
    return out;
}

// Module descriptions exist only because InitSnmpLibrary turns on NETSNMP_DS_LIB_SAVE_MIB_DESCRS
// before the modules are parsed.
std::string GetMibDescription(const std::string& strName) {
    tree* tp = FindObject(text::Trim(strName, text::kBlankLine));
    if (!tp || !tp->description)
        return {};
    // Modules may be written in any of the encodings the network brings.
    return charset::DecodeReceivedText(tp->description);
}

int GetUsmUserList(std::vector<std::string>& list) {
    list.clear();
    for (struct usmUser* u = usm_get_userList(); u; u = u->next) {
        std::string line = std::string(u->name ? u->name : "") + "\t" +
                           EngineIdToText(u->engineID, u->engineIDLen, true) + "\t";
        line += ProtocolText(u->authProtocol, u->authProtocolLen, usmNoAuthProtocol,
                             OID_LENGTH(usmNoAuthProtocol));
        line += "\t";
        line += ProtocolText(u->privProtocol, u->privProtocolLen, usmNoPrivProtocol,
                             OID_LENGTH(usmNoPrivProtocol));
        list.push_back(std::move(line));
    }
    return static_cast<int>(list.size());
}

// Builds the text of a createUser directive, such as "-e 0x80000009 user SHA pass1 AES pass2";
// without "-e" the user belongs to the local engine. The parser returns no result, so success is
// read from the user list afterwards.
bool CreateUsmUser(const std::string& strEngineId, const std::string& strUser,
                   const std::string& strAuth, const std::string& strPriv) {
    if (strUser.empty())
        return false;
    std::string line;
    if (!strEngineId.empty())
        line = "-e " + strEngineId + " ";
    line += strUser;
    if (!strAuth.empty())
        line += " " + strAuth;
    if (!strPriv.empty())
        line += " " + strPriv;
    // The parser takes a writable, NUL-terminated buffer, hence the copy.
    std::vector<char> buf(line.begin(), line.end());
    buf.push_back('\0');
    usm_parse_create_usmUser("CreateUser", buf.data());
    // The line holds pass phrases: do not leave them in memory longer than needed.
    std::fill(buf.begin(), buf.end(), '\0');
    std::fill(line.begin(), line.end(), '\0');

    std::vector<u_char> engine;
    if (!EngineIdBytes(strEngineId, engine))
        return false;
    return usm_get_user(engine.data(), engine.size(), const_cast<char*>(strUser.c_str())) !=
           nullptr;
}

void DeleteUsmUser(const std::string& strEngineId, const std::string& strUser) {
    if (strUser.empty())
        return;
    std::vector<u_char> engine;
    if (!EngineIdBytes(strEngineId, engine))
        return;
    struct usmUser* u =
        usm_get_user(engine.data(), engine.size(), const_cast<char*>(strUser.c_str()));
    if (!u)
        return;
    // Unlink first, then free: freeing a user still in the list would leave the library a dangling
    // pointer.
    usm_remove_user(u);
    usm_free_user(u);
}

std::string EngineIdToText(const unsigned char* pBytes, size_t nLength, bool bDetails) {
    if (!pBytes || nLength <= 4)
        return "なし";
    char buf[32];
    std::string s = "0x";
    for (size_t i = 0; i < nLength; ++i) {
        std::snprintf(buf, sizeof(buf), "%02X", pBytes[i]);
        s += buf;
    }
    if (!bDetails)
        return s;
    // Big-endian; the casts keep a first byte of 0x80 or more from being shifted into the sign bit
    // of an int.
    uint32_t enterprise = static_cast<uint32_t>(pBytes[0]) << 24 |
                          static_cast<uint32_t>(pBytes[1]) << 16 |
                          static_cast<uint32_t>(pBytes[2]) << 8 | pBytes[3];
    auto hexFrom = [&](size_t from) {
        std::string h;
        char hb[4];
        for (size_t i = from; i < nLength; ++i) {
            std::snprintf(hb, sizeof(hb), "%02X", pBytes[i]);
            h += hb;
        }
        return h;
    };
    // The top bit marks the newer layout, where byte 4 tells how to read the rest. It is masked
    // off to give the enterprise number.
    if (enterprise & 0x80000000u) {
        std::snprintf(buf, sizeof(buf), " (EID:%u", enterprise & 0x7FFFFFFFu);
        s += buf;
        int format = pBytes[4];
        // An IPv4 ID shorter than 9 bytes lacks part of its address and falls through to the plain
        // " Type(1):" form.
        if (format == 1 && nLength > 8) {
            std::snprintf(buf, sizeof(buf), " IPv4:%u.%u.%u.%u", pBytes[5], pBytes[6], pBytes[7],
                          pBytes[8]);
            s += buf;
        } else if (format == 3) {
            s += " MAC:" + hexFrom(5);
        } else if (format == 4) {
            s += " SRING:" + charset::DecodeReceivedText(std::string_view(
                                 reinterpret_cast<const char*>(pBytes + 5), nLength - 5));
        } else if (format == 2) {
            s += " IPv6:" + hexFrom(5);
        } else {
            std::snprintf(buf, sizeof(buf), " Type(%d):", format);
            s += buf;
            s += hexFrom(5);
        }
    } else {
        // Without the top bit there is no format byte, so the hex starts right after the
        // enterprise number, at byte 4.
        std::snprintf(buf, sizeof(buf), " (EID=%u Old:", enterprise);
        s += buf;
        s += hexFrom(4);
    }
    return s + ")";
}

std::string GetLocalEngineText() {
    u_char engine[64];
    size_t n = snmpv3_get_engineID(engine, sizeof(engine));
    std::string s = "EngID=";
    s += n ? EngineIdToText(engine, n, true) : "不明";
    char buf[64];
    // Two 20-digit numbers and the labels, with the full-width blank at 3 bytes, need 56 bytes
    // including the NUL.
    std::snprintf(buf, sizeof(buf), " Boots=%lu　Time=%lu", snmpv3_local_snmpEngineBoots(),
                  snmpv3_local_snmpEngineTime());
    return s + buf;
}
