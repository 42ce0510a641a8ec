// Reading and writing the map file.
#include <array>
#include <cstdio>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

#include "common/charset/Charset.h"
#include "common/snmp/MibTree.h"
#include "common/text/TextUtil.h"
#include "manager/model/CMapDocHost.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/model/MapText.h"
#include "platform/ProgramFolder.h"

using maptext::Num;
using maptext::ReadUnsigned;
using maptext::Words;
using text::ReadInt;

namespace {

using maptext::kMaxLine;
constexpr size_t kMaxShortWord = 255;

// Every keyword that starts a line outside a property block.
constexpr std::array<const char*, 47> kMapKeywords = {
    "WINDOW",
    "BACKGRAND",
    "DEFPOLLINT",
    "DEFTIMEOUT",
    "DEFRETRY",
    "DEFSNMPMODE",
    "DEFCOMORUSER",
    "DEFPASSWD",
    "LOGSIZE",
    "LOGSEND",
    "PLOGSEND",
    "PLOGSAVE",
    "LOGSAVEDIR",
    "SMTPSV",
    "MAILFROM",
    "MAIL_AUTH",
    "BACKCOL",
    "BEEP",
    "TRAP_PORT",
    "SYSLOG_PORT",
    "NO_MACADCLOG",
    "SYSLOG_LEVEL",
    "MAPSCEXE",
    "SYSLOGNOT",
    "DHCPMON",
    "WINELOG",
    "DEFALARM",
    "DEFTRAP",
    "IGNTRAPAF",
    "UNALARM",
    "NODE_FINDER",
    "USE_AMAP",
    "SPDAY",
    "CHART_SETTING",
    "BHOURS",
    "DEFWCOMMUNITY",
    "DEFRCOMMUNITY",
    "TRAP_USER",
    "SYSLOGD",
    "NODE",
    "BUS",
    "RING",
    "WAN",
    "SUBNET",
    "LINE",
    "#",
    "",
};

bool IsMapLine(std::string_view line) {
    if (!line.empty() && line[0] == '#') {
        return true;
    }
    std::vector<std::string> words = Words(line);
    if (words.empty()) {
        return false;
    }
    for (const char* kw : kMapKeywords) {
        if (*kw && words[0] == kw) {
            return true;
        }
    }
    return false;
}

// The file as UTF-8 lines (views into text): LF or CR LF ends, lines cut at kMaxLine bytes.
std::vector<std::string_view> SplitMapLines(const std::string& bytes, std::string& text) {
    std::vector<std::pair<size_t, size_t>> spans;
    text.clear();
    text.reserve(bytes.size() + bytes.size() / 4);
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t lf = bytes.find('\n', pos);
        size_t end = lf == std::string::npos ? bytes.size() : lf;
        std::string_view raw(bytes.data() + pos, end - pos);
        if (!raw.empty() && raw.back() == '\r') {
            raw.remove_suffix(1);
        }
        do {
            std::string_view piece = raw.substr(0, kMaxLine);
            size_t start = text.size();
            text += charset::Cp932ToUtf8(piece);
            spans.emplace_back(start, text.size() - start);
            raw.remove_prefix(piece.size());
        } while (!raw.empty());
        pos = end + 1;
    }
    std::vector<std::string_view> lines;
    lines.reserve(spans.size());
    for (auto [start, size] : spans) {
        lines.emplace_back(text.data() + start, size);
    }
    return lines;
}

// The property block after an object line; i is the index of the object line and becomes the
// index of the block's last line. Empty when the block never closes.
//
// The block ends at a line that is only "}" (what the writer writes), so a "}" inside a rule
// or a description does not cut it. Older files may close it at the end of a line: such a
// line ends the block when the next line is a map line or the file ends.
std::string ReadBlock(const std::vector<std::string_view>& lines, size_t& i) {
    bool bOpen = false;
    size_t lastBraceEnd = 0; // index of the last line ending with "}" after the "{"
    for (size_t j = i + 1; j < lines.size(); ++j) {
        std::string t = text::Trim(lines[j], " \t\r");
        if (bOpen && t == "}") {
            lastBraceEnd = j;
            break;
        }
        if (bOpen && lastBraceEnd != 0 && IsMapLine(lines[j])) {
            break;
        }
        if (!bOpen) {
            size_t brace = t.find('{');
            if (brace == std::string::npos) {
                continue;
            }
            bOpen = true;
            if (t.size() > brace + 1 && t.back() == '}') {
                lastBraceEnd = j;
            }
            continue;
        }
        if (!t.empty() && t.back() == '}') {
            lastBraceEnd = j;
        }
    }
    if (lastBraceEnd == 0) {
        i = lines.size();
        return {};
    }
    std::string block;
    for (size_t j = i + 1; j <= lastBraceEnd; ++j) {
        block += lines[j];
        block += '\n';
    }
    i = lastBraceEnd;
    return block;
}

// The line after the object line starts its property block, as the writer puts it.
bool OpensBlock(const std::vector<std::string_view>& lines, size_t i) {
    return i + 1 < lines.size() && text::StartsWith(text::Trim(lines[i + 1], " \t\r"), "{");
}

std::string SkippedBlockText(const std::string& kw, size_t nLine) {
    return "マップファイルの" + std::to_string(nLine) + "行目の" + kw + "を読めずに飛ばしました";
}

std::string RestAfterBlank(const std::string& line, bool& bFound) {
    size_t sep = line.find_first_of(" \t");
    bFound = sep != std::string::npos;
    return bFound ? text::Trim(line.substr(sep + 1), text::kBlankTab) : std::string();
}

std::string LocalTimeText(const char* format) {
    time_t t = static_cast<time_t>(CVIRELDoc::Now());
    struct tm tmLocal {};
    localtime_r(&t, &tmLocal);
    char buf[64];
    strftime(buf, sizeof buf, format, &tmLocal);
    return buf;
}

std::string UserName() {
    if (const char* p = getenv("USER"); p && *p) {
        return p;
    }
    if (struct passwd* pw = getpwuid(getuid())) {
        return pw->pw_name;
    }
    return {};
}

std::string ComputerName() {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) {
        return {};
    }
    return buf;
}

} // namespace

// ---- Reading

void CVIRELDoc::ReadMapFile(const std::string& bytes, const std::string& strPath) {
    std::string text;
    const std::vector<std::string_view> lines = SplitMapLines(bytes, text);
    std::vector<std::string> skipped; // logged once the map's event log is read
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line(lines[i]);
        if (!line.empty() && line[0] == '#') {
            continue;
        }
        std::vector<std::string> w = Words(line);
        if (w.empty()) {
            continue;
        }
        const std::string& kw = w[0];
        int32_t x = 0, y = 0;
        const size_t nLine = i + 1;
        if (kw == "NODE") {
            // The block is taken also when its line is unusable, so that none of its lines is
            // read as a map line.
            const bool bHead = w.size() >= 4 && ReadInt(w[2], x) && ReadInt(w[3], y);
            std::string block = bHead || OpensBlock(lines, i) ? ReadBlock(lines, i) : std::string();
            if (!bHead || block.empty() ||
                !AddNode(w[1], x, y, w.size() >= 5 ? w[4] : std::string(), block)) {
                skipped.push_back(SkippedBlockText(kw, nLine));
            }
        } else if (kw == "BUS" || kw == "RING") {
            std::string block =
                w.size() >= 2 || OpensBlock(lines, i) ? ReadBlock(lines, i) : std::string();
            if (w.size() < 2 || block.empty() ||
                !AddBusRing(kw, w[1], w.size() >= 3 ? w[2] : std::string(), block)) {
                skipped.push_back(SkippedBlockText(kw, nLine));
            }
        } else if (kw == "WAN" || kw == "SUBNET") {
            if (w.size() >= 5 && ReadInt(w[2], x) && ReadInt(w[3], y)) {
                AddSymbol(kw, w[1], x, y, w[4], w.size() >= 6 ? w[5] : std::string());
            }
        } else if (kw == "LINE") {
            if (w.size() >= 5) {
                int32_t nWidth = 0, nStyle = 0;
                if (w.size() >= 6 && ReadInt(w[5], nWidth)) {
                    if (w.size() >= 7) {
                        ReadInt(w[6], nStyle);
                    }
                }
                AddLine(w[1], w[2], w[3], w[4], nWidth, nStyle);
            }
        } else {
            ReadSettingLine(kw, line, w);
        }
    }

    if (!strPath.empty()) {
        size_t slash = strPath.find_last_of('/');
        LoadEventLog(slash == std::string::npos ? strPath : strPath.substr(slash + 1));
        LoadPollingLogs(strPath);
        LoadLayoutFile(strPath);
    }
    for (const std::string& note : skipped) {
        AddEventLog(1, 0, "", note);
    }
    OpenMapReceivers();
    ApplyUnalarm(m_bUnalarm);
}

void CVIRELDoc::ReadSettingLine(const std::string& kw, const std::string& line,
                                const std::vector<std::string>& w) {
    int32_t n = 0;
    uint32_t u = 0;
    bool bFound = false;
    if (kw == "WINDOW") {
        tagRect rc;
        if (w.size() >= 5 && ReadInt(w[1], rc.left) && ReadInt(w[2], rc.top) &&
            ReadInt(w[3], rc.right) && ReadInt(w[4], rc.bottom) && rc.left >= 0 && rc.top >= 0 &&
            rc.right >= 0 && rc.bottom >= 0) {
            m_rcWindow = rc;
        }
    } else if (kw == "BACKGRAND") {
        if (w.size() >= 3 && ReadInt(w[2], n)) {
            m_strBackground = platform::ProgramPath("bitmap\\" + w[1]);
            m_nBackgroundScale = n;
        }
    } else if (kw == "DEFPOLLINT") {
        if (w.size() >= 2 && ReadInt(w[1], n)) {
            m_nDefPollInt = n;
        }
    } else if (kw == "DEFTIMEOUT") {
        if (w.size() >= 2 && maptext::ReadTimeout(w[1], n, false)) {
            m_nDefTimeout = n;
        }
    } else if (kw == "DEFRETRY") {
        if (w.size() >= 2 && ReadInt(w[1], n)) {
            m_nDefRetry = n;
        }
    } else if (kw == "DEFSNMPMODE") {
        if (w.size() >= 2 && ReadInt(w[1], n)) {
            m_nDefSnmpMode = n;
        }
    } else if (kw == "DEFCOMORUSER") {
        if (w.size() >= 2) {
            m_strDefComOrUser = w[1];
        }
    } else if (kw == "DEFPASSWD") {
        if (w.size() >= 2) {
            m_strDefPasswd = w[1];
        }
    } else if (kw == "DEFWCOMMUNITY" || kw == "DEFRCOMMUNITY") {
        if (w.size() >= 2 && m_strDefComOrUser.empty()) {
            m_strDefComOrUser = w[1];
        }
    } else if (kw == "LOGSIZE") {
        if (w.size() >= 2 && ReadInt(w[1], n)) {
            m_nLogSize = n;
        }
    } else if (kw == "LOGSEND") {
        if (w.size() >= 2) {
            m_strLogSend = w[1];
        }
    } else if (kw == "PLOGSEND") {
        if (w.size() >= 2) {
            m_plogSend.insert(w[1]);
        }
    } else if (kw == "PLOGSAVE") {
        if (w.size() >= 2) {
            m_plogSave.insert(w[1]);
        }
    } else if (kw == "LOGSAVEDIR") {
        std::string rest = RestAfterBlank(line, bFound);
        if (bFound) {
            m_strLogSaveDir = rest;
        }
    } else if (kw == "MAPSCEXE") {
        std::string rest = RestAfterBlank(line, bFound);
        if (bFound) {
            m_strMapsCExe = rest;
        }
    } else if (kw == "SMTPSV") {
        if (w.size() >= 2) {
            m_strSmtpServer = w[1];
        }
    } else if (kw == "MAILFROM") {
        if (w.size() >= 2) {
            m_strMailFrom = w[1];
        }
    } else if (kw == "MAIL_AUTH") {
        m_strMailUser.clear();
        m_strMailPasswd.clear();
        if (w.size() >= 2 && ReadInt(w[1], n)) {
            m_nMailAuth = n;
            if (w.size() >= 3) {
                m_strMailUser = w[2];
            }
            if (w.size() >= 4) {
                m_strMailPasswd = w[3];
            }
        }
    } else if (kw == "BACKCOL") {
        if (w.size() >= 2) {
            m_strBackColor = w[1];
        }
    } else if (kw == "BEEP") {
        if (w.size() >= 4) {
            m_strBeepLevel = w[1];
            m_strBeepSound = w[2];
            m_nBeepInterval = static_cast<int32_t>(strtol(w[3].c_str(), nullptr, 10));
            if (m_nBeepInterval < 5) {
                m_nBeepInterval = 5;
            }
        }
    } else if (kw == "TRAP_PORT") {
        if (w.size() >= 2 && ReadUnsigned(w[1], u) && u <= 65535) {
            m_nTrapPort = u;
        }
    } else if (kw == "SYSLOG_PORT") {
        if (w.size() >= 2 && ReadUnsigned(w[1], u)) {
            m_nSyslogPort = u;
        }
    } else if (kw == "SYSLOGD") {
        if (w.size() >= 2 && ReadUnsigned(w[1], u)) {
            if (u != 0) {
                if (m_nSyslogPort == 0) {
                    m_nSyslogPort = 514;
                }
            } else {
                m_nSyslogPort = 0;
            }
        }
    } else if (kw == "NO_MACADCLOG") {
        if (w.size() >= 2 && ReadUnsigned(w[1], u)) {
            m_bNoMacAdcLog = u;
        }
    } else if (kw == "SYSLOG_LEVEL") {
        if (w.size() >= 2 && ReadUnsigned(w[1], u)) {
            m_nSyslogLevel = u;
        }
    } else if (kw == "SYSLOGNOT") {
        if (w.size() >= 2 && ReadUnsigned(w[1], u)) {
            m_nSyslogNot = u;
        }
    } else if (kw == "DHCPMON") {
        if (w.size() >= 2 && ReadUnsigned(w[1], u)) {
            m_nDhcpMon = u;
            uint32_t second = 1;
            if (w.size() >= 3 && ReadUnsigned(w[2], second)) {
                m_bDhcpQuiet = second;
            } else {
                m_bDhcpQuiet = 1;
            }
        }
    } else if (kw == "WINELOG") {
        size_t colon = line.find(':');
        if (colon != std::string::npos && w.size() >= 2 && ReadUnsigned(w[1], u)) {
            m_nWinELog = u;
            m_strWinELogTemplate = line.substr(colon + 1);
        }
    } else if (kw == "DEFALARM") {
        std::string rule = line.size() > 9 ? line.substr(9) : std::string();
        m_defAlarmList.push_back(UpgradeRuleLine(text::Trim(rule, text::kBlankTab)));
    } else if (kw == "DEFTRAP") {
        std::string rule = line.size() > 8 ? line.substr(8) : std::string();
        m_defTrapList.push_back(UpgradeRuleLine(text::TrimLeft(rule, text::kBlankTab)));
    } else if (kw == "IGNTRAPAF") {
        m_bIgnTrapAf = 1;
    } else if (kw == "UNALARM") {
        m_bUnalarm = 1;
    } else if (kw == "TRAP_USER") {
        if (w.size() >= 3 && w[2].size() >= 8) {
            std::string engine = w.size() >= 4 ? w[3] : std::string();
            CreateUsmUser(engine, w[1], "MD5 " + w[2], "DES " + w[2]);
        }
    } else if (kw == "NODE_FINDER") {
        std::vector<std::string> sw = Words(line, kMaxShortWord);
        if (sw.size() >= 3) {
            m_strFinderFrom = sw[1];
            m_strFinderTo = sw[2];
            StartNodeFinder();
        }
    } else if (kw == "USE_AMAP") {
        if (w.size() >= 2 && ReadInt(w[1], n)) {
            m_bUseAmap = n;
        }
    } else if (kw == "SPDAY") {
        std::vector<std::string> sw = Words(line, kMaxShortWord);
        if (sw.size() >= 4 && ReadInt(sw[2], n)) {
            m_specialDays[sw[1]] = Num(n) + "\t" + sw[3];
        }
    } else if (kw == "CHART_SETTING") {
        size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            std::string rest = text::Trim(line.substr(tab + 1), text::kBlankTab);
            size_t tab2 = rest.find('\t');
            if (tab2 != std::string::npos) {
                std::string name = text::Trim(rest.substr(0, tab2), text::kBlankTab);
                std::string value = text::Trim(rest.substr(tab2 + 1), text::kBlankTab);
                if (!name.empty() && !value.empty()) {
                    m_chartSettings[name] = value;
                }
            }
        }
    } else if (kw == "BHOURS") {
        std::vector<std::string> sw = Words(line, kMaxShortWord);
        if (sw.size() >= 3 && ReadInt(sw[1], n) && n >= 0 && n <= 9 && sw[2].size() >= 48) {
            for (size_t s = 0; s < 48; ++s) {
                m_businessHours[n][s] = sw[2][s] == '1' ? 1 : 0;
            }
        }
    }
}

void CVIRELDoc::OpenMapReceivers() {
    if (!m_pHost) {
        return;
    }
    bool bQuiet = m_pHost->IsSubMapMode();
    if (!m_pHost->RestartTrapListener(m_nTrapPort) && !bQuiet) {
        m_pHost->ShowMessage("TRAP受信できません。");
    }
    if (m_nSyslogPort != 0) {
        if (!m_pHost->StartSyslog(m_nSyslogPort) && !bQuiet) {
            m_pHost->ShowMessage("syslog受信できません。");
        }
    } else {
        m_pHost->StopSyslog();
    }
    if (m_nDhcpMon != 0) {
        if (!m_pHost->StartDhcpMonitor(1) && !bQuiet) {
            m_pHost->ShowMessage("DHCPクライアント側モニタができません。");
        }
        if (!m_pHost->StartDhcpMonitor(0) && !bQuiet) {
            m_pHost->ShowMessage("DHCPサーバ側モニタができません。");
        }
    } else {
        m_pHost->StopDhcpMonitor(0);
        m_pHost->StopDhcpMonitor(1);
    }
}

std::string CVIRELDoc::UpgradeRuleLine(const std::string& strLine) {
    if (strLine.find("\t:") != std::string::npos) {
        return strLine;
    }
    if (strLine.find(":MAIL:") != std::string::npos) {
        size_t tabs = std::count(strLine.begin(), strLine.end(), '\t');
        if (tabs > 2) {
            std::string s = strLine;
            s.insert(s.rfind('\t') + 1, ":");
            return s;
        }
        return strLine;
    }
    std::string s;
    for (char c : strLine) {
        s += c;
        if (c == '\t') {
            s += ':';
        }
    }
    return s;
}

// ---- Writing

std::string CVIRELDoc::WriteSettings() {
    std::string s = "#This MAP file  was created at " + LocalTimeText("%y/%m/%d %H:%M:%S") +
                    " by " + UserName() + " on " + ComputerName() + " \n\n";
    tagRect rc;
    bool bWindow = false;
    if (m_pHost && m_pHost->GetMainWindowRect(rc)) {
        bWindow = true;
    } else if (!m_pHost && !m_rcWindow.IsEmpty()) {
        // Headless: keep the rectangle the file gave.
        rc = m_rcWindow;
        bWindow = true;
    }
    if (bWindow && rc.left >= 0 && rc.top >= 0) {
        s += "WINDOW " + Num(rc.left) + " " + Num(rc.top) + " " + Num(rc.right) + " " +
             Num(rc.bottom) + "\n";
    }
    size_t slash = m_strBackground.find_last_of("/\\");
    std::string bgName =
        slash == std::string::npos ? m_strBackground : m_strBackground.substr(slash + 1);
    s += "BACKGRAND " + bgName + " " + Num(m_nBackgroundScale) + "\n";
    s += "DEFPOLLINT " + Num(m_nDefPollInt) + "\n";
    s += "DEFTIMEOUT " + Num(m_nDefTimeout) + "\n";
    s += "DEFRETRY " + Num(m_nDefRetry) + "\n";
    s += "DEFSNMPMODE " + Num(m_nDefSnmpMode) + "\n";
    s += "DEFCOMORUSER  " + m_strDefComOrUser + "\n";
    s += "DEFPASSWD  " + m_strDefPasswd + "\n";
    s += "LOGSIZE " + Num(m_nLogSize) + "\n";
    s += "LOGSEND " + m_strLogSend + "\n";
    for (const auto& id : m_plogSend) {
        s += "PLOGSEND " + id + "\n";
    }
    for (const auto& id : m_plogSave) {
        s += "PLOGSAVE " + id + "\n";
    }
    s += "LOGSAVEDIR " + m_strLogSaveDir + "\n";
    s += "SMTPSV " + m_strSmtpServer + "\n";
    s += "MAILFROM " + m_strMailFrom + "\n";
    s += "MAIL_AUTH " + Num(m_nMailAuth) + " " + m_strMailUser + " " + m_strMailPasswd + "\n";
    s += "BACKCOL " + m_strBackColor + "\n";
    s += "BEEP " + m_strBeepLevel + " " + m_strBeepSound + " " + Num(m_nBeepInterval) + "\n";
    s += "TRAP_PORT " + Num(m_nTrapPort) + "\n";
    s += "SYSLOG_PORT " + Num(m_nSyslogPort) + "\n";
    s += "NO_MACADCLOG " + Num(m_bNoMacAdcLog) + "\n";
    s += "SYSLOG_LEVEL " + Num(m_nSyslogLevel) + "\n";
    s += "MAPSCEXE " + m_strMapsCExe + "\n";
    s += "SYSLOGNOT " + Num(m_nSyslogNot) + "\n";
    s += "DHCPMON " + Num(m_nDhcpMon) + " " + Num(m_bDhcpQuiet) + "\n";
    s += "WINELOG " + Num(m_nWinELog) + " :" + m_strWinELogTemplate + "\n";
    for (const auto& rule : m_defAlarmList) {
        s += "DEFALARM " + rule + "\n";
    }
    for (const auto& rule : m_defTrapList) {
        s += "DEFTRAP " + rule + "\n";
    }
    if (m_bIgnTrapAf) {
        s += "IGNTRAPAF\n";
    }
    if (m_bUnalarm) {
        s += "UNALARM\n";
    }
    return s;
}

std::string CVIRELDoc::WriteObjects() {
    std::string s = "#Node List ----------\n";
    for (const auto& [name, p] : m_objectMap) {
        const CNodeNetwork& o = *p;
        if (o.IsNode()) {
            s += o.m_strKind + " " + o.m_strName + " " + Num(o.m_x) + " " + Num(o.m_y) + " " +
                 o.m_strIcon + "\n" + o.FormatNodeBody() + "\n";
        } else if (o.IsBusRing()) {
            s += o.m_strKind + " " + o.m_strName + " " + o.m_strAddress + "\n" +
                 o.FormatNodeBody() + "\n";
        } else {
            s += o.m_strKind + " " + o.m_strName + " " + Num(o.m_x) + " " + Num(o.m_y) + " " +
                 o.m_strIcon + " " + o.m_strAddress + "\n";
        }
    }
    return s;
}

std::string CVIRELDoc::WriteLines() {
    std::string s = "#Line List ----------\n";
    auto end = [](const std::string& key) { return key.empty() ? std::string("ANY") : key; };
    for (const auto& p : m_lineList) {
        s += "LINE " + p->m_strObject1 + " " + end(p->m_strInterface1) + " " + p->m_strObject2 +
             " " + end(p->m_strInterface2) + " " + Num(p->m_nWidth) + " " + Num(p->m_nStyle) + "\n";
    }
    return s;
}

std::string CVIRELDoc::WriteTail() {
    std::string s;
    if (!m_strFinderFrom.empty() && !m_strFinderTo.empty()) {
        s += "NODE_FINDER " + m_strFinderFrom + " " + m_strFinderTo + "\n";
        s += "USE_AMAP " + Num(m_bUseAmap) + "\n";
    }
    for (const auto& [date, value] : m_specialDays) {
        s += "SPDAY " + date + " " + value + "\n";
    }
    for (const auto& [name, value] : m_chartSettings) {
        std::string n = name;
        for (char& c : n) {
            if (c == '\t') {
                c = ' ';
            }
        }
        s += "CHART_SETTING\t" + n + "\t" + value + "\n";
    }
    for (int row = 0; row < 10; ++row) {
        s += "BHOURS " + Num(row) + " ";
        for (int slot = 0; slot < 48; ++slot) {
            s += m_businessHours[row][slot] ? '1' : '0';
        }
        s += "\n";
    }
    return s;
}

std::string CVIRELDoc::WriteMapFile() {
    PurgePollingSets();
    std::string text = WriteSettings() + WriteObjects() + WriteLines() + WriteTail();
    return charset::Utf8ToCp932(text);
}
