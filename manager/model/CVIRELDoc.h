#pragma once
// The manager's one document: one network map at a time with its objects, lines, settings,
// rules, business hours, event list and the working state of the monitoring engine. The same
// object serves every map of a run, so what the reset leaves alone carries over.
//
// Texts are UTF-8 inside; the map file and the event-log file are CP932.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "manager/model/CEventLog.h"
#include "manager/model/CHostLookups.h" // echo, mail and daily jobs
#include "manager/model/CMonitorSchedule.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELLine.h"
#include "manager/netsvc/CArpTable.h"
#include "manager/netsvc/CDHCPMonitor.h" // rules, traps, syslog and DHCP
#include "manager/netsvc/CSMTPC.h"
#include "manager/netsvc/CSyslogd.h"
#include "manager/netsvc/CUpdateCheck.h"

class CDocView;
class CEventSink;
class CMapDocHost;
class CMonitorHooks;

struct tagRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool operator==(const tagRect&) const = default;
};

struct tagPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const tagPoint&) const = default;
};

class CVIRELDoc {
public:
    using ObjectMap = std::map<std::string, std::unique_ptr<CNodeNetwork>>;

    CVIRELDoc();
    virtual ~CVIRELDoc();
    CVIRELDoc(const CVIRELDoc&) = delete;
    CVIRELDoc& operator=(const CVIRELDoc&) = delete;

    // ---- Framework entry points (new, open, save); true on success.
    bool OnNewDocument();
    bool OnOpenDocument(const std::string& strPath);
    bool OnSaveDocument(const std::string& strPath);
    // Before the program ends or the map is replaced without a new one.
    void OnCloseDocument();

    // The reset: leaves an empty map with the defaults.
    void DeleteContents();
    // The map file's bytes for the document, and the document from them. strPath is the
    // file behind them (empty: none), whose logs and layout file belong to the map.
    std::string WriteMapFile();
    void ReadMapFile(const std::string& bytes, const std::string& strPath);

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true);
    const std::string& GetPathName() const { return m_strPathName; }
    // The file name of the path ("map.vrm").
    std::string GetTitle() const;
    void SetPathName(const std::string& strPath);

    // ---- Views, the event sink and the application.
    void AddView(CDocView* pView);
    void RemoveView(CDocView* pView);
    // Every view but the sender is told.
    void UpdateAllViews(int32_t nHint, CDocView* pSender = nullptr);
    // While a state notice (HINT_STATE) that knows them is sent: the objects whose state as
    // the map shows it changed. nullptr otherwise: any object may have changed.
    const std::vector<const CNodeNetwork*>* GetStateChanges() const { return m_pStateChanges; }
    CDocView* GetMapListView() const;
    void SelectInMapView(const std::string& strName, bool bFlag);
    void SetEventSink(CEventSink* pSink) { m_pEventSink = pSink; }
    CEventSink* GetEventView() const { return m_pEventSink; }
    void SetHost(CMapDocHost* pHost) { m_pHost = pHost; }
    CMapDocHost* GetHost() const { return m_pHost; }

    // Seconds since 1970; tests replace the clock.
    static int64_t Now();
    static void SetClock(int64_t (*pfnNow)());

    // ---- Map file pieces.
    std::string WriteSettings();
    std::string WriteObjects();
    std::string WriteLines();
    std::string WriteTail();
    // Older rule lines stored the expression after a plain TAB.
    static std::string UpgradeRuleLine(const std::string& strLine);

    // ---- Objects: adding (none of these sets the modified flag).
    bool AddObject(std::unique_ptr<CNodeNetwork> pObject);
    bool AddNode(std::string strName, int32_t x, int32_t y, const std::string& strIcon,
                 const std::string& strBlock);
    bool AddBusRing(const std::string& strKind, std::string strName, const std::string& strAddress,
                    const std::string& strBlock);
    bool AddSymbol(const std::string& strKind, std::string strName, int32_t x, int32_t y,
                   const std::string& strIcon, const std::string& strAddress);
    bool AddLine(const std::string& strObject1, const std::string& strInterface1,
                 const std::string& strObject2, const std::string& strInterface2, int32_t nWidth,
                 int32_t nStyle);
    void AddTap(int32_t nTapId);

    // ---- Objects: changing.
    void MoveObject(const std::string& strName, int32_t x, int32_t y);
    void MoveTap(int32_t nTapId, int32_t x, int32_t y);
    void SnapTapToGrid(int32_t nTapId, int32_t nGrid, bool bKeepRing);
    void RenameObject(const std::string& strOld, const std::string& strNew);
    bool ModifyBusRing(const std::string& strOld, const std::string& strNew, bool bRelayout,
                       const std::string& strAddress);
    bool ModifySymbol(const std::string& strOld, const std::string& strNew,
                      const std::string& strIcon, const std::string& strAddress);

    // ---- Objects: deleting.
    void DeleteMapObject(const std::string& strName);
    void DeleteTap(int32_t nTapId);
    void DeleteLinesAt(const std::string& strObject, const std::string& strInterface);
    void DeleteLinesOf(const std::string& strObject);
    void DeleteAllObjects();
    void DeleteAllLines();
    void DeleteAllEvents();
    bool ConfirmDelete();

    // ---- Objects: looking up.
    CNodeNetwork* FindObject(const std::string& strName) const;
    bool ObjectExists(const std::string& strName) const;
    std::string GetObjectKind(const std::string& strName) const;
    std::string GetObjectIcon(const std::string& strName) const;
    bool IsBusRing(const std::string& strName) const;
    int32_t GetTapCount(const std::string& strName) const;
    std::string GetTapOwner(int32_t nTapId) const;
    std::string GetTapName(int32_t nTapId) const;
    bool IsPositionUsed(const std::string& strName) const;
    tagPoint GetEndPosition(const std::string& strObject, const std::string& strInterface) const;
    int32_t GetObjectState(const std::string& strName) const;
    static int32_t GetObjectState(const CNodeNetwork& object);
    int32_t GetEndState(const std::string& strObject, const std::string& strInterface) const;
    // (red, green, blue) as 0x00BBGGRR; -1 for a code without a colour.
    static int32_t GetStateColor(int32_t nCode);
    const CEventLog* FindNeighbourEvent(int nDirection, bool bSameNode,
                                        const CEventLog* pEvent) const;
    // The first NODE (in object-map order) with the address, by the address index.
    CNodeNetwork* FindNodeByIP(const std::string& strAddress) const;
    std::string GetNodeNameByIP(const std::string& strAddress) const;
    // Far ends of the lines at a node's interface ("ANY": the node as a whole).
    std::string GetPeerText(const std::string& strNode, const std::string& strInterface) const;
    // Finds a tap and its owner.
    CInterface* FindTap(int32_t nTapId, CNodeNetwork** ppOwner = nullptr) const;

    // Addresses or polling ids were changed in place (the lookups re-index).
    void InvalidateIndexes() {
        m_bIndexDirty = true;
        m_bLineIndexDirty = true;
        RescheduleMonitoring();
    }

    // ---- Map-wide polling passes.
    std::string MakeUniquePollingId(const std::string& strId) const;
    void ApplyUnalarm(int32_t bFlag);
    void PurgePollingSets();
    void CheckEngineChange(CNodeNetwork& node, const CSnmpApi& request);

    // ---- Monitoring engine: one tick every 200 ms (map canvas or headless timer).
    // Limits: no new SNMP request while more than 40 are in flight (a MIBGET polling then
    // tries again 5 seconds later), at most 20 EXEC commands at once.
    static constexpr int kMaxSnmpRequests = 40;
    static constexpr int kMaxExecCommands = 20;
    static constexpr int kBusyRetryDelay = 5;
    // At most this many commands of rule actions run at once; more are skipped and counted.
    static constexpr int kMaxRuleCommands = 20;
    void MonitorTick();
    // One pass over the whole map, visiting every watched node whose second has come.
    void PollNodes();
    void PollInterfaces();
    // The passes of the tick: only the nodes a visit has something to do for (finished
    // requests and commands, due pollings and interfaces), by the index of next-visit times;
    // the same visits in the same order as the whole-map passes.
    void PollDueNodes();
    void PollDueInterfaces();
    // Something the scheduler or the map state reads was changed outside the engine's own
    // paths (objects, intervals, levels, monitoring flags, last-poll times): the next passes
    // look at the whole map again. Marking the map modified does this as well.
    void RescheduleMonitoring() const;
    // The tick walks the whole map on every pass and recomputes the map state on every tick,
    // as it did before the index; for comparisons and the benchmark.
    bool m_bScanWholeMap = false;
    // Empty when the request left, else the object name that could not be parsed (or "" too
    // when another local failure kept it back).
    std::string StartPollingRequest(CPolling& polling, int nMode, const std::string& strHost,
                                    const std::string& strUser, const std::string& strPassword,
                                    int nTimeout, int nRetry);
    void StartInterfacePoll(CInterface& iface, int nMode, const std::string& strHost,
                            const std::string& strUser, const std::string& strPassword,
                            int nTimeout, int nRetry);
    void SendPing(CPolling& polling, const std::string& strAddress, const std::string& strNode,
                  int nTimeout, int nRetry);
    void StartTcpCheck(CPolling& polling, const std::string& strAddress,
                       const std::string& strDefinition);
    void CheckTcpResult(CNodeNetwork& node, CPolling& polling);
    void ProcessPingResults();
    // The polling's description, else its catalog name.
    std::string GetPollingDisplayName(const CPolling& polling);
    // The process-wide tick counter (never reset by loading a map; tests set it).
    static int32_t GetTickCounter();
    static void SetTickCounter(int32_t n);

    // ---- Map state, alarm and node monitoring commands.
    // The whole pass; the tick runs it only when a state, an object or a connect check
    // changed (RefreshMapState), else it repeats the last counts.
    void UpdateMapState();
    void RefreshMapState();
    void AlarmBeep(int32_t nState);
    void RePoll(const std::string& strNode);
    void PausePolling(const std::string& strNode);
    void DeleteLine(const std::string& strObject1, const std::string& strInterface1,
                    const std::string& strObject2, const std::string& strInterface2);

    // ---- Business hours: the grid (and the special days) at the current local time.
    bool IsBusinessHours() const;

    // The shell side of the engine; nullptr: silent defaults.
    void SetMonitorHooks(CMonitorHooks* pHooks) { m_pMonitorHooks = pHooks; }
    CMonitorHooks& GetMonitorHooks();

    // ---- Polling value logs (the files are the pollings' own).
    void SavePollingLogs();
    void LoadPollingLogs(const std::string& strPath);
    // Reads "PLOG_LIMIT" again and gives every polling of the map the new sample limit.
    void ApplyPollingLogLimit();

    // ---- Event log.
    // Besides "LOGSIZE", the list holds at most this many bytes of entries (oldest go first);
    // the file is rewritten from the list once it holds about twice the list.
    static constexpr size_t kMaxEventListBytes = 128u << 20;
    size_t m_nMaxEventListBytes = kMaxEventListBytes; // tests lower it
    void AddEventLog(int32_t nLevel, int32_t nType, const std::string& strNode,
                     const std::string& strText);
    void LoadEventLog(const std::string& strMapFileTitle);
    void RewriteEventLog();
    // "<program folder>/log/<title without extension>.log".
    static std::string EventLogPath(const std::string& strMapFileTitle);
    // The notification rules of level "LOG" for a new event.
    void ApplyLogRules(const std::string& strNode, const std::string& strText, int32_t nLevel);

    // ---- Notification rules, trap processing, syslog and DHCP observations.
    // Runs one rule action: "MAIL" queues a mail, any other starts a command detached, each
    // substituted value inside one argument.
    void RunAction(const std::string& strAction, const std::string& strParams,
                   const std::string& strNode, const std::string& strTypeText,
                   const std::string& strEventText);
    // The same with the variables of the rule (a polling's values, "$PSTATE"), substituted
    // together with the action's own in one pass.
    using RuleVariables = std::vector<std::pair<std::string, std::string>>;
    void RunAction(const std::string& strAction, const std::string& strParams,
                   const std::string& strNode, const std::string& strTypeText,
                   const std::string& strEventText, const RuleVariables& ruleVars);
    // The notification rules of the node and the map for a state change (pPolling may be
    // null: an interface or a syslog error).
    void NotifyPolling(const std::string& strNode, const std::string& strEventText,
                       const std::string& strLevelText, int32_t nState, CPolling* pPolling);
    // One trap: strNode is the node's name or the sender's address, strText the trap line
    // after its sender.
    void ProcessTrap(const std::string& strNode, const std::string& strText);
    // A trap's event keeps at most this many bytes of its text, then kTrapCutMark; the packet
    // decoder and the rules see it whole.
    static constexpr size_t kMaxTrapEventText = 4096;
    static constexpr const char* kTrapCutMark = " ...(省略)";
    static std::string CutTrapEventText(const std::string& strText);
    // A whole line as the trap listener queues it (sender, TAB, variables); the canvas timer and
    // the headless host both hand their lines here. A line without a TAB is not a trap line.
    void ProcessTrapLine(const std::string& strLine);
    // The lines takeLine gives (empty: none left), as many as a tick's budget allows; the
    // rest stays queued for the next tick.
    void DrainTrapLines(const std::function<std::string()>& takeLine);
    // Empty the receivers' queues (the tick calls these after its periodic jobs).
    void DrainSyslogQueue();
    void DrainDhcpQueues();
    // What the receivers dropped and the rule commands skipped since the last report, as one
    // event each, at most once a minute (the tick calls it); bFinal reports what is left at
    // once, when the map closes.
    void ReportIntakeLosses(bool bFinal = false);
    uint64_t m_nSkippedCommands = 0;
    // The application's DHCP address maps; the document keeps its own until they are set.
    using AddressMap = std::map<std::string, std::string>;
    void SetDhcpMaps(AddressMap* pClientMap, AddressMap* pServerMap) {
        m_pDhcpClientMap = pClientMap;
        m_pDhcpServerMap = pServerMap;
    }
    AddressMap& GetDhcpClientMap() {
        return m_pDhcpClientMap ? *m_pDhcpClientMap : m_ownDhcpClientMap;
    }
    AddressMap& GetDhcpServerMap() {
        return m_pDhcpServerMap ? *m_pDhcpServerMap : m_ownDhcpServerMap;
    }
    CSyslogd m_syslogd;
    CDHCPMonitor m_dhcpClientSide; // server port 67: what clients send
    CDHCPMonitor m_dhcpServerSide; // client port 68: what servers answer
    AddressMap* m_pDhcpClientMap = nullptr;
    AddressMap* m_pDhcpServerMap = nullptr;
    AddressMap m_ownDhcpClientMap;
    AddressMap m_ownDhcpServerMap;

    // ---- Window-layout file.
    void LoadLayoutFile(const std::string& strMapPath);
    void ResetLayout(); // no layout file: every bar shown, panes at their default sizes
    static std::string LayoutPath(const std::string& strMapPath);

    // ---- Node finder range.
    void StartNodeFinder();

    // ---- Echo results of the finder, address watching, mail queue, daily jobs.
    void NodeFinderStep();
    static bool IsFinderEcho(const tagPingEntry& entry);
    void OnFinderEcho(const tagPingEntry& entry);
    void WatchArpTable();
    void CheckMacFixedNodes();
    void OnHostNameResolved(std::string strAddress, std::string strHostName);
    void OnHostAddressResolved(std::string strAddress, std::string strNodeName);
    // A finished "AMAP" walk of a polling on the node.
    void ProcessAddressMap(CNodeNetwork& node, CPolling& polling, int64_t tNow);
    // The application's ARP table; the document keeps its own until one is set.
    void SetArpTable(CArpTable* pTable) { m_pArpTable = pTable; }
    CArpTable& GetArpTable();
    // Starts the queued name lookups without a map canvas (one of each kind per call).
    void RunQueuedLookups();
    void SendQueuedMail();
    void QueueReportMail();
    std::string GetRecentLogText(int nCount) const;
    void BuildReportMail(std::vector<std::string>& parts) const;
    void DailyJobs();
    // Empty when every file was written, else the first failure: "path: reason".
    std::string SaveReportFiles();
    void CheckForUpdate();
    // Report pieces: the text without its mail header, the event CSV lines, file names.
    std::string MakeReportText(int64_t tNow) const;
    std::string MakeEventCsv(int64_t tNow) const;
    std::string MakeReportTitle() const;
    static std::string FormatReportDate(int64_t tNow, const char* pszFormat);

    // Map content.
    ObjectMap m_objectMap;
    // Edited through the document's operations; code that changes it directly calls
    // InvalidateIndexes() afterwards, or the line index goes stale.
    std::vector<std::unique_ptr<CVIRELLine>> m_lineList;
    std::vector<std::string> m_defAlarmList;
    std::vector<std::string> m_defTrapList;

    // SNMP and polling defaults.
    int32_t m_nDefPollInt = 60;
    int32_t m_nDefTimeout = 1;
    int32_t m_nDefRetry = 3;
    int32_t m_nDefSnmpMode = 1;
    std::string m_strDefComOrUser = "public";
    std::string m_strDefPasswd;

    // Logging, reports and notification.
    int32_t m_nLogSize = 1000;
    std::deque<std::unique_ptr<CEventLog>> m_eventList;
    int32_t m_nDroppedEvents = 0;
    size_t m_nEventListBytes = 0; // of the entries in m_eventList, as AddEventLog counts them
    std::string m_strLogSend;
    std::set<std::string> m_plogSend;
    std::set<std::string> m_plogSave;
    std::string m_strLogSaveDir;
    std::map<std::string, std::string> m_chartSettings;
    std::string m_strMapsCExe;
    uint32_t m_nWinELog = 0;
    std::string m_strWinELogTemplate;
    int32_t m_bUnalarm = 0;
    int32_t m_bIgnTrapAf = 0;

    // Mail.
    std::string m_strSmtpServer;
    std::string m_strMailFrom;
    int32_t m_nMailAuth = 0;
    std::string m_strMailUser;
    std::string m_strMailPasswd;
    std::deque<std::string> m_mailQueue;
    std::string m_strMailInFlight;

    // Alarm sound.
    std::string m_strBeepLevel = "OFF";
    std::string m_strBeepSound = "BEEP";
    int32_t m_nBeepInterval = 5;
    int64_t m_tLastBeep = 0;

    // Receivers and their ports.
    uint32_t m_nTrapPort = 0;
    uint32_t m_nSyslogPort = 0;
    uint32_t m_nSyslogLevel = 0;
    uint32_t m_nSyslogNot = 0;
    uint32_t m_nDhcpMon = 0;
    uint32_t m_bDhcpQuiet = 0;
    uint32_t m_bNoMacAdcLog = 0;

    // Business hours: rows 0..6 Sunday..Saturday, 7..9 special patterns; 48 half hours.
    std::array<std::array<uint8_t, 48>, 10> m_businessHours{};
    std::map<std::string, std::string> m_specialDays; // "%Y/%m/%d" -> "%d\t%s"

    // Node finder and address lookups.
    std::string m_strFinderFrom;
    std::string m_strFinderTo;
    uint32_t m_nFinderFirst = 0;
    uint32_t m_nFinderLast = 0;
    uint32_t m_nFinderNext = 0;
    int32_t m_bUseAmap = 0;
    int32_t m_nFinderAdded = 0;
    std::deque<std::string> m_nameLookupQueue;
    std::deque<std::string> m_addrLookupQueue;

    // Engine state.
    std::string m_strAvailability;
    int64_t m_tLastAvailability = 0;
    int32_t m_nExecCount = 0;
    std::string m_strLastJobDate;
    CAsyncPing m_ping;
    // Mail client, update check, ARP table and lookups (see the block above).
    CSMTPC m_smtp;
    std::unique_ptr<CUpdateCheck> m_pUpdateCheck;
    CArpTable* m_pArpTable = nullptr;
    std::unique_ptr<CArpTable> m_pOwnArpTable;
    std::unique_ptr<CHostLookups> m_pLookups;

    // Map appearance and window.
    std::string m_strBackground; // full path of the background bitmap, empty for none
    int32_t m_nBackgroundScale = 1;
    std::string m_strBackColor = "255,255,255";
    tagRect m_rcWindow;

    // Window layout.
    int32_t m_bLayoutLoaded = 0;
    int32_t m_bNoEdit = 0;
    int32_t m_bMenuOff = 0;
    int32_t m_bToolbarOff = 0;
    int32_t m_bStatusBarOff = 0;
    int32_t m_bSplitLock = 0;
    int32_t m_nEventWinSize = -1;
    int32_t m_nTreeWinSize = -1;
    tagRect m_rcWindowPos;

private:
    void ReadSettingLine(const std::string& strKeyword, const std::string& strLine,
                         const std::vector<std::string>& words);
    void OpenMapReceivers();
    void ResetBusinessHours();
    // Address and polling-id indexes: kept up to date by the adders and deleters; rebuilt
    // after any other change (screens edit members in place and mark the map modified).
    void IndexObject(const CNodeNetwork& object) const;
    void UnindexObject(const CNodeNetwork& object) const;
    void RebuildIndexes() const;
    void EnsureIndexes() const;
    void MakeNodePollingIdsUnique(CNodeNetwork& node);
    // "base-n" with the first n after those tried before for the base that isTaken refuses.
    std::string NextFreePollingId(const std::string& strBase,
                                  const std::function<bool(const std::string&)>& isTaken);
    std::string AppendEventLine(CEventLog& entry);

    bool m_bModified = false;
    std::string m_strPathName;
    std::vector<CDocView*> m_views;
    CEventSink* m_pEventSink = nullptr;
    CMapDocHost* m_pHost = nullptr;
    CMonitorHooks* m_pMonitorHooks = nullptr;
    bool m_bInTick = false;

    // Scheduler: visiting one node, the first second a visit may do something, the passes.
    void VisitPollings(CNodeNetwork& node, int64_t now);
    void VisitInterfaces(CNodeNetwork& node, int64_t now);
    void Visit(int nKind, CNodeNetwork& node, int64_t now);
    int64_t NextPollingWork(const CNodeNetwork& node, int64_t now) const;
    int64_t NextInterfaceWork(const CNodeNetwork& node, int64_t now) const;
    int64_t NextWork(int nKind, const CNodeNetwork& node, int64_t now) const;
    void WalkNodes(int nKind, bool bKeepIndex = true);
    void PassDue(int nKind);
    void TakeStaleSchedule();
    CMonitorSchedule m_schedules[2] = {CMonitorSchedule(CMonitorSchedule::kPollings),
                                       CMonitorSchedule(CMonitorSchedule::kInterfaces)};
    mutable bool m_bScheduleStale = true;
    // Map state: the counts of the last whole pass and what they were computed from.
    struct tagMapState {
        int32_t nWorst = 0;
        int32_t nNormal = 0;
        int32_t nFailed = 0;
        int32_t nWatched = 0;
    };
    void PublishMapState();
    tagMapState m_mapState;
    uint64_t m_nMapStateChanges = 0;
    uint64_t m_nMapStateTcpEnds = 0;
    mutable bool m_bMapStateStale = true;
    // Loss counts of the receivers at the last report, and when it was.
    uint64_t m_nReportedTrapDrops = 0;
    uint64_t m_nReportedSyslogDrops = 0;
    uint64_t m_nReportedDhcpDrops = 0;
    int64_t m_tLastLossReport = 0;
    int64_t m_tLastLossCheck = 0;
    // Polling ids met by the map-state pass (kept to reuse its buckets from tick to tick).
    std::unordered_set<std::string_view> m_tickIds;
    // Tells the views of the objects in m_stateChanges (HINT_STATE) and empties it.
    void NotifyStateChanges();
    std::vector<const CNodeNetwork*> m_stateChanges;
    const std::vector<const CNodeNetwork*>* m_pStateChanges = nullptr;

    mutable bool m_bIndexDirty = false;
    mutable std::unordered_map<std::string, std::set<std::string>> m_addrIndex;
    mutable std::unordered_map<std::string, int32_t> m_pollingIdCount;
    mutable int32_t m_nDuplicatePollingIds = 0; // ids the index counts more than once
    // The last suffix given per base id: k pollings sharing one id are numbered in k steps,
    // not k². A suffix freed later is not reused until the indexes are rebuilt.
    mutable std::unordered_map<std::string, uint32_t> m_pollingIdSuffix;
    // Lines by the pair of object names they join, in list order; rebuilt when the list
    // changed other than by appending.
    static std::string LinePairKey(const std::string& a, const std::string& b);
    std::unordered_map<std::string, std::vector<CVIRELLine*>> m_lineIndex;
    size_t m_nLinesIndexed = 0;
    bool m_bLineIndexDirty = false;
};
