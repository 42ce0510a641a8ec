/*
 * Exercises a single network node and its interfaces: parsing the text block between braces,
 * making polling ids, judging poll results and writing the node back as map text. Most tests feed
 * ParseNodeBody a block and then read the fields directly, without any document. A document is
 * used where the node depends on it, for default SNMP settings and for the events and line ends
 * involved when a user acknowledges faults.
 */
#include <gtest/gtest.h>

#include "common/charset/Charset.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestPaths.h"

namespace {

// The expected ids are fixed values, so any change to the hash shows here. The id is built from
// the node's name and address and the text passed in, and printed as eight upper-case hex digits.
TEST(NodeNetworkTest, PollingIdHashVectors) {
    CNodeNetwork node;
    node.m_strName = "a";
    node.m_strAddress = "b";
    EXPECT_EQ(node.MakePollingId("c"), "0EFA23E6");

    // The one-byte CP932 name 0xB1 (half-width katakana A): bytes of 0x80 and more count as
    // negative.
    CNodeNetwork kana;
    // The name is held as UTF-8, but the hash works on its CP932 bytes. As a signed byte 0xB1 is
    // 177 - 256 = -79, so hashing it as unsigned would give a different id.
    kana.m_strName = charset::Cp932ToUtf8("\xB1");
    EXPECT_EQ(kana.MakePollingId("PING"), "E5D7F0E7");
}

TEST(NodeNetworkTest, PollingIdsDependOnThePollingCount) {
    CNodeNetwork node;
    node.m_strName = "n";
    // The two polling lines are identical and carry no id, so both ids have to be generated. Only
    // the number of pollings already in the node tells them apart.
    node.ParseNodeBody("{\nIPADDR 10.0.0.1\nPOLLING  PING HIGH\nPOLLING  PING HIGH\n}");
    ASSERT_EQ(node.m_pollings.size(), 2u);
    EXPECT_EQ(node.m_pollings[0]->m_strId.size(), 8u);
    EXPECT_NE(node.m_pollings[0]->m_strId, node.m_pollings[1]->m_strId);
    // Ids are made with the node as it stood before the polling was appended.
    CNodeNetwork probe;
    // With the same name and address and no polling yet, the probe matches the node as it was when
    // the first polling was read.
    probe.m_strName = "n";
    probe.m_strAddress = "10.0.0.1";
    EXPECT_EQ(node.m_pollings[0]->m_strId, probe.MakePollingId("PING"));
    EXPECT_EQ(node.m_pollings[0]->m_strNodeName, "n");
    EXPECT_EQ(node.m_pollings[0]->m_strLevel, "HIGH");
    EXPECT_EQ(node.m_pollings[0]->m_state.m_nLevel, 5);
}

TEST(NodeNetworkTest, BlockLinesByPrefixAndLeftovers) {
    CNodeNetwork node;
    // Values set before parsing show which fields the parser resets and which it leaves alone when
    // the block has no line for them.
    node.m_strUrl = "http://old/";
    node.m_bNotBh = 1;
    node.m_strSnmpPort = "1161";
    // A key is recognised by the start of the line, so TIMEOUTX sets the timeout and TRAPS adds a
    // trap rule. Blanks and tabs around key and value are dropped, and the unknown line is
    // skipped.
    node.ParseNodeBody("{\n"
                       "TIMEOUTX 5\n"
                       "TRAPS x\n"
                       "URL\n"
                       "  RETRY\t7  \n"
                       "COM_OR_USER first\n"
                       "WCOMMUNITY second\n"
                       "ALARM\n"
                       "ALARM  HIGH:EXEC:a {b}  \n"
                       "unknown line\n"
                       "IPADDR 10.0.0.1}");
    EXPECT_EQ(node.m_nTimeout, 5);
    EXPECT_EQ(node.m_nRetry, 7);
    // Without a line in the block the poll interval ends at -1.
    EXPECT_EQ(node.m_nPollInt, -1);
    ASSERT_EQ(node.m_trapRules.size(), 1u);
    EXPECT_EQ(node.m_trapRules[0], "x");
    EXPECT_EQ(node.m_strUrl, ""); // the reset empties it; the key without value keeps that
    // COM_OR_USER wins although WCOMMUNITY comes after it.
    EXPECT_EQ(node.m_strComOrUser, "first");
    // The ALARM line without a value adds no rule. In the other one the outer blanks go, but the
    // braces inside the value stay and do not end the block.
    ASSERT_EQ(node.m_alarmRules.size(), 1u);
    EXPECT_EQ(node.m_alarmRules[0], "HIGH:EXEC:a {b}");
    EXPECT_EQ(node.m_strAddress, "10.0.0.1"); // closing brace right after the value
    EXPECT_EQ(node.m_bNotBh, 1);              // left as it was
    EXPECT_EQ(node.m_strSnmpPort, "1161");
    EXPECT_EQ(node.m_nState, -1);
}

// Within one block a bare URL line does not clear the value read before it.
TEST(NodeNetworkTest, UrlWithoutValueKeepsItsValue) {
    CNodeNetwork node;
    node.ParseNodeBody("{\nURL http://a/\nURL\n}");
    EXPECT_EQ(node.m_strUrl, "http://a/");
}

TEST(NodeNetworkTest, ContactAndLocationKeepTheirBlanks) {
    CNodeNetwork node;
    node.m_strSysLocation = "rack 1 east";
    node.m_strSysContact = "net ops";
    CNodeNetwork read;
    // Formatting and parsing must be inverse for these fields, so blanks inside a value have to
    // survive both.
    read.ParseNodeBody(node.FormatNodeBody());
    EXPECT_EQ(read.m_strSysLocation, "rack 1 east");
    EXPECT_EQ(read.m_strSysContact, "net ops");
    // The same node is parsed again: outer blanks and the tab are trimmed, and the old contact
    // does not survive a line without value.
    read.ParseNodeBody("{\nSYSLOCATION\t room  \nSYSCONTACT\n}");
    EXPECT_EQ(read.m_strSysLocation, "room");
    EXPECT_EQ(read.m_strSysContact, "");
}

// COM_OR_USER takes precedence over an older key in the same block; an older key alone is still
// accepted. The second block replaces the result of the first.
TEST(NodeNetworkTest, OlderCommunityLines) {
    CNodeNetwork node;
    node.ParseNodeBody("{\nWCOMMUNITY old\nCOM_OR_USER newer\n}");
    EXPECT_EQ(node.m_strComOrUser, "newer");
    node.ParseNodeBody("{\nRCOMMUNITY old\n}");
    EXPECT_EQ(node.m_strComOrUser, "old");
}

// Words separated by blanks run up to the first TAB: key, values, admin object, values, address,
// level and an optional interval. Type and description follow, each after a TAB, so the
// description may hold blanks and braces.
TEST(NodeNetworkTest, InterfaceLines) {
    CNodeNetwork node;
    node.ParseNodeBody("{\n"
                       "INTERFACE  ifOperStatus.1 1:2 ifAdminStatus.1 1:2 10.0.0.1 HIGH 30 "
                       "\tether\tport one } two\n"
                       "INTERFACE  ifOperStatus.2 1:2 ifAdminStatus.2 1:2 10.0.0.2:ppp low\n"
                       "INTERFACE  ifOperStatus.3 1:2 ifAdminStatus.3 1:2 10.0.0.3 \tonlytype\n"
                       "INTERFACE  too few words here\n"
                       "}");
    ASSERT_EQ(node.m_interfaces.size(), 2u);
    const CInterface& a = *node.m_interfaces[0];
    EXPECT_EQ(a.m_strKey, "ifOperStatus.1");
    EXPECT_EQ(a.m_strAdminObj, "ifAdminStatus.1");
    EXPECT_EQ(a.m_nInterval, 30);
    EXPECT_EQ(a.m_strType, "ether");
    EXPECT_EQ(a.m_strDescription, "port one } two");
    EXPECT_EQ(a.m_state.m_nLevel, 5);
    const CInterface& b = *node.m_interfaces[1];
    EXPECT_EQ(b.m_strAddress, "10.0.0.2");
    EXPECT_EQ(b.m_strType, "ppp");
    EXPECT_EQ(b.m_state.m_nLevel, 7); // "low" is not "LOW"
    EXPECT_EQ(b.m_nInterval, 0);
    // The third line lacks its level (the text after the TAB is the type, not a word) and
    // the fourth has too few words: both are skipped.
}

// EvaluateResult gives 1 for normal, 0 for a fault and 3 for no decision.
TEST(NodeNetworkTest, InterfaceEvaluation) {
    struct Case {
        const char* oper;
        const char* admin;
        int nOper;
        int nAdmin;
        int nExpected;
    } cases[] = {
        {"1:2", "1:2", 1, 1, 1}, {"1:2", "1:2", 2, 1, 0}, {"1:2", "1:2", 1, 2, 3},
        {"1:2", "1:2", 2, 2, 3}, {"1", "1", 1, 1, 1},     {"2", "1", 1, 1, 0},
    };
    // The first number of each list is the normal value. With 1:2 on both sides an oper value of 2
    // gives 0, but an admin value of 2 gives 3 whatever the oper value is. A list with one number
    // works too: list 2 with oper value 1 gives 0.
    for (const Case& c : cases) {
        CInterface itf;
        itf.m_strKey = "ifOperStatus.1";
        itf.m_strAdminObj = "ifAdminStatus.1";
        itf.m_strOperValues = c.oper;
        itf.m_strAdminValues = c.admin;
        std::string result = "ifOperStatus.1=INTEGER: " + std::to_string(c.nOper) +
                             "\nifAdminStatus.1=INTEGER: " + std::to_string(c.nAdmin) + "\n";
        EXPECT_EQ(itf.EvaluateResult(result), c.nExpected) << c.oper << " " << c.nOper;
    }
    // A failed request is a fault even when the interface is administratively down.
    CInterface itf;
    itf.m_strKey = "ifOperStatus.1";
    itf.m_strAdminObj = "ifAdminStatus.1";
    itf.m_strOperValues = "1:2";
    itf.m_strAdminValues = "1:2";
    itf.SetLevel("LOW");
    // The first argument is the result of the request, and non-zero means it failed; the text is
    // then not allowed to soften the outcome. The level LOW turns the fault into state 4. All
    // three calls here return 5, so the state and the counters are what tells them apart.
    EXPECT_EQ(itf.OnPollResult(1, "ifAdminStatus.1=INTEGER: 2\n"), 5);
    EXPECT_EQ(itf.m_state.GetState(), 4);
    EXPECT_EQ(itf.m_nPollCount, 1);
    EXPECT_EQ(itf.OnPollResult(0, "ifOperStatus.1=INTEGER: 1\nifAdminStatus.1=INTEGER: 1\n"), 5);
    EXPECT_EQ(itf.m_nOkCount, 1);
    // No decision sends the interface back to unknown, with an event.
    EXPECT_EQ(itf.OnPollResult(0, "ifOperStatus.1=INTEGER: 1\nifAdminStatus.1=INTEGER: 2\n"), 5);
    EXPECT_EQ(itf.m_state.GetState(), 0);
}

// The id stays with the interface for its lifetime, so code may hold on to it while the tap is
// renamed.
TEST(NodeNetworkTest, TapIdsAreUniqueAndFixed) {
    CInterface a, b;
    int32_t id = a.m_nTapId;
    EXPECT_NE(a.m_nTapId, b.m_nTapId);
    a.m_strKey = "renamed";
    EXPECT_EQ(a.m_nTapId, id);
}

TEST(NodeNetworkTest, EffectiveSnmpSettings) {
    CVIRELDoc doc;
    doc.OnNewDocument();
    doc.m_strDefComOrUser = "mapcom";
    doc.m_nDefTimeout = 4;
    doc.m_nDefRetry = 2;
    doc.m_nDefPollInt = 90;
    CNodeNetwork node;
    node.m_strAddress = "10.0.0.1";
    node.m_strComOrUser = "own";
    // Mode 0 hands the choice to the map: the node's own community is ignored and the resulting
    // mode is 1.
    node.m_nSnmpMode = 0;
    tagNodeSnmp s = node.GetSnmpSettings(doc);
    EXPECT_EQ(s.strComOrUser, "mapcom"); // mode 0 uses the map's community
    EXPECT_EQ(s.nMode, 1);
    EXPECT_EQ(s.nTimeout, 4);
    EXPECT_EQ(s.nRetry, 2);
    // The port is not added to the host here, as the node still has its default; a different one
    // gives host:port, and an empty one again the host alone.
    EXPECT_EQ(s.strHost, "10.0.0.1");
    node.m_nSnmpMode = 2;
    node.m_nTimeout = 7;
    // Zero is a real setting for retries and does not fall back to the map's 2.
    node.m_nRetry = 0;
    node.m_strSnmpPort = "1161";
    s = node.GetSnmpSettings(doc);
    EXPECT_EQ(s.strComOrUser, "own");
    EXPECT_EQ(s.nMode, 2);
    EXPECT_EQ(s.nTimeout, 7);
    EXPECT_EQ(s.nRetry, 0);
    EXPECT_EQ(s.strHost, "10.0.0.1:1161");
    node.m_strSnmpPort = "";
    EXPECT_EQ(node.GetSnmpHost(), "10.0.0.1");

    // For the interval, unlike the retries, zero means not set. The first argument wins if it is
    // not zero, then the node's interval, then the map's: 5, 30 and 90 below.
    node.m_nPollInt = 0;
    EXPECT_EQ(node.GetPollInterval(0, doc), 90);
    node.m_nPollInt = 30;
    EXPECT_EQ(node.GetPollInterval(0, doc), 30);
    EXPECT_EQ(node.GetPollInterval(5, doc), 5);
}

// The overall state is taken from the watched items: 3 and 4 give 4, while the 5 belongs to an
// interface with level OFF.
TEST(NodeNetworkTest, OverallStateKeysAndNames) {
    CNodeNetwork node;
    node.ParseNodeBody("{\nINTERFACE  i 1:2 a 1:2 x LOW\nINTERFACE  j 1:2 a 1:2 x OFF\n"
                       "POLLING  PING HIGH 0 0 AAAAAAAA\n}");
    node.m_interfaces[0]->m_state.m_nState = 3;
    node.m_interfaces[1]->m_state.m_nState = 5; // not watched: ignored
    node.m_pollings[0]->m_state.m_nState = 4;
    EXPECT_EQ(node.GetOverallState(), 4);
    EXPECT_STREQ(node.GetStateName(), "軽度障害");
    // Switching monitoring off overrides the states of all items.
    node.m_bMonitor = 0;
    EXPECT_EQ(node.GetOverallState(), 0);
    EXPECT_STREQ(node.GetStateName(), "停止");
    const std::pair<int32_t, const char*> keys[] = {{1, "NORMAL"}, {5, "HIGH"},    {7, "OFF"},
                                                    {8, "PAIR"},   {-1, "UNKOWN"}, {9, "UNKOWN"}};
    for (auto [state, key] : keys) {
        // Monitoring is still off here, so the key depends on m_nState alone, unlike the name
        // checked above.
        node.m_nState = state;
        EXPECT_STREQ(node.GetStateKey(), key);
    }
}

TEST(NodeNetworkTest, AcknowledgeLogsChangedItemsAndClearsAlarms) {
    testsupport::TempDir dir;
    platform::SetProgramFolder(dir.Path());
    CVIRELDoc doc;
    CHeadlessEventSink sink;
    doc.SetEventSink(&sink);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.AddNode("n", 10, 10, "PC",
                            "{\nINTERFACE  ifOperStatus.1 1:2 a 1:2 x HIGH\n"
                            "POLLING  PING LOW 0 0 AAAAAAAA\tping check\n"
                            "POLLING  PING LOW 0 0 BBBBBBBB\n}"));
    ASSERT_TRUE(doc.AddNode("peer", 20, 20, "PC", "{\n}"));
    // The line runs from peer to the interface, which puts the other end, peer(ANY), into the
    // interface's event text.
    doc.AddLine("peer", "ANY", "n", "ifOperStatus.1", 0, 0);
    CNodeNetwork* p = doc.FindObject("n");
    p->m_nAlarmCount = 3;
    // All normal: nothing logged, alarms cleared.
    p->m_interfaces[0]->m_state.m_nState = 1;
    p->m_pollings[0]->m_state.m_nState = 1;
    p->m_pollings[1]->m_state.m_nState = 1;
    // Alarms are cleared even though no item changes and nothing is logged.
    p->Acknowledge(doc, "checked");
    EXPECT_TRUE(doc.m_eventList.empty());
    EXPECT_EQ(p->m_nAlarmCount, 0);

    p->m_interfaces[0]->m_state.m_nState = 5;
    p->m_pollings[0]->m_state.m_nState = 4;
    p->m_pollings[1]->m_state.m_nState = 2;
    // States 5 and 4 become acknowledged faults, while 2 goes to normal. Interfaces are logged
    // before pollings, and a polling is named by its description or, without one, by its object,
    // here PING.
    p->Acknowledge(doc, "自動確認");
    ASSERT_EQ(doc.m_eventList.size(), 3u);
    EXPECT_EQ(doc.m_eventList[0]->m_strText,
              "ユーザ確認 I/F(ifOperStatus.1)=確認済み障害 接続先：peer(ANY) 確認内容:自動確認");
    EXPECT_EQ(doc.m_eventList[1]->m_strText,
              "ユーザ確認 Polling(ping check)=確認済み障害 確認内容:自動確認");
    EXPECT_EQ(doc.m_eventList[2]->m_strText, "ユーザ確認 Polling(PING)=正常 確認内容:自動確認");
    EXPECT_EQ(doc.m_eventList[0]->m_nLevel, 0);
    EXPECT_EQ(doc.m_eventList[0]->m_nType, 1);
    EXPECT_EQ(doc.m_eventList[0]->m_strNode, "n");
}

TEST(NodeNetworkTest, ClipboardLines) {
    CNodeNetwork node;
    node.m_strKind = "NODE";
    node.m_strName = "n";
    node.m_x = 100;
    node.m_y = 50;
    node.m_strIcon = "PC";
    // The arguments are subtracted from the position: 100 - 40 = 60 and 50 - 10 = 40. A NODE is
    // followed by its block, in which the unset fields are left out.
    EXPECT_EQ(node.WriteMapLine(40, 10),
              "NODE n 60 40 PC\n{\nSNMP_PORT 161\nADDRMODE 0\nSYSUPTIME 0\n}\n");
    node.m_strKind = "WAN";
    node.m_strAddress = "far";
    // A WAN takes one line with the address at the end and no block.
    EXPECT_EQ(node.WriteMapLine(0, 0), "WAN n 100 50 PC far\n");
    node.m_strKind = "BUS";
    // A BUS gives no text here, so callers must expect an empty result.
    EXPECT_EQ(node.WriteMapLine(0, 0), "");
}

} // namespace
