#pragma once
// The manager's receiver of SNMP traps and informs on one UDP port. Its session lives in the
// library's session list, so the SNMP pump (SnmpLibrary.h) serves it beside the requests. Each
// trap or inform becomes one trap line, queued oldest first until the engine takes it; informs
// are answered.
//
// Trap line: the sender, then for each variable "\t  " and "name = type: value". An SNMPv1
// trap has the agent address and the head "\t sysUpTime.0 =  <ticks>\t  snmpTrapOID.0 = <name>"
// (trap OID after RFC 3584); an SNMPv2c/v3 one has the datagram's source address, followed by
// "\tSNMPv3認証エラー" when the message failed SNMPv3 authentication.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct snmp_session;
struct snmp_pdu;

inline constexpr const char* kTrapAuthErrorMark = "\tSNMPv3認証エラー";

class CSnmpTrapListener {
public:
    CSnmpTrapListener() = default;
    ~CSnmpTrapListener();
    CSnmpTrapListener(const CSnmpTrapListener&) = delete;
    CSnmpTrapListener& operator=(const CSnmpTrapListener&) = delete;

    // Empties the queue and binds nPort on strAddress. False when the port cannot be bound.
    bool Open(int nPort, const std::string& strAddress);
    void Close();
    bool IsOpen() const { return m_pSession != nullptr; }
    int GetPort() const { return m_nPort; }
    int GetSocket() const;

    // Oldest queued line, removed; empty when none is queued.
    std::string GetTrapLine();

    // Traps lost since the open (kept after a close): dropped by the kernel when the socket's
    // queue was full, and those that came while this queue was full.
    uint64_t GetQueueDrops() const;
    uint64_t GetQueueFullDrops() const { return m_nQueueFull; }
    size_t GetQueuedLines() const { return m_trapLines.size(); }
    // Empties the queue; the number of lines it held.
    size_t DropQueuedLines();

    // The queue between two ticks holds at most this many lines and bytes.
    static constexpr size_t kMaxQueued = 50000;
    static constexpr size_t kMaxQueuedBytes = 64u << 20;
    // What the socket asks the kernel for: a storm of small traps fits for a few ticks.
    static constexpr int kReceiveBuffer = 4 << 20;

private:
    static int Callback(int nOperation, snmp_session* pSession, int nReqId, snmp_pdu* pPdu,
                        void* pMagic);
    void OnMessage(snmp_session* pSession, snmp_pdu* pPdu);
    std::string SourceOf(snmp_session* pSession, const snmp_pdu* pPdu) const;

    snmp_session* m_pSession = nullptr;
    int m_nPort = 0;
    std::deque<std::string> m_trapLines;
    size_t m_nQueuedBytes = 0;
    uint64_t m_nQueueFull = 0;
    uint64_t m_nClosedDrops = 0;
};

// Trap OID of an SNMPv1 trap: enterprise-specific (6) gives the enterprise, ".0" unless it
// already ends in 0, and the specific number; 0 to 5 give snmpTraps.(generic + 1).
std::vector<unsigned long> GetV1TrapOid(const std::vector<unsigned long>& enterprise, long nGeneric,
                                        long nSpecific);

// One variable of a trap line from the library's printed variable: the short name, a blank,
// then the printed text from its "=" on; control characters become blanks so the value can
// never split the line.
std::string FormatTrapVarbind(const std::string& strPrinted);

// The address between the first "[" and the next "]" of a transport text ("UDP: [a]:p->[b]:q"),
// trimmed; "0.0.0.0" when there is none.
std::string TrapSourceFromTransportText(const std::string& strText);
