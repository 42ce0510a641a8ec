// Notification rules and their actions: the action runner with its variables, the rules of a
// state change and the "LOG" rules of a new event.
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "common/text/TextUtil.h"
#include "manager/model/CMonitorHooks.h"
#include "manager/model/CRuleRegex.h"
#include "manager/model/CRuleText.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/CommandLine.h"

namespace {

using Variables = CVIRELDoc::RuleVariables;

// Replaces every variable of the list in one pass: a substituted value is never scanned again,
// so received text that holds "$NODE" or the like stays as it came.
std::string Substitute(const std::string& strText, const Variables& vars) {
    std::string out;
    out.reserve(strText.size());
    size_t pos = 0;
    while (pos < strText.size()) {
        if (strText[pos] == '$') {
            bool bReplaced = false;
            for (const auto& [name, value] : vars) {
                if (strText.compare(pos, name.size(), name) == 0) {
                    out += value;
                    pos += name.size();
                    bReplaced = true;
                    break;
                }
            }
            if (bReplaced) {
                continue;
            }
        }
        out += strText[pos++];
    }
    return out;
}

std::string LineBreaksToBlanks(std::string s) {
    for (char& c : s) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return s;
}

// A mail header field never takes a TAB or a line break from a value.
std::string HeaderSafe(std::string s) {
    for (char& c : s) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return s;
}

// The queued body writes a line break as backslash, "r", backslash, "n"; a backslash that came
// in a value is doubled, so what a sender typed stays text (SendQueuedMail undoes both).
std::string BodySafe(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        out += c;
        if (c == '\\') {
            out += '\\';
        }
    }
    return out;
}

// The rule's own body: its line breaks stay escaped, any other backslash is doubled like a
// value's, so that sending gives back exactly what the user typed.
std::string BodyTemplateSafe(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 4, "\\r\\n") == 0) {
            out += "\\r\\n";
            i += 3;
        } else {
            out += s[i];
            if (s[i] == '\\') {
                out += '\\';
            }
        }
    }
    return out;
}

// The queue entry of a mail rule: the rule's own TABs cut recipient, subject and body before
// the variables are substituted, so a value can never move text into another field.
std::string MailEntry(const std::string& strParams, const Variables& vars) {
    Variables header = vars;
    for (auto& [name, value] : header) {
        value = HeaderSafe(value);
    }
    const size_t tab1 = strParams.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : strParams.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) {
        return Substitute(strParams, header); // stays malformed: dropped when its turn comes
    }
    Variables body = vars;
    for (auto& [name, value] : body) {
        value = BodySafe(value);
    }
    return Substitute(strParams.substr(0, tab1), header) + '\t' +
           Substitute(strParams.substr(tab1 + 1, tab2 - tab1 - 1), header) + '\t' +
           Substitute(BodyTemplateSafe(strParams.substr(tab2 + 1)), body);
}

std::string LocalTimeNow(int64_t t) {
    const time_t tt = static_cast<time_t>(t);
    struct tm tmLocal {};
    localtime_r(&tt, &tmLocal);
    char buf[64];
    std::strftime(buf, sizeof(buf), "%Y/%m/%d %H:%M:%S", &tmLocal);
    return buf;
}

std::string Decimal(long long n) {
    return std::to_string(n);
}

// The node's own notification rules, then the default ones. Copies: an action may log, and the
// log may change the rule lists' owners.
template <typename ObjectMap>
std::vector<std::string> AlarmLinesOf(const ObjectMap& objects, const std::string& strNode,
                                      const std::vector<std::string>& defaults) {
    std::vector<std::string> lines;
    if (auto it = objects.find(strNode); it != objects.end()) {
        lines = it->second->m_alarmRules;
    }
    lines.insert(lines.end(), defaults.begin(), defaults.end());
    return lines;
}

} // namespace

void CVIRELDoc::RunAction(const std::string& strAction, const std::string& strParams,
                          const std::string& strNode, const std::string& strTypeText,
                          const std::string& strEventText) {
    RunAction(strAction, strParams, strNode, strTypeText, strEventText, {});
}

void CVIRELDoc::RunAction(const std::string& strAction, const std::string& strParams,
                          const std::string& strNode, const std::string& strTypeText,
                          const std::string& strEventText, const Variables& ruleVars) {
    const std::string action = text::Trim(strAction, text::kBlankLine);
    const std::string type = text::Trim(strTypeText, text::kBlankLine);
    const std::string event = text::Trim(strEventText, text::kBlankLine);
    if (action.empty() || strParams.empty()) {
        return;
    }
    Variables vars = ruleVars;
    vars.insert(
        vars.end(),
        {{"$NODE", strNode}, {"$TYPE", type}, {"$EVENT", event}, {"$NOW", LocalTimeNow(Now())}});
    if (CNodeNetwork* pObject = FindObject(strNode)) {
        if (pObject->m_bNotBh && !IsBusinessHours()) {
            return;
        }
        if (pObject->m_strMacAddr.empty()) {
            pObject->m_strMacAddr = GetArpTable().GetMacAddress(pObject->m_strAddress);
        }
        vars.insert(vars.end(), {{"$IP", pObject->m_strAddress},
                                 {"$MAC", pObject->m_strMacAddr},
                                 {"$SYSLOC", pObject->m_strSysLocation},
                                 {"$SYSCON", pObject->m_strSysContact},
                                 {"$STATE", pObject->GetStateName()}});
    } else {
        vars.insert(
            vars.end(),
            {{"$IP", strNode}, {"$MAC", ""}, {"$SYSLOC", ""}, {"$SYSCON", ""}, {"$STATE", "不明"}});
    }

    if (action == "MAIL") {
        while (m_mailQueue.size() > 200) {
            m_mailQueue.pop_front();
        }
        m_mailQueue.push_back(MailEntry(strParams, vars));
        return;
    }
    // A trap rule's "OFF" action silences: its command field is disabled in the editor, so a
    // text left in it is not meant to run.
    if (action == "OFF") {
        return;
    }

    // The line is split before anything is substituted: a value can never add arguments.
    const std::string pattern = LineBreaksToBlanks(strParams);
    for (auto& [name, value] : vars) {
        value = LineBreaksToBlanks(value);
    }
    const std::string commandText = Substitute(pattern, vars);
    std::vector<std::string> argv;
    bool bStarted = false;
    if (platform::SplitCommandLine(pattern, argv) && !argv.empty()) {
        // A storm must not start a process per trap: over the cap the command is skipped and
        // counted, and the tick logs one event for the skipped ones.
        if (CMonitorHooks::GetRunningActionCommands() >= kMaxRuleCommands) {
            ++m_nSkippedCommands;
            return;
        }
        for (std::string& arg : argv) {
            arg = Substitute(arg, vars);
        }
        bStarted = GetMonitorHooks().StartActionCommand(argv);
    }
    if (type == "LOG") {
        return;
    }
    if (bStarted) {
        AddEventLog(0, 0, "", "コマンド起動成功:" + commandText);
    } else {
        AddEventLog(1, 0, "", "コマンド起動失敗:" + commandText);
    }
}

void CVIRELDoc::NotifyPolling(const std::string& strNode, const std::string& strEventText,
                              const std::string& strLevelText, int32_t nState, CPolling* pPolling) {
    Variables vars = {{"$PSTATE", Decimal(nState)}};
    if (pPolling) {
        char val[64];
        std::snprintf(val, sizeof(val), "%f", pPolling->m_dLastValue);
        vars.insert(vars.end(),
                    {{"$AVGRES", Decimal(static_cast<int32_t>(pPolling->m_dwAvgRtt))},
                     {"$LASTRES", Decimal(static_cast<int32_t>(pPolling->m_dwLastRtt))},
                     {"$TOTALCOUNT", Decimal(static_cast<int32_t>(pPolling->m_nPollCount))},
                     {"$OKCOUNT", Decimal(static_cast<int32_t>(pPolling->m_nOkCount))},
                     {"$VAL", val},
                     {"$SVAL", text::ReplaceAll(pPolling->m_strPrevResult, "\"", "'")}});
    } else {
        vars.insert(vars.end(), {{"$AVGRES", ""},
                                 {"$LASTRES", ""},
                                 {"$TOTALCOUNT", ""},
                                 {"$OKCOUNT", ""},
                                 {"$VAL", ""},
                                 {"$SVAL", ""}});
    }

    const std::vector<std::string> lines = AlarmLinesOf(m_objectMap, strNode, m_defAlarmList);

    for (const std::string& line : lines) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string level = line.substr(0, colon);
        const bool bNor = level.find("_NOR") != std::string::npos;
        std::string plain = level;
        if (plain.size() >= 4 && plain.compare(plain.size() - 4, 4, "_NOR") == 0) {
            plain.resize(plain.size() - 4);
        }
        if (level == "LOG" || plain == "OFF") {
            continue;
        }
        if (level.starts_with("HIGH") && strLevelText == "LOW") {
            continue;
        }
        if (bNor && nState == 2) {
            continue;
        }
        const size_t colon2 = line.find(':', colon + 1);
        if (colon2 == std::string::npos) {
            continue;
        }
        const std::string action = line.substr(colon + 1, colon2 - colon - 1);
        std::string params = line.substr(colon2 + 1);
        if (size_t mark = params.find("\t:"); mark != std::string::npos) {
            params.resize(mark);
        }
        RunAction(action, params, strNode, "POLLING", strEventText, vars);
    }
}

void CVIRELDoc::ApplyLogRules(const std::string& strNode, const std::string& strText,
                              int32_t nLevel) {
    const Variables vars = {{"$PSTATE", Decimal(nLevel)}};
    const std::vector<std::string> lines = AlarmLinesOf(m_objectMap, strNode, m_defAlarmList);

    for (const std::string& line : lines) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos ||
            text::Trim(line.substr(0, colon), text::kBlankLine) != "LOG") {
            continue;
        }
        const size_t colon2 = line.find(':', colon + 1);
        if (colon2 == std::string::npos) {
            continue;
        }
        const std::string action =
            text::Trim(line.substr(colon + 1, colon2 - colon - 1), text::kBlankLine);
        const std::string rest = text::Trim(line.substr(colon2 + 1), text::kBlankLine);
        const size_t mark = rest.find("\t:");
        if (mark == std::string::npos) {
            continue;
        }
        const std::string regex = rest.substr(mark + 2);
        if (!rules::RegexMatchesWhole(regex, strText)) {
            continue;
        }
        RunAction(action, rest.substr(0, mark), strNode, "LOG", strText, vars);
    }
}
