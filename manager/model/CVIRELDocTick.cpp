// The monitoring tick and the polling scheduler: which jobs run on which tick, when a node's
// pollings and interfaces are visited, starting requests, echoes, connects and commands, and
// collecting what the pump, the echo engine, the connect check or a command has finished.
// Nothing here waits for the network.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "manager/model/CMonitorHooks.h"
#include "manager/model/CVIRELDoc.h"

namespace {

// Drives monitoring from MonitorTick, which alternates between the nodes' pollings and their
// interfaces. A pass either walks the whole map or visits the nodes the schedule names as due;
// both end in VisitPollings or VisitInterfaces, which collect a finished request before starting
// the next. NextWork then tells the schedule when the node needs another visit, so its conditions
// must follow those of the visits. Echo answers arrive apart from this, by node name, in
// ProcessPingResults. The counter here belongs to the process, not to one document.
int32_t g_nTick = 0;

// Event type of state changes ("監視").
constexpr int32_t kTypeMonitor = 2;

// Level and kind tests run for every polling and object on every tick.
bool IsOff(const std::string& strLevel) {
    return strLevel.size() == 3 && strLevel[0] == 'O' && strLevel[1] == 'F' && strLevel[2] == 'F';
}

// The length test is a quick filter before IsNode decides; it relies on a node's kind having four
// characters.
bool IsNodeKind(const CNodeNetwork& object) {
    return object.m_strKind.size() == 4 && object.IsNode();
}

// An object limited to business hours counts as unwatched outside them.
bool IsWatched(const CNodeNetwork& object, bool bBusiness) {
    return object.m_bMonitor && (!object.m_bPollBh || bBusiness);
}

// Whether a monitored node is visited on this tick. The first visits are spread five nodes a
// second (i counts the monitored objects met so far, nodes or not); after that an object comes
// up once a second.
bool TakeTurn(const CNodeNetwork& node, int64_t& tNext, bool bBusiness, int64_t now, int64_t& i) {
    // Returns before i is raised, so an unwatched object takes no place in the spreading.
    if (!IsWatched(node, bBusiness)) {
        return false;
    }
    // Zero means not yet visited. With five objects to a second, i = 0 to 4 start at now, 5 to 9
    // at now + 1, and i = 11 at now + 2.
    if (tNext == 0) {
        tNext = now + i / 5;
    }
    ++i;
    if (now < tNext) {
        return false;
    }
    // The next visit is counted from now, not from the planned second, so a late tick does not
    // cause a burst of visits to catch up. Objects that are not nodes get this far too but are not
    // visited.
    tNext = now + 1;
    return IsNodeKind(node);
}

// The second from which an item with this last poll and interval is due again: a last poll in
// the future counts as due (the unsigned difference of IntervalPassed).
int64_t DueFrom(int64_t tNow, int64_t tLast, int32_t nInterval) {
    // A last poll at 100 with interval 60 gives 160. A last poll at 500 while now is 200 gives 0,
    // which means due at once. A negative interval counts as 0.
    return tLast > tNow ? 0 : tLast + (nInterval < 0 ? 0 : nInterval);
}

// Seconds since the last poll reach the interval; the difference is taken as unsigned 32 bits,
// so a last-poll time in the future counts as due.
bool IntervalPassed(int64_t tNow, int64_t tLast, int32_t nInterval) {
    // With now at 200 and a last poll at 500, the difference -300 becomes 4294966996, which passes
    // any interval. DueFrom must give the same answer, or the schedule would miss such an item.
    return static_cast<uint32_t>(tNow - tLast) >=
           static_cast<uint32_t>(nInterval < 0 ? 0 : nInterval);
}

// The earliest of the seconds it is given; kNothing when given none.
struct Earliest {
    int64_t t = CMonitorSchedule::kNothing;
    // kNothing is a marker and not a second, so the first value replaces it instead of being
    // compared with it.
    void operator()(int64_t at) { t = t == CMonitorSchedule::kNothing ? at : std::min(t, at); }
};

bool CanStartSnmpRequest() {
    return CSnmpApi::GetRequestsInFlight() <= CVIRELDoc::kMaxSnmpRequests;
}

} // namespace

int32_t CVIRELDoc::GetTickCounter() {
    return g_nTick;
}

void CVIRELDoc::SetTickCounter(int32_t n) {
    g_nTick = n;
}

CMonitorHooks& CVIRELDoc::GetMonitorHooks() {
    // Stands in when no hooks are set, so callers can use the result without a null test.
    static CMonitorHooks silent;
    return m_pMonitorHooks ? *m_pMonitorHooks : silent;
}

std::string CVIRELDoc::GetPollingDisplayName(const CPolling& polling) {
    return polling.m_strDescription.empty()
               ? GetMonitorHooks().GetPollingName(polling.m_strDefinition)
               : polling.m_strDescription;
}

void CVIRELDoc::MonitorTick() {
    // The timer re-arms only after a tick returned; a nested call (a hook running the event
    // loop) must not start a second pass over the same channels.
    if (m_bInTick) {
        return;
    }
    m_bInTick = true;
    // The whole tick works with this copy. The last step stores n + 1, so a counter set by a hook
    // in the meantime is overwritten.
    const int32_t n = g_nTick;
    CMonitorHooks& hooks = GetMonitorHooks();
    // Pollings take the odd ticks and interfaces the even ones. Tick 0 meets every modulo test
    // below; tick 20 brings the interfaces, the mail and ARP jobs and the finder step.
    if (n % 2 != 0) {
        PollDueNodes();
    } else {
        PollDueInterfaces();
    }
    // Runs on every tick, odd or even, so echo answers do not wait for the next polling pass.
    ProcessPingResults();
    RefreshMapState();
    if (n % 20 == 0) {
        hooks.SendQueuedMail(*this);
        hooks.WatchArpTable(*this);
    }
    if (n % 300 == 0) {
        hooks.CheckMacFixedNodes(*this);
    }
    if (n % 600 == 0) {
        hooks.DailyJobs(*this);
    }
    if (n % 5 == 0) {
        hooks.NodeFinderStep(*this);
    }
    hooks.DrainSyslogQueue(*this);
    hooks.DrainDhcpQueues(*this);
    ReportIntakeLosses();
    hooks.RunNameLookups(*this);
    g_nTick = n + 1;
    m_bInTick = false;
}

// Goes over the whole map whatever the schedule says; the tick itself uses PollDueNodes.
void CVIRELDoc::PollNodes() {
    WalkNodes(CMonitorSchedule::kPollings);
}

void CVIRELDoc::PollDueNodes() {
    PassDue(CMonitorSchedule::kPollings);
}

// Each polling goes through the same order: load a waiting log, collect what has finished, then
// start anew if due. A request collected here can therefore be followed by the next one in the
// same visit.
void CVIRELDoc::VisitPollings(CNodeNetwork& node, int64_t now) {
    CMonitorHooks& hooks = GetMonitorHooks();
    // The SNMP settings are fetched when the first polling turns out to be due and then serve the
    // rest of the visit.
    bool bHaveSettings = false;
    tagNodeSnmp snmp;
    for (auto& pPolling : node.m_pollings) {
        CPolling& polling = *pPolling;
        const std::string& def = polling.m_strDefinition;
        if (!polling.m_strLogPrefix.empty()) {
            polling.LoadPollingLog(); // once, at the first visit after loading
        }

        auto report = [&](int flags, const char* notifyFormat) {
            // Most results change nothing, so the names are built only once a flag asks for them.
            // Event and notification are independent: either can come without the other.
            if (!(flags & (CVIRELState::FLAG_LOG | CVIRELState::FLAG_NOTIFY))) {
                return;
            }
            const std::string display = GetPollingDisplayName(polling);
            const std::string stateName = polling.m_state.GetStateName();
            if (flags & CVIRELState::FLAG_LOG) {
                AddEventLog(polling.m_state.GetEventLevel(), kTypeMonitor, node.m_strName,
                            display + "=" + stateName);
            }
            if (flags & CVIRELState::FLAG_NOTIFY) {
                hooks.NotifyPolling(*this, node.m_strName,
                                    notifyFormat + node.m_strName + " " + display + "=" + stateName,
                                    polling.m_strLevel, polling.m_state.GetState(), &polling);
            }
        };

        if (polling.m_snmp.m_nState == CSnmpApi::kStateFinished &&
            text::StartsWith(def, "MIBGET")) {
            if (def.find(":AMAP") == std::string::npos) {
                const std::string result = polling.m_snmp.GetResultText();
                // The library names the instance "sysUpTimeInstance".
                if (result.find("sysUpTime.0") != std::string::npos ||
                    result.find("sysUpTimeInstance") != std::string::npos) {
                    node.SetSysUpTime(result);
                }
                // Otherwise the polling would judge a missing variable as 0 for ever.
                if (polling.m_snmp.m_nError == 0 && !polling.m_bMissingLogged) {
                    // The flag limits this to one event; without it each reply lacking the
                    // variable would log again.
                    const std::string missing = polling.MissingVariable(result);
                    if (!missing.empty()) {
                        polling.m_bMissingLogged = true;
                        AddEventLog(1, kTypeMonitor, node.m_strName,
                                    GetPollingDisplayName(polling) + ": 変数 " + missing +
                                        " が応答にありません");
                    }
                }
                // Called for failed requests too, with the first argument true, so that the
                // polling can judge a missing answer.
                report(polling.OnMibResult(polling.m_snmp.m_nError != 0, result), "NODE=");
            } else {
                ProcessAddressMap(node, polling, now);
            }
            // Address-map results feed the address watch, which keeps its own books.
            if (polling.m_snmp.m_nError == 0) {
                polling.UpdateMibResponseTime(polling.m_snmp.m_dwResponseTime);
            }
            polling.MarkCollected(now);
            CheckEngineChange(node, polling.m_snmp);
            // Comes last because the result text, error, response time and engine data are read
            // from the request above. The start branch below needs it idle again.
            polling.m_snmp.Reset();
        }
        if (polling.m_bExecRunning && text::StartsWith(def, "EXEC") && polling.CheckExec()) {
            report(polling.EvaluateExec(), "NODE=");
            polling.MarkCollected(now);
            // The pass took this count from the commands really running, so it can already be 0
            // here; the test keeps it from going negative.
            m_nExecCount = m_nExecCount > 0 ? m_nExecCount - 1 : 0;
        }

        // Stands after the collecting part, so a polling switched off while its request was out
        // still has that request collected and reset.
        if (IsOff(polling.m_strLevel) || def.empty()) {
            continue;
        }
        if (!polling.IsDue(now, node.GetPollInterval(polling.m_nInterval, *this))) {
            continue;
        }
        // Both values are kept because MarkStarted comes before it is known whether a request can
        // go out; the busy branch puts them back.
        const int64_t tOld = polling.m_tLastPoll;
        const bool bPollAgain = polling.m_bPollAgain;
        polling.MarkStarted(now);
        if (!bHaveSettings) {
            snmp = node.GetSnmpSettings(*this);
            bHaveSettings = true;
        }
        if (text::StartsWith(def, "PING")) {
            SendPing(polling, node.m_strAddress, node.m_strName, snmp.nTimeout, snmp.nRetry);
        } else if (text::StartsWith(def, "TCP")) {
            StartTcpCheck(polling, node.m_strAddress, def);
        } else if (text::StartsWith(def, "MIBGET")) {
            if (polling.m_snmp.m_nState == CSnmpApi::kStateIdle && CanStartSnmpRequest()) {
                const std::string unknown =
                    StartPollingRequest(polling, snmp.nMode, snmp.strHost, snmp.strComOrUser,
                                        snmp.strPasswd, snmp.nTimeout, snmp.nRetry);
                // Such a polling never reports a state: say once which name is at fault.
                if (!unknown.empty() && !polling.m_bUnknownNameLogged) {
                    polling.m_bUnknownNameLogged = true;
                    AddEventLog(
                        1, kTypeMonitor, node.m_strName,
                        GetPollingDisplayName(polling) + ": MIBオブジェクト " + unknown +
                            " を解釈できません（名前の誤りか、定義するMIBモジュールがありません）");
                }
            } else {
                // The delay is added to the old last poll, not to now. With last poll 100 and
                // interval 60, a polling that found no room at 160 is due again kBusyRetryDelay
                // seconds after 160, not a whole interval later.
                polling.m_tLastPoll = tOld + kBusyRetryDelay;
                polling.m_bPollAgain = bPollAgain; // a found process is still polled at once
            }
        } else if (text::StartsWith(def, "EXEC")) {
            // One command at a time for a polling and kMaxExecCommands overall. Raising the count
            // after each start makes the limit hold within a single pass as well.
            if (polling.m_bExecRunning || m_nExecCount >= kMaxExecCommands) {
                continue;
            }
            char timeout[16], retry[16];
            std::snprintf(timeout, sizeof(timeout), "%u", static_cast<unsigned>(snmp.nTimeout));
            std::snprintf(retry, sizeof(retry), "%u", static_cast<unsigned>(snmp.nRetry));
            const std::vector<std::string> args = polling.MakeExecArguments({
                {"$IP", node.m_strAddress},
                {"$TIMEOUT", timeout},
                {"$RETRY", retry},
                {"$NODE", node.m_strName},
                {"$USER", snmp.strComOrUser},
                {"$PASSWD", snmp.strPasswd},
            });
            if (polling.StartExec(args)) {
                ++m_nExecCount;
            }
        }
    }
}

// Mirrors the conditions of VisitPollings without changing anything. A condition added there but
// not here could leave a node unvisited while it has work to do.
int64_t CVIRELDoc::NextPollingWork(const CNodeNetwork& node, int64_t now) const {
    Earliest earliest;
    for (const auto& pPolling : node.m_pollings) {
        const CPolling& polling = *pPolling;
        if (!polling.m_strLogPrefix.empty()) {
            // A log waits to be loaded, and zero asks for the earliest visit; NextWork raises it
            // to the node's next allowed second.
            earliest(0);
        }
        // A request out or a command running: its end is collected at the next visit.
        if (polling.m_snmp.m_nState != CSnmpApi::kStateIdle || polling.m_bExecRunning) {
            earliest(now + 1);
        }
        // A polling switched off adds no due time, but a request or command still out has already
        // been counted above.
        if (IsOff(polling.m_strLevel) || polling.m_strDefinition.empty()) {
            continue;
        }
        earliest(polling.m_bPollAgain ? 0
                                      : DueFrom(now, polling.m_tLastPoll,
                                                node.GetPollInterval(polling.m_nInterval, *this)));
    }
    return earliest.t;
}

void CVIRELDoc::PollInterfaces() {
    WalkNodes(CMonitorSchedule::kInterfaces);
}

void CVIRELDoc::PollDueInterfaces() {
    PassDue(CMonitorSchedule::kInterfaces);
}

void CVIRELDoc::VisitInterfaces(CNodeNetwork& node, int64_t now) {
    CMonitorHooks& hooks = GetMonitorHooks();
    bool bHaveSettings = false;
    tagNodeSnmp snmp;
    for (auto& pIf : node.m_interfaces) {
        CInterface& iface = *pIf;
        if (iface.m_snmp.m_nState == CSnmpApi::kStateFinished) {
            // The interval runs from the collected answer, not from the start. While the request
            // is out, its state keeps a second one from starting.
            iface.m_tLastPoll = now;
            const int flags =
                iface.OnPollResult(iface.m_snmp.m_nError, iface.m_snmp.GetResultText());
            if (flags & (CVIRELState::FLAG_LOG | CVIRELState::FLAG_NOTIFY)) {
                const std::string peers = GetPeerText(node.m_strName, iface.m_strKey);
                const std::string part = "I/F(" + iface.m_strKey +
                                         ")=" + iface.m_state.GetStateName() + " 接続先：" + peers;
                if (flags & CVIRELState::FLAG_LOG) {
                    AddEventLog(iface.m_state.GetEventLevel(), kTypeMonitor, node.m_strName, part);
                }
                if (flags & CVIRELState::FLAG_NOTIFY) {
                    hooks.NotifyPolling(*this, node.m_strName,
                                        "ノード=" + node.m_strName + " " + part, iface.m_strLevel,
                                        iface.m_state.GetState(), nullptr);
                }
            }
            CheckEngineChange(node, iface.m_snmp);
            iface.m_snmp.Reset();
        }
        // Comes after the collecting, so an interface switched off still gives up its finished
        // request.
        if (IsOff(iface.m_strLevel) || iface.m_strKey.empty()) {
            continue;
        }
        // Nothing is marked as polled here. An interface held back by the request limit keeps its
        // old last poll, stays due and is tried at the next visit.
        if (!IntervalPassed(now, iface.m_tLastPoll,
                            node.GetPollInterval(iface.m_nInterval, *this)) ||
            iface.m_snmp.m_nState != CSnmpApi::kStateIdle || !CanStartSnmpRequest()) {
            continue;
        }
        if (!bHaveSettings) {
            snmp = node.GetSnmpSettings(*this);
            bHaveSettings = true;
        }
        StartInterfacePoll(iface, snmp.nMode, snmp.strHost, snmp.strComOrUser, snmp.strPasswd,
                           snmp.nTimeout, snmp.nRetry);
    }
}

// Must follow the conditions of VisitInterfaces. An interface that is due but could not start
// yields a second already past, which NextWork turns into the node's next visit.
int64_t CVIRELDoc::NextInterfaceWork(const CNodeNetwork& node, int64_t now) const {
    Earliest earliest;
    for (const auto& pIf : node.m_interfaces) {
        const CInterface& iface = *pIf;
        if (iface.m_snmp.m_nState != CSnmpApi::kStateIdle) {
            earliest(now + 1);
        }
        if (IsOff(iface.m_strLevel) || iface.m_strKey.empty()) {
            continue;
        }
        earliest(DueFrom(now, iface.m_tLastPoll, node.GetPollInterval(iface.m_nInterval, *this)));
    }
    return earliest.t;
}

int64_t CVIRELDoc::NextWork(int nKind, const CNodeNetwork& node, int64_t now) const {
    const int64_t t = nKind == CMonitorSchedule::kPollings ? NextPollingWork(node, now)
                                                           : NextInterfaceWork(node, now);
    // The marker has to be returned before the maximum below, which would mix it with real
    // seconds.
    if (t == CMonitorSchedule::kNothing) {
        return t;
    }
    const int64_t tNext =
        nKind == CMonitorSchedule::kPollings ? node.m_tNextPoll : node.m_tNextIfPoll;
    // Work due at 150 on a node not to be visited before 171 gives 171; an earlier entry would
    // only be turned away by PassDue.
    return std::max(t, tNext);
}

void CVIRELDoc::Visit(int nKind, CNodeNetwork& node, int64_t now) {
    if (nKind == CMonitorSchedule::kPollings) {
        VisitPollings(node, now);
    } else {
        VisitInterfaces(node, now);
    }
}

void CVIRELDoc::WalkNodes(int nKind, bool bKeepIndex) {
    const bool bBusiness = IsBusinessHours();
    // Read once, so all nodes of the pass are judged by the same second and the same business
    // hours.
    const int64_t now = Now();
    int64_t i = 0;
    if (nKind == CMonitorSchedule::kPollings) {
        // The command count follows the commands that really run: a polling deleted with its
        // command (or a closed map) no longer holds a place.
        m_nExecCount = CPolling::GetRunningExecCount();
    }
    CMonitorSchedule& schedule = m_schedules[nKind];
    if (bKeepIndex) {
        // Clears the stale mark before the index is built; left standing, it would make the next
        // pass throw the new index away.
        TakeStaleSchedule();
        schedule.BeginWalk(bBusiness, m_objectMap.size());
    }
    for (auto& [name, pObject] : m_objectMap) {
        CNodeNetwork& node = *pObject;
        int64_t& tNext =
            nKind == CMonitorSchedule::kPollings ? node.m_tNextPoll : node.m_tNextIfPoll;
        const bool bWatched = IsWatched(node, bBusiness);
        if (bKeepIndex) {
            schedule.Lazy(node, bWatched, tNext);
        }
        // Asked for every object, since TakeTurn also counts i and sets the first visit second.
        if (TakeTurn(node, tNext, bBusiness, now, i)) {
            Visit(nKind, node, now);
        }
        if (bKeepIndex && bWatched && IsNodeKind(node)) {
            // Filed after the visit, which changes last polls and request states. Watched nodes
            // whose turn has not come are filed too, so the index covers them without another
            // walk.
            schedule.Keep(node, NextWork(nKind, node, now));
        }
    }
    if (bKeepIndex) {
        schedule.EndPass(now, false);
    }
}

void CVIRELDoc::PassDue(int nKind) {
    if (m_bScanWholeMap) {
        // The index is not kept meanwhile: built anew when the tick uses it again.
        m_schedules[nKind].Invalidate();
        WalkNodes(nKind, false);
        return;
    }
    const bool bBusiness = IsBusinessHours();
    const int64_t now = Now();
    CMonitorSchedule& schedule = m_schedules[nKind];
    TakeStaleSchedule();
    if (schedule.NeedsWalk(now, bBusiness, m_objectMap.size())) {
        WalkNodes(nKind);
        return;
    }
    // A node is visited at most once a second, so a second pass within the same second has nothing
    // to do.
    if (schedule.SameSecond(now)) {
        return;
    }
    if (nKind == CMonitorSchedule::kPollings) {
        m_nExecCount = CPolling::GetRunningExecCount();
    }
    // Copied: a visit may file nodes again.
    const std::vector<CNodeNetwork*> due = schedule.TakeDue(now);
    // All due nodes are checked before the first is visited, so the switch to a full walk does not
    // happen halfway through a pass.
    for (CNodeNetwork* pNode : due) {
        const int64_t tNext =
            nKind == CMonitorSchedule::kPollings ? pNode->m_tNextPoll : pNode->m_tNextIfPoll;
        if (tNext == 0) {
            // A next-visit second cleared from outside: only the walk spreads first visits.
            WalkNodes(nKind);
            return;
        }
    }
    for (CNodeNetwork* pNode : due) {
        CNodeNetwork& node = *pNode;
        int64_t& tNext =
            nKind == CMonitorSchedule::kPollings ? node.m_tNextPoll : node.m_tNextIfPoll;
        if (!IsWatched(node, bBusiness)) {
            // The node is not filed again in this pass; a walk that finds it watched puts it back.
            node.m_schedule[nKind].bWatched = false;
            continue;
        }
        // A node whose second has not come is not visited but still filed below; otherwise TakeDue
        // would have removed it for good.
        if (now >= tNext) {
            tNext = now + 1;
            Visit(nKind, node, now);
        }
        schedule.Keep(node, NextWork(nKind, node, now));
    }
    schedule.EndPass(now, true);
}

// Only leaves marks, so it costs little to call repeatedly and does not disturb a pass under way;
// TakeStaleSchedule acts on them at the start of a later one.
void CVIRELDoc::RescheduleMonitoring() const {
    m_bScheduleStale = true;
    m_bMapStateStale = true;
}

void CVIRELDoc::TakeStaleSchedule() {
    if (m_bScheduleStale) {
        // One mark serves both kinds, so both are dropped together. Otherwise the kind whose pass
        // comes on the next tick would find the mark cleared and go on with an old index.
        m_schedules[0].Invalidate();
        m_schedules[1].Invalidate();
        m_bScheduleStale = false;
    }
}

// Returns the name that could not be resolved when the request was refused. An empty result does
// not prove that anything was sent: a busy request or a definition without the expected parts
// gives it too.
std::string CVIRELDoc::StartPollingRequest(CPolling& polling, int nMode, const std::string& strHost,
                                           const std::string& strUser,
                                           const std::string& strPassword, int nTimeout,
                                           int nRetry) {
    CSnmpApi& snmp = polling.m_snmp;
    if (snmp.m_nState != CSnmpApi::kStateIdle) {
        return {};
    }
    const std::string& def = polling.m_strDefinition;
    const size_t colon = def.find(':');
    if (colon == std::string::npos) {
        return {};
    }
    // "MIBGET:ifInOctets.1>100:PS" gives the expression "ifInOctets.1", cut at the ">", and the
    // mode "PS" from behind the last colon.
    const size_t end = def.find_first_of("<>=!:#?", colon + 1);
    if (end == std::string::npos) {
        return {};
    }
    const std::string expression = def.substr(colon + 1, end - colon - 1);
    // With a single colon this is the rest of the definition, which matches no mode name and so
    // takes the plain Get at the end.
    const std::string mode = def.substr(def.rfind(':') + 1);
    bool bSent = false;
    if (mode == "PS" || mode == "APS") {
        // The uptime is asked for in the same request, so it belongs to the same reply as the
        // values. VisitPollings also looks for it there to update the node.
        bSent = snmp.Get(nMode, strHost, strUser, strPassword,
                         CPolling::GetVariableList(expression) + "\tsysUpTime.0", nTimeout, nRetry);
    } else if (mode == "PROC") {
        // While no process variables are known, the table of running programs is walked; once they
        // are, only those are asked for.
        bSent = polling.m_strProcVars.empty() ? snmp.Walk(nMode, strHost, strUser, strPassword,
                                                          "hrSWRunName", false, nTimeout, nRetry)
                                              : snmp.Get(nMode, strHost, strUser, strPassword,
                                                         polling.m_strProcVars, nTimeout, nRetry);
    } else if (mode == "AMAP") {
        bSent =
            snmp.Walk(nMode, strHost, strUser, strPassword, expression, false, nTimeout, nRetry);
    } else {
        bSent = snmp.Get(nMode, strHost, strUser, strPassword,
                         CPolling::GetVariableList(expression), nTimeout, nRetry);
    }
    if (bSent) {
        return {};
    }
    // The request was refused, so it is put back for the next attempt before the names are
    // checked.
    snmp.Reset();
    // An address map walks its expression as it stands, so that text is checked; the other modes
    // are checked by their variable list.
    return FirstUnknownName(mode == "AMAP" ? expression : CPolling::GetVariableList(expression));
}

void CVIRELDoc::StartInterfacePoll(CInterface& iface, int nMode, const std::string& strHost,
                                   const std::string& strUser, const std::string& strPassword,
                                   int nTimeout, int nRetry) {
    // "NONE" means there is no admin object, and the key is asked for alone; otherwise both go
    // into one request, separated by a TAB.
    const std::string objects = iface.m_strAdminObj == "NONE"
                                    ? iface.m_strKey
                                    : iface.m_strAdminObj + "\t" + iface.m_strKey;
    if (!iface.m_snmp.Get(nMode, strHost, strUser, strPassword, objects, nTimeout, nRetry)) {
        // The last poll is not touched, so the interface remains due and the next visit tries
        // again.
        iface.m_snmp.Reset();
    }
}

// The timeout is multiplied by 1000 for the echo engine: 2 goes out as 2000. The request carries
// the node's name and not the polling, so an answer cannot be tied to the polling that asked.
void CVIRELDoc::SendPing(CPolling& /*polling*/, const std::string& strAddress,
                         const std::string& strNode, int nTimeout, int nRetry) {
    // The answer comes back by the node's name (ProcessPingResults).
    m_ping.Request(strAddress, strNode, nTimeout * 1000, nRetry, 32, 128);
}

void CVIRELDoc::StartTcpCheck(CPolling& polling, const std::string& strAddress,
                              const std::string& strDefinition) {
    // Busy covers a check still running, the started flag one whose result has not been collected
    // yet; a new start would overwrite either.
    if (polling.m_tcp.m_bBusy || polling.m_bTcpStarted) {
        return;
    }
    const size_t first = strDefinition.find(':');
    if (first == std::string::npos) {
        return;
    }
    const size_t second = strDefinition.find(':', first + 1);
    if (second == std::string::npos) {
        return;
    }
    const std::string kind = strDefinition.substr(0, first);
    const std::string port = strDefinition.substr(second + 1);
    polling.m_bTcpStarted = polling.m_tcp.Start(strAddress + " " + kind + " " + port);
}

void CVIRELDoc::CheckTcpResult(CNodeNetwork& node, CPolling& polling) {
    // The definition is tested as well, because it may have been edited while the check was
    // running.
    if (!polling.m_bTcpStarted || polling.m_tcp.m_bBusy ||
        !text::StartsWith(polling.m_strDefinition, "TCP")) {
        return;
    }
    // Evaluated even if nothing is reported afterwards, since this call is what brings the
    // polling's state up to date.
    const int flags = polling.OnTcpResult();
    if (!(flags & (CVIRELState::FLAG_LOG | CVIRELState::FLAG_NOTIFY))) {
        return;
    }
    const std::string display = GetPollingDisplayName(polling);
    const std::string stateName = polling.m_state.GetStateName();
    if (flags & CVIRELState::FLAG_LOG) {
        AddEventLog(polling.m_state.GetEventLevel(), kTypeMonitor, node.m_strName,
                    display + "=" + stateName);
    }
    if (flags & CVIRELState::FLAG_NOTIFY) {
        GetMonitorHooks().NotifyPolling(*this, node.m_strName,
                                        "Node=" + node.m_strName + " " + display + "=" + stateName,
                                        polling.m_strLevel, polling.m_state.GetState(), &polling);
    }
}

void CVIRELDoc::ProcessPingResults() {
    if (!m_ping.HasResult()) {
        return;
    }
    CMonitorHooks& hooks = GetMonitorHooks();
    // Takes all waiting answers in one go; each entry is freed when its round ends, on the
    // continue path too.
    while (std::unique_ptr<tagPingEntry> pEntry = m_ping.GetResult()) {
        // The tag is the node name given to SendPing, so a node renamed or deleted since then is
        // not found.
        CNodeNetwork* pNode = FindObject(pEntry->m_strTag);
        if (!pNode) {
            // Echoes of the node finder go to the address watch; any other tag names an
            // object that is gone.
            if (IsFinderEcho(*pEntry)) {
                OnFinderEcho(*pEntry);
            }
            continue;
        }
        // An answer goes to every PING polling of the node, not only to the one that sent the
        // echo.
        for (auto& pPolling : pNode->m_pollings) {
            CPolling& polling = *pPolling;
            if (!text::StartsWith(polling.m_strDefinition, "PING")) {
                continue;
            }
            const int flags = polling.OnPingResult(*pEntry);
            if (!(flags & (CVIRELState::FLAG_LOG | CVIRELState::FLAG_NOTIFY))) {
                continue;
            }
            const std::string display = GetPollingDisplayName(polling);
            const std::string stateName = polling.m_state.GetStateName();
            if (flags & CVIRELState::FLAG_LOG) {
                AddEventLog(polling.m_state.GetEventLevel(), kTypeMonitor, pNode->m_strName,
                            display + "=" + stateName);
            }
            if (flags & CVIRELState::FLAG_NOTIFY) {
                hooks.NotifyPolling(*this, pNode->m_strName,
                                    "Node = " + pNode->m_strName + " " + display + "=" + stateName,
                                    polling.m_strLevel, polling.m_state.GetState(), &polling);
            }
        }
    }
}
