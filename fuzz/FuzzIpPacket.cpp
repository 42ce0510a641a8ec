// Packets as they arrive: an ICMP message on the raw socket (IP header first) or on the
// datagram socket (ICMP only), as the echo engines read them, and a packet captured into a
// "packetAlert" trap, as the decoder reads it. Byte 0 picks which.
#include "common/snmp/CPacketDecoder.h"
#include "fuzz/FuzzInput.h"
#include "manager/netsvc/IcmpSocket.h"

// The identifier the seeds carry in their echo messages.
constexpr uint16_t kIdentifier = 0x4f52;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t* packet = data + 1;
    const size_t length = size - 1;
    IcmpDatagram d;
    switch (data[0] % 3) {
    case 0:
        (void)IcmpSocket::DecodeRaw(packet, length, kIdentifier, d);
        break;
    case 1:
        (void)IcmpSocket::DecodeDatagram(packet, length, kIdentifier, d);
        break;
    default: {
        CPacketDecoder decoder;
        if (length <= 65536 && decoder.ParseBytes(packet, static_cast<int>(length)) > 0)
            (void)decoder.GetSummaryText();
        break;
    }
    }
    return 0;
}
