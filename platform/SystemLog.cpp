/*
 * Blanks out control characters, maps the event type to a priority and hands the result to the
 * writer in g_pfnWriter. That pointer starts as WriteSyslog and returns to it when null is set, so
 * it is called without a test.
 */
#include "platform/SystemLog.h"

#include <syslog.h>

namespace platform {

namespace {

void WriteSyslog(const std::string& strSource, int nPriority, const std::string& strMessage) {
    // openlog keeps the pointer: the ident must outlive the call.
    static std::string s_ident;
    s_ident = strSource;
    openlog(s_ident.c_str(), LOG_PID, LOG_USER);
    // The message goes in as an argument, so a '%' in it is not read as a format.
    syslog(nPriority, "%s", strMessage.c_str());
    closelog();
}

SystemLogWriter g_pfnWriter = WriteSyslog;

} // namespace

int SystemLogPriority(int nEventType) {
    switch (nEventType) {
    case kEventError:
        return LOG_ERR;
    case kEventWarning:
        return LOG_WARNING;
    default:
        return LOG_INFO;
    }
}

bool ReportSystemEvent(const std::string& strSource, int nEventType, uint32_t /*nEventId*/,
                       const std::string& strMessage) {
    if (strSource.empty()) {
        return false;
    }
    std::string message = strMessage;
    for (char& c : message) {
        // Without the cast, UTF-8 bytes would be negative where char is signed and would be
        // blanked.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    g_pfnWriter(strSource, SystemLogPriority(nEventType), message);
    return true;
}

void SetSystemLogWriter(SystemLogWriter pfnWriter) {
    g_pfnWriter = pfnWriter ? pfnWriter : WriteSyslog;
}

} // namespace platform
