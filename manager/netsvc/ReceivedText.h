#pragma once
// Text that arrives in syslog messages and DHCP options, made fit for one line of the event
// log and the queues: decoded to UTF-8 by the received-text rules of the charset module, the
// framing bytes some senders put at the end (CR, LF, NUL) dropped, and every other control
// character shown as a blank, so that a received line break can never split a record.
#include <string>
#include <string_view>

namespace netsvc {

std::string ReceivedTextToLine(std::string_view raw);

} // namespace netsvc
