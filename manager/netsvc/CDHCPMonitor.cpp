/*
 * Turns raw BOOTP datagrams into queued entries whose options are readable text. Start picks the
 * port and StartOnPort opens the receiver, whose callback leads to OnDatagram; that copies the
 * bytes into a new entry and queues it if Decode accepts it. Decode walks the code, length and
 * data fields and takes the form of each value from the map built out of OptionTable. The queue is
 * public, and a start, a stop or a close notification empties it, so entries still wanted must be
 * taken out first.
 */
#include "manager/netsvc/CDHCPMonitor.h"
#include "platform/ServicePort.h"

#include "manager/netsvc/ReceivedText.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Short names for the table rows and for the case labels in Decode. K_END and K_PAD have no case
// there, because codes 0 and 255 are dealt with before the switch.
constexpr int K_END = CDHCPMonitor::kKindEnd;
constexpr int K_PAD = CDHCPMonitor::kKindPad;
constexpr int K_ADDR = CDHCPMonitor::kKindAddresses;
constexpr int K_PAIR = CDHCPMonitor::kKindAddressMasks;
constexpr int K_NUM = CDHCPMonitor::kKindNumber;
constexpr int K_HEX = CDHCPMonitor::kKindHex;
constexpr int K_TEXT = CDHCPMonitor::kKindText;
constexpr int K_TYPE = CDHCPMonitor::kKindMessageType;
constexpr int K_BOOL = CDHCPMonitor::kKindBoolean;

// Appends and never clears, which lets Decode put the bytes behind a prefix. Each byte gives two
// digits and a space, the last one too: bytes 01 0a become "01 0a ".
void AppendHex(std::string* out, const uint8_t* data, size_t len) {
    char buf[4];
    for (size_t i = 0; i < len; ++i) {
        std::snprintf(buf, sizeof buf, "%02x ", data[i]);
        *out += buf;
    }
}

// Type 5 with the broadcast bit set gives "ACK (BCAST)"; type 12 without it gives "UNKNOWN(12)".
std::string MessageTypeText(int type, bool broadcast) {
    // The order is the numbering: type n is found at index n - 1, so a new name needs both its
    // place here and a higher upper limit below.
    static const char* const kNames[] = {"DISCOVER", "OFFER",   "REQUEST", "DECLINE",   "ACK",
                                         "NAK",      "RELEASE", "INFORM",  "FORCERENEW"};
    std::string text;
    if (type >= 1 && type <= 9) {
        text = kNames[type - 1];
    } else {
        char buf[24];
        std::snprintf(buf, sizeof buf, "UNKNOWN(%d)", type);
        text = buf;
    }
    if (broadcast)
        text += " (BCAST)";
    return text;
}

} // namespace

// Built once, on the first call, so the reference stays valid while the program runs. Decode uses
// the code and the kind of a row; the name has no effect on decoding.
const std::vector<_DHCPOPTION>& CDHCPMonitor::OptionTable() {
    // Option 57 is a 16-bit number (RFC 2132); read as text it came out as control bytes.
    static const std::vector<_DHCPOPTION> kTable = {
        {0, "PAD", K_PAD},
        {255, "END", K_END},
        {1, "Subnet Mask", K_ADDR},
        {2, "Time Offset", K_NUM},
        {3, "Router", K_ADDR},
        {4, "Time Server", K_ADDR},
        {5, "Name Server", K_ADDR},
        {6, "Domain Name Server", K_ADDR},
        {7, "Log Server", K_ADDR},
        {8, "Cookie Server", K_ADDR},
        {9, "LPR Server", K_ADDR},
        {10, "Impress Server", K_ADDR},
        {11, "Resorce Location Server", K_ADDR},
        {12, "Host Name", K_TEXT},
        {13, "Boot File Size", K_NUM},
        {14, "Merit Dump File", K_TEXT},
        {15, "Domain Name", K_TEXT},
        {16, "Swap Server", K_ADDR},
        {17, "Root Path", K_TEXT},
        {18, "Extensions Path", K_TEXT},
        {19, "IP Forwarding Enable/Disable", K_BOOL},
        {20, "Non-Local Sorce Routiing Enable/Disable", K_BOOL},
        {21, "Policy Filter", K_PAIR},
        {22, "Maximum Datagram Reassembly Size", K_NUM},
        {23, "Default IP TTL", K_NUM},
        {24, "Path MTU Aging Timeout", K_NUM},
        {25, "Path MTU Plateay Table", K_HEX},
        {26, "Interface MTU", K_NUM},
        {27, "All Subnets are Local", K_BOOL},
        {28, "Broadcast Address", K_ADDR},
        {29, "Perform Mask Discovery", K_BOOL},
        {30, "Mask Supplier", K_BOOL},
        {31, "Perform Router Discovery", K_BOOL},
        {32, "Router Solicitation Address", K_ADDR},
        {33, "Static Route", K_PAIR},
        {34, "Trailer Encapsulation per Interface", K_BOOL},
        {35, "ARP Cache Timeout", K_NUM},
        {36, "Ethernet Encapsulation SNAP", K_BOOL},
        {37, "TCP Default TTL", K_NUM},
        {38, "TCP Keepalive Interval(Sec)", K_NUM},
        {39, "TCP Keeoalive Garbage", K_BOOL},
        {40, "NIS Domain", K_TEXT},
        {41, "NIS Servers", K_ADDR},
        {42, "NTP Servers", K_ADDR},
        {43, "Vendor Specific", K_HEX},
        {44, "NetBIOS Name Servers", K_ADDR},
        {45, "NetBIOS Datagram Distribution  Server", K_ADDR},
        {46, "NetBIOS Node Type", K_HEX},
        {47, "NetBIOS Scope", K_HEX},
        {48, "X Window System Font Servers", K_ADDR},
        {49, "X Window System Display Manager", K_ADDR},
        {50, "Requested IP Address", K_ADDR},
        {51, "IP Address Lease Time", K_NUM},
        {52, "Option Overload", K_HEX},
        {53, "DHCP Message Type", K_TYPE},
        {54, "Server Identifier", K_ADDR},
        {55, "Parameter Request List", K_HEX},
        {56, "Error Message", K_TEXT},
        {57, "Maxmum DHCP Message Size", K_NUM},
        {58, "Renewal (T) Time Value", K_NUM},
        {59, "Rebinding (T2) Time Value", K_NUM},
        {60, "Class-Identifier", K_TEXT},
        {61, "Client-Identifier", K_HEX},
        {255, "UNKNOWN OPTION", K_HEX},
    };
    return kTable;
}

// The 64 rows give 63 map entries. Decode skips code 0 and stops at code 255 before any lookup, so
// those two entries never shape a value there.
CDHCPMonitor::CDHCPMonitor() : m_receiver("DHCP monitor", CDHCPRecvEntry::kFrameSize) {
    // A later row with the same code replaces an earlier one (255: "END" by the last row).
    for (const _DHCPOPTION& row : OptionTable())
        m_optionMap[row.nCode] = row;
}

CDHCPMonitor::~CDHCPMonitor() = default;

int CDHCPMonitor::ServicePort(int mode) {
    const bool server = mode == kModeClientSide;
    return platform::GetServicePort(server ? "bootps" : "bootpc", "udp", server ? 67 : 68);
}

bool CDHCPMonitor::Start(int mode) {
    return StartOnPort(mode, ServicePort(mode));
}

// The old queue, socket and error go first, so a failed start leaves nothing of the previous run
// behind. The adapter check comes before the socket is opened, and failing it leaves the monitor
// closed.
bool CDHCPMonitor::StartOnPort(int mode, int port) {
    m_entryList.clear();
    m_receiver.Close();
    m_nQueueFull = 0;
    m_strError.clear();
    if (mode != kModeClientSide && !platform::GetLocalAdapterMac(&m_adapterMac)) {
        m_strError = "DHCP monitor: no local network adapter";
        return false;
    }
    // Replies to clients without an address go to the limited broadcast address.
    const bool bOpen = m_receiver.Open(
        port, true, [this](std::string_view d, const sockaddr_in&) { OnDatagram(d); });
    m_strError = m_receiver.GetError();
    return bOpen;
}

void CDHCPMonitor::Stop() {
    m_entryList.clear();
    m_receiver.Close();
}

// Leaves the socket alone; Stop or the next start closes it.
void CDHCPMonitor::OnClose(int /*error*/) {
    m_entryList.clear();
}

// With an error nothing is read. Otherwise the receiver passes datagrams back through the callback
// set in StartOnPort.
void CDHCPMonitor::OnReceive(int error) {
    if (error == 0)
        m_receiver.OnReceive();
}

void CDHCPMonitor::OnDatagram(std::string_view datagram) {
    // A full queue keeps its older entries and drops the new datagram, before any memory is taken
    // for it.
    if (m_entryList.size() >= kMaxQueued) {
        ++m_nQueueFull;
        return;
    }
    auto entry = std::make_unique<CDHCPRecvEntry>();
    // The frame array has kFrameSize bytes, the same size the constructor gives the receiver. The
    // two must stay equal, since this copy takes its length from the datagram alone.
    std::memcpy(entry->m_frame.data(), datagram.data(), datagram.size());
    entry->m_nLength = int(datagram.size());
    // A refused entry is freed on return and is not added to m_nQueueFull.
    if (Decode(*entry))
        m_entryList.push_back(std::move(entry));
}

bool CDHCPMonitor::Decode(CDHCPRecvEntry& entry) const {
    // Results of an earlier decode are cleared first, so the same entry can be decoded again.
    entry.m_nMessageType = -1;
    entry.m_options.clear();
    const uint8_t* opt = entry.m_frame.data() + CDHCPRecvEntry::kOptionsOffset;
    // A datagram too short to hold the cookie fails here as well, because the zero fill does not
    // match it.
    if (std::memcmp(opt, kMagicCookie, sizeof kMagicCookie) != 0)
        return false;

    // Only what was received is decoded: the zero fill behind a short datagram is no data.
    const int received = std::max(0, entry.m_nLength - int(CDHCPRecvEntry::kOptionsOffset));
    const size_t end = std::min(CDHCPRecvEntry::kOptionsSize, size_t(received));
    const bool broadcast = entry.IsBroadcast();
    char buf[48];

    // Starts behind the 4 cookie bytes. For 63 82 53 63 35 01 01 FF, end is 8: code 53 has length
    // 1 and its data at 6, off moves to 7, and 255 ends the loop.
    size_t off = 4;
    while (off < end) {
        const uint8_t code = opt[off];
        if (code == 0) {
            ++off;
            continue;
        }
        // A code in the last received byte has no length byte, so reading stops there too.
        if (code == 255 || off + 1 >= end)
            break;
        const size_t len = opt[off + 1];
        const size_t data = off + 2;
        // An option cut short ends the walk, but the options before it are kept and the packet is
        // still accepted.
        if (data + len > end)
            break;
        const uint8_t* p = opt + data;
        // Moved on before the value is decoded, so that each continue below goes to the next
        // option instead of reading this one forever.
        off = data + len;

        auto row = m_optionMap.find(code);
        if (row == m_optionMap.end()) {
            // Unknown codes share one text. Code 82 with bytes 01 02 gives "TYPE = 82 Len = 2
            // DATA=01 02 ", and a later one is added behind it with the " , TYPE =" prefix.
            std::string& text = entry.m_options["-1"];
            if (text.empty())
                std::snprintf(buf, sizeof buf, "TYPE = %u Len = %d DATA=", unsigned(code),
                              int(len));
            else
                std::snprintf(buf, sizeof buf, " , TYPE =%u LEN=%d DATA =", unsigned(code),
                              int(len));
            text += buf;
            AppendHex(&text, p, len);
            continue;
        }

        std::string value;
        switch (row->second.nKind) {
        case K_ADDR:
            if (len % 4 != 0)
                return false;
            for (size_t i = 0; i < len; i += 4) {
                std::snprintf(buf, sizeof buf, "%s%u.%u.%u.%u", i ? "," : "", p[i], p[i + 1],
                              p[i + 2], p[i + 3]);
                value += buf;
            }
            break;
        case K_PAIR:
            if (len % 8 != 0)
                return false;
            for (size_t i = 0; i < len; i += 8) {
                std::snprintf(buf, sizeof buf, "%s%u.%u.%u.%u/%u.%u.%u.%u", i ? "," : "", p[i],
                              p[i + 1], p[i + 2], p[i + 3], p[i + 4], p[i + 5], p[i + 6], p[i + 7]);
                value += buf;
            }
            break;
        // Bytes come in network order: 00 01 51 80 gives "86400". Any length other than 1, 2 or 4
        // gives "0".
        case K_NUM: {
            uint32_t n = 0;
            if (len == 1 || len == 2 || len == 4)
                for (size_t i = 0; i < len; ++i)
                    n = n << 8 | p[i];
            value = std::to_string(n);
            break;
        }
        case K_TEXT:
            value =
                netsvc::ReceivedTextToLine(std::string_view(reinterpret_cast<const char*>(p), len));
            break;
        case K_TYPE:
            // Without a data byte there is no message type to take.
            if (len == 0)
                continue;
            // The byte is taken as signed, so 200 becomes -56 and reads "UNKNOWN(-56)".
            entry.m_nMessageType = int(static_cast<int8_t>(p[0]));
            value = MessageTypeText(entry.m_nMessageType, broadcast);
            break;
        case K_BOOL:
            // An empty flag is left out of the map rather than shown as FALSE.
            if (len == 0)
                continue;
            value = p[0] != 0 ? "TRUE" : "FALSE";
            break;
        default: // hex, and any other kind
            AppendHex(&value, p, len);
            break;
        }
        // The key is the decimal code, which CDHCPRecvEntry looks up as "50", "53" and "54". When
        // a known code comes twice, the last one wins.
        entry.m_options[std::to_string(code)] = std::move(value);
    }

    // Wall clock seconds at decoding, set only for an accepted packet.
    entry.m_tReceiveTime = int64_t(std::time(nullptr));
    return true;
}
