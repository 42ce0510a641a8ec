// The event log: the in-memory list, the map's event-log file and the forwarding to the
// system log.
#include <algorithm>

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemLog.h"

namespace {

// A received text must never add lines (or, in the node field, fields) to the log file.
std::string Blanked(const std::string& text, bool bKeepTab) {
    std::string s = text;
    for (char& c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && !(bKeepTab && c == '\t')) || u == 0x7F) {
            c = ' ';
        }
    }
    return s;
}

size_t EntryBytes(const CEventLog& entry) {
    return sizeof(CEventLog) + entry.m_strNode.size() + entry.m_strText.size();
}

bool ForwardsLevel(uint32_t nMode, int32_t nLevel) {
    switch (nMode) {
    case 0:
        return false;
    case 1:
        return nLevel == 4;
    case 2:
        return nLevel >= 3;
    default:
        return true;
    }
}

} // namespace

std::string CVIRELDoc::EventLogPath(const std::string& strMapFileTitle) {
    std::string base = strMapFileTitle;
    size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) {
        base = base.substr(slash + 1);
    }
    size_t dot = base.rfind('.');
    if (dot != std::string::npos) {
        base.resize(dot);
    }
    return platform::ProgramPath("log\\" + base + ".log");
}

void CVIRELDoc::AddEventLog(int32_t nLevel, int32_t nType, const std::string& strNode,
                            const std::string& strText) {
    CEventSink* pSink = GetEventView();
    if (!pSink) {
        return;
    }
    const std::string node = Blanked(strNode, false);
    const std::string text = Blanked(strText, true);
    if (nType != 1 && !(nType == 0 && text.find("メール") != std::string::npos)) {
        ApplyLogRules(node, text, nLevel);
    }
    auto pEntry = std::make_unique<CEventLog>();
    pEntry->Set(Now(), nLevel, nType, node, text);
    CEventLog* pNew = pEntry.get();
    m_nEventListBytes += EntryBytes(*pNew);
    m_eventList.push_back(std::move(pEntry));
    // A limit below 1 still keeps the new entry.
    const size_t nLimit = static_cast<size_t>(std::max<int32_t>(m_nLogSize, 1));
    while (m_eventList.size() > nLimit ||
           (m_eventList.size() > 1 && m_nEventListBytes > m_nMaxEventListBytes)) {
        std::unique_ptr<CEventLog> pOld = std::move(m_eventList.front());
        m_eventList.pop_front();
        m_nEventListBytes -= std::min(m_nEventListBytes, EntryBytes(*pOld));
        pSink->RemoveEvent(*pOld);
        ++m_nDroppedEvents;
    }
    pSink->AddEvent(*pNew);

    if (ForwardsLevel(m_nWinELog, nLevel)) {
        std::string message = m_strWinELogTemplate.empty() ? "$EVENT" : m_strWinELogTemplate;
        message = text::ReplaceAll(message, "$EVENT", text);
        message = text::ReplaceAll(message, "$NODE", node);
        message = text::ReplaceAll(message, "$STATE", CEventLog::GetLevelName(nLevel));
        message = text::ReplaceAll(message, "$TYPE", CEventLog::GetTypeName(nType));
        int nEventType = nLevel >= 3   ? platform::kEventError
                         : nLevel == 1 ? platform::kEventWarning
                                       : platform::kEventInformation;
        platform::ReportSystemEvent("ORVALE", nEventType, platform::kEventIdDefault, message);
    }

    if (!m_strPathName.empty()) {
        // The file holds the list and the entries dropped since it was last written; once
        // those are as many as the list, it is written anew, so a storm cannot fill the disk.
        if (m_nDroppedEvents > 0 && static_cast<size_t>(m_nDroppedEvents) >= m_eventList.size()) {
            RewriteEventLog();
        } else {
            platform::AppendToFile(EventLogPath(GetTitle()), pNew->WriteLine(), true);
        }
    }
}

void CVIRELDoc::LoadEventLog(const std::string& strMapFileTitle) {
    DeleteAllEvents();
    m_nDroppedEvents = 0;
    // Only the newest "LOGSIZE" lines are read: a long file costs neither time nor memory.
    const size_t nLimit = static_cast<size_t>(std::max<int32_t>(m_nLogSize, 1));
    std::string bytes;
    uint64_t nHead = 0;
    if (!platform::ReadFileTail(EventLogPath(strMapFileTitle), nLimit, bytes, &nHead)) {
        return;
    }
    m_nDroppedEvents = static_cast<int32_t>(std::min<uint64_t>(nHead, INT32_MAX));
    std::vector<std::unique_ptr<CEventLog>> entries;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t lf = bytes.find('\n', pos);
        size_t end = lf == std::string::npos ? bytes.size() : lf;
        auto pEntry = std::make_unique<CEventLog>();
        if (pEntry->ParseLine(bytes.substr(pos, end - pos))) {
            entries.push_back(std::move(pEntry));
        }
        pos = end + 1;
    }
    // The byte bound keeps the newest entries, as adding them one by one would.
    size_t first = entries.size();
    size_t nBytes = 0;
    while (first > 0 && (first == entries.size() ||
                         nBytes + EntryBytes(*entries[first - 1]) <= m_nMaxEventListBytes)) {
        nBytes += EntryBytes(*entries[--first]);
    }
    m_nDroppedEvents =
        static_cast<int32_t>(std::min<uint64_t>(uint64_t(m_nDroppedEvents) + first, INT32_MAX));
    for (size_t i = first; i < entries.size(); ++i) {
        m_eventList.push_back(std::move(entries[i]));
    }
    m_nEventListBytes = nBytes;
}

void CVIRELDoc::RewriteEventLog() {
    m_nDroppedEvents = 0;
    if (m_strPathName.empty()) {
        return;
    }
    std::string bytes;
    for (const auto& p : m_eventList) {
        bytes += p->WriteLine();
    }
    platform::WriteFileAtomic(EventLogPath(GetTitle()), bytes, true);
}
