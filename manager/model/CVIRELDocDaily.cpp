// The jobs of a new day: the report mail, the event-log rewrite, the report files, the value
// logs and the update check; and the report files themselves.
#include <cerrno>
#include <cstring>
#include <ctime>

#include "common/charset/Charset.h"
#include "manager/model/CMonitorHooks.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/AtomicFile.h"
#include "platform/UserProfile.h"

namespace {

// Report files are CP932 text with CR LF line ends. A failure is kept in strFailure (the
// first one only): "path: reason".
void WriteReportFile(const std::string& strPath, const std::string& strText,
                     std::string& strFailure) {
    std::string crlf;
    crlf.reserve(strText.size() + strText.size() / 16);
    for (char c : strText) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    errno = 0;
    if (!platform::WriteFileAtomic(strPath, charset::Utf8ToCp932(crlf)) && strFailure.empty())
        strFailure = strPath + ": " + (errno ? std::strerror(errno) : "書き込めません");
}

// The folder setting is put in front of the names as it stands; "\" separates here as "/".
std::string ReportPath(const std::string& strFolder, const std::string& strName) {
    std::string path = strFolder;
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path + strName;
}

} // namespace

void CVIRELDoc::DailyJobs() {
    const std::time_t t = static_cast<std::time_t>(Now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char today[16];
    std::strftime(today, sizeof today, "%y/%m/%d", &tm);
    if (m_strLastJobDate.empty()) {
        m_strLastJobDate = today;
        CheckForUpdate();
    }
    if (m_strLastJobDate == today) {
        return;
    }
    m_strLastJobDate = today;
    if (!m_strLogSend.empty() && !m_strSmtpServer.empty() && !m_strMailFrom.empty()) {
        QueueReportMail();
    }
    if (m_nDroppedEvents > 0) {
        RewriteEventLog();
    }
    if (!m_strLogSaveDir.empty()) {
        SaveReportFiles();
    }
    if (platform::CUserProfile("VIREL").GetProfileInt("Setup", "SAVE_PLOG", 0) != 0) {
        SavePollingLogs();
    }
    CheckForUpdate();
}

std::string CVIRELDoc::SaveReportFiles() {
    const int64_t tNow = Now();
    const std::string title = MakeReportTitle();
    const std::string fileDate = FormatReportDate(tNow, "%Y-%m-%d");
    const std::string date = FormatReportDate(tNow, "%Y/%m/%d");
    // A file that cannot be written is skipped; the others are still tried.
    std::string failure;
    WriteReportFile(ReportPath(m_strLogSaveDir, title + "-" + fileDate + ".txt"),
                    MakeReportText(tNow), failure);
    WriteReportFile(ReportPath(m_strLogSaveDir, title + "-" + fileDate + ".csv"),
                    "\"" + date + "のイベントログ\"\n" + MakeEventCsv(tNow), failure);
    if (m_plogSave.empty()) {
        return failure;
    }
    for (const auto& [name, pObject] : m_objectMap) {
        if (pObject->m_strKind != "NODE") {
            continue;
        }
        for (const auto& pPolling : pObject->m_pollings) {
            if (pPolling->m_nLogMode == 0 || !m_plogSave.count(pPolling->m_strId)) {
                continue;
            }
            const std::string csv = pPolling->MakePollingLogCsv();
            if (!csv.empty()) {
                WriteReportFile(ReportPath(m_strLogSaveDir, title + "-" + pObject->m_strName + "-" +
                                                                pPolling->m_strId + "-" + fileDate +
                                                                ".csv"),
                                "\"" + date + "のポーリングログ\"\n" + csv, failure);
            }
        }
    }
    return failure;
}

void CVIRELDoc::CheckForUpdate() {
    CMonitorHooks& hooks = GetMonitorHooks();
    if (!hooks.HasMainFrame() || !hooks.GetUpdateMessage().empty()) {
        return;
    }
    // No built-in server: only a server named in the settings is asked.
    const std::string server = CUpdateCheck::ConfiguredServer(platform::CUserProfile("VIREL"));
    if (server.empty()) {
        return;
    }
    if (!m_pUpdateCheck) {
        m_pUpdateCheck = std::make_unique<CUpdateCheck>();
    }
    if (m_pUpdateCheck->IsBusy()) {
        return;
    }
    m_pUpdateCheck->Start(server, [this](CUpdateCheck::Outcome outcome, const std::string&) {
        CMonitorHooks& h = GetMonitorHooks();
        if (outcome == CUpdateCheck::Outcome::Outdated && h.GetUpdateMessage().empty()) {
            h.SetUpdateMessage(CUpdateCheck::kAnnouncement);
        }
    });
}
