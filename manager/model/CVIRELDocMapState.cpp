// The map state pass (node states, automatic acknowledgement, counts, availability), the alarm,
// and the two node commands of the map views: re-poll and pause.
#include <cstdio>

#include "manager/model/CDocView.h"
#include "manager/model/CMonitorHooks.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/netsvc/CCheckTCP.h"
#include "platform/ProgramFolder.h"

namespace {

// Runs for every polling and object on every tick.
bool IsOff(const std::string& strLevel) {
    return strLevel.size() == 3 && strLevel[0] == 'O' && strLevel[1] == 'F' && strLevel[2] == 'F';
}

} // namespace

void CVIRELDoc::UpdateMapState() {
    int32_t worst = 0;
    int32_t normal = 0;
    int32_t failed = 0;
    int32_t watched = 0;
    bool bIdsChanged = false;
    bool bAcked = false;
    // Read before the pass: what the pass itself changes is seen by the next one.
    const uint64_t nStateChanges = CVIRELState::GetChangeCount();
    const uint64_t nTcpEnds = CCheckTCP::GetEndCount();
    m_bMapStateStale = false; // a change made while the pass runs marks it again
    // Duplicate ids are looked for only while the polling-id index counts one (screens that
    // change ids in place mark the map modified, which rebuilds the index). The set keeps its
    // buckets from pass to pass; it holds views of the pollings' ids, which stay put meanwhile.
    EnsureIndexes();
    const bool bCheckIds = m_nDuplicatePollingIds > 0;
    m_tickIds.clear();
    for (auto& [name, pObject] : m_objectMap) {
        CNodeNetwork& node = *pObject;
        if (!node.m_bMonitor || node.m_strKind.size() != 4 || !node.IsNode()) {
            continue;
        }
        const int32_t nShown = GetObjectState(node);
        int32_t s = 0;
        for (const auto& pIf : node.m_interfaces) {
            if (!IsOff(pIf->m_strLevel)) {
                s = pIf->m_state.Worst(s);
            }
        }
        for (auto& pPolling : node.m_pollings) {
            CPolling& polling = *pPolling;
            if (bCheckIds && !m_tickIds.insert(polling.m_strId).second) {
                polling.m_strId = NextFreePollingId(polling.m_strId, [this](const std::string& id) {
                    return m_pollingIdCount.count(id) > 0 || m_tickIds.count(id) > 0;
                });
                m_tickIds.insert(polling.m_strId);
                bIdsChanged = true;
            }
            if (!IsOff(polling.m_strLevel)) {
                if (polling.m_bTcpStarted) {
                    CheckTcpResult(node, polling);
                }
                s = polling.m_state.Worst(s);
            }
        }
        if (s == CVIRELState::STATE_REPAIR && node.m_bAutoAck) {
            node.Acknowledge(*this, "自動確認");
            bAcked = true;
        }
        // The tree groups by the state, the canvas shows it with the alarms.
        const bool bStateChanged = s != node.m_nState;
        node.m_nState = s;
        if (bStateChanged || GetObjectState(node) != nShown) {
            m_stateChanges.push_back(&node);
        }
        if (s == CVIRELState::STATE_NORMAL || s == CVIRELState::STATE_REPAIR) {
            ++normal;
        } else if (s >= CVIRELState::STATE_WARNING) {
            ++failed;
        }
        ++watched;
        worst = node.m_nState > worst ? node.m_nState : worst;
    }
    if (bIdsChanged) {
        InvalidateIndexes();
    }
    m_mapState = {worst, normal, failed, watched};
    m_nMapStateChanges = nStateChanges;
    m_nMapStateTcpEnds = nTcpEnds;
    // An acknowledgement may leave the node as it was: the next pass looks again, as it did.
    if (bAcked || bIdsChanged) {
        m_bMapStateStale = true;
    }

    AlarmBeep(worst);
    if (!m_stateChanges.empty()) {
        NotifyStateChanges();
    }
    PublishMapState();
}

void CVIRELDoc::RefreshMapState() {
    // Nothing the pass reads has changed: its counts stand, and only what depends on the time
    // (the alarm, the availability) is done again.
    if (m_bScanWholeMap || m_bMapStateStale ||
        m_nMapStateChanges != CVIRELState::GetChangeCount() ||
        m_nMapStateTcpEnds != CCheckTCP::GetEndCount()) {
        UpdateMapState();
        return;
    }
    AlarmBeep(m_mapState.nWorst);
    PublishMapState();
}

void CVIRELDoc::PublishMapState() {
    const int32_t worst = m_mapState.nWorst;
    const int32_t normal = m_mapState.nNormal;
    const int32_t failed = m_mapState.nFailed;
    const int32_t watched = m_mapState.nWatched;
    CMonitorHooks& hooks = GetMonitorHooks();
    char text[128];
    std::snprintf(text, sizeof(text), "正常=%d 異常=%d", normal, failed);
    hooks.SetStatusText(text);
    hooks.SetMapTitle(GetTitle());

    if (watched <= 0) {
        return;
    }
    const double rate = static_cast<double>(normal) / watched * 100.0;
    const int64_t now = Now();
    if (m_tLastAvailability != 0 && now - m_tLastAvailability < 120) {
        return;
    }
    m_tLastAvailability = now;
    std::snprintf(text, sizeof(text), "ノード稼働率=%.2f%%", rate);
    if (m_strAvailability == text) {
        return;
    }
    m_strAvailability = text;
    AddEventLog(0, 0, "", m_strAvailability);
    if (m_strMapsCExe.empty()) {
        return;
    }
    // Only numbers are put into the line, so it keeps the arguments the user wrote.
    char stat[16], oprate[32];
    std::snprintf(stat, sizeof(stat), "%d", worst);
    std::snprintf(oprate, sizeof(oprate), "%.2f", rate);
    std::string line = m_strMapsCExe;
    auto replaceAll = [&line](const std::string& from, const std::string& to) {
        for (size_t at = line.find(from); at != std::string::npos;
             at = line.find(from, at + to.size())) {
            line.replace(at, from.size(), to);
        }
    };
    replaceAll("$MAPSTAT", stat);
    replaceAll("$OPRATE", oprate);
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    if (!hooks.StartCommand(line)) {
        AddEventLog(1, 0, "", "MAP稼働率変化通知コマンド起動失敗:'" + line + "'");
    }
}

void CVIRELDoc::AlarmBeep(int32_t nState) {
    const int64_t now = Now();
    if (now - m_tLastBeep < m_nBeepInterval) {
        return;
    }
    if (m_strBeepLevel == "OFF" || (m_strBeepLevel == "LOW" && nState < 4) ||
        (m_strBeepLevel == "HIGH" && nState < 5)) {
        return;
    }
    CMonitorHooks& hooks = GetMonitorHooks();
    if (hooks.IsMainFrameHidden()) {
        hooks.ShowBalloon("ORVALE通知", "ノード障害検出", 10);
    }
    if (m_strBeepSound.empty() || m_strBeepSound == "BEEP") {
        hooks.PlaySystemBeep();
    } else {
        hooks.PlayWave(platform::ProgramPath("wav\\" + m_strBeepSound));
    }
    m_tLastBeep = now;
}

void CVIRELDoc::RePoll(const std::string& strNode) {
    const bool bKeepStates = GetMonitorHooks().GetNoUnknownRePoll() != 0;
    CNodeNetwork* pNode = FindObject(strNode);
    if (!pNode || !pNode->IsNode()) {
        return;
    }
    pNode->m_bMonitor = 1;
    RescheduleMonitoring();
    for (auto& pIf : pNode->m_interfaces) {
        pIf->m_tLastPoll = 0;
        if (!bKeepStates) {
            pIf->m_state.OnEvent(CVIRELState::EVENT_RESET);
        }
    }
    for (auto& pPolling : pNode->m_pollings) {
        pPolling->m_tLastPoll = 0;
        if (!bKeepStates) {
            pPolling->m_state.OnEvent(CVIRELState::EVENT_RESET);
        }
    }
    AddEventLog(0, 1, strNode, "再ポーリング");
}

void CVIRELDoc::PausePolling(const std::string& strNode) {
    CNodeNetwork* pNode = FindObject(strNode);
    if (!pNode) {
        return;
    }
    if (pNode->IsNode()) {
        RescheduleMonitoring();
        pNode->m_bMonitor = 0;
        pNode->m_nState = 0;
        for (auto& pIf : pNode->m_interfaces) {
            pIf->m_state.OnEvent(CVIRELState::EVENT_RESET);
        }
        for (auto& pPolling : pNode->m_pollings) {
            pPolling->m_state.OnEvent(CVIRELState::EVENT_RESET);
        }
        AddEventLog(0, 1, strNode, "ポーリング一時停止");
    }
    m_stateChanges.push_back(pNode);
    NotifyStateChanges();
}

void CVIRELDoc::DeleteLine(const std::string& strObject1, const std::string& strInterface1,
                           const std::string& strObject2, const std::string& strInterface2) {
    if (!ConfirmDelete()) {
        return;
    }
    auto endMatches = [](const std::string& object, const std::string& iface,
                         const std::string& wantObject, const std::string& wantIface) {
        return object == wantObject && (wantIface.empty() || iface == wantIface);
    };
    for (auto it = m_lineList.begin(); it != m_lineList.end(); ++it) {
        const CVIRELLine& line = **it;
        const bool forward =
            endMatches(line.m_strObject1, line.m_strInterface1, strObject1, strInterface1) &&
            endMatches(line.m_strObject2, line.m_strInterface2, strObject2, strInterface2);
        const bool backward =
            endMatches(line.m_strObject1, line.m_strInterface1, strObject2, strInterface2) &&
            endMatches(line.m_strObject2, line.m_strInterface2, strObject1, strInterface1);
        if (forward || backward) {
            m_lineList.erase(it);
            m_bLineIndexDirty = true;
            return;
        }
    }
}
