#pragma once
// Forwarding events to the system's event log: the local syslog.
#include <cstdint>
#include <string>

namespace platform {

// Event types of the forwarded events.
constexpr int kEventError = 1;
constexpr int kEventWarning = 2;
constexpr int kEventInformation = 4;
// The id every forwarded event carries (customer bit and code 1).
constexpr uint32_t kEventIdDefault = 0x20000001;

// Writes one message under the source name (the syslog ident), with the priority of the event
// type: error LOG_ERR, warning LOG_WARNING, anything else LOG_INFO. False when the source is
// empty. Control characters of the message are sent as blanks.
bool ReportSystemEvent(const std::string& strSource, int nEventType, uint32_t nEventId,
                       const std::string& strMessage);

// The syslog priority of an event type.
int SystemLogPriority(int nEventType);

// Tests replace the writer; nullptr restores syslog(3).
using SystemLogWriter = void (*)(const std::string& strSource, int nPriority,
                                 const std::string& strMessage);
void SetSystemLogWriter(SystemLogWriter pfnWriter);

} // namespace platform
