// One DHCP datagram as the monitor takes it: the frame, its options and the client's fields.
#include <cstring>

#include "fuzz/FuzzInput.h"
#include "manager/netsvc/CDHCPMonitor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CDHCPMonitor monitor;
    if (size > CDHCPRecvEntry::kFrameSize)
        return 0;
    CDHCPRecvEntry entry;
    std::memcpy(entry.m_frame.data(), data, size);
    entry.m_nLength = static_cast<int>(size);
    if (monitor.Decode(entry))
        (void)entry.GetClientAddress();
    return 0;
}
