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
    m_eventList.push_back(std::move(pEntry));
    // A limit below 1 still keeps the new entry.
    const size_t nLimit = static_cast<size_t>(std::max<int32_t>(m_nLogSize, 1));
    while (m_eventList.size() > nLimit) {
        std::unique_ptr<CEventLog> pOld = std::move(m_eventList.front());
        m_eventList.pop_front();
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
        platform::AppendToFile(EventLogPath(GetTitle()), pNew->WriteLine(), true);
    }
}

void CVIRELDoc::LoadEventLog(const std::string& strMapFileTitle) {
    DeleteAllEvents();
    m_nDroppedEvents = 0;
    std::string bytes;
    if (!platform::ReadWholeFile(EventLogPath(strMapFileTitle), bytes)) {
        return;
    }
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t lf = bytes.find('\n', pos);
        size_t end = lf == std::string::npos ? bytes.size() : lf;
        lines.emplace_back(bytes.data() + pos, end - pos);
        pos = end + 1;
    }
    size_t first = 0;
    const size_t nLimit = static_cast<size_t>(std::max<int32_t>(m_nLogSize, 1));
    if (lines.size() > nLimit) {
        first = lines.size() - nLimit;
        m_nDroppedEvents = static_cast<int32_t>(first);
    }
    for (size_t i = first; i < lines.size(); ++i) {
        auto pEntry = std::make_unique<CEventLog>();
        if (pEntry->ParseLine(std::string(lines[i]))) {
            m_eventList.push_back(std::move(pEntry));
        }
    }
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
