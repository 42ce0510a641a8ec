// One syslog datagram as the receiver takes it.
#include "fuzz/FuzzInput.h"
#include "manager/netsvc/CSyslogd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > CSyslogd::kMaxDatagram)
        return 0;
    std::string line;
    CSyslogd::MakeLine(FuzzView(data, size), "192.0.2.1", &line);
    return 0;
}
