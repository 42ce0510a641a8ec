/*
 * Turns a node's text property block into member values and back, and answers questions about the
 * node's state and SNMP settings. ParseNodeBody cuts the block into lines, MatchKey finds the key
 * of a line, and small readers fill the member; FormatNodeBody writes the block again. A value
 * that a reader cannot use leaves its member as it was, so a damaged line costs one setting and
 * not the whole node. The other methods work on the interfaces and pollings the node owns, and on
 * document defaults where the node has no setting of its own.
 */
#include "manager/model/CNodeNetwork.h"

#include "common/charset/Charset.h"
#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/model/MapText.h"

using maptext::Num;
using maptext::Words;
using text::ReadInt;

CNodeNetwork::CNodeNetwork() = default;

CNodeNetwork::~CNodeNetwork() = default;

namespace {

// One value per key word of the block. None also covers the opening brace, blank lines and unknown
// words, which ParseNodeBody passes over.
enum class Key {
    Timeout,
    PollInt,
    Retry,
    Trovis,
    Traffic,
    IpAddr,
    MacAddr,
    SnmpPort,
    AddrMode,
    SysContact,
    SysLocation,
    SysOid,
    SysUpTime,
    Url,
    SnmpMode,
    ComOrUser,
    Passwd,
    WCommunity,
    RCommunity,
    Interface,
    Polling,
    Alarm,
    Trap,
    AutoAck,
    PollBh,
    NotBh,
    None,
};

// In the order a line is matched against them (prefix match).
constexpr std::pair<const char*, Key> kKeys[] = {
    {"TIMEOUT", Key::Timeout},
    {"POLLINT", Key::PollInt},
    {"RETRY", Key::Retry},
    {"TROVIS", Key::Trovis},
    {"TRAFFIC", Key::Traffic},
    {"IPADDR", Key::IpAddr},
    {"MACADDR", Key::MacAddr},
    {"SNMP_PORT", Key::SnmpPort},
    {"ADDRMODE", Key::AddrMode},
    {"SYSCONTACT", Key::SysContact},
    {"SYSLOCATION", Key::SysLocation},
    {"SYSOID", Key::SysOid},
    {"SYSUPTIME", Key::SysUpTime},
    {"URL", Key::Url},
    {"SNMP_MODE", Key::SnmpMode},
    {"COM_OR_USER", Key::ComOrUser},
    {"PASSWD", Key::Passwd},
    {"WCOMMUNITY", Key::WCommunity},
    {"RCOMMUNITY", Key::RCommunity},
    {"INTERFACE", Key::Interface},
    {"POLLING", Key::Polling},
    {"ALARM", Key::Alarm},
    {"TRAP", Key::Trap},
    {"AUTOACK", Key::AutoAck},
    {"POLLBH", Key::PollBh},
    {"NOTBH", Key::NotBh},
};

// Returns the first entry of kKeys that the line begins with. What follows the key word is not
// checked, so "TIMEOUTS 5" would match Timeout too. A new key that is the beginning of another key
// must stand after the longer one in the table, or it would take its lines.
Key MatchKey(const std::string& line) {
    for (const auto& [name, key] : kKeys) {
        if (text::StartsWith(line, name)) {
            return key;
        }
    }
    return Key::None;
}

// Takes the second word of the line. If it is missing or not a number the member keeps the value
// ParseNodeBody reset it to, for instance -1 for "RETRY x".
void ReadNumber(const std::string& line, int32_t& member) {
    std::vector<std::string> words = Words(line);
    int32_t n = 0;
    if (words.size() >= 2 && ReadInt(words[1], n)) {
        member = n;
    }
}

void ReadWord(const std::string& line, std::string& member) {
    std::vector<std::string> words = Words(line);
    if (words.size() >= 2) {
        member = words[1];
    }
}

// sysContact and sysLocation are free text ("rack 1"): the rest of the line after the key word,
// blanks and TABs removed at both ends. A one-word value reads as before.
void ReadText(const std::string& line, std::string& member) {
    // The caller has trimmed the line, so a key without a value holds no blank and leaves the
    // member empty.
    const size_t start = line.find_first_of(" \t");
    if (start == std::string::npos)
        return;
    std::string value = text::Trim(std::string_view(line).substr(start), text::kBlankTab);
    if (!value.empty())
        member = maptext::FitText(value);
}

// Reads key, oper values, admin object, admin values, address, level and an optional interval from
// the words before the first TAB; type and description follow, parted by TABs. Returns null if a
// required word is missing, and the caller then drops the line.
std::unique_ptr<CInterface> ReadInterface(const std::string& line) {
    size_t tab = line.find('\t');
    // Without a TAB, find gives npos and substr takes the whole line, so both forms of the line
    // pass through here.
    std::vector<std::string> words = Words(line.substr(0, tab));
    if (words.size() < 7) {
        return nullptr;
    }
    auto pIf = std::make_unique<CInterface>();
    pIf->m_strKey = words[1];
    pIf->m_strOperValues = words[2];
    pIf->m_strAdminObj = words[3];
    pIf->m_strAdminValues = words[4];
    pIf->m_strAddress = words[5];
    pIf->SetLevel(words[6]);
    int32_t nInterval = 0;
    if (words.size() >= 8 && ReadInt(words[7], nInterval)) {
        pIf->m_nInterval = nInterval;
    }
    // The type may be joined to the address: "host:6" becomes address "host" and type "6". A type
    // after a TAB replaces this one, so this step has to come first.
    size_t colon = pIf->m_strAddress.find(':');
    if (colon != std::string::npos) {
        pIf->m_strType = pIf->m_strAddress.substr(colon + 1);
        pIf->m_strAddress.resize(colon);
    }
    if (tab != std::string::npos) {
        std::string rest = line.substr(tab + 1);
        size_t tab2 = rest.find('\t');
        if (tab2 == std::string::npos) {
            pIf->m_strType = maptext::FitWord(rest);
        } else {
            pIf->m_strType = maptext::FitWord(rest.substr(0, tab2));
            pIf->m_strDescription = maptext::FitText(rest.substr(tab2 + 1));
        }
    }
    return pIf;
}

} // namespace

// Fills the members from the block. m_strName must be set before the call: the block does not hold
// the name, but each polling stores it and a generated polling id is hashed from it.
void CNodeNetwork::ParseNodeBody(const std::string& strText) {
    // -1 means that the node has no value of its own, and GetSnmpSettings and GetPollInterval then
    // use the document's default. Zero would not do for the timeout and retry, where it counts as
    // a real setting.
    m_nTimeout = -1;
    m_nPollInt = -1;
    m_nRetry = -1;
    m_strPanel.clear();
    m_strTraffic.clear();
    m_strAddress.clear();
    m_strSysContact.clear();
    m_strSysLocation.clear();
    m_strSysOid.clear();
    m_strUrl.clear();
    m_strComOrUser.clear();
    m_strPasswd.clear();
    m_strMacAddr.clear();
    m_nSysUpTime = 0;
    m_nSnmpMode = 0;
    m_bAutoAck = 0;
    m_bPollBh = 0;
    m_nAddrMode = 0;
    m_alarmRules.clear();
    m_trapRules.clear();

    // Lines end at LF only: a "}" inside a rule or a description is text. The block's closing
    // brace is the last character; a last line "...}" (older files) loses just that brace.
    std::string text = text::Trim(strText, " \t\r\n");
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        if (lf == std::string::npos) {
            std::string last = text.substr(pos);
            // A brace alone on the last line leaves an empty string here, which matches no key. A
            // last line that does not end in a brace is not taken over.
            if (!last.empty() && last.back() == '}') {
                last.pop_back();
                lines.push_back(last);
            }
            break;
        }
        lines.push_back(text.substr(pos, lf - pos));
        pos = lf + 1;
    }

    for (std::string& raw : lines) {
        std::string line = text::Trim(raw, " \t\r");
        switch (MatchKey(line)) {
        case Key::Timeout: {
            std::vector<std::string> words = Words(line);
            int32_t n = 0;
            // A timeout that ReadTimeout refuses leaves -1, so the default applies.
            if (words.size() >= 2 && maptext::ReadTimeout(words[1], n, true)) {
                m_nTimeout = n;
            }
            break;
        }
        case Key::PollInt:
            ReadNumber(line, m_nPollInt);
            break;
        case Key::Retry:
            ReadNumber(line, m_nRetry);
            break;
        case Key::Trovis:
            ReadWord(line, m_strPanel);
            break;
        case Key::Traffic:
            ReadWord(line, m_strTraffic);
            break;
        case Key::IpAddr:
            ReadWord(line, m_strAddress);
            break;
        case Key::MacAddr:
            ReadWord(line, m_strMacAddr);
            break;
        case Key::SnmpPort:
            ReadWord(line, m_strSnmpPort);
            break;
        case Key::AddrMode:
            ReadNumber(line, m_nAddrMode);
            break;
        case Key::SysContact:
            ReadText(line, m_strSysContact);
            break;
        case Key::SysLocation:
            ReadText(line, m_strSysLocation);
            break;
        case Key::SysOid:
            ReadWord(line, m_strSysOid);
            break;
        case Key::SysUpTime:
            ReadNumber(line, m_nSysUpTime);
            break;
        case Key::Url:
            ReadWord(line, m_strUrl);
            break;
        case Key::SnmpMode:
            ReadNumber(line, m_nSnmpMode);
            break;
        case Key::ComOrUser:
            ReadWord(line, m_strComOrUser);
            break;
        case Key::Passwd:
            ReadWord(line, m_strPasswd);
            break;
        case Key::WCommunity:
        case Key::RCommunity:
            // Both community keys fill the same member as COM_OR_USER, and only while it is empty.
            // Of two community lines the first one wins, while a COM_OR_USER line replaces the
            // value wherever it stands in the block.
            if (m_strComOrUser.empty()) {
                ReadWord(line, m_strComOrUser);
            }
            break;
        case Key::Interface:
            if (auto pIf = ReadInterface(line)) {
                m_interfaces.push_back(std::move(pIf));
            }
            break;
        case Key::Polling: {
            std::string description;
            std::string head = line;
            // The description is cut off at the first TAB before the line is split, so blanks
            // inside it do not shift the word positions.
            size_t tab = line.find('\t');
            if (tab != std::string::npos) {
                description = line.substr(tab + 1);
                head = line.substr(0, tab);
            }
            std::vector<std::string> words = Words(head);
            if (words.size() < 3) {
                break;
            }
            auto pPolling = std::make_unique<CPolling>();
            pPolling->m_strDescription = description;
            pPolling->m_strDefinition = text::Trim(words[1], text::kBlankTab);
            pPolling->SetLevel(words[2]);
            int32_t n = 0;
            if (words.size() >= 4 && ReadInt(words[3], n)) {
                pPolling->m_nLogMode = n;
            }
            n = 0;
            if (words.size() >= 5 && ReadInt(words[4], n)) {
                pPolling->m_nInterval = n;
            }
            // A line with a sixth word keeps its stored id. A shorter line gets one made from the
            // address read so far and the number of pollings already in the list, so an IPADDR
            // line must come before it to have an effect on the id.
            pPolling->m_strId =
                words.size() >= 6 ? words[5] : MakePollingId(pPolling->m_strDefinition);
            pPolling->m_strNodeName = m_strName;
            m_pollings.push_back(std::move(pPolling));
            break;
        }
        case Key::Alarm:
        case Key::Trap: {
            // The rule is the rest of the line after the first blank, inner blanks included. A key
            // with no rule behind it is skipped.
            size_t blank = line.find(' ');
            if (blank == std::string::npos) {
                break;
            }
            std::string rule = text::Trim(line.substr(blank + 1), text::kBlankTab);
            (MatchKey(line) == Key::Alarm ? m_alarmRules : m_trapRules).push_back(rule);
            break;
        }
        case Key::AutoAck:
            // The presence of the key sets the flag; there is no value to read. The same holds for
            // the two keys below.
            m_bAutoAck = 1;
            break;
        case Key::PollBh:
            m_bPollBh = 1;
            break;
        case Key::NotBh:
            m_bNotBh = 1;
            break;
        case Key::None:
            break;
        }
    }
    m_nState = -1;
}

// Writes text that ParseNodeBody can read back: one setting per line, with the closing brace as
// the last character. A BUS or RING holds just its taps and leaves early.
std::string CNodeNetwork::FormatNodeBody() const {
    std::string s = "{\n";
    if (IsBusRing()) {
        for (const auto& pTap : m_interfaces) {
            s += pTap->FormatTapLine();
        }
        return s + "}";
    }
    // Leaves out empty values, since a key without a value would tell the parser nothing.
    auto line = [&s](const char* key, const std::string& value) {
        if (!value.empty()) {
            s += key;
            s += ' ';
            s += value;
            s += '\n';
        }
    };
    if (m_nTimeout != -1) {
        s += "TIMEOUT " + Num(m_nTimeout) + "\n";
    }
    if (m_nSnmpMode != 0) {
        s += "SNMP_MODE " + Num(m_nSnmpMode) + "\n";
    }
    if (m_nPollInt != -1) {
        s += "POLLINT " + Num(m_nPollInt) + "\n";
    }
    if (m_nRetry != -1) {
        s += "RETRY " + Num(m_nRetry) + "\n";
    }
    line("COM_OR_USER", m_strComOrUser);
    line("PASSWD", m_strPasswd);
    line("TROVIS", m_strPanel);
    line("TRAFFIC", m_strTraffic);
    line("IPADDR", m_strAddress);
    line("MACADDR", m_strMacAddr);
    line("SYSCONTACT", m_strSysContact);
    line("SYSLOCATION", m_strSysLocation);
    line("SYSOID", m_strSysOid);
    line("URL", m_strUrl);
    line("SNMP_PORT", m_strSnmpPort);
    s += "ADDRMODE " + Num(m_nAddrMode) + "\n";
    s += "SYSUPTIME " + Num(m_nSysUpTime) + "\n";
    for (const auto& pIf : m_interfaces) {
        s += pIf->FormatInterfaceLine();
    }
    for (const auto& p : m_pollings) {
        // The TAB is written even when the description is empty. The parser trims it off again,
        // finds the six words and keeps the id.
        s += "POLLING  " + p->m_strDefinition + " " + p->m_strLevel + " " + Num(p->m_nLogMode) +
             " " + Num(p->m_nInterval) + " " + p->m_strId + "\t" + p->m_strDescription + "\n";
    }
    for (const auto& rule : m_alarmRules) {
        s += "ALARM " + rule + "\n";
    }
    for (const auto& rule : m_trapRules) {
        s += "TRAP " + rule + "\n";
    }
    if (m_bAutoAck) {
        s += "AUTOACK\n";
    }
    if (m_bPollBh) {
        s += "POLLBH\n";
    }
    if (m_bNotBh) {
        s += "NOTBH\n";
    }
    return s + "}";
}

std::string CNodeNetwork::WriteMapLine(int32_t dx, int32_t dy) const {
    // The offset is subtracted, so an object at x 120 with dx 100 is written at 20.
    std::string pos = Num(m_x - dx) + " " + Num(m_y - dy);
    if (IsNode()) {
        return m_strKind + " " + m_strName + " " + pos + " " + m_strIcon + "\n" + FormatNodeBody() +
               "\n";
    }
    if (m_strKind == "WAN" || m_strKind == "SUBNET") {
        return m_strKind + " " + m_strName + " " + pos + " " + m_strIcon + " " + m_strAddress +
               "\n";
    }
    return {};
}

// Hashes the name, address, definition and current number of pollings into eight hex digits. The
// count makes a second polling with the same definition hash a different text. It must therefore
// be called before the new polling is added, as ParseNodeBody does.
std::string CNodeNetwork::MakePollingId(const std::string& strDefinition) const {
    std::string text = charset::Utf8ToCp932(m_strName + m_strAddress + strDefinition +
                                            Num(static_cast<int64_t>(m_pollings.size())));
    // The cut may fall between the two bytes of a character, which does no harm as the bytes are
    // only hashed.
    if (text.size() > 2047) {
        text.resize(2047);
    }
    uint32_t h = 0;
    for (unsigned char b : text) {
        // Bytes from 0x80 up count as negative, so 0x82 adds -126, whatever the sign of char on
        // the platform. The sum wraps at 32 bits. For the text "A1" it is 65 * 137 + 49 = 8954,
        // printed as 000022FA. Changing this step would give the same polling another id.
        int32_t c = b < 0x80 ? b : b - 256;
        h = h * 137u + static_cast<uint32_t>(c);
    }
    char buf[16];
    snprintf(buf, sizeof buf, "%08X", h);
    return buf;
}

// Folds the item states into one through Worst, starting at 0. Items whose level is OFF are left
// out, so a node with nothing but such items stays at 0.
int32_t CNodeNetwork::GetOverallState() const {
    if (!m_bMonitor) {
        return 0;
    }
    int32_t nState = 0;
    for (const auto& pIf : m_interfaces) {
        if (pIf->m_state.m_nLevel != CVIRELState::LEVEL_OFF) {
            nState = pIf->m_state.Worst(nState);
        }
    }
    for (const auto& p : m_pollings) {
        if (p->m_state.m_nLevel != CVIRELState::LEVEL_OFF) {
            nState = p->m_state.Worst(nState);
        }
    }
    return nState;
}

// Works from the stored m_nState, while GetStateName calculates the state from the items at each
// call.
const char* CNodeNetwork::GetStateKey() const {
    // An object also shows OFF and PAIR; the rest are the states every monitored item has.
    switch (m_nState) {
    case 7:
        return "OFF";
    case 8:
        return "PAIR";
    default:
        return CVIRELState::GetStateKey(m_nState);
    }
}

const char* CNodeNetwork::GetStateName() const {
    if (!m_bMonitor) {
        return "停止";
    }
    switch (GetOverallState()) {
    case 1:
        return "正常";
    case 2:
        return "復帰";
    case 3:
        return "確認済み";
    case 4:
        return "軽度障害";
    case 5:
        return "重度障害";
    case 7:
        return "非監視";
    default:
        return "不明";
    }
}

void CNodeNetwork::SetSysUpTime(const std::string& strResult) {
    m_nSysUpTime = GetValueInt(strResult, "sysUpTime.0");
    // The time of reading is kept beside the value, because the uptime itself says nothing about
    // when it was taken.
    m_tSysUpTimeRead = CVIRELDoc::Now();
}

// Sends the acknowledge event to each interface and polling. OnEvent runs for all of them, and its
// returned flags decide whether a log entry is written.
void CNodeNetwork::Acknowledge(CVIRELDoc& doc, const std::string& strReason) {
    for (const auto& pIf : m_interfaces) {
        if (pIf->m_state.OnEvent(CVIRELState::EVENT_ACK) & CVIRELState::FLAG_LOG) {
            // The state name is fetched after the event, so the log shows the state that the
            // acknowledgement led to.
            doc.AddEventLog(0, 1, m_strName,
                            "ユーザ確認 I/F(" + pIf->m_strKey + ")=" + pIf->m_state.GetStateName() +
                                " 接続先：" + doc.GetPeerText(m_strName, pIf->m_strKey) +
                                " 確認内容:" + strReason);
        }
    }
    for (const auto& p : m_pollings) {
        if (p->m_state.OnEvent(CVIRELState::EVENT_ACK) & CVIRELState::FLAG_LOG) {
            // A polling without a description is named by its definition in the log.
            const std::string& what =
                p->m_strDescription.empty() ? p->m_strDefinition : p->m_strDescription;
            doc.AddEventLog(0, 1, m_strName,
                            "ユーザ確認 Polling(" + what + ")=" + p->m_state.GetStateName() +
                                " 確認内容:" + strReason);
        }
    }
    m_nAlarmCount = 0;
}

// The port is compared as text, so a port of "1161" is appended after a colon, while "161" or an
// empty port gives the bare address.
std::string CNodeNetwork::GetSnmpHost() const {
    if (m_strSnmpPort.empty() || m_strSnmpPort == "161") {
        return m_strAddress;
    }
    return m_strAddress + ":" + m_strSnmpPort;
}

tagNodeSnmp CNodeNetwork::GetSnmpSettings(const CVIRELDoc& doc) const {
    tagNodeSnmp s;
    // Mode, community or user, and password come from one source as a set, so a node in mode 0
    // does not mix its own password with the document's user. Timeout and retry fall back one by
    // one: a node with timeout 5 and retry -1 keeps the 5 and takes the default retry.
    if (m_nSnmpMode != 0) {
        s.nMode = m_nSnmpMode;
        s.strComOrUser = m_strComOrUser;
        s.strPasswd = m_strPasswd;
    } else {
        s.nMode = doc.m_nDefSnmpMode;
        s.strComOrUser = doc.m_strDefComOrUser;
        s.strPasswd = doc.m_strDefPasswd;
    }
    s.nTimeout = m_nTimeout != -1 ? m_nTimeout : doc.m_nDefTimeout;
    s.nRetry = m_nRetry != -1 ? m_nRetry : doc.m_nDefRetry;
    s.strHost = GetSnmpHost();
    return s;
}

// The item's own interval goes first, then the node's, then the document's. Zero and negative
// values count as not set: own 0 and node -1 give the default.
int32_t CNodeNetwork::GetPollInterval(int32_t nOwnInterval, const CVIRELDoc& doc) const {
    if (nOwnInterval > 0) {
        return nOwnInterval;
    }
    if (m_nPollInt > 0) {
        return m_nPollInt;
    }
    return doc.m_nDefPollInt;
}

// Returns the first interface with this key, or null. The node keeps ownership, so the pointer is
// good only as long as the interface stays in m_interfaces.
CInterface* CNodeNetwork::FindInterface(const std::string& strKey) const {
    for (const auto& pIf : m_interfaces) {
        if (pIf->m_strKey == strKey) {
            return pIf.get();
        }
    }
    return nullptr;
}

// Same search by tap id, with the same ownership and null result as FindInterface.
CInterface* CNodeNetwork::FindTap(int32_t nTapId) const {
    for (const auto& pIf : m_interfaces) {
        if (pIf->m_nTapId == nTapId) {
            return pIf.get();
        }
    }
    return nullptr;
}
