/*
 * Takes CVIRELDoc through reset, open, save and event logging, and pins down what each step keeps
 * or clears. Maps are written as short texts into a temporary folder, opened, changed in memory
 * and then reset or saved; the results are read from the document's fields or from the log file on
 * disk. The reset is partial: defaults return for map settings such as ports and poll interval,
 * while mail, DHCP, beep interval and chart settings stay. SNMP engine changes are checked with
 * hand-made answers, so no agent is needed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "manager/model/CEventSink.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemLog.h"
#include "tests/manager/model/DocCompare.h"
#include "tests/support/TestPaths.h"

namespace {

// The program folder is a process-wide setting, so each test points it at its own temporary
// folder. The log folder must exist before a map is opened: the event log of m.vrm is looked for
// in log/m.log.
class MapDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetProgramFolder(m_dir.Path());
        mkdir(m_dir.File("log").c_str(), 0755);
    }
    testsupport::TempDir m_dir;
};

TEST_F(MapDocumentTest, ResetGivesDefaultsAndCarriesTheRestOver) {
    CVIRELDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_nDefRetry, 3);
    EXPECT_EQ(doc.m_nDefTimeout, 1);
    EXPECT_EQ(doc.m_nDefPollInt, 60);
    EXPECT_EQ(doc.m_nLogSize, 1000);
    EXPECT_EQ(doc.m_nDefSnmpMode, 1);
    EXPECT_EQ(doc.m_strDefComOrUser, "public");
    EXPECT_EQ(doc.m_strBeepLevel, "OFF");
    EXPECT_EQ(doc.m_strBeepSound, "BEEP");
    EXPECT_EQ(doc.m_strBackColor, "255,255,255");
    // The count and the range work together: rows 1 to 5 with slots 18 to 33 make 5 * 16 = 80
    // cells, so a total of 80 with none outside the range means that the whole block is set.
    int cells = 0;
    for (int r = 0; r < 10; ++r) {
        for (int s = 0; s < 48; ++s) {
            cells += doc.m_businessHours[r][s];
            if (doc.m_businessHours[r][s]) {
                EXPECT_TRUE(r >= 1 && r <= 5 && s >= 18 && s <= 33) << r << " " << s;
            }
        }
    }
    EXPECT_EQ(cells, 80);

    const std::string path = m_dir.File("a.vrm");
    // The text mixes settings that survive a reset with ones that do not. BEEP holds both kinds:
    // its interval of 30 stays, while its level goes from HIGH back to OFF.
    testsupport::WriteFileBytes(path, "MAIL_AUTH 1 user pass\nDHCPMON 1 0\nWINELOG 2 :$EVENT\n"
                                      "SYSLOGNOT 1\nUSE_AMAP 1\nBEEP HIGH BEEP 30\n"
                                      "CHART_SETTING\tc\tA,B\tbps\nSYSLOG_PORT 514\n"
                                      "TRAP_PORT 162\nDEFPOLLINT 5\nUNALARM\n");
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // The queue is filled by hand because the map text sets none; it must come through the reset
    // with its one entry.
    doc.m_mailQueue.push_back("a@b\tsub\tbody");
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_nMailAuth, 1);
    EXPECT_EQ(doc.m_strMailUser, "user");
    EXPECT_EQ(doc.m_nDhcpMon, 1u);
    EXPECT_EQ(doc.m_nWinELog, 2u);
    EXPECT_EQ(doc.m_nSyslogNot, 1u);
    EXPECT_EQ(doc.m_bUseAmap, 1);
    EXPECT_EQ(doc.m_nBeepInterval, 30);
    EXPECT_EQ(doc.m_chartSettings.size(), 1u);
    EXPECT_EQ(doc.m_mailQueue.size(), 1u);
    // The file gave 514, 162 and 5 for these three, so the values here show that the reset really
    // ran over an opened map.
    EXPECT_EQ(doc.m_nSyslogPort, 0u);
    EXPECT_EQ(doc.m_nTrapPort, 0u);
    EXPECT_EQ(doc.m_nDefPollInt, 60);
    EXPECT_EQ(doc.m_bUnalarm, 0);
    EXPECT_EQ(doc.m_strBeepLevel, "OFF");
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(MapDocumentTest, ResetOfAFullMapLeavesOnlyTheCarriedOverSettings) {
    const std::string path = m_dir.File("full.vrm");
    ASSERT_TRUE(testsupport::WriteFileBytes(
        path, testsupport::ReadFileBytes(testsupport::SourceDir() +
                                         "tests/manager/model/maps/full.vrm")));
    CVIRELDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_FALSE(doc.m_objectMap.empty());
    // Set by hand to a value that a fresh document would not get from the file, and checked by
    // itself after the comparison.
    doc.m_strLastJobDate = "24/05/01";
    ASSERT_TRUE(doc.OnNewDocument());

    // A fresh document given the values the file set for the settings the reset leaves alone.
    CVIRELDoc fresh;
    fresh.OnNewDocument();
    fresh.m_nMailAuth = 2;
    fresh.m_strMailUser = "mailuser";
    fresh.m_strMailPasswd = "mailpass";
    fresh.m_nDhcpMon = 1;
    fresh.m_bDhcpQuiet = 0;
    fresh.m_nWinELog = 2;
    fresh.m_strWinELogTemplate = "$NODE $EVENT";
    fresh.m_nSyslogNot = 1;
    fresh.m_bUseAmap = 1;
    fresh.m_nBeepInterval = 10;
    fresh.m_chartSettings = {{"cpu load", "33334444\t%"},
                             {"トラフィック", "0A1B2C3D,11112222\tbps"}};
    ExpectSameDocument(doc, fresh);
    EXPECT_EQ(doc.m_strLastJobDate, "24/05/01");
    EXPECT_EQ(doc.m_nFinderNext, 0u);
    EXPECT_EQ(doc.m_bLayoutLoaded, 0);
    EXPECT_EQ(doc.m_nEventWinSize, -1);
}

TEST_F(MapDocumentTest, ResetRewritesTheEventLogOnlyAfterDrops) {
    CHeadlessEventSink sink;
    CVIRELDoc doc;
    doc.SetEventSink(&sink);
    const std::string path = m_dir.File("m.vrm");
    // A limit of two events makes the third one push the oldest out of memory. The log file is
    // only appended to, so it then holds three lines until the reset writes it anew.
    testsupport::WriteFileBytes(path, "LOGSIZE 2\n");
    const std::string log = m_dir.File("log/m.log");
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.AddEventLog(0, 0, "n", "1");
    doc.AddEventLog(0, 0, "n", "2");
    ASSERT_TRUE(doc.OnNewDocument()); // nothing dropped: the file keeps what was appended
    const std::string appended = testsupport::ReadFileBytes(log);
    EXPECT_EQ(std::count(appended.begin(), appended.end(), '\n'), 2);
    // Opening the map again reads the two logged events back, which brings the list to its limit
    // before the third is added.
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.m_eventList.size(), 2u);
    doc.AddEventLog(0, 0, "n", "3");
    EXPECT_EQ(doc.m_nDroppedEvents, 1);
    std::string before = testsupport::ReadFileBytes(log);
    EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), 3);
    ASSERT_TRUE(doc.OnNewDocument());
    std::string after = testsupport::ReadFileBytes(log);
    // The rewritten file must equal the old one without its first line, the dropped event "1"; the
    // lines for "2" and "3" stay byte for byte.
    EXPECT_EQ(after, before.substr(before.find('\n') + 1));
    EXPECT_TRUE(doc.m_eventList.empty());
    doc.SetEventSink(nullptr);
}

TEST_F(MapDocumentTest, SaveThenOpenKeepsPathAndClearsModified) {
    CVIRELDoc doc;
    doc.OnNewDocument();
    ASSERT_TRUE(doc.AddNode("n", 5, 5, "PC", "{\nIPADDR 10.0.0.1\nPOLLING  PING HIGH\n}"));
    doc.SetModifiedFlag();
    const std::string path = m_dir.File("saved.vrm");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTitle(), "saved.vrm");
    // Saving into a folder that does not exist must return false.
    EXPECT_FALSE(doc.OnSaveDocument(m_dir.File("no/such/folder/x.vrm")));
    CVIRELDoc other;
    ASSERT_TRUE(other.OnOpenDocument(path));
    ASSERT_NE(other.FindObject("n"), nullptr);
    const auto& p = other.FindObject("n")->m_pollings;
    ASSERT_EQ(p.size(), 1u);
    // The polling was added without an id. The one it got in memory must be in the file, or the
    // reopened map would carry a different one.
    EXPECT_EQ(p[0]->m_strId, doc.FindObject("n")->m_pollings[0]->m_strId);
    // Every polling learns where its value log lives.
    EXPECT_EQ(p[0]->m_strLogPrefix, CPolling::MakeLogPrefix(path));
}

TEST_F(MapDocumentTest, EngineChanges) {
    CHeadlessEventSink sink;
    CVIRELDoc doc;
    doc.SetEventSink(&sink);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.AddNode("n", 5, 5, "PC", "{\n}"));
    CNodeNetwork& node = *doc.FindObject("n");
    CSnmpApi req;
    req.m_nMode = 2;
    req.m_strSecurityEngineID = "E1";
    doc.CheckEngineChange(node, req); // not SNMPv3
    req.m_nMode = 3;
    // Mode 3 alone is not enough: an answer with an error must add no event, although it carries
    // an engine id.
    req.m_nError = 2;
    doc.CheckEngineChange(node, req); // failed
    EXPECT_TRUE(doc.m_eventList.empty());
    req.m_nError = 0;
    req.m_strContextEngineID = "C1";
    req.m_nEngineBoots = 4;
    req.m_nEngineTime = 77;
    doc.CheckEngineChange(node, req);
    // The node starts with empty engine ids and zero boots, so the first good answer differs in
    // three values and gives three events, in the order security engine, context engine, boots.
    // The engine time is stored too, but gives no event.
    ASSERT_EQ(doc.m_eventList.size(), 3u);
    EXPECT_EQ(doc.m_eventList[0]->m_strText,
              "SNMPv3セキュリティエンジンＩＤが''から'E1'に変化しました。");
    EXPECT_EQ(doc.m_eventList[1]->m_strText,
              "SNMPv3コンテキストエンジンＩＤが''から'C1'に変化しました。");
    EXPECT_EQ(doc.m_eventList[2]->m_strText, "SNMPv3エンジンBootsが'0'から'4'に変化しました。");
    EXPECT_EQ(doc.m_eventList[2]->m_nType, 2);
    EXPECT_EQ(node.m_nEngineTime, 77);
    req.m_nEngineBoots = 5; // the agent restarted
    doc.CheckEngineChange(node, req);
    // The ids are the same as before, so just the step from 4 to 5 is logged. This also shows that
    // the earlier answer was stored in the node.
    ASSERT_EQ(doc.m_eventList.size(), 4u);
    EXPECT_EQ(doc.m_eventList[3]->m_strText, "SNMPv3エンジンBootsが'4'から'5'に変化しました。");
    doc.SetEventSink(nullptr);
}

TEST_F(MapDocumentTest, SystemLogRefusesAnEmptySource) {
    EXPECT_FALSE(platform::ReportSystemEvent("", platform::kEventError, 1, "x"));
}

} // namespace
