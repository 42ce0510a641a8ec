/*
 * Checks the map file format in both directions: text into CVIRELDoc, and the document back into
 * bytes. Whole corpus files go through open, save and reopen, while short texts go straight to
 * ReadMapFile to try single lines, blocks and duplicate ids. Time, time zone and user are pinned
 * by the fixture, since the written header contains them. Around the format it also checks file
 * permissions, the layout file beside a map, and the receivers that loading starts or stops
 * through a host object that records each call.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/charset/Charset.h"
#include "common/snmp/MibTree.h"
#include "manager/model/CMapDocHost.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/ProgramFolder.h"
#include "tests/manager/model/DocCompare.h"
#include "tests/support/TestPaths.h"

namespace {

int64_t FixedNow() {
    return 1714525200;
} // 2024-05-01 01:00:00 UTC

// Clock, environment and program folder belong to the whole process, so SetUp pins them before a
// document is used. TearDown puts the clock and the two variables back, or they would leak into
// later tests.
class MapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"TZ", "USER"}) {
            const char* p = getenv(name);
            // The value is copied before setenv runs, as setenv may invalidate the pointer from
            // getenv. The optional keeps a variable that was not set apart from one that was set
            // to an empty text.
            m_saved.emplace_back(name, p ? std::optional<std::string>(p) : std::nullopt);
        }
        setenv("TZ", "UTC", 1);
        // Makes the C library take over the new TZ; the same call is needed after the old value is
        // restored.
        tzset();
        setenv("USER", "user", 1);
        platform::SetProgramFolder(m_dir.Path());
        mkdir(m_dir.File("log").c_str(), 0700);
        mkdir(m_dir.File("bitmap").c_str(), 0700);
        CVIRELDoc::SetClock(FixedNow);
    }
    void TearDown() override {
        CVIRELDoc::SetClock(nullptr);
        for (const auto& [name, value] : m_saved) {
            // A variable that was not set before is removed again, not left as an empty text.
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
        tzset();
    }

    std::string Corpus(const std::string& name) {
        return testsupport::SourceDir() + "tests/manager/model/maps/" + name;
    }
    // Reads map text given in UTF-8 (as the file would hold it in CP932).
    void ReadText(CVIRELDoc& doc, const std::string& utf8) {
        // The reset comes first, so one document can read several texts in a test. Settings that
        // the reset carries over still stay from one text to the next.
        doc.OnNewDocument();
        doc.ReadMapFile(charset::Utf8ToCp932(utf8), "");
    }
    static std::string AfterHeader(const std::string& bytes) {
        size_t lf = bytes.find('\n');
        // Gives an empty string when there is no line feed, so a file without a header line cannot
        // pass for one with content.
        return lf == std::string::npos ? std::string() : bytes.substr(lf + 1);
    }

    testsupport::TempDir m_dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(MapFileTest, CorpusReadsWritesAndRereadsUnchanged) {
    // The header carries the local time, the user and the computer: all three are pinned, so
    // the whole file is compared.
    char host[256] = {};
    // The size is one less than the zero-filled buffer, so the name ends with a zero byte even
    // when it is cut.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const std::string pinnedHeader =
        "#This MAP file  was created at 24/05/01 01:00:00 by user on " + std::string(host) + " \n";
    // Written files of the corpus carry the header with "host" for the computer.
    auto expectedBytes = [&](const std::string& file) {
        const std::string bytes = testsupport::ReadFileBytes(Corpus(file));
        EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1),
                  "#This MAP file  was created at 24/05/01 01:00:00 by user on host \n");
        return pinnedHeader + AfterHeader(bytes);
    };
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"full.vrm", "full.vrm"},    // every keyword, object kind and block line the writer writes
        {"empty.vrm", "empty.vrm"},  // the reset map
        {"legacy.vrm", "legacy-saved.vrm"}, // older keywords and forms, CR LF, bad lines
    };
    // clang-format on
    for (auto [name, saved] : cases) {
        SCOPED_TRACE(name);
        const std::string original = testsupport::ReadFileBytes(Corpus(name));
        ASSERT_FALSE(original.empty());
        const std::string mapPath = m_dir.File(name);
        ASSERT_TRUE(testsupport::WriteFileBytes(mapPath, original));

        CVIRELDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(mapPath));
        const std::string outPath = m_dir.File(std::string("out-") + name);
        ASSERT_TRUE(doc.OnSaveDocument(outPath));
        const std::string written = testsupport::ReadFileBytes(outPath);
        EXPECT_EQ(written, expectedBytes(saved));

        CVIRELDoc again;
        ASSERT_TRUE(again.OnOpenDocument(outPath));
        ExpectSameDocument(doc, again);
        EXPECT_EQ(again.WriteMapFile(), written);
    }
}

TEST_F(MapFileTest, CorpusValuesArriveWhereTheyBelong) {
    const std::string mapPath = m_dir.File("full.vrm");
    ASSERT_TRUE(
        testsupport::WriteFileBytes(mapPath, testsupport::ReadFileBytes(Corpus("full.vrm"))));
    CVIRELDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(mapPath));
    EXPECT_EQ(doc.m_objectMap.size(), 7u);
    EXPECT_EQ(doc.m_lineList.size(), 4u);
    EXPECT_EQ(doc.m_rcWindow, (tagRect{10, 20, 1010, 770}));
    EXPECT_EQ(doc.m_strBackground, m_dir.Path() + "bitmap/map.bmp");
    EXPECT_EQ(doc.m_strLogSaveDir, "/var/reports/my maps");
    EXPECT_EQ(doc.m_strMapsCExe, "/usr/bin/notify-send map changed");
    EXPECT_EQ(doc.m_strWinELogTemplate, "$NODE $EVENT");
    EXPECT_EQ(doc.m_nDhcpMon, 1u);
    EXPECT_EQ(doc.m_bDhcpQuiet, 0u);
    EXPECT_EQ(doc.m_chartSettings.at("トラフィック"), "0A1B2C3D,11112222\tbps");
    EXPECT_EQ(doc.m_specialDays.at("2024/05/03"), "8\t憲法記念日");
    EXPECT_EQ(doc.m_nFinderFirst, 0x0A000001u);
    EXPECT_EQ(doc.m_nFinderNext, 0x0A000000u);
    EXPECT_EQ(doc.m_businessHours[7][20], 1);
    EXPECT_EQ(doc.m_businessHours[7][19], 0);
    const CNodeNetwork* core = doc.FindObject("core");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->m_strSysLocation, "東京本社");
    ASSERT_EQ(core->m_pollings.size(), 3u);
    EXPECT_EQ(core->m_pollings[1]->m_strDescription, "rate } with brace");
    EXPECT_EQ(core->m_pollings[1]->m_nLogMode, 2);
    EXPECT_EQ(core->m_pollings[2]->m_nInterval, 300);
    ASSERT_EQ(core->m_alarmRules.size(), 2u);
    // The braces of the pattern must come through even though a brace also ends a node block.
    EXPECT_EQ(core->m_alarmRules[0], "HIGH:EXEC:notify.sh\t:.*\\d{3}.*");
    // The three flags add up to 3 when each of them is 1.
    EXPECT_EQ(core->m_bAutoAck + core->m_bPollBh + core->m_bNotBh, 3);
    // UNALARM reaches every state machine of every node.
    EXPECT_EQ(core->m_pollings[0]->m_state.m_bNotifyFirst, 1);
    EXPECT_EQ(core->m_interfaces[1]->m_state.m_bNotifyFirst, 1);
    EXPECT_EQ(doc.FindObject("lan1")->m_interfaces.size(), 2u);
    EXPECT_EQ(doc.FindObject("sub1")->m_strAddress, "maps/sub.vrm");
    EXPECT_EQ(doc.FindNodeByIP("10.0.0.3")->m_strName, "サーバ");
}

TEST_F(MapFileTest, SettingLineEdgeCases) {
    CVIRELDoc doc;
    // Each line tries one limit. Port 70000 does not fit in 16 bits, so the earlier 1162 stays.
    // Two blanks after BACKGRAND mean an empty name, and 1 is then the scale. SPDAY keeps one word
    // of text, so "two words" becomes "two". BHOURS needs 48 digits and a row from 0 to 9: the
    // line with 47 digits leaves row 0 alone, while row 9 is taken in spite of the extra "x".
    ReadText(doc, "TRAP_PORT 1162\nTRAP_PORT 70000\nBEEP LOW x.wav 2\nBACKGRAND  1\n"
                  "DHCPMON 3\nSPDAY 2024/01/02 8 two words\nCHART_SETTING\tname only\n"
                  "BHOURS 0 " +
                      std::string(47, '1') + "\nBHOURS 10 " + std::string(48, '1') + "\nBHOURS 9 " +
                      std::string(48, '1') +
                      "x\nDEFALARM\nDEFTRAP\n"
                      "DEFTRAP    LOW:EXEC:a\tb  \nLOGSAVEDIR\nSYSLOGD 1\n"
                      "DEFWCOMMUNITY old\nWINELOG 3 no colon\nunknown words\n\n#comment\n"
                      "LOGSIZE " +
                      std::string(3000, '9') + "\n");
    EXPECT_EQ(doc.m_nTrapPort, 1162u);
    // An interval of 2 in the file arrives as 5.
    EXPECT_EQ(doc.m_nBeepInterval, 5);
    EXPECT_EQ(doc.m_strBeepSound, "x.wav");
    EXPECT_EQ(doc.m_strBackground, "");
    EXPECT_EQ(doc.m_nBackgroundScale, 1);
    EXPECT_EQ(doc.m_nDhcpMon, 3u);
    // DHCPMON came without its second number, and the quiet flag is then 1.
    EXPECT_EQ(doc.m_bDhcpQuiet, 1u);
    EXPECT_EQ(doc.m_specialDays.at("2024/01/02"), "8\ttwo");
    EXPECT_TRUE(doc.m_chartSettings.empty());
    EXPECT_EQ(doc.m_businessHours[0][0], 0);
    EXPECT_EQ(doc.m_businessHours[9][0], 1);
    // DEFALARM and DEFTRAP without text still add a rule, an empty one, so the list size counts
    // lines and not usable rules.
    ASSERT_EQ(doc.m_defAlarmList.size(), 1u);
    EXPECT_EQ(doc.m_defAlarmList[0], "");
    ASSERT_EQ(doc.m_defTrapList.size(), 2u);
    EXPECT_EQ(doc.m_defTrapList[0], "");
    EXPECT_EQ(doc.m_defTrapList[1], "LOW:EXEC:a\t:b  "); // upgraded, trailing blanks kept
    // The file has no SYSLOG_PORT line; the older form "SYSLOGD 1" gives port 514.
    EXPECT_EQ(doc.m_nSyslogPort, 514u);
    EXPECT_EQ(doc.m_strDefComOrUser, "public");
    // Without a colon before the template the whole WINELOG line is dropped, so its number 3 is
    // not taken either.
    EXPECT_EQ(doc.m_nWinELog, 0u);
    EXPECT_EQ(doc.m_nLogSize, 1000); // a word longer than a map line may hold is not read

    // Mail settings outlast the reset, so the value is set to a known start. The bare MAIL_AUTH
    // further down is then read on top of "2 u p": it empties user and password but leaves the
    // mode at 2.
    doc.m_nMailAuth = 0;
    ReadText(doc, "MAIL_AUTH 2 u p\n");
    EXPECT_EQ(doc.m_strMailUser, "u");
    doc.ReadMapFile("MAIL_AUTH\n", "");
    EXPECT_EQ(doc.m_nMailAuth, 2);
    EXPECT_EQ(doc.m_strMailUser, "");
    EXPECT_EQ(doc.m_strMailPasswd, "");
}

TEST_F(MapFileTest, TrapUserLinesCreateTrapReceivingUsers) {
    CVIRELDoc doc;
    ReadText(doc, "TRAP_USER shortpw 1234567\nTRAP_USER nopass\n"
                  "TRAP_USER trapuser8 12345678 0x80001f8880aabbccddeeff0011\n");
    std::vector<std::string> users;
    GetUsmUserList(users);
    // The user name is the part of a list line before the first tab. Comparing that whole part
    // keeps a longer name with the same start from matching.
    auto has = [&users](const std::string& user) {
        return std::any_of(users.begin(), users.end(), [&](const std::string& line) {
            return line.substr(0, line.find('\t')) == user;
        });
    };
    EXPECT_TRUE(has("trapuser8"));
    EXPECT_FALSE(has("shortpw")); // the password must hold at least 8 bytes
    EXPECT_FALSE(has("nopass"));
    // The user list is not part of the document and would outlive it, so the test takes its user
    // out again. The engine id is given here without the 0x that the map line has.
    DeleteUsmUser("80001f8880aabbccddeeff0011", "trapuser8");
}

TEST_F(MapFileTest, HeaderAndCommentsOnlyGiveTheResetMap) {
    CVIRELDoc doc;
    ReadText(doc, "#This MAP file  was created at x by y on z \n\n#Node List\r\n# more\r\n");
    CVIRELDoc fresh;
    fresh.OnNewDocument();
    ExpectSameDocument(doc, fresh);
    // The table is 10 * 48 = 480 cells, walked as one run. The 80 set cells are the default
    // business hours, so comments alone leave them in place.
    EXPECT_EQ(std::count(&doc.m_businessHours[0][0], &doc.m_businessHours[0][0] + 480, 1), 80);
}

TEST_F(MapFileTest, ObjectLines) {
    CVIRELDoc doc;
    // Three LINE lines are given and two survive: "a b c" has too few words. A line may name an
    // object that does not exist, such as "ghost". "WAN short 1" lacks its second coordinate and
    // makes no object, and the line with width 3 and style 1 comes out with width 1.
    ReadText(doc, "WAN w 10 10  far\r\nSUBNET s 0 0 ICON sub.vrm\r\nWAN short 1\r\n"
                  "LINE a b c\r\nLINE a ANY ghost ANY\r\nLINE x ANY y ANY 3 1\r\n"
                  "NODE nb 1 2\r\n{\r\nIPADDR 10.1.1.1\r\n}\r\n"
                  "NODE dup 1 2 PC\n{\n}\nNODE dup 5 5 PC\n{\nIPADDR 9.9.9.9\n}\n");
    // The empty icon is written as nothing: the address takes its place.
    EXPECT_EQ(doc.FindObject("w")->m_strIcon, "far");
    EXPECT_EQ(doc.FindObject("w")->m_strAddress, "");
    EXPECT_EQ(doc.FindObject("s")->m_x, 64); // (0,0) is placed at (64,64)
    EXPECT_FALSE(doc.ObjectExists("short"));
    ASSERT_EQ(doc.m_lineList.size(), 2u);
    EXPECT_EQ(doc.m_lineList[0]->m_strObject2, "ghost");
    EXPECT_EQ(doc.m_lineList[0]->m_nWidth, 0);
    EXPECT_EQ(doc.m_lineList[1]->m_nWidth, 1); // styled lines are width 1
    EXPECT_EQ(doc.FindObject("nb")->m_strIcon, "");
    EXPECT_EQ(doc.FindObject("nb")->m_strAddress, "10.1.1.1");
    EXPECT_EQ(doc.FindObject("dup")->m_x, 1); // the second object of the name is refused
}

TEST_F(MapFileTest, BlocksEndAtTheirOwnClosingLine) {
    CVIRELDoc doc;
    // In node a the brace after \d{2} is part of the rule, and the lines after it still belong to
    // the node until the brace that stands alone. In b, c and the bus the brace ends the last line
    // and is taken off the value: "TRAP x}" gives the rule "x".
    ReadText(doc, "NODE a 10 10 PC\n{\nALARM HIGH:EXEC:x\t:.*\\d{2}}\nIPADDR 10.0.0.1\n"
                  "POLLING  PING HIGH 0 0 ID1\tbraces { } here\n}\n"
                  // the older form: the brace closes the last line
                  "NODE b 20 20 PC\n{\nIPADDR 10.0.0.2}\n"
                  "NODE c 30 30 PC\n{\nIPADDR 10.0.0.3\nTRAP x}\n"
                  "BUS bus1 addr\n{\nTAP  t1 5 5\nTAP  t2 0 0}\n"
                  "LINE a ANY b ANY 0 0\n");
    const CNodeNetwork* a = doc.FindObject("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_strAddress, "10.0.0.1");
    ASSERT_EQ(a->m_alarmRules.size(), 1u);
    EXPECT_EQ(a->m_alarmRules[0], "HIGH:EXEC:x\t:.*\\d{2}}");
    ASSERT_EQ(a->m_pollings.size(), 1u);
    EXPECT_EQ(a->m_pollings[0]->m_strDescription, "braces { } here");
    ASSERT_NE(doc.FindObject("b"), nullptr);
    EXPECT_EQ(doc.FindObject("b")->m_strAddress, "10.0.0.2");
    ASSERT_NE(doc.FindObject("c"), nullptr);
    EXPECT_EQ(doc.FindObject("c")->m_trapRules, std::vector<std::string>{"x"});
    ASSERT_NE(doc.FindObject("bus1"), nullptr);
    ASSERT_EQ(doc.FindObject("bus1")->m_interfaces.size(), 2u);
    // The tap at 0 0 is moved to 64 like an object, which also shows that the brace behind its
    // last number did no harm.
    EXPECT_EQ(doc.FindObject("bus1")->m_interfaces[1]->m_x, 64);
    EXPECT_EQ(doc.m_lineList.size(), 1u);

    // A block that never closes swallows the rest of the file.
    ReadText(doc, "NODE x 1 1 PC\n{\nIPADDR 1.1.1.1\nNODE y 2 2 PC\n{\nIPADDR 2.2.2.2\n");
    EXPECT_TRUE(doc.m_objectMap.empty());
}

TEST_F(MapFileTest, DuplicatePollingIdsAreMadeUniqueWhenNodesAreAdded) {
    CVIRELDoc doc;
    // An id that is taken gets the first free number behind it, counted over the whole map. In a,
    // the second polling becomes -1. In b, the same id finds -1 taken and becomes -2, and the
    // given "0A1B2C3D-1" is taken as a whole and becomes "0A1B2C3D-1-1".
    ReadText(doc, "NODE a 1 1 PC\n{\nPOLLING  PING HIGH 0 0 0A1B2C3D\n"
                  "POLLING  PING LOW 0 0 0A1B2C3D\n}\n"
                  "NODE b 2 2 PC\n{\nPOLLING  PING HIGH 0 0 0A1B2C3D\n"
                  "POLLING  PING HIGH 0 0 0A1B2C3D-1\n}\n");
    const auto& pa = doc.FindObject("a")->m_pollings;
    const auto& pb = doc.FindObject("b")->m_pollings;
    EXPECT_EQ(pa[0]->m_strId, "0A1B2C3D");
    EXPECT_EQ(pa[1]->m_strId, "0A1B2C3D-1");
    EXPECT_EQ(pb[0]->m_strId, "0A1B2C3D-2");
    EXPECT_EQ(pb[1]->m_strId, "0A1B2C3D-1-1");
    // Suffixes 1 and 2 are in use by now, so 3 is next; an id that nobody uses comes back
    // unchanged.
    EXPECT_EQ(doc.MakeUniquePollingId("0A1B2C3D"), "0A1B2C3D-3");
    EXPECT_EQ(doc.MakeUniquePollingId("FFFFFFFF"), "FFFFFFFF");
    // Pasting a node again gives it fresh ids too.
    ASSERT_TRUE(doc.AddNode("c", 3, 3, "PC", doc.FindObject("a")->FormatNodeBody()));
    EXPECT_EQ(doc.FindObject("c")->m_pollings[0]->m_strId, "0A1B2C3D-3");
}

TEST_F(MapFileTest, PollingSetsArePurgedBeforeWriting) {
    CVIRELDoc doc;
    ReadText(doc, "NODE a 1 1 PC\n{\nPOLLING  PING HIGH 0 0 KEEP\n}\n"
                  "PLOGSAVE KEEP\nPLOGSAVE GONE\nPLOGSEND GONE\n");
    // Reading leaves the document unmodified even though GONE names no polling. The unknown ids
    // are dropped by WriteMapFile, and that change sets the modified flag, as the last check
    // shows.
    EXPECT_FALSE(doc.IsModified());
    std::string text = charset::Cp932ToUtf8(doc.WriteMapFile());
    EXPECT_NE(text.find("PLOGSAVE KEEP\n"), std::string::npos);
    EXPECT_EQ(text.find("GONE"), std::string::npos);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(MapFileTest, UpgradeRuleLine) {
    // The upgrade puts a colon before the pattern that follows a tab, unless one is there. In a
    // MAIL rule the first two tabs separate address, subject and body, so only the text after the
    // third tab is a pattern. Other rules get a colon after each tab, and a line without tabs
    // stays the same.
    const std::pair<const char*, const char*> cases[] = {
        {"LOW:EXEC:cmd\tlinkDown", "LOW:EXEC:cmd\t:linkDown"},
        {"LOW:EXEC:cmd\t:linkDown", "LOW:EXEC:cmd\t:linkDown"},
        {"HIGH:MAIL:a@b\ts\tb\t.*", "HIGH:MAIL:a@b\ts\tb\t:.*"},
        {"HIGH:MAIL:a@b\ts\tb", "HIGH:MAIL:a@b\ts\tb"},
        {"a\tb\tc", "a\t:b\t:c"},
        {"plain", "plain"},
    };
    for (auto [in, out] : cases) {
        EXPECT_EQ(CVIRELDoc::UpgradeRuleLine(in), out) << in;
    }
}

TEST_F(MapFileTest, SavedFilesAreOwnerOnlyAndLeaveNoTemporaries) {
    CVIRELDoc doc;
    doc.OnNewDocument();
    // The map file holds the default password as a setting, which is why its mode must be 0600
    // even in a folder that others can read.
    doc.m_strDefPasswd = "secret12";
    const std::string path = m_dir.File("maps.d/m.vrm");
    mkdir(m_dir.File("maps.d").c_str(), 0755);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The second save goes over an existing file, and the folder must still show a single entry
    // afterwards.
    ASSERT_TRUE(doc.OnSaveDocument(path));
    DIR* d = opendir(m_dir.File("maps.d").c_str());
    int n = 0;
    while (struct dirent* e = readdir(d)) {
        // Names with a leading dot are not counted, which leaves out the entries "." and "..".
        n += e->d_name[0] != '.';
    }
    closedir(d);
    EXPECT_EQ(n, 1);
    CVIRELDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path));
    EXPECT_EQ(again.m_strDefPasswd, "secret12");
    EXPECT_FALSE(again.OnOpenDocument(m_dir.File("missing.vrm")));
}

// Stands in for the application around the document. Each request is kept as a short text, so a
// test can compare which calls came and in what order. Nothing is opened for real.
class RecordingHost : public CMapDocHost {
public:
    bool RestartTrapListener(uint32_t nPort) override {
        m_calls.push_back("trap " + std::to_string(nPort));
        return !m_bFail;
    }
    void CloseTrapListener() override { m_calls.push_back("close trap"); }
    bool StartSyslog(uint32_t nPort) override {
        m_calls.push_back("syslog " + std::to_string(nPort));
        return !m_bFail;
    }
    void StopSyslog() override { m_calls.push_back("stop syslog"); }
    bool StartDhcpMonitor(int nMode) override {
        m_calls.push_back("dhcp " + std::to_string(nMode));
        return !m_bFail;
    }
    void StopDhcpMonitor(int nMode) override {
        m_calls.push_back("stop dhcp " + std::to_string(nMode));
    }
    bool IsSubMapMode() const override { return m_bSubMap; }
    void ShowMessage(const std::string& strText) override { m_messages.push_back(strText); }

    // Makes the three start calls return false; they are still recorded, and the stop calls are
    // not affected.
    bool m_bFail = false;
    bool m_bSubMap = false;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_messages;
};

TEST_F(MapFileTest, LoadingOpensTheReceiversOfTheMap) {
    RecordingHost host;
    CVIRELDoc doc;
    doc.SetHost(&host);
    doc.OnNewDocument();
    // The reset calls the host as well, so its calls are cleared to leave just those of the load.
    host.m_calls.clear();
    host.m_bFail = true;
    doc.ReadMapFile("TRAP_PORT 162\nSYSLOG_PORT 514\nDHCPMON 1\n", "");
    // A failed start does not end the sequence: each receiver is tried in turn and gets its own
    // message. DHCPMON 1 starts two monitors, mode 1 for the client side and then mode 0 for the
    // server side.
    EXPECT_EQ(host.m_calls,
              (std::vector<std::string>{"trap 162", "syslog 514", "dhcp 1", "dhcp 0"}));
    EXPECT_EQ(host.m_messages,
              (std::vector<std::string>{"TRAP受信できません。", "syslog受信できません。",
                                        "DHCPクライアント側モニタができません。",
                                        "DHCPサーバ側モニタができません。"}));
    host.m_calls.clear();
    host.m_messages.clear();
    host.m_bSubMap = true;
    doc.OnNewDocument();
    EXPECT_EQ(host.m_calls, (std::vector<std::string>{"close trap", "stop syslog"}));
    host.m_calls.clear();
    // "DHCPMON" is one of the settings that carry over to the next map.
    doc.ReadMapFile("#only a comment\n", "");
    // Both ports are 0 after the reset. The trap listener is still called with port 0, while
    // syslog is stopped instead.
    EXPECT_EQ(host.m_calls,
              (std::vector<std::string>{"trap 0", "stop syslog", "dhcp 1", "dhcp 0"}));
    host.m_calls.clear();
    doc.ReadMapFile("DHCPMON 0\n", "");
    // DHCPMON 0 stops both monitors, mode 0 first, the reverse of the order in which they are
    // started.
    EXPECT_EQ(host.m_calls,
              (std::vector<std::string>{"trap 0", "stop syslog", "stop dhcp 0", "stop dhcp 1"}));
    // The host is still set to fail, so the starts above were refused. In sub map mode such
    // failures are not shown to the user.
    EXPECT_TRUE(host.m_messages.empty());
}

TEST_F(MapFileTest, LayoutFile) {
    // The extension is looked for in the file name only: the dot in "a.b" belongs to a folder, so
    // the path has no layout file. With several dots in the name, the last one counts.
    EXPECT_EQ(CVIRELDoc::LayoutPath("/home/a.b/map"), "");
    EXPECT_EQ(CVIRELDoc::LayoutPath("/home/a.b/map.vrm"), "/home/a.b/map.ovl");
    EXPECT_EQ(CVIRELDoc::LayoutPath("/home/a.b/my.map.vrm"), "/home/a.b/my.map.ovl");

    CVIRELDoc doc;
    doc.OnNewDocument();
    doc.LoadLayoutFile(m_dir.File("none.vrm"));
    // A missing file leaves the flag at 0, while an empty one sets it to 1 below: the flag says
    // that a file was found, not that it held settings.
    EXPECT_EQ(doc.m_bLayoutLoaded, 0);
    EXPECT_EQ(doc.m_nEventWinSize, -1);

    testsupport::WriteFileBytes(m_dir.File("empty.ovl"), "");
    doc.LoadLayoutFile(m_dir.File("empty.vrm"));
    EXPECT_EQ(doc.m_bLayoutLoaded, 1);

    // Leading blanks, CR LF and an unknown word must not stop the reading of the other lines.
    testsupport::WriteFileBytes(m_dir.File("m.ovl"),
                                "  MENU_OFF\r\nTOOLBAR_OFF\nSTATUSBAR_OFF\nSPLIT_WIN_LOCK\n"
                                "NO_EDITING\nEVENT_WIN_SIZE 120\nEVENT_WIN_SIZE\n"
                                "TREE_WIN_SIZE 200\nWINDOW_POS 1 2 3 4\nother\n");
    doc.LoadLayoutFile(m_dir.File("m.vrm"));
    EXPECT_EQ(doc.m_bLayoutLoaded, 1);
    // A sum of 4 means that each of the four flags is 1.
    EXPECT_EQ(doc.m_bMenuOff + doc.m_bToolbarOff + doc.m_bStatusBarOff + doc.m_bSplitLock, 4);
    EXPECT_EQ(doc.m_bNoEdit, 1);
    EXPECT_EQ(doc.m_nEventWinSize, -1); // the later line without a number wins
    EXPECT_EQ(doc.m_nTreeWinSize, 200);
    EXPECT_EQ(doc.m_rcWindowPos, (tagRect{1, 2, 3, 4}));

    // The map loader reads it; the reset clears it again.
    testsupport::WriteFileBytes(m_dir.File("m.vrm"), "");
    ASSERT_TRUE(doc.OnOpenDocument(m_dir.File("m.vrm")));
    EXPECT_EQ(doc.m_bNoEdit, 1);
    doc.OnNewDocument();
    EXPECT_EQ(doc.m_bNoEdit, 0);
    EXPECT_EQ(doc.m_bLayoutLoaded, 0);
    EXPECT_EQ(doc.m_nTreeWinSize, -1);
}

} // namespace
