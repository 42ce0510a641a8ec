// The bare Net-SNMP asynchronous loop the benchmarks hold the program's own paths against: n
// sessions spread over the agents, each sending its next GET of sysUpTime from the reply
// callback until the requests are spent.
#pragma once

#include <QElapsedTimer>
#include <cstring>
#include <string>
#include <sys/select.h>
#include <vector>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include "tests/support/SnmpdFixture.h"

namespace rawloop {

struct tagRawState {
    int nDone = 0;
    int nErrors = 0;
    int nToSend = 0;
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

inline int RawCallback(int op, netsnmp_session* sess, int, netsnmp_pdu* pdu, void*) {
    ++g_raw.nDone;
    if (op != NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE || !pdu || pdu->errstat) {
        ++g_raw.nErrors;
    }
    if (g_raw.nToSend > 0) {
        --g_raw.nToSend;
        SendUptimeGet(sess, RawCallback);
    }
    return 1;
}

// Requests per second; the errors are left in *pErrors when given.
inline double RunRaw(const std::vector<std::string>& hosts, int concurrent, int requests,
                     int* pErrors = nullptr) {
    std::vector<netsnmp_session*> sessions;
    g_raw = {};
    g_raw.nToSend = requests - concurrent;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < concurrent; ++i) {
        netsnmp_session s;
        snmp_sess_init(&s);
        s.version = SNMP_VERSION_2c;
        std::string peer = hosts[i % hosts.size()];
        s.peername = peer.data();
        s.community = reinterpret_cast<u_char*>(const_cast<char*>(testsupport::kReadCommunity));
        s.community_len = std::strlen(testsupport::kReadCommunity);
        s.timeout = 2000000;
        s.retries = 1;
        netsnmp_session* ss = snmp_open(&s);
        sessions.push_back(ss);
        SendUptimeGet(ss, RawCallback);
    }
    while (g_raw.nDone < requests) {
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
    if (pErrors) {
        *pErrors = g_raw.nErrors;
    }
    return requests / secs;
}

} // namespace rawloop
