/*
 * Holds one table or value list and fetches it from the agent, step by step. Each PollStep call
 * first takes in a finished request, then starts the next one if none is running and a refresh or
 * the poll interval asks for it. A good result is parsed into the table, shown through the views
 * and, while a dump path is set, appended to that file. Opening or creating a document clears this
 * state and then starts the log file named in the settings, if there is one.
 */
#include "mibtable/ZANKODoc.h"

#include "common/charset/Charset.h"
#include "mibtable/ZankoDumpRecord.h"
#include "mibtable/ZankoSettingFile.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

CZANKODoc::CZANKODoc(CZANKOSettings& settings) : m_settings(settings) {
    m_snmp.m_nWalkBound = walkbound::kMibTable;
}

// Seconds since 1970, or the value of m_clock when that is set; the poll interval counts in the
// same unit.
long long CZANKODoc::Now() const {
    return m_clock ? m_clock() : static_cast<long long>(std::time(nullptr));
}

// The settings, m_nDumpCount and m_bDumpFailed are not cleared: the record limit and the exit code
// cover the whole run, not one document.
void CZANKODoc::DeleteContents() {
    m_strTitle.clear();
    m_strMode.clear();
    m_strObjects.clear();
    m_strLastResult.clear();
    m_strDumpPath.clear();
    m_strValues.clear();
    m_strNames.clear();
    m_strStatus = m_strStartWarning;
    m_strPathName.clear();
    m_table = CZankoTable();
    // Zero makes the first periodic poll due at once instead of after a full interval.
    m_tLastSend = 0;
    m_bDumpHeaderPending = true;
    m_snmp.Reset();
}

void CZANKODoc::OnNewDocument() {
    DeleteContents();
    StartLogFile();
    UpdateAllViews();
}

void CZANKODoc::StartLogFile() {
    if (!m_settings.m_strLogFile.empty())
        SetDumpPath(CZankoDumpRecord::ExpandLogFile(m_settings.m_strLogFile, Now()));
}

bool CZANKODoc::OnOpenDocument(const std::string& strPath) {
    // Read first: a file that cannot be read leaves the list and a running dump as they are.
    tagZankoSetting setting;
    if (!CZankoSettingFile::Read(strPath, m_settings.m_strIndex, setting))
        return false;
    DeleteContents();
    m_strPathName = strPath;
    m_strTitle = setting.m_strTitle;
    m_strMode = setting.m_strMode;
    // DeleteContents has emptied these fields, so they must be filled after it.
    m_strObjects = setting.m_strObjects;
    // A table is fetched once, then only on request.
    if (m_strMode.find("TABLE") != std::string::npos && !m_strObjects.empty()) {
        m_settings.m_bPeriodic = false;
        // PollStep clears this flag once the request is sent, which gives exactly one fetch while
        // periodic polling is off.
        m_settings.m_bRefresh = true;
    }
    StartLogFile();
    UpdateAllViews();
    return true;
}

// Address "host" and title "IF" give "host-IF"; without a title the path takes its place.
std::string CZANKODoc::GetTitle() const {
    return m_settings.m_strAddress + "-" + (m_strTitle.empty() ? m_strPathName : m_strTitle);
}

bool CZANKODoc::IsTableLayout() const {
    return m_strMode.find("TABLE") != std::string::npos;
}

// Independent of the layout test: this one chooses Get or GetNext over a walk, while IsTableLayout
// decides how the result is parsed and dumped. A mode with neither word walks and is dumped as a
// normal list.
bool CZANKODoc::IsNormalRequest() const {
    return m_strMode.find("NORMAL") != std::string::npos;
}

// Never waits for the agent: a request started in one call is taken in by a later one. Without
// objects it does nothing at all, and without an address a finished result is not taken in either.
void CZANKODoc::PollStep() {
    if (m_strObjects.empty())
        return;
    if (m_settings.m_strAddress.empty()) {
        // Nothing is requested without an agent; the status says why.
        m_strStatus = std::string(kStatusMissingPrefix) + kMissingAddress;
        return;
    }

    if (m_snmp.m_nState == CSnmpApi::kStateFinished) {
        const int nError = m_snmp.m_nError;
        // A walk that the agent ended with an error status after some rows is a table; one cut
        // short by a time-out is not: its rows may be missing anywhere.
        const bool bGood = nError == CSnmpApi::kErrorNone ||
                           (m_snmp.m_nRequest == CSnmpApi::kRequestWalk &&
                            nError != CSnmpApi::kErrorNoAnswer && !m_snmp.GetResultLines().empty());
        if (bGood) {
            const std::string strTime = CZankoDumpRecord::FormatTime(Now());
            m_strStatus = strTime;
            if (m_snmp.WalkWasCut())
                m_strStatus += "  " + walkbound::CutText(m_snmp.m_nWalkBound);
            std::string strResult = m_snmp.GetResultText();
            bool bChanged = true;
            // Parsing and redrawing are skipped when the text is the same as last time;
            // m_strValues then still holds the matching values.
            if (strResult != m_strLastResult) {
                m_strLastResult = std::move(strResult);
                m_table = CZankoTable::FromResult(m_strLastResult, IsTableLayout());
                m_strNames = m_table.NamesText();
                m_strValues = m_table.ValuesText();
                UpdateAllViews();
            } else {
                // An unchanged table is not dumped again, while a normal list gets a record for
                // each poll, changed or not.
                bChanged = !IsTableLayout();
            }
            if (!m_strDumpPath.empty() && bChanged && !m_strValues.empty()) {
                if (!AppendDump(strTime)) {
                    m_strStatus = strTime + "  " + kStatusDumpFailedPrefix + m_strDumpPath;
                    std::fprintf(stderr, "ZANKO: %s%s\n", kStatusDumpFailedPrefix,
                                 m_strDumpPath.c_str());
                }
            }
        } else {
            char buf[64];
            std::snprintf(buf, sizeof(buf), kStatusFailedFormat, nError);
            m_strStatus = buf;
            if (!m_strStartWarning.empty())
                m_strStatus += "  " + m_strStartWarning;
        }
        // Everything needed has been copied out by now; clearing the request keeps the same result
        // from being handled again in the next call.
        m_snmp.Reset();
        // A limit of 0 or less means none. With a limit of 3, the poll that adds the third record
        // asks for the close.
        if (m_settings.m_nLogCount > 0 && m_nDumpCount >= m_settings.m_nLogCount &&
            m_onCloseRequest)
            m_onCloseRequest();
    }

    // One request at a time: while one is under way, a due poll or a refresh waits for a later
    // call.
    if (m_snmp.m_nState != CSnmpApi::kStateIdle)
        return;

    const long long now = Now();
    bool bSend = m_settings.m_bRefresh;
    // Counted from the sending, not the answer: sent at 100 with an interval of 10, the next is
    // due at 110. If the answer takes longer, the next request leaves as soon as the state is
    // idle.
    if (m_settings.m_bPeriodic && now - m_tLastSend >= m_settings.m_nPollInt)
        bSend = true;
    if (!bSend)
        return;

    // Settings that would make every request fail are named instead; a pending refresh stays
    // so that the request leaves as soon as the settings dialog completes them.
    const std::string missing = m_settings.DescribeMissing();
    if (!missing.empty()) {
        m_strStatus = kStatusMissingPrefix + missing;
        return;
    }

    const CZANKOSettings& s = m_settings;
    if (IsNormalRequest()) {
        // A dot is taken to mean that the instance is given, as in "sysUpTime.0", which Get can
        // read directly. Plain "sysUpTime" needs GetNext, which returns the instance that follows
        // the name.
        if (m_strObjects.find('.') != std::string::npos)
            m_snmp.Get(s.m_nSnmpMode, s.m_strAddress, s.m_strComOrUser, s.m_strPassword,
                       m_strObjects, s.m_nTimeout, s.m_nRetry);
        else
            m_snmp.GetNext(s.m_nSnmpMode, s.m_strAddress, s.m_strComOrUser, s.m_strPassword,
                           m_strObjects, s.m_nTimeout, s.m_nRetry);
    } else {
        m_snmp.Walk(s.m_nSnmpMode, s.m_strAddress, s.m_strComOrUser, s.m_strPassword, m_strObjects,
                    false, s.m_nTimeout, s.m_nRetry);
    }
    m_tLastSend = now;
    m_settings.m_bRefresh = false;
}

// Returns false only when the file could not be written. Table records carry no separate header; a
// normal list gets its names once, in the same write as its first record.
bool CZANKODoc::AppendDump(const std::string& strTime) {
    std::string record;
    const bool bHeader = !IsTableLayout() && m_bDumpHeaderPending;
    if (IsTableLayout()) {
        record = CZankoDumpRecord::TableRecord(strTime, m_strValues);
    } else {
        if (bHeader)
            record = CZankoDumpRecord::NormalHeader(m_strNames);
        record += CZankoDumpRecord::NormalRecord(strTime, m_strValues);
    }
    // The record counts also when it cannot be written, so that "LogCount=" still ends a run
    // whose dump folder is missing.
    ++m_nDumpCount;
    if (!platform::AppendToFile(m_strDumpPath, charset::Utf8ToCp932(record))) {
        m_bDumpFailed = true;
        return false;
    }
    // Cleared only after a successful write, so that a failed first record does not cost the file
    // its header.
    if (bHeader)
        m_bDumpHeaderPending = false;
    return true;
}

// An empty path ends the dump. Any other path asks for a new header, even if it is the one already
// in use.
void CZANKODoc::SetDumpPath(const std::string& strPath) {
    m_strDumpPath = strPath;
    if (!strPath.empty())
        m_bDumpHeaderPending = true;
}

// Views are plain pointers that are not owned, so a view must be removed before it is destroyed.
// Adding one twice has no effect, which keeps it from being updated twice.
void CZANKODoc::AddView(CZANKODocView* pView) {
    if (std::find(m_views.begin(), m_views.end(), pView) == m_views.end())
        m_views.push_back(pView);
}

void CZANKODoc::RemoveView(CZANKODocView* pView) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
}

// Walks m_views directly, so OnUpdate must not add or remove views: that would invalidate the
// loop.
void CZANKODoc::UpdateAllViews(int nHint) {
    for (CZANKODocView* v : m_views)
        v->OnUpdate(nHint);
}
