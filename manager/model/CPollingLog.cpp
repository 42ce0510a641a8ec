// The value log of a polling: samples in memory, one text file per polling between runs, and
// the CSV text of the last 24 hours for the report mail and the daily report files.
#include <charconv>
#include <ctime>

#include "common/text/TextUtil.h"
#include "manager/model/CPolling.h"
#include "manager/model/PollingNumber.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TickCount.h"
#include "platform/UserProfile.h"

namespace {

// One "%llu %lf" line; false when it does not hold the two numbers.
bool ParseLogLine(std::string_view line, tagPollLog& sample) {
    // Blanks and a leading '+' are removed by hand because std::from_chars accepts neither.
    auto skipBlanks = [&line]() {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
    };
    skipBlanks();
    if (!line.empty() && line.front() == '+') {
        line.remove_prefix(1);
    }
    unsigned long long t = 0;
    auto [p1, e1] = std::from_chars(line.data(), line.data() + line.size(), t);
    if (e1 != std::errc()) {
        return false;
    }
    line.remove_prefix(static_cast<std::size_t>(p1 - line.data()));
    skipBlanks();
    bool negative = false;
    // The sign is taken off before the number is read and put back when the sample is filled, so
    // "+5" and "-5" are both accepted. Text after the second number is ignored, and sample is left
    // untouched when either number is missing.
    if (!line.empty() && (line.front() == '+' || line.front() == '-')) {
        negative = line.front() == '-';
        line.remove_prefix(1);
    }
    double v = 0.0;
    auto [p2, e2] = std::from_chars(line.data(), line.data() + line.size(), v);
    if (e2 != std::errc()) {
        return false;
    }
    sample.tTime = static_cast<std::int64_t>(t);
    sample.dValue = negative ? -v : v;
    return true;
}

// Cuts the folder at the last slash of either kind and then the last extension only:
// "maps/net.v2.map" gives "net.v2".
std::string FileTitle(const std::string& path) {
    std::string name = path;
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    return name;
}

} // namespace

int CPolling::LogLimitFor(int nSetting) {
    switch (nSetting) {
    case 0:
        return kLogLimitDay;
    case 1:
        return kLogLimitTenDays;
    default:
        return kLogLimitMonth;
    }
}

int CPolling::CurrentLogLimit() {
    // Read at each creation, but a map load creates thousands at once: the profile file is
    // read again only when the last read is more than a second old.
    static uint64_t s_msRead = 0;
    static int s_nLimit = 0;
    static bool s_bRead = false;
    const uint64_t now = platform::GetTickCountMs();
    // s_bRead forces the first read: with s_msRead still 0, a tick count below 1000 would
    // otherwise pass as a fresh read and return the limit 0.
    if (!s_bRead || now - s_msRead > 1000) {
        // A missing setting counts as 2, which LogLimitFor turns into the month limit of 44640
        // samples.
        s_nLimit =
            LogLimitFor(platform::CUserProfile("VIREL").GetProfileInt("Setup", "PLOG_LIMIT", 2));
        s_msRead = now;
        s_bRead = true;
    }
    return s_nLimit;
}

std::string CPolling::MakeLogPrefix(const std::string& strMapPath) {
    if (strMapPath.empty()) {
        return {};
    }
    std::string folder = platform::ProgramPath("log");
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder + FileTitle(strMapPath);
}

// Mode 0 keeps only the latest value and no history, mode 2 adds a sample only when the value
// differs from the previous one, and other modes add each value.
void CPolling::AddLogValue(double dValue) {
    if (m_nLogMode == 0) {
        m_dLastValue = dValue;
        return;
    }
    if (m_nLogMode == 2 && dValue == m_dLastValue) {
        return;
    }
    // A loop rather than a single removal, so a list loaded from a longer file or left over from a
    // higher limit shrinks in one call. A negative limit counts as 0, since the cast to size_t
    // would make it huge and stop the trimming.
    while (m_logList.size() > static_cast<std::size_t>(m_nLogLimit < 0 ? 0 : m_nLogLimit)) {
        m_logList.pop_front();
    }
    m_logList.push_back({Now(), dValue});
    m_dLastValue = dValue;
}

void CPolling::SavePollingLog(const std::string& strPrefix) const {
    // With no samples nothing is written, so a log file from an earlier run stays as it is.
    if (m_logList.empty() || strPrefix.empty()) {
        return;
    }
    std::string bytes;
    // Only a size hint: a ten-digit time, the blank and the line end take 13 bytes, which leaves
    // 11 for the number. Longer numbers just make the string grow.
    bytes.reserve(m_logList.size() * 24);
    for (const tagPollLog& s : m_logList) {
        bytes += std::to_string(static_cast<unsigned long long>(s.tTime));
        bytes += ' ';
        bytes += polling::FormatNumber(s.dValue);
        bytes += "\r\n";
    }
    // Rewritten through a temporary file, so a failed save never leaves a truncated log.
    platform::WriteFileAtomic(strPrefix + "-" + m_strId + ".log", bytes);
}

void CPolling::LoadPollingLog() {
    if (m_strLogPrefix.empty()) {
        return;
    }
    const std::string path = m_strLogPrefix + "-" + m_strId + ".log";
    // Clearing the prefix makes the load happen once: a later call returns at the top and cannot
    // replace samples gathered since. This holds even when the file could not be read.
    m_strLogPrefix.clear();
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        return;
    }
    // Samples in memory are dropped only after the file was read, so a failed read loses nothing.
    m_logList.clear();
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        tagPollLog sample;
        // Lines that cannot be read are skipped and the rest still loads. The last good value also
        // becomes m_dLastValue, so mode 2 goes on comparing across a restart.
        if (ParseLogLine(line, sample)) {
            m_logList.push_back(sample);
            m_dLastValue = sample.dValue;
        }
    }
}

std::string CPolling::MakePollingLogCsv() const {
    if (m_logList.empty()) {
        return {};
    }
    // 86400 seconds are 24 hours; a sample exactly that old is still included.
    const std::int64_t since = Now() - 86400;
    std::string body;
    for (const tagPollLog& s : m_logList) {
        if (s.tTime < since) {
            continue;
        }
        std::time_t t = static_cast<std::time_t>(s.tTime);
        std::tm tm{};
        localtime_r(&t, &tm);
        char when[32];
        std::strftime(when, sizeof when, "%Y/%m/%d %H:%M:%S", &tm);
        body += "\"" + std::string(when) + "\",\"" + polling::FormatNumber(s.dValue) + "\"\n";
    }
    // When all samples are older than a day the result is empty, not a lone header line.
    if (body.empty()) {
        return {};
    }
    return "\"取得日時\"," + text::CsvCell(m_strDescription) + "\n" + body;
}
