// Syslog lines and DHCP packets from the receivers' queues: events with their levels, the
// alarm, the notification of syslog errors and the DHCP address maps.
#include <gtest/gtest.h>

#include "tests/manager/model/EngineTestSupport.h"

using namespace enginetest;

namespace {

constexpr int64_t kStart = 1'700'000'000;

class SyslogHooks : public RecordingHooks {
public:
    // Records the last argument alone. The rules here end in $PSTATE, so m_started becomes the
    // list of levels that fired.
    bool StartActionCommand(const std::vector<std::string>& argv) override {
        m_started.push_back(argv.empty() ? "" : argv.back());
        return true;
    }
    // The engine's own queue work, as a shell without overrides gets it.
    void DrainSyslogQueue(CVIRELDoc& doc) override { CMonitorHooks::DrainSyslogQueue(doc); }
    void DrainDhcpQueues(CVIRELDoc& doc) override { CMonitorHooks::DrainDhcpQueues(doc); }
    std::vector<std::string> m_started;
};

// Document set up so that syslog and DHCP entries can be drained into it and the results compared
// as text. Sink and hooks are declared before doc and so outlive it.
struct ObsDoc {
    ObsDoc() {
        doc.SetEventSink(&sink);
        doc.SetMonitorHooks(&hooks);
        // Lets alarms from LOW upwards sound, so that the severity test can tell which levels
        // beep.
        doc.m_strBeepLevel = "LOW";
        doc.m_nBeepInterval = 0;
    }
    ~ObsDoc() {
        doc.OnCloseDocument();
        doc.SetEventSink(nullptr);
        doc.SetMonitorHooks(nullptr);
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& p : doc.m_eventList) {
            out.push_back(std::to_string(p->m_nLevel) + "|" + std::to_string(p->m_nType) + "|" +
                          p->m_strNode + "|" + p->m_strText);
        }
        return out;
    }
    CHeadlessEventSink sink;
    SyslogHooks hooks;
    CVIRELDoc doc;
};

// A DHCP packet as the monitor queues it.
std::unique_ptr<CDHCPRecvEntry> Packet(int nType, uint32_t xid, uint32_t yiaddr, uint32_t siaddr,
                                       const uint8_t (&mac)[6]) {
    // Builds the frame by hand with the fields the tests vary: transaction ID, assigned address,
    // server address, client MAC and message type.
    auto p = std::make_unique<CDHCPRecvEntry>();
    auto& f = p->m_frame;
    f[0] = 1;
    f[1] = 1;
    f[2] = 6;
    // Stores the highest byte first, in network order: 0xC0000205 becomes C0 00 02 05, read as
    // 192.0.2.5.
    auto put32 = [&](size_t at, uint32_t v) {
        f[at] = v >> 24;
        f[at + 1] = v >> 16;
        f[at + 2] = v >> 8;
        f[at + 3] = v;
    };
    put32(4, xid);
    put32(16, yiaddr);
    put32(20, siaddr);
    std::copy(mac, mac + 6, f.begin() + 28);
    // nType decides which message name the events show: 1 gives DISCOVER, 2 OFFER and 5 ACK.
    const uint8_t options[] = {0x63, 0x82, 0x53, 0x63, 53, 1, static_cast<uint8_t>(nType), 255};
    std::copy(options, options + sizeof(options), f.begin() + CDHCPRecvEntry::kOptionsOffset);
    // The length ends right after the options, so it covers exactly the bytes filled in here.
    p->m_nLength = static_cast<int>(CDHCPRecvEntry::kOptionsOffset + sizeof(options));
    CDHCPMonitor monitor;
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
    // cannot be used in a function that returns one.
    EXPECT_TRUE(monitor.Decode(*p));
    return p;
}

// The two MACs differ in the last byte alone, so a comparison that stops early would miss the
// change of owner.
constexpr uint8_t kMacA[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr uint8_t kMacB[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x66};
constexpr uint32_t kAddr = 0xC0000205; // 192.0.2.5
constexpr uint32_t kServer = 0xC0000201;

} // namespace

TEST(SyslogDhcpTest, SyslogSeveritiesGiveLevelsBeepsAndLoggingByThreshold) {
    struct Case {
        int severity;
        uint32_t threshold;
        int level;
        bool logged;
        bool beeps;
        bool alarm;
    };
    // Severities 0 to 2 become level 4, 3 stays 3, 4 becomes 1, 5 becomes 2 and 7 becomes 0. The
    // threshold decides about logging and nothing else: severity 3 with threshold 3 is not logged,
    // yet it still beeps and raises the alarm count.
    const Case cases[] = {
        {0, 9, 4, true, true, true},   {2, 3, 4, true, true, true},
        {3, 2, 3, true, true, true},   {3, 3, 3, false, true, true},
        {4, 1, 1, true, false, false}, {4, 2, 1, false, false, false},
        {5, 0, 2, true, false, false}, {5, 1, 2, false, false, false},
        {7, 0, 0, true, false, false}, {7, 1, 0, false, false, false},
    };
    for (const Case& c : cases) {
        ManualClock clock(kStart);
        // Beeps and the alarm count accumulate in the hooks and the node, so each case needs a new
        // document.
        ObsDoc t;
        CNodeNetwork& node = AddNode(t.doc, "router", "192.0.2.1");
        t.doc.m_nSyslogLevel = c.threshold;
        // A queued line is sender address, severity and message, separated by tabs.
        t.doc.m_syslogd.m_lineList.push_back("192.0.2.1\t" + std::to_string(c.severity) +
                                             "\tmsg text");
        t.doc.MonitorTick();
        // The sender address is replaced by the name of the node that owns it.
        const std::string want = std::to_string(c.level) + "|4|router|msg text";
        // Searches for the line instead of comparing the full list, so other events logged by the
        // same tick do not matter.
        bool bLogged = false;
        for (const auto& e : t.Events()) {
            bLogged = bLogged || e == want;
        }
        EXPECT_EQ(bLogged, c.logged) << c.severity << "/" << c.threshold;
        // The signal may be a plain beep or a wave file; either counts.
        EXPECT_EQ(t.hooks.m_nBeeps > 0 || !t.hooks.m_waves.empty(), c.beeps)
            << c.severity << "/" << c.threshold;
        EXPECT_EQ(node.m_nAlarmCount, c.alarm ? 1 : 0) << c.severity << "/" << c.threshold;
        EXPECT_TRUE(t.doc.m_syslogd.m_lineList.empty());
    }
}

TEST(SyslogDhcpTest, SyslogFromAnUnknownSenderAndMalformedLines) {
    ManualClock clock(kStart);
    ObsDoc t;
    // Lines with fewer than two tabs give no event but are still taken off the queue, so they
    // cannot block it. A sender without a node appears under its address.
    t.doc.m_syslogd.m_lineList = {"198.51.100.7\t1\tdisk full", "no tabs", "one\ttab"};
    t.doc.DrainSyslogQueue();
    EXPECT_EQ(t.Events(), std::vector<std::string>{"4|4|198.51.100.7|disk full"});
    EXPECT_TRUE(t.doc.m_syslogd.m_lineList.empty());
}

TEST(SyslogDhcpTest, SyslogErrorsRunTheNotificationRulesWhenAsked) {
    ManualClock clock(kStart);
    ObsDoc t;
    AddNode(t.doc, "router", "192.0.2.1");
    t.doc.m_defAlarmList.push_back("HIGH:EXEC:/bin/h $PSTATE");
    t.doc.m_defAlarmList.push_back("LOW_NOR:EXEC:/bin/l $PSTATE");
    t.doc.m_syslogd.m_lineList = {"192.0.2.1\t3\terr"};
    t.doc.DrainSyslogQueue();
    EXPECT_TRUE(t.hooks.m_started.empty()); // "SYSLOGNOT" off
    t.doc.m_nSyslogNot = 1;
    // Severity 3 gives level 3 and fires the LOW rule. Severity 1 gives level 4 and fires both.
    // Severity 4 gives level 1 and fires neither, hence three starts in all.
    t.doc.m_syslogd.m_lineList = {"192.0.2.1\t3\terr", "192.0.2.1\t1\tcrit", "192.0.2.1\t4\twarn"};
    t.doc.DrainSyslogQueue();
    // Level 3 is "LOW" (only the LOW rule), level 4 "HIGH" (both).
    EXPECT_EQ(t.hooks.m_started, (std::vector<std::string>{"3", "4", "4"}));
}

// The client map is keyed both by address and by MAC. Each value holds the counterpart, the time
// of the last update and a counter, separated by tabs, so one packet can update two entries.
TEST(SyslogDhcpTest, ClientRequestsKeepTheAddressMapAndReportChangedOwners) {
    ManualClock clock(kStart);
    ObsDoc t;
    AddNode(t.doc, "pc", "192.0.2.5");
    // A reference to the document's own map, so the later checks see each drain without fetching
    // it again.
    auto& clients = t.doc.GetDhcpClientMap();

    // A client without an address yet: only its MAC entry, with no address known.
    t.doc.m_dhcpClientSide.m_entryList.push_back(Packet(1, 0x1234, 0, 0, kMacA));
    t.doc.DrainDhcpQueues();
    EXPECT_EQ(t.Events(), std::vector<std::string>{
                              "0|5|0.0.0.0|DISCOVER(ID=00001234)を00-11-22-33-44-55から受信"});
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients["00-11-22-33-44-55"], "0.0.0.0\t1700000000\t1");

    // With its address: both entries.
    clock.Advance(10);
    t.doc.m_dhcpClientSide.m_entryList.push_back(Packet(3, 0x1235, kAddr, 0, kMacA));
    t.doc.DrainDhcpQueues();
    EXPECT_EQ(clients["192.0.2.5"], "00-11-22-33-44-55\t1700000010\t1");
    EXPECT_EQ(clients["00-11-22-33-44-55"], "192.0.2.5\t1700000010\t2");

    // Again without address: the MAC entry takes the address it knows.
    clock.Advance(10);
    t.doc.m_dhcpClientSide.m_entryList.push_back(Packet(1, 0x1236, 0, 0, kMacA));
    t.doc.DrainDhcpQueues();
    EXPECT_EQ(clients["00-11-22-33-44-55"], "192.0.2.5\t1700000020\t3");
    // The entry keyed by address stays as it was, because this packet did not name that address.
    EXPECT_EQ(clients["192.0.2.5"], "00-11-22-33-44-55\t1700000010\t1");

    // Another MAC takes the address: the change is logged even when quiet.
    t.doc.m_bDhcpQuiet = 1;
    const size_t nBefore = t.Events().size();
    clock.Advance(10);
    t.doc.m_dhcpClientSide.m_entryList.push_back(Packet(3, 0x99, kAddr, 0, kMacB));
    t.doc.DrainDhcpQueues();
    auto events = t.Events();
    // Exactly one new event: quiet mode drops the line for the request itself but keeps the
    // warning about the new owner.
    ASSERT_EQ(events.size(), nBefore + 1);
    EXPECT_EQ(events.back(), "1|5|pc|IPアドレス192.0.2.5の割り当てが00-11-22-33-44-55から"
                             "00-11-22-33-44-66に変更されました。");
    // The counter of the address entry continues from 1 to 2 although the owner has changed.
    EXPECT_EQ(clients["192.0.2.5"], "00-11-22-33-44-66\t1700000030\t2");
    EXPECT_EQ(clients["00-11-22-33-44-66"], "192.0.2.5\t1700000030\t2");
    EXPECT_TRUE(t.doc.m_dhcpClientSide.m_entryList.empty());
}

TEST(SyslogDhcpTest, ServerRepliesCountEachServer) {
    ManualClock clock(kStart);
    ObsDoc t;
    CVIRELDoc::AddressMap servers;
    CVIRELDoc::AddressMap clients;
    // Has the document write into these local maps. They are declared after t and are therefore
    // destroyed before it, which is why they must be detached at the end of the test.
    t.doc.SetDhcpMaps(&clients, &servers);
    t.doc.m_dhcpServerSide.m_entryList.push_back(Packet(2, 0xABCDEF01, kAddr, kServer, kMacA));
    t.doc.m_dhcpServerSide.m_entryList.push_back(Packet(5, 0xABCDEF02, kAddr, kServer, kMacA));
    t.doc.DrainDhcpQueues();
    EXPECT_EQ(t.Events(),
              (std::vector<std::string>{
                  "0|5|192.0.2.1|OFFER(ID=ABCDEF01)を192.0.2.5(00-11-22-33-44-55)へ送信",
                  "0|5|192.0.2.1|ACK(ID=ABCDEF02)を192.0.2.5(00-11-22-33-44-55)へ送信"}));
    // Both replies name the same server, so they share one entry, made up of the time and a
    // counter without a counterpart address.
    EXPECT_EQ(servers, (CVIRELDoc::AddressMap{{"192.0.2.1", "1700000000\t2"}}));
    // Replies from a server leave the client map alone, although they contain the client's address
    // and MAC.
    EXPECT_TRUE(clients.empty());
    t.doc.m_bDhcpQuiet = 1;
    t.doc.m_dhcpServerSide.m_entryList.push_back(Packet(5, 1, kAddr, kServer, kMacA));
    t.doc.DrainDhcpQueues();
    // Quiet mode suppresses the event but not the counting, which goes on to 3.
    EXPECT_EQ(t.Events().size(), 2u);
    EXPECT_EQ(servers["192.0.2.1"], "1700000000\t3");
    // Needed before the test returns: t closes its document in its destructor, when the local maps
    // are already gone.
    t.doc.SetDhcpMaps(nullptr, nullptr);
}
