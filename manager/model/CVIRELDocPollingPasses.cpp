// Passes over every polling of the map, and the SNMPv3 engine data of the nodes.
#include <unordered_set>

#include "common/text/TextUtil.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/UserProfile.h"

// Walks the object map to collect polling ids, set state flags, and hand log settings to the
// pollings; the walks pass over objects that are not nodes. MakeUniquePollingId gathers the ids
// afresh for one call, while NextFreePollingId relies on the caller's test and remembers how far
// each base has counted. PurgePollingSets checks the send and save sets against the id index
// instead of walking. CheckEngineChange works on one node, after a request for it has finished,
// and StartNodeFinder turns the two range texts into numbers.
std::string CVIRELDoc::MakeUniquePollingId(const std::string& strId) const {
    std::unordered_set<std::string> ids;
    for (const auto& [name, p] : m_objectMap) {
        if (p->IsNode()) {
            for (const auto& pPolling : p->m_pollings) {
                ids.insert(pPolling->m_strId);
            }
        }
    }
    if (!ids.count(strId)) {
        return strId;
    }
    // With "a" and "a-1" both in use, a request for "a" tries "a-1" and returns "a-2". The set is
    // finite, so a free number is found.
    for (uint32_t n = 1;; ++n) {
        std::string candidate = strId + "-" + std::to_string(n);
        if (!ids.count(candidate)) {
            return candidate;
        }
    }
}

std::string CVIRELDoc::NextFreePollingId(const std::string& strBase,
                                         const std::function<bool(const std::string&)>& isTaken) {
    // A reference, so the raised number stays in the map for the next call with the same base and
    // a long series does not start over at 1. Numbers found taken are used up as well, and the
    // bare base is never offered.
    uint32_t& n = m_pollingIdSuffix[strBase];
    for (;;) {
        std::string candidate = strBase + "-" + std::to_string(++n);
        if (!isTaken(candidate)) {
            return candidate;
        }
    }
}

void CVIRELDoc::ApplyUnalarm(int32_t bFlag) {
    for (const auto& [name, p] : m_objectMap) {
        if (!p->IsNode()) {
            continue;
        }
        for (const auto& pIf : p->m_interfaces) {
            // Only the notify flag is written; the state itself stays as it is and no event is
            // logged.
            pIf->m_state.m_bNotifyFirst = bFlag;
        }
        for (const auto& pPolling : p->m_pollings) {
            pPolling->m_state.m_bNotifyFirst = bFlag;
        }
    }
}

void CVIRELDoc::PurgePollingSets() {
    if (m_plogSend.empty() && m_plogSave.empty()) {
        return;
    }
    // The polling-id index counts the ids of every NODE's pollings.
    EnsureIndexes();
    bool bRemoved = false;
    for (auto* pSet : {&m_plogSend, &m_plogSave}) {
        for (auto it = pSet->begin(); it != pSet->end();) {
            if (!m_pollingIdCount.count(*it)) {
                // erase returns the next element, so the iterator moves on by itself here and is
                // advanced by hand only when the id is kept.
                it = pSet->erase(it);
                bRemoved = true;
            } else {
                ++it;
            }
        }
    }
    // A purge that removed nothing leaves the modified mark as it was.
    if (bRemoved) {
        m_bModified = true;
    }
}

void CVIRELDoc::CheckEngineChange(CNodeNetwork& node, const CSnmpApi& request) {
    // Engine data is compared only for SNMPv3 requests that succeeded; otherwise a failed request
    // could overwrite the stored values and log a false change.
    if (request.m_nMode < 3 || request.m_nError != 0) {
        return;
    }
    if (node.m_strEngineId != request.m_strSecurityEngineID) {
        // The text quotes the old id, so it has to be built before the next statement overwrites
        // it.
        std::string text = "SNMPv3セキュリティエンジンＩＤが'" + node.m_strEngineId + "'から'" +
                           request.m_strSecurityEngineID + "'に変化しました。";
        node.m_strEngineId = request.m_strSecurityEngineID;
        AddEventLog(0, 2, node.m_strName, text);
    }
    if (node.m_strContextEngineId != request.m_strContextEngineID) {
        AddEventLog(0, 2, node.m_strName,
                    "SNMPv3コンテキストエンジンＩＤが'" + node.m_strContextEngineId + "'から'" +
                        request.m_strContextEngineID + "'に変化しました。");
        node.m_strContextEngineId = request.m_strContextEngineID;
    }
    if (node.m_nEngineBoots != request.m_nEngineBoots) {
        AddEventLog(0, 2, node.m_strName,
                    "SNMPv3エンジンBootsが'" + std::to_string(node.m_nEngineBoots) + "'から'" +
                        std::to_string(request.m_nEngineBoots) + "'に変化しました。");
        node.m_nEngineBoots = request.m_nEngineBoots;
    }
    // The engine time runs on between any two replies, so it is stored without comparing or
    // logging.
    node.m_nEngineTime = static_cast<int32_t>(request.m_nEngineTime);
}

void CVIRELDoc::SavePollingLogs() {
    if (m_strPathName.empty()) {
        return;
    }
    std::string prefix = CPolling::MakeLogPrefix(m_strPathName);
    for (const auto& [name, p] : m_objectMap) {
        if (p->IsNode()) {
            for (const auto& pPolling : p->m_pollings) {
                pPolling->SavePollingLog(prefix);
            }
        }
    }
}

// Nothing is read here. The prefix marks each polling as waiting for its log, and VisitPollings
// loads it at the node's next visit.
void CVIRELDoc::LoadPollingLogs(const std::string& strPath) {
    if (strPath.empty()) {
        return;
    }
    std::string prefix = CPolling::MakeLogPrefix(strPath);
    for (const auto& [name, p] : m_objectMap) {
        if (p->IsNode()) {
            for (const auto& pPolling : p->m_pollings) {
                pPolling->m_strLogPrefix = prefix;
            }
        }
    }
}

void CVIRELDoc::ApplyPollingLogLimit() {
    // Read now: CPolling::CurrentLogLimit may hold a value from before the settings changed.
    const int nLimit = CPolling::LogLimitFor(
        platform::CUserProfile("VIREL").GetProfileInt("Setup", "PLOG_LIMIT", 2));
    for (const auto& [name, p] : m_objectMap) {
        if (p->IsNode()) {
            for (const auto& pPolling : p->m_pollings) {
                pPolling->m_nLogLimit = nLimit;
            }
        }
    }
}

void CVIRELDoc::StartNodeFinder() {
    uint32_t nFrom = 0, nTo = 0;
    // Read as the range dialog reads them ("10.1" is 10.0.0.1 in both).
    if (!m_strFinderFrom.empty() && !m_strFinderTo.empty() &&
        text::ReadIpv4(m_strFinderFrom, nFrom, text::Ipv4Form::Classic) &&
        text::ReadIpv4(m_strFinderTo, nTo, text::Ipv4Form::Classic)) {
        m_nFinderFirst = nFrom;
        m_nFinderLast = nTo;
        m_nFinderNext = m_nFinderFirst - 1;
    } else {
        // One empty or unreadable bound clears all three values, so an earlier range does not live
        // on.
        m_nFinderFirst = m_nFinderLast = m_nFinderNext = 0;
    }
}
