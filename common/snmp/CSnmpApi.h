#pragma once
// One SNMP request channel: GET, GETNEXT, a subtree walk or SET, one at a time, sent
// asynchronously and completed by the SNMP pump (SnmpLibrary.h). Callers start a request, poll
// m_nState until it is kStateFinished, then read m_nError and the result text.
//
// Texts are UTF-8. Strings sent by SET go to the agent as CP932; octet strings received are
// decoded to UTF-8 in the result text and also kept as raw bytes (GetResultValues).
#include "common/snmp/WalkBounds.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct snmp_session;
struct snmp_pdu;
struct variable_list;
class CSnmpTrapListener;

// One variable of the last result, beside its text line: the numeric OID, the ASN.1 type and
// the value's raw bytes (octet strings as received, e.g. MAC addresses; other types empty).
struct tagSnmpValue {
    std::string strOid; // dotted numeric, no leading dot
    int nType = 0;      // ASN.1 type of the value (ASN_OCTET_STR 4, ASN_INTEGER 2, ...)
    std::string strOctets;
};

class CSnmpApi {
public:
    // m_nState
    static constexpr int kStateIdle = 0;
    static constexpr int kStateSent = 1;
    static constexpr int kStateListening = 2;
    static constexpr int kStateFinished = 3;
    // m_nRequest
    static constexpr int kRequestGet = 0;
    static constexpr int kRequestGetNext = 1;
    static constexpr int kRequestSet = 2;
    static constexpr int kRequestWalk = 3;
    // m_nError besides the agent's error status 1 to 5 (2 also: a walk without any result)
    static constexpr int kErrorNone = 0;
    static constexpr int kErrorNoAnswer = -1;
    static constexpr int kErrorLocal = 6;

    CSnmpApi();
    ~CSnmpApi();
    CSnmpApi(const CSnmpApi&) = delete;
    CSnmpApi& operator=(const CSnmpApi&) = delete;

    // nMode 1 to 6 (v1, v2c, v3 MD5, MD5+DES, SHA, SHA+AES); strHost "addr" or "addr:port";
    // strComOrUser the community (modes 1, 2) or the user (3 to 6); nTimeout in seconds.
    // Objects are separated by blanks, tabs, CR or LF. The result is true when the request
    // left (for SNMPv3 the engine discovery that precedes it, in the request's own time-out
    // and retries); a call that returned true always reaches kStateFinished. False: nothing sent
    // (state unchanged for an empty host or text, else kStateFinished with error 6).
    bool Get(int nMode, const std::string& strHost, const std::string& strComOrUser,
             const std::string& strPassword, const std::string& strObjects, int nTimeout,
             int nRetry);
    bool GetNext(int nMode, const std::string& strHost, const std::string& strComOrUser,
                 const std::string& strPassword, const std::string& strObjects, int nTimeout,
                 int nRetry);
    // Walk of the subtree of the first object; with bBulk (modes 2 and up) by GETBULK 0/4.
    bool Walk(int nMode, const std::string& strHost, const std::string& strComOrUser,
              const std::string& strPassword, const std::string& strObjects, bool bBulk,
              int nTimeout, int nRetry);
    // Items "name[:type]=value" separated by tabs, CR or LF; without a type letter the type
    // comes from the MIB.
    bool Set(int nMode, const std::string& strHost, const std::string& strComOrUser,
             const std::string& strPassword, const std::string& strItems, int nTimeout, int nRetry);

    // Back to idle; a pending request is dropped without a callback, a listener is closed and
    // its queued trap lines are dropped.
    void Reset();

    // The manager's trap and inform listener (CSnmpTrapListener.h): empties the trap-line
    // queue and listens on UDP nPort of strAddress (all local addresses by default): state
    // kStateListening. False when the port cannot be bound: error 6, kStateFinished.
    bool OpenTrapListener(int nPort, const std::string& strAddress = "0.0.0.0");
    // kStateFinished, trap port 0; queued lines stay until taken or the next open.
    void CloseTrapListener();
    // Oldest queued trap line, removed; empty when none is queued.
    std::string GetTrapLine();
    // The port the listener is open on, 0 when closed.
    int GetTrapPort() const;

    // Every result line followed by "\n".
    std::string GetResultText() const;
    const std::vector<std::string>& GetResultLines() const;
    // One entry per result line, same order.
    const std::vector<tagSnmpValue>& GetResultValues() const;

    // The socket of the open session, -1 when there is none.
    int GetSocket() const;

    // Requests of the whole process that have left and not finished yet. A finished channel
    // whose result nobody took keeps its socket but is not counted, so the engine's session
    // cap is never filled by results that wait (paused nodes, nodes outside their hours).
    static int GetRequestsInFlight();

    // Called each time a request of this channel finishes (reply, error, time-out or a failed
    // send), from inside the pump or the call that failed: a screen posts its work from here
    // instead of watching the state with a timer. It must not reset or restart the channel
    // itself. Reset does not call it.
    std::function<void()> m_onFinished;

    // Result lines after which a walk stops, finishing without error with what it has
    // (WalkBounds.h); kept across Reset.
    size_t m_nWalkBound = walkbound::kDefault;
    // Off for callers that read only the text lines: the entries of GetResultValues then
    // leave the octets out, so a huge answer is not held twice.
    bool m_bKeepOctets = true;
    // The last walk stopped at m_nWalkBound before the end of its subtree.
    bool WalkWasCut() const;

    int m_nRequest = kRequestGet;
    uint32_t m_dwResponseTime = 0; // ms from sending to finishing (all walk steps)
    // The library's reason when a request could not be sent (empty otherwise).
    std::string m_strErrorText;
    int m_nState = kStateIdle;
    int m_nError = kErrorNone;
    int m_nMode = 0;
    std::string m_strHost;
    std::string m_strSecurityEngineID; // SNMPv3, after a request ended without error status
    std::string m_strContextEngineID;
    unsigned m_nEngineBoots = 0;
    unsigned m_nEngineTime = 0;

private:
    bool Prepare(int nRequest, int nMode, const std::string& strHost,
                 const std::string& strComOrUser, const std::string& strPassword,
                 const std::string& strObjects, bool bBulk, int nTimeout, int nRetry);
    bool SendRequest();
    int OpenSession(); // 0 opened, 6 local failure
    bool SendProbe();  // SNMPv3 engine discovery; the request follows in OnDiscovered
    void OnDiscovered(snmp_session* pSession);
    bool AdoptUsmUser(snmp_session* pSession); // false: the user could not be made
    bool SendPdu(snmp_pdu* pPdu);              // takes the PDU; false when it did not leave
    void CloseSession();
    int SessionSocket() const; // the request session's socket, -1 without one
    void Finish(int nError);
    void OnResponse(int nOperation, snmp_session* pSession, int nReqId, snmp_pdu* pPdu);
    void OnReply(snmp_session* pSession, snmp_pdu* pPdu);
    void AddResult(const variable_list* pVar);
    void TakeEngineData(snmp_session* pSession);
    void ArmDeadline();
    void DisarmDeadline();
    static int Callback(int nOperation, snmp_session* pSession, int nReqId, snmp_pdu* pPdu,
                        void* pMagic);

    void SetInFlight(bool bInFlight);

    // What only matters from a request's start to the Reset that follows it: allocated by the
    // first request, freed by Reset, so the many idle channels of a large map stay small.
    struct tagRequest;
    std::unique_ptr<tagRequest> m_pReq;
    std::unique_ptr<CSnmpTrapListener> m_pTrap; // only on the listening channel
};
