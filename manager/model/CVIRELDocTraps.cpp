// Trap processing: the node's and the map's trap rules with their actions, and the one "TRAP"
// event of every trap.
#include <cstdio>
#include <vector>

#include "common/snmp/CPacketDecoder.h"
#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "manager/model/CDocView.h"
#include "manager/model/CRuleRegex.h"
#include "manager/model/CRuleText.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/model/IntakeBudget.h"

namespace {

constexpr int32_t kTypeTrap = 3;

// The readable event text of a "packetAlert" trap.
std::string PacketAlertText(const std::string& strText) {
    const std::string interfaceName = GetValueText(strText, "interfaceName");
    const std::string errorReason = GetValueText(strText, "errorReason");
    const std::string packetData = GetValueText(strText, "packetData");
    const int lengthLogged = GetValueInt(strText, "lengthLogged");
    const int packetLength = GetValueInt(strText, "packetLength");
    CPacketDecoder decoder;
    std::string summary;
    // Packet data that doesn't decode, or decodes to an empty summary, still reaches the event as
    // its raw hex text.
    if (decoder.ParseHexText(packetData) > 0) {
        summary = decoder.GetSummaryText();
    }
    if (summary.empty()) {
        summary = " packetData = " + packetData;
    }
    // The fixed text takes 35 characters and two ints at most 11 each, so the longest result is 57
    // plus the terminator.
    char numbers[96];
    std::snprintf(numbers, sizeof(numbers), " ; packetLength=%d ; lengthLogged=%d ; ", packetLength,
                  lengthLogged);
    return interfaceName + " ; " + errorReason + numbers + summary;
}

} // namespace

// The limit counts bytes without the mark, so a cut text can end up longer than kMaxTrapEventText
// by the length of kTrapCutMark.
std::string CVIRELDoc::CutTrapEventText(const std::string& strText) {
    if (strText.size() <= kMaxTrapEventText) {
        return strText;
    }
    // Never inside a UTF-8 character.
    size_t n = kMaxTrapEventText;
    // strText[n] is the first byte to be dropped. If it is the third byte of a three-byte
    // character, n steps back twice and the whole character goes.
    while (n > 0 && (static_cast<unsigned char>(strText[n]) & 0xC0) == 0x80) {
        --n;
    }
    return strText.substr(0, n) + kTrapCutMark;
}

// Walks the node's own rules, then the map's. A match doesn't end the walk: every matching line
// runs its action, and the highest level found goes into the single event logged at the end.
void CVIRELDoc::ProcessTrap(const std::string& strNode, const std::string& strText) {
    // Leaving here means no rule, no action and no event for the trap.
    if (m_bIgnTrapAf && strText.find("SNMPv3認証エラー") != std::string::npos) {
        return;
    }
    const std::string trapOid =
        text::Trim(GetValueText(strText, "snmpTrapOID.0"), text::kBlankLine);
    const std::string wholeText = trapOid == "packetAlert" ? PacketAlertText(strText) : strText;
    // The rules match the whole text; the event and the actions get it cut.
    const std::string eventText = CutTrapEventText(wholeText);
    // Level 1 stays when no rule raises it, and the event is logged all the same.
    int32_t nLevel = 1;

    // Copies: an action may log, and logging must not pull the lists from under the loop.
    std::vector<std::vector<std::string>> lists;
    if (auto it = m_objectMap.find(strNode); it != m_objectMap.end()) {
        lists.push_back(it->second->m_trapRules);
    }
    // Added without condition, so a sender that isn't on the map is still checked against these
    // rules.
    lists.push_back(m_defTrapList);

    for (const auto& list : lists) {
        for (const std::string& line : list) {
            const rules::tagRuleLine rule = rules::ReadTrapLine(line);
            if (!rule.bComplete) {
                continue;
            }
            if (!rule.strTrapOid.empty() && rule.strTrapOid != "ANY") {
                if (CompareOid(rule.strTrapOid, trapOid) != 0) {
                    continue;
                }
                // Tested before the regex, so the regex of an OFF line plays no part. Actions
                // already run by earlier lines stand.
                if (rule.strLevel == "OFF") {
                    break; // this list is silenced for the trap; the next one still runs
                }
            }
            // An OFF line gets here only with an empty or "ANY" OID. It is skipped alone and
            // doesn't silence its list.
            if (rule.strLevel == "OFF") {
                continue;
            }
            const std::string regex = text::Trim(rule.strRegex, text::kBlankLine);
            if (!regex.empty() && !rules::RegexMatchesWhole(regex, wholeText)) {
                continue;
            }
            RunAction(rule.strAction, rule.strParams, strNode, "TRAP受信", eventText);
            // The level only rises: LOW then HIGH gives 4, and HIGH then LOW stays at 4 because
            // LOW needs a level still at 1.
            if (rule.strLevel == "HIGH") {
                nLevel = 4;
            } else if (rule.strLevel == "LOW" && nLevel == 1) {
                nLevel = 3;
            }
        }
    }

    AddEventLog(nLevel, kTypeTrap, strNode, eventText);
    if (nLevel == 3 || nLevel == 4) {
        if (CNodeNetwork* pObject = FindObject(strNode)) {
            ++pObject->m_nAlarmCount;
            m_stateChanges.push_back(pObject);
            NotifyStateChanges();
        }
    }
}

// The budget is asked before a line is taken, so no line is removed and then left unprocessed. The
// first 32 lines pass whatever the clock says; an empty line ends the loop early.
void CVIRELDoc::DrainTrapLines(const std::function<std::string()>& takeLine) {
    CIntakeBudget budget(CIntakeBudget::kTraps);
    while (budget.Next()) {
        const std::string line = takeLine();
        if (line.empty())
            break;
        ProcessTrapLine(line);
    }
}

// Expects the sender, a tab, then the trap text; a line without a tab is dropped. Only the first
// tab splits, so later ones stay in the text.
void CVIRELDoc::ProcessTrapLine(const std::string& strLine) {
    const size_t tab = strLine.find('\t');
    if (tab == std::string::npos)
        return;
    const std::string sender = text::TrimLeft(strLine.substr(0, tab), text::kBlankTab);
    ProcessTrap(GetNodeNameByIP(sender), text::TrimLeft(strLine.substr(tab + 1), text::kBlankLine));
}
