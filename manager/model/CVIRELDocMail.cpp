// The mail queue: one mail at a time through the SMTP client, polled by the tick; and the
// report mail with the event log and the chosen polling logs attached.
#include <cstdlib>
#include <ctime>

#include "common/text/TextUtil.h"
#include "manager/model/CMonitorHooks.h"
#include "manager/model/CVIRELDoc.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kMailTimeout = 60;

std::string Attachment(const std::string& strFile, const std::string& strHead,
                       const std::string& strBody) {
    return "Content-Type: application/octet-stream;name=\"" + strFile +
           "\"\nContent-Disposition: attachment;filename=\"" + strFile +
           "\"\nContent-Transfer-Encoding: 8bit\n\n" + strHead + strBody;
}

// The queued body's line breaks (backslash, "r", backslash, "n") become CR LF, and a doubled
// backslash one backslash, in one pass.
std::string DecodeBody(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && s.compare(i, 4, "\\r\\n") == 0) {
            out += "\r\n";
            i += 3;
        } else if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

std::string CVIRELDoc::FormatReportDate(int64_t tNow, const char* pszFormat) {
    // A report made just after midnight belongs to the day before.
    const std::time_t t = static_cast<std::time_t>(tNow - 20 * 60);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, pszFormat, &tm);
    return text;
}

std::string CVIRELDoc::MakeReportTitle() const {
    std::string title = GetTitle();
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos) {
        title.resize(dot);
    }
    return title;
}

std::string CVIRELDoc::GetRecentLogText(int nCount) const {
    std::string text;
    int n = 0;
    for (auto it = m_eventList.rbegin(); it != m_eventList.rend() && n < nCount; ++it, ++n) {
        const CEventLog& e = **it;
        text += e.GetLevelName() + "\t" + CEventLog::FormatTime(e.m_tTime) + "\t" +
                e.GetTypeName() + "\t" + e.m_strNode + "\t" + e.m_strText + "\r\n";
    }
    return text;
}

std::string CVIRELDoc::MakeReportText(int64_t tNow) const {
    uint32_t counts[5] = {};
    std::string mac, failures;
    for (auto it = m_eventList.rbegin(); it != m_eventList.rend(); ++it) {
        const CEventLog& e = **it;
        if (e.m_tTime < tNow - kDay) {
            break;
        }
        if (e.m_nLevel >= 0 && e.m_nLevel <= 4) {
            ++counts[e.m_nLevel];
        }
        const std::string line = e.GetLevelName() + "\t" + CEventLog::FormatTime(e.m_tTime) + "\t" +
                                 e.GetTypeName() + "\t" + e.m_strNode + "\t" + e.m_strText + "\n";
        if (e.m_strText.find("ARP") != std::string::npos) {
            mac += line;
        } else if (e.m_nLevel != 0 && e.m_nLevel != 2) {
            failures += line;
        }
    }
    std::string text = "【最新ノード稼働情報】\n\n " +
                       (m_pMonitorHooks ? m_pMonitorHooks->GetStatusText() : std::string()) +
                       "\n " + m_strAvailability + "\n";
    text += "\n【最新24時間ログ統計情報】\n\n";
    for (int32_t level = 0; level <= 4; ++level) {
        text += CEventLog::GetLevelName(level) + "  \t " + std::to_string(counts[level]) + "回\n";
    }
    text += "\n【最新24時間MACアドレス変化情報】\n\n " + mac + "\n";
    text += "\n【最新24時間障害ログ】\n\n " + failures + "\n";
    return text;
}

std::string CVIRELDoc::MakeEventCsv(int64_t tNow) const {
    std::string csv;
    for (auto it = m_eventList.rbegin(); it != m_eventList.rend(); ++it) {
        const CEventLog& e = **it;
        if (e.m_tTime < tNow - kDay) {
            break;
        }
        csv += text::CsvCell(e.GetLevelName()) + "," +
               text::CsvCell(CEventLog::FormatTime(e.m_tTime)) + "," +
               text::CsvCell(e.GetTypeName()) + "," + text::CsvCell(e.m_strNode) + "," +
               text::CsvCell(e.m_strText) + "\n";
    }
    return csv;
}

void CVIRELDoc::BuildReportMail(std::vector<std::string>& parts) const {
    const int64_t tNow = Now();
    parts.push_back("Content-Type: text/plain; charset=Shift_JIS\n\n" + MakeReportText(tNow));
    const std::string title = MakeReportTitle();
    const std::string fileDate = FormatReportDate(tNow, "%Y-%m-%d");
    const std::string date = FormatReportDate(tNow, "%Y/%m/%d");
    parts.push_back(Attachment(title + "-" + fileDate + ".csv", "\"" + date + "のイベントログ\"\n",
                               MakeEventCsv(tNow)));
    if (m_plogSend.empty()) {
        return;
    }
    for (const auto& [name, pObject] : m_objectMap) {
        if (pObject->m_strKind != "NODE") {
            continue;
        }
        for (const auto& pPolling : pObject->m_pollings) {
            if (pPolling->m_nLogMode == 0 || !m_plogSend.count(pPolling->m_strId)) {
                continue;
            }
            const std::string csv = pPolling->MakePollingLogCsv();
            if (csv.empty()) {
                continue;
            }
            parts.push_back(Attachment(title + "-" + pObject->m_strName + "-" + pPolling->m_strId +
                                           "-" + fileDate + ".csv",
                                       "\"" + date + "のポーリングログ\"\n", csv));
        }
    }
}

void CVIRELDoc::QueueReportMail() {
    const std::time_t t = static_cast<std::time_t>(Now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char when[64];
    std::strftime(when, sizeof when, "(%Y年%m月%d日 %H時%M分)", &tm);
    m_mailQueue.push_back(m_strLogSend + "\tORVALE 定期レポート" + when + "\t$REPORT");
}

void CVIRELDoc::SendQueuedMail() {
    if (m_strSmtpServer.empty() || m_strMailFrom.empty()) {
        return;
    }
    if (m_smtp.m_nState != CSMTPC::kIdle) {
        if (Now() - m_smtp.m_tStart > kMailTimeout) {
            m_smtp.Abort();
        }
        return;
    }
    if (!m_strMailInFlight.empty()) {
        if (m_smtp.m_nResult == 0) {
            AddEventLog(0, 0, "", "メール送信成功:" + m_strMailInFlight);
        } else {
            AddEventLog(1, 0, "", "メール送信失敗:" + m_strMailInFlight);
        }
        m_strMailInFlight.clear();
    }
    if (m_mailQueue.empty()) {
        return;
    }
    const size_t colon = m_strSmtpServer.find(':');
    if (colon == std::string::npos) {
        m_smtp.SetServer(m_strSmtpServer, -1, m_nMailAuth, m_strMailUser, m_strMailPasswd);
    } else {
        m_smtp.SetServer(m_strSmtpServer.substr(0, colon),
                         std::atoi(m_strSmtpServer.c_str() + colon + 1), m_nMailAuth, m_strMailUser,
                         m_strMailPasswd);
    }
    const std::string entry = std::move(m_mailQueue.front());
    m_mailQueue.pop_front();
    const size_t tab1 = entry.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : entry.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) {
        return;
    }
    const std::string to = entry.substr(0, tab1);
    const std::string subject = entry.substr(tab1 + 1, tab2 - tab1 - 1);
    std::string body = DecodeBody(entry.substr(tab2 + 1)) + "\r\n";
    if (body.find("$LOG") != std::string::npos) {
        body = text::ReplaceAll(body, "$LOG", GetRecentLogText(20));
    }
    if (body.find("$LLOG") != std::string::npos) {
        body = text::ReplaceAll(body, "$LLOG", GetRecentLogText(200));
    }
    std::vector<std::string> parts;
    if (body.find("$REPORT") != std::string::npos) {
        BuildReportMail(parts);
    } else {
        parts.push_back(body);
    }
    if (!m_smtp.SendMail(to, m_strMailFrom, subject, parts)) {
        AddEventLog(1, 0, "", "メール送信失敗:" + subject);
        return;
    }
    m_strMailInFlight = subject;
}
