#include "common/snmp/CSnmpApi.h"

#include "common/charset/Charset.h"
#include "common/snmp/CSnmpTrapListener.h"
#include "common/snmp/MibTree.h"
#include "common/snmp/SnmpDeadline.h"
#include "common/snmp/SnmpLibrary.h"
#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <algorithm>
#include <cstring>
#include <map>

static_assert(sizeof(oid) == sizeof(unsigned long), "oid is kept as unsigned long");

namespace {

constexpr size_t kMaxHost = 63;
constexpr size_t kMaxSecret = 2559;
constexpr size_t kMaxName = 1023;
constexpr size_t kMaxSetValue = 2559;
constexpr int kBulkRepetitions = 4;

const char* const kBlanks = " \t\r\n";

// Cuts the trimmed text at each separator; pieces keep blanks that are not separators.
std::vector<std::string> SplitObjects(const std::string& text, const char* seps) {
    std::vector<std::string> out;
    std::string rest = text::Trim(text, text::kBlankLine);
    while (!rest.empty()) {
        size_t cut = rest.find_first_of(seps);
        if (cut == std::string::npos) {
            out.push_back(rest);
            break;
        }
        out.push_back(rest.substr(0, cut));
        rest = text::Trim(rest.substr(cut + 1), text::kBlankLine);
    }
    return out;
}

bool ParseOid(const std::string& name, std::vector<unsigned long>& out) {
    if (name.empty() || name.size() > kMaxName)
        return false;
    oid buf[MAX_OID_LEN];
    size_t len = MAX_OID_LEN;
    if (!snmp_parse_oid(name.c_str(), buf, &len))
        return false;
    out.assign(buf, buf + len);
    return true;
}

std::string NumericOid(const oid* name, size_t len) {
    std::string s;
    for (size_t i = 0; i < len; ++i) {
        if (i)
            s += '.';
        s += std::to_string(name[i]);
    }
    return s;
}

bool IsException(const netsnmp_variable_list* v) {
    return v->type == SNMP_NOSUCHOBJECT || v->type == SNMP_NOSUCHINSTANCE ||
           v->type == SNMP_ENDOFMIBVIEW;
}

bool InRoot(const std::vector<unsigned long>& root, const netsnmp_variable_list* v) {
    return netsnmp_oid_is_subtree(reinterpret_cast<const oid*>(root.data()), root.size(), v->name,
                                  v->name_length) == 0;
}

// True when v comes after last in the agent's order (a walk must move forward).
bool After(const std::vector<unsigned long>& last, const netsnmp_variable_list* v) {
    return snmp_oid_compare(v->name, v->name_length, reinterpret_cast<const oid*>(last.data()),
                            last.size()) > 0;
}

// The type letter of a SET item without one, from the MIB node of the name's label; a name
// without a known label (numeric) takes the node of its identifier.
char TypeLetterFromMib(const std::string& strName, const std::vector<unsigned long>& name) {
    tree* tp = FindLabelNode(strName);
    if (!tp || tp->type == TYPE_OTHER)
        tp = get_tree(reinterpret_cast<const oid*>(name.data()), name.size(), get_tree_head());
    if (!tp || tp->type == TYPE_OTHER)
        return ' '; // the library rejects it: an object the MIB does not know
    switch (tp->type) {
    case TYPE_OBJID:
        return 'o';
    case TYPE_OCTETSTR:
        return 's';
    case TYPE_INTEGER:
    case TYPE_INTEGER32:
        return 'i';
    case TYPE_NETADDR:
        return 'x';
    case TYPE_IPADDR:
        return 'a';
    case TYPE_COUNTER:
    case TYPE_GAUGE:
    case TYPE_UINTEGER:
    case TYPE_UNSIGNED32:
        return 'u';
    case TYPE_TIMETICKS:
        return 't';
    default:
        return 's';
    }
}

int g_nRequestsInFlight = 0;

// A pass phrase's key (Ku) hashes a megabyte: done for each SNMPv3 request it would hold the
// event loop for milliseconds per request, and a tick starts many. The same few pass phrases
// come back all the time, so their keys are kept for the process (the library keeps the keys
// localized from them in its user list anyway).
bool PassphraseKey(const oid* pProto, size_t nProtoLen, const std::string& strPass, u_char* pKey,
                   size_t* pKeyLen) {
    static std::map<std::string, std::vector<u_char>> s_keys;
    constexpr size_t kMaxKeys = 256;
    std::string id(reinterpret_cast<const char*>(pProto), nProtoLen * sizeof(oid));
    id += '\0';
    id += strPass;
    auto it = s_keys.find(id);
    if (it == s_keys.end()) {
        u_char key[USM_AUTH_KU_LEN];
        size_t len = sizeof(key);
        if (generate_Ku(pProto, static_cast<u_int>(nProtoLen),
                        reinterpret_cast<const u_char*>(strPass.data()), strPass.size(), key,
                        &len) != SNMPERR_SUCCESS)
            return false;
        if (s_keys.size() >= kMaxKeys)
            s_keys.clear();
        it = s_keys.emplace(std::move(id), std::vector<u_char>(key, key + len)).first;
    }
    if (it->second.size() > *pKeyLen)
        return false;
    std::memcpy(pKey, it->second.data(), it->second.size());
    *pKeyLen = it->second.size();
    return true;
}

// Collects what the library logs while a session is made, so that a refused request can show
// the library's reason (a pass phrase too short, an unknown host) instead of leaving it on
// stderr.
class CLibraryLogCapture {
public:
    CLibraryLogCapture() {
        m_pHandler = netsnmp_register_loghandler(NETSNMP_LOGHANDLER_CALLBACK, LOG_DEBUG);
        snmp_register_callback(SNMP_CALLBACK_LIBRARY, SNMP_CALLBACK_LOGGING, &OnLog, this);
    }
    ~CLibraryLogCapture() {
        snmp_unregister_callback(SNMP_CALLBACK_LIBRARY, SNMP_CALLBACK_LOGGING, &OnLog, this, 1);
        if (m_pHandler)
            netsnmp_remove_loghandler(m_pHandler);
    }
    CLibraryLogCapture(const CLibraryLogCapture&) = delete;
    CLibraryLogCapture& operator=(const CLibraryLogCapture&) = delete;

    // The messages in one line.
    std::string Text() const {
        std::string out;
        for (char c : m_strText)
            out += c == '\n' || c == '\r' ? ' ' : c;
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }

private:
    static int OnLog(int, int, void* pServer, void* pClient) {
        const auto* pMessage = static_cast<const snmp_log_message*>(pServer);
        auto* pSelf = static_cast<CLibraryLogCapture*>(pClient);
        if (pMessage && pMessage->msg && pSelf->m_strText.size() < 1024)
            pSelf->m_strText += pMessage->msg;
        return SNMPERR_SUCCESS;
    }
    netsnmp_log_handler* m_pHandler = nullptr;
    std::string m_strText;
};

const std::vector<std::string> kNoLines;
const std::vector<tagSnmpValue> kNoValues;

} // namespace

struct CSnmpApi::tagRequest {
    snmp_session* m_pSession = nullptr; // in the library's session list
    bool m_bClosing = false;            // callbacks during our own close are ignored
    bool m_bInFlight = false;           // counted in GetRequestsInFlight
    bool m_bBulk = false;
    bool m_bWalkCut = false;
    bool m_bDiscovering = false;    // the SNMPv3 probe is out, m_pPending waits for it
    snmp_pdu* m_pPending = nullptr; // owned until sent
    int m_nTimeoutMs = 0;
    int m_nRetry = 0;
    int m_nReqId = 0;
    std::string m_strComOrUser;
    std::string m_strPassword;
    std::vector<unsigned long> m_walkRoot;
    std::vector<unsigned long> m_lastOid; // walk: the object the last step asked after
    std::vector<std::string> m_objects;
    std::vector<std::string> m_resultLines;
    std::vector<tagSnmpValue> m_resultValues;
    uint64_t m_tSentMs = 0;
    uint64_t m_nDeadlineId = 0;
};

CSnmpApi::CSnmpApi() = default;

CSnmpApi::~CSnmpApi() {
    SetInFlight(false);
    DisarmDeadline();
    CloseSession();
    m_pTrap.reset();
}

const std::vector<std::string>& CSnmpApi::GetResultLines() const {
    return m_pReq ? m_pReq->m_resultLines : kNoLines;
}

const std::vector<tagSnmpValue>& CSnmpApi::GetResultValues() const {
    return m_pReq ? m_pReq->m_resultValues : kNoValues;
}

bool CSnmpApi::WalkWasCut() const {
    return m_pReq && m_pReq->m_bWalkCut;
}

int CSnmpApi::GetRequestsInFlight() {
    return g_nRequestsInFlight;
}

void CSnmpApi::SetInFlight(bool bInFlight) {
    if (m_pReq && bInFlight != m_pReq->m_bInFlight) {
        m_pReq->m_bInFlight = bInFlight;
        g_nRequestsInFlight += bInFlight ? 1 : -1;
    }
}

bool CSnmpApi::Get(int nMode, const std::string& strHost, const std::string& strComOrUser,
                   const std::string& strPassword, const std::string& strObjects, int nTimeout,
                   int nRetry) {
    return Prepare(kRequestGet, nMode, strHost, strComOrUser, strPassword, strObjects, false,
                   nTimeout, nRetry);
}

bool CSnmpApi::GetNext(int nMode, const std::string& strHost, const std::string& strComOrUser,
                       const std::string& strPassword, const std::string& strObjects, int nTimeout,
                       int nRetry) {
    return Prepare(kRequestGetNext, nMode, strHost, strComOrUser, strPassword, strObjects, false,
                   nTimeout, nRetry);
}

bool CSnmpApi::Walk(int nMode, const std::string& strHost, const std::string& strComOrUser,
                    const std::string& strPassword, const std::string& strObjects, bool bBulk,
                    int nTimeout, int nRetry) {
    return Prepare(kRequestWalk, nMode, strHost, strComOrUser, strPassword, strObjects, bBulk,
                   nTimeout, nRetry);
}

bool CSnmpApi::Set(int nMode, const std::string& strHost, const std::string& strComOrUser,
                   const std::string& strPassword, const std::string& strItems, int nTimeout,
                   int nRetry) {
    return Prepare(kRequestSet, nMode, strHost, strComOrUser, strPassword, strItems, false,
                   nTimeout, nRetry);
}

void CSnmpApi::Reset() {
    SetInFlight(false);
    DisarmDeadline();
    CloseSession();
    m_nState = kStateIdle;
    m_nError = kErrorNone;
    m_dwResponseTime = 0;
    m_strHost.clear();
    m_pReq.reset();
    m_pTrap.reset();
}

bool CSnmpApi::OpenTrapListener(int nPort, const std::string& strAddress) {
    if (m_pReq) {
        // The channel stops being a request channel.
        SetInFlight(false);
        DisarmDeadline();
        CloseSession();
    }
    if (!m_pTrap)
        m_pTrap = std::make_unique<CSnmpTrapListener>();
    m_nState = kStateListening;
    m_nError = kErrorNone;
    if (!m_pTrap->Open(nPort, strAddress)) {
        m_nError = kErrorLocal;
        m_nState = kStateFinished;
        return false;
    }
    return true;
}

void CSnmpApi::CloseTrapListener() {
    if (m_pTrap)
        m_pTrap->Close();
    m_nState = kStateFinished;
}

std::string CSnmpApi::GetTrapLine() {
    return m_pTrap ? m_pTrap->GetTrapLine() : std::string();
}

int CSnmpApi::GetTrapPort() const {
    return m_pTrap ? m_pTrap->GetPort() : 0;
}

std::string CSnmpApi::GetResultText() const {
    std::string s;
    for (const auto& line : GetResultLines()) {
        s += line;
        s += '\n';
    }
    return s;
}

int CSnmpApi::GetSocket() const {
    if (m_pTrap && m_pTrap->IsOpen())
        return m_pTrap->GetSocket();
    return SessionSocket();
}

int CSnmpApi::SessionSocket() const {
    if (!m_pReq || !m_pReq->m_pSession)
        return -1;
    void* slp = snmp_sess_pointer(m_pReq->m_pSession);
    if (!slp)
        return -1;
    netsnmp_transport* t = snmp_sess_transport(slp);
    return t ? t->sock : -1;
}

bool CSnmpApi::Prepare(int nRequest, int nMode, const std::string& strHost,
                       const std::string& strComOrUser, const std::string& strPassword,
                       const std::string& strObjects, bool bBulk, int nTimeout, int nRetry) {
    if (strHost.empty() || strObjects.empty())
        return false;
    if (!m_pReq)
        m_pReq = std::make_unique<tagRequest>();
    m_strHost = strHost.substr(0, kMaxHost);
    m_pReq->m_nTimeoutMs = std::max(0, nTimeout) * 1000;
    m_pReq->m_nRetry = std::max(0, nRetry);
    m_pReq->m_strComOrUser = strComOrUser;
    m_pReq->m_strPassword = strPassword;
    m_nMode = nMode;
    m_nRequest = nRequest;
    m_pReq->m_bBulk = nRequest == kRequestWalk && bBulk && nMode >= 2;
    m_pReq->m_objects = SplitObjects(strObjects, nRequest == kRequestSet ? "\t\r\n" : kBlanks);
    if (nRequest == kRequestWalk) {
        if (m_pReq->m_objects.empty())
            return false;
        if (m_pReq->m_bBulk)
            m_pReq->m_objects.resize(1);
        if (!ParseOid(m_pReq->m_objects.front(), m_pReq->m_walkRoot))
            m_pReq->m_walkRoot.clear(); // the send below ends it with error 6
    }
    return SendRequest();
}

void CSnmpApi::CloseSession() {
    if (!m_pReq)
        return;
    m_pReq->m_bDiscovering = false;
    if (m_pReq->m_pPending)
        snmp_free_pdu(m_pReq->m_pPending);
    m_pReq->m_pPending = nullptr;
    if (!m_pReq->m_pSession)
        return;
    // The library reports still pending requests to their callback while it closes.
    m_pReq->m_bClosing = true;
    const int fd = SessionSocket();
    snmp_close(m_pReq->m_pSession);
    m_pReq->m_bClosing = false;
    m_pReq->m_pSession = nullptr;
    SnmpSocketChanged(fd, false);
}

void CSnmpApi::Finish(int nError) {
    SetInFlight(false);
    DisarmDeadline();
    m_nError = nError;
    m_nState = kStateFinished;
    m_dwResponseTime = static_cast<uint32_t>(SnmpNowMs() - m_pReq->m_tSentMs);
    if (m_onFinished)
        m_onFinished();
}

void CSnmpApi::ArmDeadline() {
    DisarmDeadline();
    // Beyond the library's own time-out and retries: only a request the library dropped
    // without telling us (a REPORT it swallowed) ends here.
    uint64_t ms =
        static_cast<uint64_t>(m_pReq->m_nTimeoutMs) * static_cast<uint64_t>(m_pReq->m_nRetry + 1);
    m_pReq->m_nDeadlineId = AddSnmpDeadline(SnmpNowMs() + ms + 1000, [this] {
        m_pReq->m_nDeadlineId = 0;
        if (m_nState == kStateSent)
            Finish(kErrorNoAnswer);
    });
}

void CSnmpApi::DisarmDeadline() {
    if (!m_pReq)
        return;
    if (m_pReq->m_nDeadlineId)
        RemoveSnmpDeadline(m_pReq->m_nDeadlineId);
    m_pReq->m_nDeadlineId = 0;
}

int CSnmpApi::OpenSession() {
    if (m_pReq->m_strComOrUser.size() > kMaxSecret || m_pReq->m_strPassword.size() > kMaxSecret)
        return kErrorLocal;
    netsnmp_session sess;
    snmp_sess_init(&sess);
    sess.callback = &CSnmpApi::Callback;
    sess.callback_magic = this;
    sess.retries = m_pReq->m_nRetry;
    sess.timeout = static_cast<long>(m_pReq->m_nTimeoutMs) * 1000;
    std::string peer = m_strHost;
    sess.peername = peer.data();

    u_char authKey[USM_AUTH_KU_LEN];
    u_char privKey[USM_PRIV_KU_LEN];
    switch (m_nMode) {
    case 1:
    case 2:
        sess.version = m_nMode == 1 ? SNMP_VERSION_1 : SNMP_VERSION_2c;
        sess.community = reinterpret_cast<u_char*>(m_pReq->m_strComOrUser.data());
        sess.community_len = m_pReq->m_strComOrUser.size();
        break;
    case 3:
    case 4:
    case 5:
    case 6: {
        bool sha = m_nMode >= 5;
        bool priv = m_nMode == 4 || m_nMode == 6;
        sess.version = SNMP_VERSION_3;
        sess.securityName = m_pReq->m_strComOrUser.data();
        sess.securityNameLen = m_pReq->m_strComOrUser.size();
        sess.securityLevel = priv ? SNMP_SEC_LEVEL_AUTHPRIV : SNMP_SEC_LEVEL_AUTHNOPRIV;
        sess.securityAuthProto = sha ? usmHMACSHA1AuthProtocol : usmHMACMD5AuthProtocol;
        sess.securityAuthProtoLen = USM_AUTH_PROTO_MD5_LEN;
        sess.securityAuthKeyLen = USM_AUTH_KU_LEN;
        if (!PassphraseKey(sess.securityAuthProto, sess.securityAuthProtoLen, m_pReq->m_strPassword,
                           authKey, &sess.securityAuthKeyLen))
            return kErrorLocal;
        std::memcpy(sess.securityAuthKey, authKey, sess.securityAuthKeyLen);
        if (priv) {
            sess.securityPrivProto = m_nMode == 4 ? usmDESPrivProtocol : usmAESPrivProtocol;
            sess.securityPrivProtoLen = USM_PRIV_PROTO_DES_LEN;
            sess.securityPrivKeyLen = USM_PRIV_KU_LEN;
            if (!PassphraseKey(sess.securityAuthProto, sess.securityAuthProtoLen,
                               m_pReq->m_strPassword, privKey, &sess.securityPrivKeyLen))
                return kErrorLocal;
            std::memcpy(sess.securityPrivKey, privKey, sess.securityPrivKeyLen);
        }
        break;
    }
    default:
        return kErrorLocal;
    }

    // The engine of an SNMPv3 agent is discovered by our own probe through the pump, never by
    // the library's waiting one, which it runs inside the open or, when told not to there,
    // inside the first send.
    if (sess.version == SNMP_VERSION_3)
        sess.flags |= SNMP_FLAGS_DONT_PROBE;
    m_pReq->m_pSession = snmp_open(&sess);
    if (!m_pReq->m_pSession)
        return kErrorLocal;
    if (sess.version == SNMP_VERSION_3)
        m_pReq->m_pSession->flags |= SNMP_FLAGS_DONT_PROBE;
    SnmpSocketChanged(SessionSocket(), true);
    return 0;
}

bool CSnmpApi::SendProbe() {
    // What the library's own discovery sends: an empty GET of the nameless user without
    // authentication. The agent answers with a REPORT that carries its engine ID, boots and time;
    // the library writes the engine ID into the session when the REPORT comes in.
    if (!usm_get_user(nullptr, 0, "")) {
        struct usmUser* user = usm_create_user();
        if (!user)
            return false;
        user->name = strdup("");
        user->secName = strdup("");
        free(user->authProtocol);
        user->authProtocolLen = OID_LENGTH(usmNoAuthProtocol);
        user->authProtocol = snmp_duplicate_objid(usmNoAuthProtocol, user->authProtocolLen);
        free(user->privProtocol);
        user->privProtocolLen = OID_LENGTH(usmNoPrivProtocol);
        user->privProtocol = snmp_duplicate_objid(usmNoPrivProtocol, user->privProtocolLen);
        user->userStorageType = ST_VOLATILE; // never written to the persistent file
        usm_add_user(user);
    }
    netsnmp_pdu* probe = snmp_pdu_create(SNMP_MSG_GET);
    probe->version = SNMP_VERSION_3;
    probe->securityName = strdup("");
    probe->securityNameLen = 0;
    probe->securityLevel = SNMP_SEC_LEVEL_NOAUTH;
    probe->securityModel = SNMP_SEC_MODEL_USM;
    m_pReq->m_bDiscovering = true;
    return SendPdu(probe);
}

void CSnmpApi::OnDiscovered(snmp_session* pSession) {
    m_pReq->m_bDiscovering = false;
    netsnmp_pdu* pdu = m_pReq->m_pPending;
    m_pReq->m_pPending = nullptr;
    if (!pSession || pSession->securityEngineIDLen == 0) {
        snmp_free_pdu(pdu);
        Finish(kErrorNoAnswer);
        return;
    }
    if (!AdoptUsmUser(pSession)) {
        snmp_free_pdu(pdu);
        Finish(kErrorLocal);
        return;
    }
    if (!SendPdu(pdu))
        Finish(kErrorNoAnswer);
}

bool CSnmpApi::AdoptUsmUser(snmp_session* s) {
    // The library keeps one localized key per engine and user for the whole process and does
    // not replace it when a later session brings another password: make the cached user
    // follow this request's keys, so a wrong password does not spoil the right one (and back).
    struct usmUser* user =
        usm_get_user(s->securityEngineID, s->securityEngineIDLen, s->securityName);
    if (user) {
        u_char kul[USM_AUTH_KU_LEN];
        size_t kulLen = sizeof(kul);
        bool same = user->authProtocolLen == s->securityAuthProtoLen &&
                    snmp_oid_compare(user->authProtocol, user->authProtocolLen,
                                     s->securityAuthProto, s->securityAuthProtoLen) == 0 &&
                    generate_kul(s->securityAuthProto, static_cast<u_int>(s->securityAuthProtoLen),
                                 s->securityEngineID, s->securityEngineIDLen, s->securityAuthKey,
                                 s->securityAuthKeyLen, kul, &kulLen) == SNMPERR_SUCCESS &&
                    user->authKeyLen == kulLen && std::memcmp(user->authKey, kul, kulLen) == 0;
        if (same && s->securityLevel == SNMP_SEC_LEVEL_AUTHPRIV) {
            kulLen = sizeof(kul);
            same = user->privProtocol && user->privKey &&
                   snmp_oid_compare(user->privProtocol, user->privProtocolLen, s->securityPrivProto,
                                    s->securityPrivProtoLen) == 0 &&
                   generate_kul(s->securityAuthProto, static_cast<u_int>(s->securityAuthProtoLen),
                                s->securityEngineID, s->securityEngineIDLen, s->securityPrivKey,
                                s->securityPrivKeyLen, kul, &kulLen) == SNMPERR_SUCCESS &&
                   std::memcmp(user->privKey, kul, std::min(kulLen, user->privKeyLen)) == 0;
        }
        if (same)
            return true;
        usm_remove_user(user);
        usm_free_user(user);
    }
    // As the library does after its own discovery: the user under the engine, keys localized.
    s->flags &= ~SNMP_FLAGS_USER_CREATED;
    return create_user_from_session(s) == SNMPERR_SUCCESS;
}

bool CSnmpApi::SendPdu(snmp_pdu* pPdu) {
    m_pReq->m_nReqId = pPdu->reqid;
    if (!m_pReq->m_pSession ||
        !snmp_async_send(m_pReq->m_pSession, pPdu, &CSnmpApi::Callback, this)) {
        snmp_free_pdu(pPdu);
        return false;
    }
    ArmDeadline();
    ArmSnmpPumpTimer(m_pReq->m_nTimeoutMs);
    return true;
}

bool CSnmpApi::SendRequest() {
    if (m_pReq->m_objects.empty()) {
        m_pReq->m_tSentMs = SnmpNowMs();
        Finish(kErrorLocal);
        return false;
    }
    m_nState = kStateSent;
    SetInFlight(true);
    m_nError = kErrorNone;
    m_pReq->m_resultLines.clear();
    m_pReq->m_resultValues.clear();
    m_pReq->m_bWalkCut = false;
    m_strSecurityEngineID.clear();
    m_strContextEngineID.clear();
    m_nEngineBoots = m_nEngineTime = 0;
    DisarmDeadline();
    CloseSession(); // the next request starts on a session of its own
    m_pReq->m_tSentMs = SnmpNowMs();
    m_dwResponseTime = static_cast<uint32_t>(m_pReq->m_tSentMs);

    m_strErrorText.clear();
    int rc = 0;
    {
        CLibraryLogCapture log;
        rc = OpenSession();
        if (rc == kErrorLocal) {
            m_strErrorText = log.Text();
            if (m_strErrorText.empty() && snmp_errno != 0)
                m_strErrorText = snmp_api_errstring(snmp_errno);
        }
    }
    if (rc != 0) {
        Finish(kErrorLocal);
        return false;
    }

    netsnmp_pdu* pdu = nullptr;
    if (m_nRequest == kRequestSet) {
        pdu = snmp_pdu_create(SNMP_MSG_SET);
        int items = 0;
        for (const auto& item : m_pReq->m_objects) {
            size_t eq = item.find('=');
            if (eq == std::string::npos)
                continue;
            std::string name = item.substr(0, eq);
            std::string value = item.substr(eq + 1);
            if (value.size() > kMaxSetValue)
                continue;
            char type = 0;
            // "SNMPv2-MIB::sysContact.0" is a module prefix, not a type letter: the letter's
            // ":" comes after it.
            size_t module = name.rfind("::");
            size_t colon = name.find(':', module == std::string::npos ? 0 : module + 2);
            if (colon != std::string::npos) {
                type = colon + 1 < name.size() ? name[colon + 1] : ' ';
                name.resize(colon);
            }
            std::vector<unsigned long> o;
            if (!ParseOid(name, o))
                continue;
            if (!type)
                type = TypeLetterFromMib(name, o);
            // Texts go to the agent as CP932.
            if (type == 's')
                value = charset::Utf8ToCp932(value);
            if (snmp_add_var(pdu, reinterpret_cast<const oid*>(o.data()), o.size(), type,
                             value.c_str()) == 0)
                ++items;
        }
        if (items == 0) {
            snmp_free_pdu(pdu);
            CloseSession();
            Finish(kErrorLocal);
            return false;
        }
    } else {
        if (m_pReq->m_bBulk) {
            pdu = snmp_pdu_create(SNMP_MSG_GETBULK);
            pdu->non_repeaters = 0;
            pdu->max_repetitions = kBulkRepetitions;
        } else {
            pdu = snmp_pdu_create(m_nRequest == kRequestGet ? SNMP_MSG_GET : SNMP_MSG_GETNEXT);
        }
        for (const auto& name : m_pReq->m_objects) {
            std::vector<unsigned long> o;
            if (!ParseOid(name, o) || (m_nRequest == kRequestWalk && m_pReq->m_walkRoot.empty())) {
                // Mostly a module that is not loaded: the screens name the object.
                m_strErrorText =
                    "MIBオブジェクト " + name.substr(0, kMaxName) + " を解釈できません";
                snmp_free_pdu(pdu);
                CloseSession();
                Finish(kErrorLocal);
                return false;
            }
            if (&name == &m_pReq->m_objects.front())
                m_pReq->m_lastOid = o;
            snmp_add_null_var(pdu, reinterpret_cast<const oid*>(o.data()), o.size());
        }
    }
    m_pReq->m_objects.clear();

    // SNMPv3: the request waits until the probe has found the agent's engine; the probe runs
    // with the request's own time-out and retries.
    bool sent;
    if (m_pReq->m_pSession->version == SNMP_VERSION_3 &&
        m_pReq->m_pSession->securityEngineIDLen == 0) {
        m_pReq->m_pPending = pdu;
        sent = SendProbe();
    } else {
        sent = SendPdu(pdu);
    }
    if (!sent) {
        // A request that was accepted always finishes: no answer can come for this one.
        CloseSession();
        Finish(kErrorNoAnswer);
        return false;
    }
    return true;
}

int CSnmpApi::Callback(int nOperation, snmp_session* pSession, int nReqId, snmp_pdu* pPdu,
                       void* pMagic) {
    auto* self = static_cast<CSnmpApi*>(pMagic);
    if (self && self->m_pReq && !self->m_pReq->m_bClosing)
        self->OnResponse(nOperation, pSession, nReqId, pPdu);
    return 1;
}

void CSnmpApi::OnResponse(int nOperation, snmp_session* pSession, int nReqId, snmp_pdu* pPdu) {
    // A REPORT to an encrypted request carries request id 0 (the agent could not read it);
    // the library matched it to our request by its message id.
    bool report = pPdu && pPdu->command == SNMP_MSG_REPORT;
    if (m_nState != kStateSent || (nReqId != m_pReq->m_nReqId && !report))
        return;
    switch (nOperation) {
    case NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE:
        if (m_pReq->m_bDiscovering) {
            // Whatever came back, the engine ID is in the session now or the agent gave none.
            OnDiscovered(pSession);
            return;
        }
        if (pPdu && pPdu->command == SNMP_MSG_REPORT) {
            // Not-in-time-window: the library sends again with the corrected time. Any other
            // report (wrong digest, unknown user or engine, decryption error) is final.
            if (snmpv3_get_report_type(pPdu) != SNMPERR_NOT_IN_TIME_WINDOW)
                Finish(kErrorNoAnswer);
            return;
        }
        if (pPdu)
            OnReply(pSession, pPdu);
        return;
    case NETSNMP_CALLBACK_OP_TIMED_OUT:
    case NETSNMP_CALLBACK_OP_SEND_FAILED:
        Finish(kErrorNoAnswer);
        return;
    default:
        // Retransmissions, security errors before a report, connects: the request goes on.
        return;
    }
}

void CSnmpApi::OnReply(snmp_session* pSession, snmp_pdu* pPdu) {
    if (pPdu->errstat != SNMP_ERR_NOERROR) {
        Finish(pPdu->errstat < 5 ? static_cast<int>(pPdu->errstat) : 5);
        return;
    }
    if (m_nRequest != kRequestWalk) {
        for (auto* v = pPdu->variables; v; v = v->next_variable)
            AddResult(v);
        TakeEngineData(pSession);
        Finish(kErrorNone);
        return;
    }

    netsnmp_pdu* next = nullptr;
    if (m_pReq->m_bBulk) {
        const netsnmp_variable_list* last = nullptr;
        bool leaves = false;
        for (auto* v = pPdu->variables; v; v = v->next_variable) {
            // An agent that does not move forward would keep the walk going for ever.
            if (IsException(v) || !InRoot(m_pReq->m_walkRoot, v) || !After(m_pReq->m_lastOid, v)) {
                leaves = true;
                break;
            }
            if (m_pReq->m_resultLines.size() >= m_nWalkBound) {
                m_pReq->m_bWalkCut = true;
                leaves = true;
                break;
            }
            AddResult(v);
            m_pReq->m_lastOid.assign(v->name, v->name + v->name_length);
            last = v;
        }
        if (last && !leaves) {
            next = snmp_pdu_create(SNMP_MSG_GETBULK);
            next->non_repeaters = 0;
            next->max_repetitions = kBulkRepetitions;
            snmp_add_null_var(next, last->name, last->name_length);
        }
    } else {
        auto* first = pPdu->variables;
        if (first && !IsException(first) && InRoot(m_pReq->m_walkRoot, first) &&
            After(m_pReq->m_lastOid, first)) {
            next = snmp_pdu_create(SNMP_MSG_GETNEXT);
            for (auto* v = first; v; v = v->next_variable) {
                if (!IsException(v))
                    AddResult(v);
                snmp_add_null_var(next, v->name, v->name_length);
            }
            m_pReq->m_lastOid.assign(first->name, first->name + first->name_length);
        }
    }
    if (next && m_pReq->m_resultLines.size() >= m_nWalkBound) {
        // Keeps what it has; the screen says the walk was cut.
        snmp_free_pdu(next);
        next = nullptr;
        m_pReq->m_bWalkCut = true;
    }
    if (next && SendPdu(next))
        return;
    TakeEngineData(pSession);
    Finish(m_pReq->m_resultLines.empty() ? 2 : kErrorNone);
}

void CSnmpApi::AddResult(const variable_list* pVar) {
    u_char* buf = nullptr;
    size_t bufLen = 0, outLen = 0;
    std::string printed;
    if (sprint_realloc_variable(&buf, &bufLen, &outLen, 1, pVar->name, pVar->name_length, pVar) &&
        buf)
        printed.assign(reinterpret_cast<char*>(buf), outLen);
    free(buf);
    printed = FixOctetString(pVar, printed);
    m_pReq->m_resultLines.push_back(FormatVarbind(printed, pVar->type == ASN_OBJECT_ID));

    tagSnmpValue value;
    value.strOid = NumericOid(pVar->name, pVar->name_length);
    value.nType = pVar->type;
    if (m_bKeepOctets &&
        (pVar->type == ASN_OCTET_STR || pVar->type == ASN_IPADDRESS || pVar->type == ASN_OPAQUE ||
         pVar->type == ASN_BIT_STR) &&
        pVar->val.string)
        value.strOctets.assign(reinterpret_cast<const char*>(pVar->val.string), pVar->val_len);
    m_pReq->m_resultValues.push_back(std::move(value));
}

void CSnmpApi::TakeEngineData(snmp_session* pSession) {
    if (!pSession || pSession->version != SNMP_VERSION_3)
        return;
    m_strSecurityEngineID =
        EngineIdToText(pSession->securityEngineID, pSession->securityEngineIDLen, true);
    m_strContextEngineID =
        EngineIdToText(pSession->contextEngineID, pSession->contextEngineIDLen, true);
    u_int boots = 0, time = 0;
    if (get_enginetime(pSession->securityEngineID,
                       static_cast<u_int>(pSession->securityEngineIDLen), &boots, &time,
                       FALSE) == SNMPERR_SUCCESS) {
        m_nEngineBoots = boots;
        m_nEngineTime = time;
    } else {
        m_nEngineBoots = pSession->engineBoots;
        m_nEngineTime = pSession->engineTime;
    }
}
