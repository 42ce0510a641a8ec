/*
 * Receives SNMP traps and informs on a UDP port and turns them into text lines that wait in a
 * bounded queue. Open creates a net-snmp session whose callback hands received messages to
 * OnMessage, which writes the source address and the variables into one line separated by tabs and
 * queues it. GetTrapLine takes lines out oldest first. Closing keeps the queued lines; a new Open
 * or DropQueuedLines discards them. The queue and its byte count must change together, since both
 * limit what is accepted.
 */
#include "common/snmp/CSnmpTrapListener.h"

#include "common/snmp/SnmpLibrary.h"
#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "platform/SocketReceive.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string PrintVariable(const netsnmp_variable_list* v) {
    u_char* buf = nullptr;
    size_t bufLen = 0, outLen = 0;
    std::string printed;
    // The 1 lets the library grow the buffer, which starts as null. The buffer may exist even when
    // printing fails, so it is freed on both paths; a failure gives an empty string.
    if (sprint_realloc_variable(&buf, &bufLen, &outLen, 1, v->name, v->name_length, v) && buf)
        printed.assign(reinterpret_cast<char*>(buf), outLen);
    free(buf);
    return printed;
}

std::string PrintOid(const std::vector<unsigned long>& o) {
    u_char* buf = nullptr;
    size_t bufLen = 0, outLen = 0;
    std::string printed;
    if (sprint_realloc_objid(&buf, &bufLen, &outLen, 1, reinterpret_cast<const oid*>(o.data()),
                             o.size()) &&
        buf)
        printed.assign(reinterpret_cast<char*>(buf), outLen);
    free(buf);
    return printed;
}

} // namespace

// Maps the v1 generic and specific numbers to one v2-style trap OID, so v1 and v2 lines name traps
// alike. Generic 3 gives 1.3.6.1.6.3.1.1.5.4, because the standard traps count from 1 there and
// from 0 in v1.
std::vector<unsigned long> GetV1TrapOid(const std::vector<unsigned long>& enterprise, long nGeneric,
                                        long nSpecific) {
    std::vector<unsigned long> o;
    if (nGeneric == SNMP_TRAP_ENTERPRISESPECIFIC) {
        o = enterprise;
        // Enterprise 1.3.6.1.4.1.5 with specific 7 becomes 1.3.6.1.4.1.5.0.7; an enterprise
        // already ending in 0 gets no second 0.
        if (o.empty() || o.back() != 0)
            o.push_back(0);
        o.push_back(static_cast<unsigned long>(nSpecific));
    } else {
        o = {1, 3, 6, 1, 6, 3, 1, 1, 5, static_cast<unsigned long>(nGeneric + 1)};
    }
    return o;
}

std::string FormatTrapVarbind(const std::string& strPrinted) {
    size_t eq = strPrinted.find('=');
    std::string text = GetShortName(strPrinted) + " ";
    if (eq != std::string::npos)
        text += strPrinted.substr(eq);
    // A tab or line break inside a value would split the line and could forge variables.
    for (char& c : text)
        if (static_cast<unsigned char>(c) >= 0x01 && static_cast<unsigned char>(c) <= 0x1F)
            c = ' ';
    return text;
}

// Takes what stands in the first pair of brackets: "x: [a]:1->[b]:2" gives "a". Without a closing
// bracket the rest of the text is used.
std::string TrapSourceFromTransportText(const std::string& strText) {
    size_t open = strText.find('[');
    if (open == std::string::npos)
        return "0.0.0.0";
    size_t close = strText.find(']', open + 1);
    std::string addr = text::Trim(
        strText.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1),
        text::kBlankLine);
    return addr.empty() ? "0.0.0.0" : addr;
}

CSnmpTrapListener::~CSnmpTrapListener() {
    Close();
}

bool CSnmpTrapListener::Open(int nPort, const std::string& strAddress) {
    // Close stores the old session's drop count, so the counters are reset after it. All this
    // happens before the port check: a bad port also ends the old listener and empties its queue.
    Close();
    m_trapLines.clear();
    m_nQueuedBytes = 0;
    m_nQueueFull = 0;
    m_nClosedDrops = 0;
    if (nPort <= 0 || nPort > 65535)
        return false;
    netsnmp_session sess;
    snmp_sess_init(&sess);
    std::string peer = "udp:" + strAddress + ":" + std::to_string(nPort);
    // The library copies the session settings in snmp_open, so these locals need to live only
    // until then.
    sess.peername = peer.data();
    sess.local_port = static_cast<u_short>(nPort); // bind: a server session
    sess.isAuthoritative = SNMP_SESS_UNKNOWNAUTH;
    sess.callback = &CSnmpTrapListener::Callback;
    sess.callback_magic = this;
    m_pSession = snmp_open(&sess);
    if (!m_pSession)
        return false;
    m_nPort = nPort;
    // GetSocket works through m_pSession, so this must come after the session is stored.
    platform::SetReceiveBuffer(GetSocket(), kReceiveBuffer);
    UpdateSnmpPump();
    return true;
}

size_t CSnmpTrapListener::DropQueuedLines() {
    const size_t n = m_trapLines.size();
    m_trapLines.clear();
    m_nQueuedBytes = 0;
    return n;
}

void CSnmpTrapListener::Close() {
    if (m_pSession) {
        // The count is read from the live socket, so it must be taken before the session goes
        // away.
        m_nClosedDrops = GetQueueDrops(); // readable until the next open
        snmp_session* s = m_pSession;
        m_pSession = nullptr; // no callback may reach us while the library closes it
        snmp_close(s);
        UpdateSnmpPump();
    }
    m_nPort = 0;
}

int CSnmpTrapListener::GetSocket() const {
    if (!m_pSession)
        return -1;
    void* slp = snmp_sess_pointer(m_pSession);
    netsnmp_transport* t = slp ? snmp_sess_transport(slp) : nullptr;
    return t ? t->sock : -1;
}

std::string CSnmpTrapListener::GetTrapLine() {
    if (m_trapLines.empty())
        return {};
    std::string line = std::move(m_trapLines.front());
    m_trapLines.pop_front();
    // Subtracts exactly what OnMessage added for this line, so the byte count returns to 0 with an
    // empty queue.
    m_nQueuedBytes -= line.size();
    return line;
}

uint64_t CSnmpTrapListener::GetQueueDrops() const {
    return m_pSession ? platform::GetSocketDrops(GetSocket()) : m_nClosedDrops;
}

int CSnmpTrapListener::Callback(int nOperation, snmp_session* pSession, int /*nReqId*/,
                                snmp_pdu* pPdu, void* pMagic) {
    auto* self = static_cast<CSnmpTrapListener*>(pMagic);
    if (self && self->m_pSession && pPdu && nOperation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE)
        self->OnMessage(pSession, pPdu);
    return 1;
}

std::string CSnmpTrapListener::SourceOf(snmp_session* pSession, const snmp_pdu* pPdu) const {
    void* slp = snmp_sess_pointer(pSession);
    netsnmp_transport* t = slp ? snmp_sess_transport(slp) : nullptr;
    if (!t || !t->f_fmtaddr)
        return "0.0.0.0";
    char* text = t->f_fmtaddr(t, pPdu->transport_data, pPdu->transport_data_length);
    std::string s = text ? text : "";
    free(text);
    return TrapSourceFromTransportText(s);
}

void CSnmpTrapListener::OnMessage(snmp_session* pSession, snmp_pdu* pPdu) {
    // A full queue takes nothing more; an inform is then left unanswered, so its sender
    // knows it was not delivered and may send it again.
    if (m_trapLines.size() >= kMaxQueued || m_nQueuedBytes >= kMaxQueuedBytes) {
        if (pPdu->command == SNMP_MSG_TRAP || pPdu->command == SNMP_MSG_TRAP2 ||
            pPdu->command == SNMP_MSG_INFORM)
            ++m_nQueueFull;
        return;
    }
    std::string line;
    bool authFailed = false;
    switch (pPdu->command) {
    case SNMP_MSG_TRAP: {
        char addr[32];
        // A v1 trap carries its agent's address in the PDU; that is used here instead of the
        // sender of the packet.
        std::snprintf(addr, sizeof(addr), "%u.%u.%u.%u", pPdu->agent_addr[0], pPdu->agent_addr[1],
                      pPdu->agent_addr[2], pPdu->agent_addr[3]);
        std::vector<unsigned long> enterprise;
        if (pPdu->enterprise)
            enterprise.assign(pPdu->enterprise, pPdu->enterprise + pPdu->enterprise_length);
        std::string name =
            GetShortName(PrintOid(GetV1TrapOid(enterprise, pPdu->trap_type, pPdu->specific_type)));
        char head[64];
        // v2 messages carry uptime and trap OID as their first variables; v1 has them in header
        // fields, so they are written here in the same form.
        std::snprintf(head, sizeof(head), "\t sysUpTime.0 =  %u\t  snmpTrapOID.0 = ",
                      static_cast<unsigned>(pPdu->time));
        line = addr + std::string(head) + name;
        break;
    }
    case SNMP_MSG_TRAP2:
    case SNMP_MSG_INFORM:
        line = SourceOf(pSession, pPdu);
        // The library still hands over a message whose digest was wrong when it could read
        // its PDU (authNoPriv), with this error set for that message alone.
        authFailed = pSession->s_snmp_errno == SNMPERR_USM_AUTHENTICATIONFAILURE;
        if (authFailed)
            line += kTrapAuthErrorMark;
        break;
    default:
        return;
    }
    for (auto* v = pPdu->variables; v; v = v->next_variable) {
        line += "\t  ";
        line += FormatTrapVarbind(FixOctetString(v, PrintVariable(v)));
    }

    // An inform is answered only when it was authentic: no reply to a sender we cannot trust.
    if (pPdu->command == SNMP_MSG_INFORM && !authFailed) {
        // The clone keeps the request id and the variables, by which the sender matches the answer
        // to its inform.
        snmp_pdu* reply = snmp_clone_pdu(pPdu);
        if (reply) {
            reply->command = SNMP_MSG_RESPONSE;
            reply->errstat = 0;
            reply->errindex = 0;
            // A successful send takes over the PDU; after a failed one it is still ours to free.
            if (!snmp_send(pSession, reply))
                snmp_free_pdu(reply);
        }
    }
    m_nQueuedBytes += line.size();
    m_trapLines.push_back(std::move(line));
}
