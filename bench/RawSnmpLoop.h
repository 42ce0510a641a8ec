// The bare Net-SNMP asynchronous loop the benchmarks hold the program's own paths against: n
// sessions spread over the agents, each sending its next GET of sysUpTime from the reply
// callback until the requests are spent.
#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cstring>
#include <string>
#include <sys/select.h>
#include <vector>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include "common/snmp/SnmpLibrary.h"
#include "tests/support/SnmpdFixture.h"

namespace rawloop {

struct tagRawState {
    int nDone = 0;
    int nErrors = 0;
    int nToSend = 0;
    bool bFreshSessions = false;
    std::string strCommunity;
};

inline tagRawState g_raw;

inline bool SendUptimeGet(netsnmp_session* sess, netsnmp_callback cb) {
    netsnmp_pdu* req = snmp_pdu_create(SNMP_MSG_GET);
    oid name[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
    snmp_add_null_var(req, name, OID_LENGTH(name));
    if (!snmp_async_send(sess, req, cb, nullptr)) {
        snmp_free_pdu(req);
        return false;
    }
    return true;
}

inline netsnmp_session* OpenRaw(const std::string& host) {
    netsnmp_session s;
    snmp_sess_init(&s);
    s.version = SNMP_VERSION_2c;
    std::string peer = host;
    s.peername = peer.data();
    s.community = reinterpret_cast<u_char*>(g_raw.strCommunity.data());
    s.community_len = g_raw.strCommunity.size();
    s.timeout = 2000000;
    s.retries = 1;
    return snmp_open(&s);
}

// Sessions to open for the next requests (a session per request), and to close.
inline std::vector<std::string> g_rawReopen;
inline std::vector<netsnmp_session*> g_rawDone;

inline int RawCallback(int op, netsnmp_session* sess, int, netsnmp_pdu* pdu, void*) {
    ++g_raw.nDone;
    if (op != NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE || !pdu || pdu->errstat) {
        ++g_raw.nErrors;
    }
    if (g_raw.nToSend > 0) {
        --g_raw.nToSend;
        if (g_raw.bFreshSessions) {
            g_rawReopen.push_back(sess->peername);
            g_rawDone.push_back(sess);
        } else {
            SendUptimeGet(sess, RawCallback);
        }
    } else if (g_raw.bFreshSessions) {
        g_rawDone.push_back(sess);
    }
    return 1;
}

// Requests per second; the errors are left in *pErrors when given.
// With bFreshSessions each request goes out on a session of its own, closed after its reply,
// as the program's request channels do.
inline double RunRaw(const std::vector<std::string>& hosts, int concurrent, int requests,
                     int* pErrors = nullptr, bool bFreshSessions = false) {
    std::vector<netsnmp_session*> sessions;
    g_raw = {};
    g_raw.nToSend = requests - concurrent;
    g_raw.bFreshSessions = bFreshSessions;
    g_raw.strCommunity = testsupport::kReadCommunity;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < concurrent; ++i) {
        netsnmp_session* ss = OpenRaw(hosts[i % hosts.size()]);
        sessions.push_back(ss);
        SendUptimeGet(ss, RawCallback);
    }
    while (g_raw.nDone < requests) {
        // Sessions are closed and opened outside the library's read loop.
        for (netsnmp_session* done : g_rawDone) {
            sessions.erase(std::find(sessions.begin(), sessions.end(), done));
            snmp_close(done);
        }
        g_rawDone.clear();
        for (const std::string& host : g_rawReopen) {
            netsnmp_session* ss = OpenRaw(host);
            sessions.push_back(ss);
            SendUptimeGet(ss, RawCallback);
        }
        g_rawReopen.clear();
        int numfds = 0, block = 1;
        fd_set fds;
        FD_ZERO(&fds);
        struct timeval tv = {1, 0};
        snmp_select_info(&numfds, &fds, &tv, &block);
        int n = select(numfds, &fds, nullptr, nullptr, block ? nullptr : &tv);
        if (n > 0) {
            snmp_read(&fds);
        } else if (n == 0) {
            snmp_timeout();
        }
    }
    double secs = t.nsecsElapsed() / 1e9;
    for (auto* s : sessions) {
        snmp_close(s);
    }
    g_rawDone.clear();
    g_rawReopen.clear();
    UpdateSnmpPump(); // the pump watches the library's sockets: these numbers are free again
    if (pErrors) {
        *pErrors = g_raw.nErrors;
    }
    return requests / secs;
}

} // namespace rawloop
