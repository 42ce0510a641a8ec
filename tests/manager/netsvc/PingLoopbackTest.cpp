// Echo engine against 127.0.0.1 in the test's own namespace: the request on the wire, the
// limits of a request, and several engines sharing the one socket.
#include "manager/netsvc/CAsyncPing.h"
#include "manager/netsvc/IcmpSocket.h"
#include "tests/manager/netsvc/ProbeTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <unistd.h>

using probetest::RunUntil;

namespace {

// Takes results out of the engine while the event loop runs, until there are count of them or the
// time is up. It may return fewer, so callers check the size.
std::vector<std::unique_ptr<tagPingEntry>> Collect(CAsyncPing& ping, size_t count, int timeoutMs) {
    std::vector<std::unique_ptr<tagPingEntry>> out;
    RunUntil(
        [&] {
            while (auto e = ping.GetResult())
                out.push_back(std::move(e));
            return out.size() >= count;
        },
        timeoutMs);
    return out;
}

class PingLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        probetest::EnsureApp();
        std::string error;
        // The test holds a share of the socket itself, so it can compare the identifier in a
        // packet with that of the socket in use. Skipping in SetUp also skips the test body.
        m_socket = IcmpSocket::Acquire(error);
        if (!m_socket)
            GTEST_SKIP() << "no ICMP socket may be opened here (" << error
                         << "); the namespace tests cover the failure";
    }
    std::shared_ptr<IcmpSocket> m_socket;
};

// Ones' complement sum over 16-bit words. A message that includes its own correct checksum sums to
// FFFF, so the inverted result is 0. A carry is added back at the low end: 1FFFE becomes FFFE + 1
// = FFFF. This repeats because adding a carry can produce another. memcpy reads each word without
// needing an aligned address.
uint16_t Checksum(const std::vector<uint8_t>& m) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < m.size(); i += 2) {
        uint16_t w;
        std::memcpy(&w, &m[i], 2);
        sum += w;
    }
    if (m.size() & 1)
        sum += m.back();
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

TEST_F(PingLoopback, ReplyCarriesTagRoundTripAndTheRequestAsBuilt) {
    CAsyncPing ping;
    // After address and tag come the time-out in milliseconds, the retries, the payload size and
    // the TTL.
    const int id = ping.Request("127.0.0.1", "NODE-A", 2000, 0, 32, 128);
    ASSERT_GE(id, 0);
    auto results = Collect(ping, 1, 3000);
    ASSERT_EQ(results.size(), 1u);
    const tagPingEntry& e = *results[0];
    EXPECT_EQ(e.m_nId, id);
    EXPECT_EQ(e.m_strTag, "NODE-A");
    EXPECT_EQ(e.m_nResult, PING_REPLY);
    EXPECT_GE(e.m_nRoundTrip, 0);
    EXPECT_LT(e.m_nRoundTrip, 1000);
    EXPECT_TRUE(e.m_strReplySource.empty());
    EXPECT_EQ(e.m_dwTries, 1u);

    // type 8, code 0, checksum over the message, identifier, sequence, counter, "E" bytes
    ASSERT_EQ(e.m_nPacketLength, 48);
    ASSERT_EQ(e.m_packet.size(), 48u);
    EXPECT_EQ(e.m_packet[0], 8);
    EXPECT_EQ(e.m_packet[1], 0);
    EXPECT_EQ(Checksum(e.m_packet), 0) << "checksum does not verify";
    uint16_t ident, seq;
    std::memcpy(&ident, &e.m_packet[4], 2);
    std::memcpy(&seq, &e.m_packet[6], 2);
    EXPECT_EQ(ident, m_socket->GetIdentifier());
    // For a datagram socket Linux puts in its own identifier, so only a raw socket can be held to
    // the process id.
    if (m_socket->GetKind() == IcmpSocket::Kind::Raw) {
        EXPECT_EQ(ident, uint16_t(getpid() & 0xFFFF));
    }
    // The sequence has 16 bits, so it carries the low half of the id.
    EXPECT_EQ(seq, uint16_t(id & 0xFFFF));
    for (size_t i = 16; i < e.m_packet.size(); ++i)
        ASSERT_EQ(e.m_packet[i], 0x45) << "payload byte " << i;
}

TEST_F(PingLoopback, PayloadLimitsAndDefaults) {
    CAsyncPing ping;
    // With the 16 bytes in front of it, a payload of 1484 makes a packet of exactly 1500 bytes,
    // the largest accepted. One byte more is refused with a negative id.
    struct Case {
        unsigned payload;
        bool accepted;
    } cases[] = {{0, true}, {1484, true}, {1485, false}, {60000, false}};
    for (const Case& c : cases) {
        const int id = ping.Request("127.0.0.1", "L", 1000, 0, c.payload, 64);
        EXPECT_EQ(id >= 0, c.accepted) << "payload " << c.payload;
    }
    // A negative time-out becomes 1000 ms and negative retries none.
    ASSERT_GE(ping.Request("127.0.0.1", "D", -5, -3, 32, 64), 0);
    // Refused requests produce no result: two of the four sizes and the request with defaults
    // leave three.
    auto results = Collect(ping, 3, 3000);
    ASSERT_EQ(results.size(), 3u);
    std::map<std::string, const tagPingEntry*> byTag;
    for (auto& r : results) {
        EXPECT_EQ(r->m_nResult, PING_REPLY) << r->m_strTag << " payload " << r->m_dwPayloadSize;
        // The key joins tag and size, as in "L1484". The map holds plain pointers into results,
        // which must therefore outlive it.
        byTag[r->m_strTag + std::to_string(r->m_dwPayloadSize)] = r.get();
    }
    // Checked first because operator[] on a missing key would insert a null pointer, and the next
    // line would follow it.
    ASSERT_TRUE(byTag.count("L1484"));
    EXPECT_EQ(byTag["L1484"]->m_nPacketLength, 1500);
    ASSERT_TRUE(byTag.count("D32"));
    EXPECT_EQ(byTag["D32"]->m_dwTimeout, 1000u);
    EXPECT_EQ(byTag["D32"]->m_dwRetries, 0u);
}

TEST_F(PingLoopback, EnginesShareOneSocketAndNeverTakeEachOthersReplies) {
    CAsyncPing a, b;
    std::vector<int> idsA, idsB;
    for (int i = 0; i < 5; ++i) {
        // The requests of both engines alternate, so their replies are under way on the shared
        // socket together.
        idsA.push_back(a.Request("127.0.0.1", "A", 2000, 0, 32, 128));
        idsB.push_back(b.Request("127.0.0.1", "B", 2000, 0, 32, 128));
    }
    // Ids come from one counter, so no two requests in the process share a sequence.
    std::set<int> all(idsA.begin(), idsA.end());
    all.insert(idsB.begin(), idsB.end());
    EXPECT_EQ(all.size(), 10u);

    std::vector<std::unique_ptr<tagPingEntry>> ra, rb;
    // One loop drains both engines and ends only when each has its five, so neither is left
    // waiting behind the other.
    RunUntil(
        [&] {
            while (auto e = a.GetResult())
                ra.push_back(std::move(e));
            while (auto e = b.GetResult())
                rb.push_back(std::move(e));
            return ra.size() >= 5 && rb.size() >= 5;
        },
        3000);
    ASSERT_EQ(ra.size(), 5u);
    ASSERT_EQ(rb.size(), 5u);
    for (auto& e : ra) {
        EXPECT_EQ(e->m_strTag, "A");
        EXPECT_EQ(e->m_nResult, PING_REPLY);
    }
    for (auto& e : rb) {
        EXPECT_EQ(e->m_strTag, "B");
        EXPECT_EQ(e->m_nResult, PING_REPLY);
    }
}

TEST_F(PingLoopback, RemoveAllDropsEveryQueue) {
    CAsyncPing ping;
    for (int i = 0; i < 3; ++i)
        ASSERT_GE(ping.Request("127.0.0.1", "R", 2000, 0, 32, 128), 0);
    // HasResult takes nothing out, so the three results stay in the finished queue. With the
    // fourth request added below, RemoveAll has both finished and unfinished work to drop.
    RunUntil([&] { return ping.HasResult() && ping.GetFinishedCount() == 3; }, 3000);
    ASSERT_GE(ping.Request("127.0.0.1", "R", 2000, 0, 32, 128), 0);
    ping.RemoveAll();
    EXPECT_EQ(ping.GetWaitingCount() + ping.GetSentCount() + ping.GetFinishedCount(), 0u);
    // The wait gives the reply to the fourth request time to arrive after its entry is gone.
    probetest::RunFor(200); // a late reply to a removed request finishes nothing
    EXPECT_FALSE(ping.HasResult());
    EXPECT_EQ(ping.GetResult(), nullptr);
}

} // namespace
