#pragma once
// One received BOOTP/DHCP packet with its options decoded into text (CDHCPMonitor decodes it).
// Owned by the monitor's queue, then by the monitoring tick that takes it out.
#include <array>
#include <cstdint>
#include <map>
#include <string>

class CDHCPRecvEntry {
public:
    // op, htype, hlen, hops, xid, secs, flags, ciaddr, yiaddr, siaddr, giaddr, chaddr[16],
    // sname[64], file[128], then 312 bytes of options that begin with the magic cookie.
    static constexpr size_t kFrameSize = 548;
    static constexpr size_t kOptionsOffset = 236;
    static constexpr size_t kOptionsSize = kFrameSize - kOptionsOffset;

    // yiaddr when not 0, else option 50, else "0.0.0.0".
    std::string GetClientAddress() const;
    // siaddr when not 0, else option 54, else "0.0.0.0".
    std::string GetServerAddress() const;
    // The first 6 bytes of chaddr, "%02X-%02X-%02X-%02X-%02X-%02X".
    std::string GetMacAddress() const;
    // "%02X:%08X:%s" of the message type, the transaction id and the MAC text.
    std::string GetKey() const;
    // The decoded option 53, or "UNKNOWN".
    std::string GetMessageType() const;
    // xid as a host number.
    uint32_t GetTransactionId() const;
    // True when the broadcast bit of the flags field is set.
    bool IsBroadcast() const { return (m_frame[10] & 0x80) != 0; }

    int m_nMessageType = -1; // option 53; -1 when the packet has none
    int m_nLength = 0;       // bytes received
    int64_t m_tReceiveTime = 0;
    std::array<uint8_t, kFrameSize> m_frame{}; // as received, zero-filled after it
    // Key: the option code in decimal, or "-1" for every code missing from the option table.
    std::map<std::string, std::string> m_options;

private:
    uint32_t Field32(size_t offset) const;
    std::string OptionOr(const char* code) const;
};
