/*
 * Carries the document from one map to the next, tells the views about changes and keeps the
 * indexes of node addresses and polling ids. New, open and close all go through DeleteContents,
 * which writes out the old map's logs before it empties the members; open then fills them again
 * from the file's bytes. Marking the map modified only flags the indexes as stale, and
 * EnsureIndexes rebuilds them when they are next needed. State changes are collected in a list
 * that the views can read while they are being notified.
 */
#include "manager/model/CVIRELDoc.h"

#include <algorithm>
#include <ctime>

#include "manager/model/CDocView.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CMapDocHost.h"
#include "platform/AtomicFile.h"

namespace {

int64_t SystemNow() {
    return static_cast<int64_t>(time(nullptr));
}
// One clock for the whole process, shared by every document.
int64_t (*g_pfnNow)() = SystemNow;

} // namespace

CVIRELDoc::CVIRELDoc() : m_tLastBeep(Now()) {
    // No ICMP socket can be opened: one event, not one per echo request.
    m_ping.SetSocketErrorHandler(
        [this](const std::string& strError) { AddEventLog(1, 0, "", strError); });
}

CVIRELDoc::~CVIRELDoc() = default;

int64_t CVIRELDoc::Now() {
    return g_pfnNow();
}

// All three clocks are replaced together, so that times taken by the document, its interfaces and
// its pollings can be compared. Null brings the system clock back here and is passed on as it is.
void CVIRELDoc::SetClock(int64_t (*pfnNow)()) {
    g_pfnNow = pfnNow ? pfnNow : SystemNow;
    CInterface::SetClock(pfnNow);
    CPolling::SetClock(pfnNow);
}

// ---- Entry points

bool CVIRELDoc::OnNewDocument() {
    // The reset still writes logs of the closing map, so its path is cleared only afterwards.
    DeleteContents();
    m_strPathName.clear();
    m_bModified = false;
    return true;
}

bool CVIRELDoc::OnOpenDocument(const std::string& strPath) {
    std::string bytes;
    // Reading comes before the reset: if the file cannot be read, the current map stays open and
    // unchanged.
    if (!platform::ReadWholeFile(strPath, bytes)) {
        return false;
    }
    DeleteContents();
    m_strPathName.clear();
    ReadMapFile(bytes, strPath);
    SetPathName(strPath);
    // Cleared last, so that nothing done while loading leaves the fresh map marked as modified.
    m_bModified = false;
    return true;
}

// Path and modified flag change only once the file is written; after a failure the map still
// counts as unsaved under its old path.
bool CVIRELDoc::OnSaveDocument(const std::string& strPath) {
    std::string bytes = WriteMapFile();
    // The map file holds community names and passwords.
    if (!platform::WriteFileAtomic(strPath, bytes, true)) {
        return false;
    }
    SetPathName(strPath);
    SavePollingLogs();
    m_bModified = false;
    return true;
}

void CVIRELDoc::OnCloseDocument() {
    DeleteContents();
    m_strPathName.clear();
    m_bModified = false;
}

void CVIRELDoc::SetModifiedFlag(bool bModified) {
    m_bModified = bModified;
    if (bModified) {
        // Whoever changed the map may have changed addresses, polling ids or lines in place.
        InvalidateIndexes();
    }
}

std::string CVIRELDoc::GetTitle() const {
    // Both separators count: "C:\maps\a.vrm" gives "a.vrm", and a path without any is returned
    // whole.
    size_t slash = m_strPathName.find_last_of("/\\");
    return slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1);
}

void CVIRELDoc::SetPathName(const std::string& strPath) {
    m_strPathName = strPath;
}

// ---- Reset

void CVIRELDoc::ResetBusinessHours() {
    for (auto& row : m_businessHours) {
        row.fill(0);
    }
    // Monday to Friday, half hours 18 to 33: 18 starts at 9:00 and 33 ends at 17:00. Weekend and
    // the special patterns in rows 7 to 9 stay 0.
    for (int day = 1; day <= 5; ++day) {
        for (int slot = 18; slot <= 33; ++slot) {
            m_businessHours[day][slot] = 1;
        }
    }
}

// The order matters at the start: losses are reported while the event list still exists, and
// polling logs are saved before DeleteAllObjects destroys the pollings. Members not set here, such
// as m_nBeepInterval, are not reset by it.
void CVIRELDoc::DeleteContents() {
    // The last minute's losses go into the closing map's log, not nowhere.
    ReportIntakeLosses(true);
    SavePollingLogs();
    m_rcWindow = {};
    m_strBackground.clear();
    m_nBackgroundScale = 1;
    DeleteAllObjects();
    DeleteAllLines();
    // The file is rewritten from the event list, so this has to come before DeleteAllEvents.
    if (m_nDroppedEvents > 0) {
        RewriteEventLog();
    }
    DeleteAllEvents();
    m_nDefRetry = 3;
    m_nDefTimeout = 1;
    m_nDefPollInt = 60;
    m_nLogSize = 1000;
    m_defTrapList.clear();
    m_defAlarmList.clear();
    m_strSmtpServer.clear();
    m_strLogSend.clear();
    m_strMailFrom.clear();
    m_strDefComOrUser = "public";
    m_strDefPasswd.clear();
    m_nDefSnmpMode = 1;
    m_strBeepLevel = "OFF";
    m_strBeepSound = "BEEP";
    m_nTrapPort = 0;
    m_nSyslogPort = 0;
    m_strMapsCExe.clear();
    if (m_pHost) {
        m_pHost->CloseTrapListener();
    }
    m_strFinderFrom.clear();
    m_strFinderTo.clear();
    m_nFinderFirst = m_nFinderLast = m_nFinderNext = 0;
    ResetBusinessHours();
    m_specialDays.clear();
    m_nSyslogLevel = 0;
    m_bNoMacAdcLog = 0;
    m_strBackColor = "255,255,255";
    ResetLayout();
    m_bIgnTrapAf = 0;
    m_strLogSaveDir.clear();
    m_plogSave.clear();
    m_plogSend.clear();
    m_bUnalarm = 0;
    if (m_pHost) {
        m_pHost->StopSyslog();
    }
    m_bModified = false;
    // With no objects left, empty indexes are correct, so the stale flag can be cleared without a
    // rebuild.
    m_addrIndex.clear();
    m_pollingIdCount.clear();
    m_nDuplicatePollingIds = 0;
    m_bIndexDirty = false;
}

// ---- Views

void CVIRELDoc::AddView(CDocView* pView) {
    // Null and repeated registrations are ignored, so a view is told once per notice.
    if (pView && std::find(m_views.begin(), m_views.end(), pView) == m_views.end()) {
        m_views.push_back(pView);
    }
}

void CVIRELDoc::RemoveView(CDocView* pView) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
}

void CVIRELDoc::UpdateAllViews(int32_t nHint, CDocView* pSender) {
    // A view may unregister while it is told.
    std::vector<CDocView*> views = m_views;
    // Going over the copy also means that a view added during the round first hears of the next
    // notice.
    for (CDocView* pView : views) {
        if (pView != pSender) {
            pView->OnUpdate(nHint);
        }
    }
}

void CVIRELDoc::NotifyStateChanges() {
    // Read by the views only while they are told; a view that changes states meanwhile sends
    // a notice of its own.
    std::vector<const CNodeNetwork*> changes;
    // The swap empties the member first, so changes made while the views are told collect for a
    // later notice instead of altering the list being read.
    changes.swap(m_stateChanges);
    // Notices can nest. The outer list is put back after the inner round, so views still waiting
    // in the outer one read the right changes; at the outermost level this is nullptr again.
    const auto* pOuter = m_pStateChanges;
    m_pStateChanges = &changes;
    UpdateAllViews(CDocView::HINT_STATE);
    m_pStateChanges = pOuter;
}

CDocView* CVIRELDoc::GetMapListView() const {
    for (CDocView* pView : m_views) {
        if (pView->IsMapListView()) {
            return pView;
        }
    }
    return nullptr;
}

void CVIRELDoc::SelectInMapView(const std::string& strName, bool bFlag) {
    for (CDocView* pView : m_views) {
        if (pView->IsMapListView()) {
            pView->SelectMapObject(strName, bFlag);
        }
    }
}

// ---- Indexes

void CVIRELDoc::IndexObject(const CNodeNetwork& object) const {
    // Done before the node test, because other kinds of objects also affect what the monitoring
    // passes look at.
    RescheduleMonitoring();
    if (!object.IsNode()) {
        return;
    }
    // Several nodes may share an address; the set keeps their names sorted, the same order as the
    // object map.
    m_addrIndex[object.m_strAddress].insert(object.m_strName);
    for (const auto& p : object.m_pollings) {
        // An id is counted as duplicate once, when its second use appears: three pollings with one
        // id raise the counter by 1, not 2.
        if (++m_pollingIdCount[p->m_strId] == 2) {
            ++m_nDuplicatePollingIds;
        }
    }
}

// Expects the address and polling ids the object was indexed with, so call it before changing
// them; otherwise the old entries stay behind.
void CVIRELDoc::UnindexObject(const CNodeNetwork& object) const {
    RescheduleMonitoring();
    if (!object.IsNode()) {
        return;
    }
    auto it = m_addrIndex.find(object.m_strAddress);
    if (it != m_addrIndex.end()) {
        it->second.erase(object.m_strName);
        if (it->second.empty()) {
            m_addrIndex.erase(it);
        }
    }
    for (const auto& p : object.m_pollings) {
        auto c = m_pollingIdCount.find(p->m_strId);
        if (c == m_pollingIdCount.end()) {
            continue;
        }
        // Mirrors IndexObject: going from 3 uses to 2 the id is still duplicate, from 2 to 1 it no
        // longer is, and at 0 the entry goes.
        if (--c->second == 1) {
            --m_nDuplicatePollingIds;
        } else if (c->second <= 0) {
            m_pollingIdCount.erase(c);
        }
    }
}

void CVIRELDoc::RebuildIndexes() const {
    m_addrIndex.clear();
    m_pollingIdCount.clear();
    // Numbering of duplicate ids starts afresh here, which makes suffixes freed since the last
    // rebuild available again.
    m_pollingIdSuffix.clear();
    m_nDuplicatePollingIds = 0;
    for (const auto& [name, pObject] : m_objectMap) {
        IndexObject(*pObject);
    }
    m_bIndexDirty = false;
}

// To be called before the indexes are read. However many edits came before, they cost a single
// rebuild; it may run in const lookups because the indexes are mutable.
void CVIRELDoc::EnsureIndexes() const {
    if (m_bIndexDirty) {
        RebuildIndexes();
    }
}
