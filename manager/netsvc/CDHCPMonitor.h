#pragma once
// DHCP monitor: listens on one BOOTP port and queues every packet that carries the DHCP magic
// cookie as a CDHCPRecvEntry with its options decoded into text. Mode 1 watches the server
// port and sees what clients send; any other mode watches the client port and sees what
// servers answer, and starts only on a machine with a local network adapter.
// Runs on the thread that started it; what the kernel, the size limit or a full queue drops is
// counted.
#include "manager/netsvc/CDHCPRecvEntry.h"
#include "manager/netsvc/CUdpReceiver.h"
#include "platform/LocalAdapter.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One row of the option table: code, name, value kind.
struct _DHCPOPTION {
    int nCode;
    const char* pszName;
    int nKind;
};

class CDHCPMonitor {
public:
    // Value kinds of the option table.
    enum : int {
        kKindEnd = -1,
        kKindPad = 0,
        kKindAddresses = 1,
        kKindAddressMasks = 2,
        kKindNumber = 3,
        kKindHex = 4,
        kKindText = 5,
        kKindMessageType = 6,
        kKindBoolean = 7,
    };
    static constexpr int kModeClientSide = 1;
    static constexpr int kModeServerSide = 2;

    CDHCPMonitor();
    ~CDHCPMonitor();
    CDHCPMonitor(const CDHCPMonitor&) = delete;
    CDHCPMonitor& operator=(const CDHCPMonitor&) = delete;

    // Empties the queue, closes the socket and listens on the mode's port from the services
    // list ("bootps" for mode 1, else "bootpc"; 67 and 68 when not listed). False, with
    // GetError() telling why, when the socket cannot be bound or (not mode 1) the machine has
    // no local network adapter.
    bool Start(int mode);
    // The same on a port the caller chose (0 takes any free port).
    bool StartOnPort(int mode, int port);
    // Empties the queue and closes the socket.
    void Stop();
    // Read notification: takes every datagram waiting on the socket.
    void OnReceive(int error);
    // Close notification: the queue is emptied.
    void OnClose(int error);

    // Decodes the entry's frame of m_nLength received bytes into its message type and options.
    // False for a packet that is not DHCP (no magic cookie) or that carries an address option
    // whose length is not a multiple of 4 (8 for address/mask pairs).
    bool Decode(CDHCPRecvEntry& entry) const;

    // The port of mode from the system's services list, else its well-known number.
    static int ServicePort(int mode);
    // The 64 rows of the option table, in table order.
    static const std::vector<_DHCPOPTION>& OptionTable();

    bool IsOpen() const { return m_receiver.IsOpen(); }
    int GetPort() const { return m_receiver.GetPort(); }
    const std::string& GetError() const { return m_strError; }
    uint64_t GetQueueDrops() const { return m_receiver.GetQueueDrops(); }
    uint64_t GetOtherDrops() const { return m_receiver.GetOversizeDrops() + m_nQueueFull; }
    // Packets held between two ticks.
    static constexpr size_t kMaxQueued = 5000;
    const std::map<int, _DHCPOPTION>& GetOptionMap() const { return m_optionMap; }

    static constexpr uint8_t kMagicCookie[4] = {0x63, 0x82, 0x53, 0x63};

    std::list<std::unique_ptr<CDHCPRecvEntry>> m_entryList; // oldest first; emptied by the tick

private:
    void OnDatagram(std::string_view datagram);

    std::map<int, _DHCPOPTION> m_optionMap;
    platform::MacAddress m_adapterMac{}; // the local adapter found by a server-side start
    CUdpReceiver m_receiver;
    std::string m_strError;
    uint64_t m_nQueueFull = 0;
};
