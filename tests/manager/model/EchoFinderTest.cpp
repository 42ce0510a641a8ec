// Echo answers of the node finder, the finder's walk, the ARP watch, MAC- and name-bound nodes
// and the answers of name lookups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

#include "manager/model/CVIRELDoc.h"
#include "manager/netsvc/CAsyncPing.h"
#include "platform/ProgramFolder.h"
#include "tests/manager/model/EngineTestSupport.h"
#include "tests/manager/netsvc/ServiceTestUtil.h"
#include "tests/support/TestPaths.h"

using enginetest::AddNode;
using enginetest::AddPolling;

namespace {

// Hooks that let the document run its own jobs (the recording hooks replace them).
class JobHooks : public CMonitorHooks {};

// Bundles a document with its sink, hooks and ARP table so that each case starts from an empty
// map. The document holds pointers to the other three, so it is declared last: members are
// destroyed in reverse order, and the document goes while they still exist.
struct EchoDoc {
    EchoDoc() {
        doc.SetEventSink(&sink);
        doc.SetMonitorHooks(&hooks);
        doc.SetArpTable(&arp);
    }
    ~EchoDoc() {
        // Pending echo requests are dropped first, then the sink and the hooks are detached, so
        // the document no longer reports to them while it is torn down.
        doc.m_ping.RemoveAll();
        doc.SetEventSink(nullptr);
        doc.SetMonitorHooks(nullptr);
    }
    // Flattens each logged event to "level|node|text" in list order, so one comparison checks
    // content, count and order together.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& p : doc.m_eventList) {
            out.push_back(std::to_string(p->m_nLevel) + "|" + p->m_strNode + "|" + p->m_strText);
        }
        return out;
    }
    // A request moves from waiting to sent to finished. Summing the three stages gives the number
    // made, however far each has got.
    size_t Requests() {
        return doc.m_ping.GetWaitingCount() + doc.m_ping.GetSentCount() +
               doc.m_ping.GetFinishedCount();
    }
    // The bounds must be set before the finder starts, because the walk begins at the lower one.
    void SetRange(const std::string& from, const std::string& to) {
        doc.m_strFinderFrom = from;
        doc.m_strFinderTo = to;
        doc.StartNodeFinder();
    }
    CHeadlessEventSink sink;
    JobHooks hooks;
    CArpTable arp;
    CVIRELDoc doc;
};

std::string AddressOf(uint32_t n) {
    return std::to_string(n >> 24) + "." + std::to_string((n >> 16) & 255) + "." +
           std::to_string((n >> 8) & 255) + "." + std::to_string(n & 255);
}

// Builds a finished ping entry by hand, with the tag the finder's own requests carry, so
// OnFinderEcho can be tested without a socket or any waiting.
tagPingEntry FinderEcho(const std::string& address, int result) {
    tagPingEntry e;
    e.m_strTag = "NFINDER";
    e.m_strAddress = address;
    e.m_nResult = result;
    return e;
}

// Writes a table in the layout Linux uses for /proc/net/arp, a heading and then one row per
// address and MAC pair. It returns the path so that the call can be passed straight to
// RefreshFrom. The file lasts only as long as the caller's TempDir.
std::string WriteArp(testsupport::TempDir& dir, const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string text = "IP address       HW type     Flags       HW address            Mask     "
                       "Device\n";
    for (const auto& [ip, mac] : rows) {
        text += ip + "        0x1         0x2         " + mac + "     *        eth0\n";
    }
    testsupport::WriteFileBytes(dir.File(name), text);
    return dir.File(name);
}

} // namespace

// Of the three addresses in the range, .2 already has a node. The steps therefore probe .1 and .3,
// wrap to the lower bound and probe the same two again.
TEST(EchoFinder, StepsProbeTheFreeAddressesInTurnAndWrapAround) {
    EchoDoc d;
    AddNode(d.doc, "taken", "127.1.0.2");
    d.SetRange("127.1.0.1", "127.1.0.3");
    std::vector<std::string> probed;
    for (int i = 0; i < 4; ++i) {
        d.doc.NodeFinderStep();
        probed.push_back(AddressOf(d.doc.m_nFinderNext));
    }
    EXPECT_EQ(probed,
              (std::vector<std::string>{"127.1.0.1", "127.1.0.3", "127.1.0.1", "127.1.0.3"}));
    // One request per step, so an address probed in an earlier round is asked again.
    EXPECT_EQ(d.Requests(), 4u);
}

// A walk that looks for a free address must also end when there is none. Each step here has to
// return without sending anything or moving its position.
TEST(EchoFinder, RangesWithoutAFreeAddressSendNothingAndReturn) {
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::string> nodes;
    };
    const Case cases[] = {
        {"127.1.0.5", "127.1.0.5", {"127.1.0.5"}}, // one address with a node
        {"127.1.0.1", "127.1.0.3", {"127.1.0.1", "127.1.0.2", "127.1.0.3"}}, // all taken
        {"127.1.0.9", "127.1.0.3", {}},                                      // reversed range
    };
    for (const Case& c : cases) {
        EchoDoc d;
        for (const auto& a : c.nodes) {
            AddNode(d.doc, "n" + a, a);
        }
        d.SetRange(c.from, c.to);
        // Read after SetRange, since starting the finder may itself set the position; only the
        // steps are under test.
        const uint32_t before = d.doc.m_nFinderNext;
        d.doc.NodeFinderStep();
        d.doc.NodeFinderStep();
        EXPECT_EQ(d.Requests(), 0u) << c.from << "-" << c.to;
        EXPECT_EQ(d.doc.m_nFinderNext, before) << c.from << "-" << c.to;
    }
    EchoDoc off;
    off.doc.NodeFinderStep(); // no range: the finder is off
    EXPECT_EQ(off.Requests(), 0u);
}

// A timeout still adds a node when the ARP table knows the address. An entry left from earlier
// would make a silent host look present, so the probe removes it first.
TEST(EchoFinder, ProbeForgetsTheAddressInTheArpTable) {
    EchoDoc d;
    d.arp.Learn("127.1.0.7", "00:11:22:33:44:55");
    d.SetRange("127.1.0.7", "127.1.0.7");
    d.doc.NodeFinderStep();
    EXPECT_EQ(d.arp.GetMacAddress("127.1.0.7"), "");
}

// Covers the three outcomes: a reply gives a node watched by ping, a timeout with an ARP entry
// gives a node whose ping polling is OFF, and a timeout without one gives no node.
TEST(EchoFinder, FinderEchoesAddNodesAsTheyAnswer) {
    struct Case {
        int result;
        bool bArpKnows;
        const char* polling; // "" = no node
        const char* message;
    };
    const Case cases[] = {
        {PING_REPLY, false, "PING LOW", "ノード検索により新規ノードを追加しました。"},
        {PING_TIMEOUT, true, "PING OFF",
         "ノード検索により新規ノードを追加しました。PING無応答です。"},
        {PING_TIMEOUT, false, "", ""},
    };
    for (const Case& c : cases) {
        EchoDoc d;
        // Starts above 20 so that the column has to wrap: 21 mod 20 is 1, which puts the node at x
        // = 128.
        d.doc.m_nFinderAdded = 21;
        if (c.bArpKnows) {
            d.arp.Learn("10.20.0.4", "00:11:22:33:44:55");
        }
        d.doc.OnFinderEcho(FinderEcho("10.20.0.4", c.result));
        CNodeNetwork* p = d.doc.FindObject("10.20.0.4");
        // An empty polling marks the case that must leave no trace: no node, no event and an
        // unchanged counter.
        if (!*c.polling) {
            EXPECT_EQ(p, nullptr);
            EXPECT_TRUE(d.doc.m_eventList.empty());
            EXPECT_EQ(d.doc.m_nFinderAdded, 21);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_strIcon, "QUESTION");
        EXPECT_EQ(p->m_strAddress, "10.20.0.4");
        EXPECT_EQ(p->m_x, 64 + 64); // (21 mod 20) * 64 + 64
        // The node stays in the top row although the column has wrapped once.
        EXPECT_EQ(p->m_y, 0);
        ASSERT_EQ(p->m_pollings.size(), 1u);
        // Definition and level are joined for the comparison, so "PING OFF" means a PING polling
        // at level OFF.
        EXPECT_EQ(p->m_pollings[0]->m_strDefinition + " " + p->m_pollings[0]->m_strLevel,
                  c.polling);
        EXPECT_EQ(d.doc.m_nFinderAdded, 22);
        EXPECT_TRUE(d.doc.IsModified());
        EXPECT_EQ(d.Events(), (std::vector<std::string>{"0|10.20.0.4|" + std::string(c.message)}));
        // The new node is named by its address for now, and that address is queued for a reverse
        // lookup that may find a better name.
        EXPECT_EQ(d.doc.m_addrLookupQueue, (std::deque<std::string>{"10.20.0.4"}));
        // A second answer for the same address adds nothing and logs nothing.
        d.doc.OnFinderEcho(FinderEcho("10.20.0.4", c.result));
        EXPECT_EQ(d.doc.m_eventList.size(), 1u);
        EXPECT_EQ(d.doc.m_nFinderAdded, 22);
    }
}

TEST(EchoFinder, LoopbackAnswerAddsANodeThatTheReverseLookupNames) {
    svctest::EnsureApp();
    EchoDoc d;
    d.SetRange("127.0.0.1", "127.0.0.1");
    d.doc.NodeFinderStep();
    if (!d.doc.m_ping.GetSocketError().empty()) {
        GTEST_SKIP() << "no ICMP socket: " << d.doc.m_ping.GetSocketError();
    }
    // No timer runs here, so the condition itself hands finished echoes to the document on each
    // try.
    ASSERT_TRUE(svctest::RunUntil(
        [&] {
            d.doc.ProcessPingResults();
            return d.doc.ObjectExists("127.0.0.1");
        },
        5000));
    EXPECT_EQ(d.doc.FindObject("127.0.0.1")->m_pollings[0]->m_strLevel, "LOW");
    // The headless lookup of the queued address renames the node to its host name.
    const std::string expected = CHostLookups::ParseReverse([] {
        std::string out;
        if (FILE* f = popen("getent hosts 127.0.0.1", "r")) {
            char buf[256];
            while (fgets(buf, sizeof buf, f)) {
                out += buf;
            }
            pclose(f);
        }
        return out;
    }());
    if (expected.empty()) {
        GTEST_SKIP() << "127.0.0.1 has no name on this machine";
    }
    // The queue empties at once, but the answer comes later, hence the wait for the new name
    // below.
    d.doc.RunQueuedLookups();
    EXPECT_TRUE(d.doc.m_addrLookupQueue.empty());
    ASSERT_TRUE(svctest::RunUntil([&] { return d.doc.ObjectExists(expected); }, 5000));
    // The node was renamed; no second one was added beside it.
    EXPECT_FALSE(d.doc.ObjectExists("127.0.0.1"));
    // The rename itself logs the old name after the lookup's message.
    ASSERT_GE(d.doc.m_eventList.size(), 2u);
    // The rename's own event is last, so the lookup's message is the one before it. The size check
    // above keeps the unsigned subtraction from wrapping.
    EXPECT_EQ(d.doc.m_eventList[d.doc.m_eventList.size() - 2]->m_strText,
              "IPアドレス127.0.0.1のノード名は、" + expected +
                  "と判明しました。ノード名を変更します。");
}

TEST(EchoFinder, TickHandsFinderEchoesToTheFinderAndDropsStrangers) {
    svctest::EnsureApp();
    EchoDoc d;
    // No node or polling has the tag "gone", as when a polling is removed while its echo is under
    // way.
    d.doc.m_ping.Request("127.0.0.1", "gone", 1000, 0, 32, 128);
    d.doc.m_ping.Request("127.0.0.1", "NFINDER", 1000, 0, 32, 128);
    if (!d.doc.m_ping.GetSocketError().empty()) {
        GTEST_SKIP() << "no ICMP socket";
    }
    // Waits for both echoes so that a single ProcessPingResults call meets the finder's answer and
    // the stranger together.
    ASSERT_TRUE(svctest::RunUntil([&] { return d.doc.m_ping.GetFinishedCount() == 2; }, 5000));
    d.doc.ProcessPingResults();
    // Exactly one node: the finder's echo made it, the stranger's made none.
    EXPECT_EQ(d.doc.m_objectMap.size(), 1u);
    EXPECT_TRUE(d.doc.ObjectExists("127.0.0.1"));
    // The unmatched result is taken out of the list too, so it cannot pile up there.
    EXPECT_EQ(d.doc.m_ping.GetFinishedCount(), 0u);
}

TEST(EchoArpWatch, ChangeLinesBecomeEventsUnlessMacChangesAreMuted) {
    testsupport::TempDir dir;
    for (uint32_t bMute : {0u, 1u}) {
        EchoDoc d;
        d.doc.m_bNoMacAdcLog = bMute;
        AddNode(d.doc, "gw", "10.77.0.1");
        // The first reading reports the address as new. The second gives it another MAC and adds a
        // second address, which makes three change lines in all.
        d.arp.RefreshFrom(WriteArp(dir, "arp1", {{"10.77.0.1", "00:00:00:00:00:01"}}));
        d.arp.RefreshFrom(WriteArp(
            dir, "arp2", {{"10.77.0.1", "00:00:00:00:00:0a"}, {"10.77.0.2", "00:00:00:00:00:02"}}));
        // A line that cannot be split into its parts must still be consumed with the others.
        d.arp.m_changeList.push_back("broken line");
        d.doc.WatchArpTable();
        EXPECT_TRUE(d.arp.m_changeList.empty());
        std::vector<std::string> mine;
        // Keeps only events about the test's own network, so entries from elsewhere cannot disturb
        // the comparison.
        for (const auto& e : d.Events()) {
            if (e.find("10.77.") != std::string::npos) {
                mine.push_back(e);
            }
        }
        std::vector<std::string> expected = {
            "0|gw|新規ノード10.77.0.1(00:00:00:00:00:01)をARPテーブルで検出しました。",
            "1|gw|ノード10.77.0.1(00:00:00:00:00:0A)がARPテーブルでMACアドレスが変化しました。",
            "0|10.77.0.2|新規ノード10.77.0.2(00:00:00:00:00:02)をARPテーブルで検出しました。",
        };
        if (bMute) {
            // Muting removes only the changed-MAC event at index 1; both new-address events stay.
            expected.erase(expected.begin() + 1);
        }
        EXPECT_EQ(mine, expected) << "mute " << bMute;
    }
}

// One node per address mode: 1 follows its MAC to a new address, the default keeps its address and
// picks up the MAC found there, and 2 has its name queued for a lookup.
TEST(EchoAddressWatch, MacBoundNodesFollowTheirMacAndNameBoundNodesAreQueued) {
    EchoDoc d;
    d.arp.Learn("10.30.0.9", "AA:BB:CC:00:00:01");
    d.arp.Learn("10.30.0.5", "AA:BB:CC:00:00:02");
    CNodeNetwork& bound = AddNode(d.doc, "bound", "10.30.0.1");
    bound.m_nAddrMode = 1;
    bound.m_strMacAddr = "AA:BB:CC:00:00:01";
    CNodeNetwork& plain = AddNode(d.doc, "plain", "10.30.0.5");
    CNodeNetwork& named = AddNode(d.doc, "named", "10.30.0.7");
    named.m_nAddrMode = 2;

    d.doc.CheckMacFixedNodes();
    EXPECT_EQ(bound.m_strAddress, "10.30.0.9");
    // The lookup by IP must follow the change, or later searches would miss the node.
    EXPECT_EQ(d.doc.FindNodeByIP("10.30.0.9"), &bound);
    EXPECT_EQ(plain.m_strMacAddr, "AA:BB:CC:00:00:02");
    EXPECT_EQ(plain.m_strAddress, "10.30.0.5");
    EXPECT_TRUE(d.doc.IsModified());
    // Only the moved address is logged; the MAC learned by "plain" is stored silently.
    EXPECT_EQ(d.Events(),
              (std::vector<std::string>{"1|bound|MACアドレス固定ノードboundのIPアドレスが、10.30.0."
                                        "1から10.30.0.9に変化しました。"}));
    EXPECT_EQ(d.doc.m_nameLookupQueue, (std::deque<std::string>{"named"}));
    // The previous round has not been handled: nothing more is queued.
    d.doc.CheckMacFixedNodes();
    EXPECT_EQ(d.doc.m_nameLookupQueue.size(), 1u);
}

TEST(EchoAddressWatch, LookupAnswersChangeOnlyTheNodesTheyBelongTo) {
    EchoDoc d;
    CNodeNetwork& named = AddNode(d.doc, "named", "10.40.0.1");
    named.m_nAddrMode = 2;
    // Set so that the test can see it cleared: once the address changes, the old MAC no longer
    // belongs to it.
    named.m_strMacAddr = "AA:00:00:00:00:01";
    CNodeNetwork& fixed = AddNode(d.doc, "fixed", "10.40.0.2");
    CNodeNetwork& found = AddNode(d.doc, "10.40.0.3", "10.40.0.3");
    // This icon is what the finder gives its nodes. A found name is applied only to a node that
    // has it.
    found.m_strIcon = "QUESTION";
    CNodeNetwork& plainIcon = AddNode(d.doc, "10.40.0.4", "10.40.0.4");

    // The spaces around both values must be trimmed, or neither the node nor the address would
    // match.
    d.doc.OnHostAddressResolved(" 10.40.0.11 ", " named ");
    d.doc.OnHostAddressResolved("10.40.0.12", "fixed"); // not name-bound
    d.doc.OnHostAddressResolved("", "named");           // failed lookup
    d.doc.OnHostAddressResolved("10.40.0.11", "named"); // unchanged
    EXPECT_EQ(named.m_strAddress, "10.40.0.11");
    EXPECT_EQ(named.m_strMacAddr, "");
    EXPECT_EQ(fixed.m_strAddress, "10.40.0.2");
    EXPECT_EQ(d.doc.FindNodeByIP("10.40.0.11"), &named);

    // Refused, so the node keeps its address as its name and the last call can still find it.
    d.doc.OnHostNameResolved("10.40.0.3", "fixed"); // name already used
    d.doc.OnHostNameResolved("10.40.0.4", "host4"); // not added by the finder
    d.doc.OnHostNameResolved(" 10.40.0.3 ", " host3 ");
    EXPECT_TRUE(d.doc.ObjectExists("host3"));
    EXPECT_FALSE(d.doc.ObjectExists("10.40.0.3"));
    EXPECT_TRUE(d.doc.ObjectExists(plainIcon.m_strName));
    // Of the seven answers only two take effect, and the ignored ones log nothing. The lookup's
    // message stands under the old name, the rename event under the new one.
    EXPECT_EQ(d.Events(), (std::vector<std::string>{
                              "1|named|ホスト名固定ノードnamedのIPアドレスが、10.40.0.1から10.40.0."
                              "11に変化しました。",
                              "0|10.40.0.3|IPアドレス10.40.0."
                              "3のノード名は、host3と判明しました。ノード名を変更します。",
                              "0|host3|名前変更 古い名前=10.40.0.3"}));
}

TEST(EchoAddressWatch, HeadlessForwardLookupFollowsTheName) {
    svctest::EnsureApp();
    EchoDoc d;
    CNodeNetwork& named = AddNode(d.doc, "localhost", "10.50.0.1");
    named.m_nAddrMode = 2;
    // Queues the name of the name-bound node, which RunQueuedLookups then resolves.
    d.doc.CheckMacFixedNodes();
    d.doc.RunQueuedLookups();
    ASSERT_TRUE(svctest::RunUntil([&] { return named.m_strAddress != "10.50.0.1"; }, 5000));
    // Tests for the prefix "127." only, since the machine decides which loopback address localhost
    // has.
    EXPECT_EQ(named.m_strAddress.rfind("127.", 0), 0u) << named.m_strAddress;
}
