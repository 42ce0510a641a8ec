// What discovery makes of its result rows: names, types from the sysObjectID table, the
// property block, the interface level policies, placement, clashes and the QUESTION
// placeholders; and a map that saves and reloads with the new nodes.
#include "common/charset/Charset.h"
#include "common/snmp/SnmpLibrary.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/MapText.h"
#include "manager/settings/CDiscover.h"
#include "manager/settings/CNodePropertySheet.h"
#include "manager/settings/CNodeStateList.h"
#include "manager/settings/logic/FoundNodeText.h"
#include "manager/settings/logic/InterfacePolicy.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/UserProfile.h"
#include "tests/manager/settings/SettingsTestEnv.h"
#include "tests/support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <fstream>

using settings::tagFoundRow;

namespace {

// Two interfaces of an agent as the discovery's walks leave them in columns 6 and 7.
const char* kIfTable = "ifDescr.1=STRING: lo\n"
                       "ifDescr.2=STRING: eth0\n"
                       "ifType.1=INTEGER: softwareLoopback(24)\n"
                       "ifType.2=INTEGER: ethernetCsmacd(6)\n"
                       "ifOperStatus.1=INTEGER: up(1)\n"
                       "ifOperStatus.2=INTEGER: down(2)\n";
const char* kAddrTable = "ipAdEntIfIndex.10.127.0.1=INTEGER: 2\n"
                         "ipAdEntIfIndex.127.0.0.1=INTEGER: 1\n";

// Binary mode keeps the line ends as given, since the tests mix CRLF and LF on purpose. The
// temporary stream closes at the end of the statement, so the text is on disk on return, and an
// existing file is replaced.
void WriteFile(const std::string& strPath, const std::string& strText) {
    std::ofstream(strPath, std::ios::binary) << strText;
}

} // namespace

TEST(FoundNodeText, NamesComeFromDnsThenSysNameThenAddress) {
    struct {
        const char* pszDns;
        const char* pszSysName;
        const char* pszExpected;
    } cases[] = {
        {"host1.lab", "ignored", "host1.lab"},
        {"", "core sw:1", "core_sw_1"},
        {"", "a\"b\tc", "a_b_c"},
        {"", "", "192.0.2.7"},
    };
    // The address is the same in each case, but it becomes the name just in the last one, where
    // both DNS name and sysName are empty. A blank, colon, quote or tab in a sysName turns into an
    // underscore.
    for (const auto& c : cases) {
        tagFoundRow row;
        row.strAddress = "192.0.2.7";
        row.strDnsName = c.pszDns;
        row.strSysName = c.pszSysName;
        EXPECT_EQ(settings::FoundNodeName(row), c.pszExpected) << c.pszSysName;
    }
}

TEST(FoundNodeText, InterfaceLevelPolicies) {
    struct {
        int nPolicy;
        const char* pszAddress;
        int nOper;
        const char* pszLevel;
    } cases[] = {
        {0, "192.0.2.1", 1, "OFF"},  {1, "", 2, "LOW"},          {2, "0.0.0.0", 2, "HIGH"},
        {3, "192.0.2.1", 2, "LOW"},  {3, "127.0.0.1", 1, "OFF"}, {3, "0.0.0.0", 1, "OFF"},
        {3, "10.127.0.1", 2, "LOW"}, {4, "10.0.0.1", 2, "HIGH"}, {4, "", 1, "OFF"},
        {5, "0.0.0.0", 1, "LOW"},    {5, "192.0.2.1", 2, "OFF"}, {6, "", 1, "HIGH"},
        {6, "192.0.2.1", 7, "OFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings::InterfaceLevel(c.nPolicy, c.pszAddress, c.nOper), c.pszLevel)
            << c.nPolicy << " " << c.pszAddress << " " << c.nOper;
}

TEST(FoundNodeText, BodyOfAnSnmpDevice) {
    // The fields follow the columns of the result list: address, DNS name, sysObjectID, sysName,
    // contact, location, interface table, address table.
    tagFoundRow row{"192.0.2.10", "",       "1.3.6.1.4.1.99.1", "alpha",
                    "ops",        "rack 3", kIfTable,           kAddrTable};
    const settings::tagFoundType type{"ROUTER", "AUTO", "if.trf"};
    EXPECT_EQ(settings::FoundNodeBody(row, type, {0, "public", ""}, 3),
              "\n{\nIPADDR 192.0.2.10\nPOLLING  PING LOW\nTROVIS AUTO\nTRAFFIC if.trf\n"
              "SYSCONTACT ops\nSYSLOCATION rack 3\nSYSOID 1.3.6.1.4.1.99.1\n"
              "INTERFACE ifOperStatus.1 1:2  ifAdminStatus.1 1:2 127.0.0.1 OFF "
              "0\tsoftwareLoopback(24)\tlo\n"
              "INTERFACE ifOperStatus.2 1:2  ifAdminStatus.2 1:2 10.127.0.1 LOW "
              "0\tethernetCsmacd(6)\teth0\n\n}\n");
    // Policy 5 goes by the operational status.
    const std::string strBody = settings::FoundNodeBody(row, type, {0, "public", ""}, 5);
    // The reverse of policy 3: lo is up, so it becomes LOW despite its loopback address, and eth0
    // is down, so it becomes OFF.
    EXPECT_NE(strBody.find("127.0.0.1 LOW 0"), std::string::npos) << strBody;
    EXPECT_NE(strBody.find("10.127.0.1 OFF 0"), std::string::npos) << strBody;
}

TEST(FoundNodeText, SnmpLinesOnlyWhenNotPlainV1Public) {
    tagFoundRow row;
    row.strAddress = "192.0.2.10";
    row.strSysOid = "1.3.6.1.4.1.99.1";
    // The mode written is one above the index held in tagFoundSnmp, so index 4 becomes SNMP_MODE
    // 5. Mode and community are left out together when the index is 0 and the community is
    // "public"; changing either brings both lines back.
    struct {
        settings::tagFoundSnmp snmp;
        const char* pszLines;
    } cases[] = {
        {{0, "public", ""}, ""},
        {{1, "public", ""}, "SNMP_MODE 2\nCOM_OR_USER public\n"},
        {{0, "secret", ""}, "SNMP_MODE 1\nCOM_OR_USER secret\n"},
        {{4, "admin", "pass-word"}, "SNMP_MODE 5\nCOM_OR_USER admin\nPASSWD pass-word\n"},
    };
    for (const auto& c : cases) {
        // The empty type leaves out the TROVIS and TRAFFIC lines as well.
        const std::string strBody = settings::FoundNodeBody(row, {}, c.snmp, 3);
        EXPECT_EQ(strBody, std::string("\n{\nIPADDR 192.0.2.10\nPOLLING  PING LOW\n"
                                       "SYSOID 1.3.6.1.4.1.99.1\n") +
                               c.pszLines + "\n}\n");
    }
    // An address without SNMP carries no SNMP settings at all.
    row.strSysOid = "NONESNMP";
    // NONESNMP in the sysObjectID field marks an address that gave no SNMP data. It is not written
    // as a SYSOID, and the non-default mode and community are dropped with it.
    EXPECT_EQ(settings::FoundNodeBody(row, {}, {1, "secret", ""}, 3),
              "\n{\nIPADDR 192.0.2.10\nPOLLING  PING LOW\n\n}\n");
}

TEST(FoundNodeText, EntryWordsGiveIconPanelAndGraph) {
    // Joins the three words with bars, so that an empty one shows up in the comparison.
    auto split = [](const char* psz) {
        const settings::tagFoundType t = settings::SplitDiscoverEntry(psz);
        return t.strIcon + "|" + t.strPanel + "|" + t.strTraffic;
    };
    EXPECT_EQ(split("ROUTER AUTO if.trf"), "ROUTER|AUTO|if.trf");
    // The blank at the end does not count as a third word.
    EXPECT_EQ(split("HUB AUTO "), "HUB|AUTO|");
    EXPECT_EQ(split("PC1_PC"), "PC1_PC||");
    // An empty entry still yields an icon, so a node is not left without one.
    EXPECT_EQ(split(""), "NONSNMP||");
}

// Tests the window without a network: AddRow puts rows into the result list as a sweep would, and
// AddFoundNodes turns them into nodes. Tests of starting and ending go through OnStart and
// OnTimer, called by hand in place of the timer.
class DiscoveryNodes : public SettingsTest {
protected:
    // The table's keys are compared as numeric OIDs, which needs the library's MIB tree.
    static void SetUpTestSuite() { InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir()); }
    static void TearDownTestSuite() { ShutdownSnmpLibrary(kSnmpAppManager); }
    void SetUp() override {
        // The base class has to go first, as m_folder and the document come from it.
        SettingsTest::SetUp();
        // The shorter key 1.3.6.1.4.1.99 stands after the longer one and after NONESNMP, so the
        // tests do not depend on sorted entries. The [OTHER] section follows directly and must not
        // be taken for part of the table.
        WriteFile(m_folder->File("config/orvale.ini"),
                  "[DISCOVER]\r\n1.3.6.1.4.1.99.1=ROUTER AUTO if.trf\r\n"
                  "NONESNMP=PC2_PC\r\n1.3.6.1.4.1.99=HUB AUTO \r\n[OTHER]\r\nx=y\r\n");
        ASSERT_TRUE(Doc().OnNewDocument());
        Doc().SetEventSink(&m_sink);
        m_pWnd = std::make_unique<CDiscover>(Doc());
        // The first new node goes to this origin; the expected positions in the tests are counted
        // from it.
        m_pWnd->m_nOriginX = 100;
        m_pWnd->m_nOriginY = 40;
        m_pWnd->m_strStartAddr = "192.0.2.1";
        m_pWnd->m_strEndAddr = "192.0.2.254";
    }
    // The window goes before the document it was made for, and the sink is detached before m_sink,
    // a member of this fixture, is destroyed.
    void TearDown() override {
        m_pWnd.reset();
        Doc().SetEventSink(nullptr);
        SettingsTest::TearDown();
    }
    // A result row as the sweep leaves it; rows are inserted at the top, as found.
    void AddRow(const std::string& strAddress, const std::string& strDns = "",
                const std::string& strOid = "", const std::string& strSysName = "",
                const std::string& strIf = "", const std::string& strAddr = "") {
        // Inserting the item hands it to the tree, which deletes it on clear() or with the window.
        auto* pItem = new QTreeWidgetItem();
        // The two fixed blanks are the contact and location columns; a test that needs them sets
        // the text afterwards. The array is indexed up to kColCount, so a new column needs a
        // further entry here.
        const std::string texts[] = {strAddress, strDns, strOid, strSysName,
                                     "",         "",     strIf,  strAddr};
        for (int i = 0; i < CDiscover::kColCount; ++i)
            pItem->setText(i, QString::fromStdString(texts[i]));
        // The row added last stands on top and is the first to become a node.
        m_pWnd->m_pResult->insertTopLevelItem(0, pItem);
    }
    std::vector<std::string> EventTexts() const {
        std::vector<std::string> out;
        // The text before the colon is the node concerned. It is empty for events of the run as a
        // whole, which is why their expected texts begin with a colon.
        for (const auto& p : const_cast<DiscoveryNodes*>(this)->Doc().m_eventList)
            out.push_back(p->m_strNode + ":" + p->m_strText);
        return out;
    }
    CHeadlessEventSink m_sink;
    std::unique_ptr<CDiscover> m_pWnd;
};

TEST_F(DiscoveryNodes, RowsBecomeNodesWithTheirTypesAndSettings) {
    // Three existing nodes for three outcomes: "alpha" shares just a name with a row, "old" shares
    // just an address, and "placeholder" is a QUESTION node whose address is found again.
    ASSERT_TRUE(Doc().AddNode("alpha", 0, 0, "SERVER", "{\nIPADDR 198.51.100.9\n}\n"));
    ASSERT_TRUE(Doc().AddNode("old", 0, 0, "SERVER", "{\nIPADDR 192.0.2.40\n}\n"));
    ASSERT_TRUE(Doc().AddNode("placeholder", 0, 0, "QUESTION", "{\nIPADDR 192.0.2.50\n}\n"));
    AddRow("192.0.2.50");
    AddRow("192.0.2.40", "", "1.3.6.1.4.1.99.1", "seen-before");
    AddRow("192.0.2.30", "", "1.3.6.1.4.1.99.7", "alpha");
    AddRow("192.0.2.20", "", "1.3.6.1.4.1.99.1", "core sw:1", kIfTable, kAddrTable);
    // Added last, so it is placed first and stands at the origin.
    AddRow("192.0.2.10", "router.lab", "1.3.6.1.4.1.99.1", "x");
    m_pWnd->m_nSnmpMode = 1;
    m_pWnd->m_strComOrUser = "public";
    m_pWnd->AddFoundNodes();

    const CNodeNetwork* pDns = Doc().FindObject("router.lab");
    ASSERT_NE(pDns, nullptr);
    EXPECT_EQ(pDns->m_strIcon, "ROUTER");
    EXPECT_EQ(pDns->m_strPanel, "AUTO");
    EXPECT_EQ(pDns->m_strTraffic, "if.trf");
    // The window's index 1 is stored as mode 2.
    EXPECT_EQ(pDns->m_nSnmpMode, 2);
    EXPECT_EQ(pDns->m_strComOrUser, "public");
    EXPECT_EQ(pDns->m_x, 100);
    EXPECT_EQ(pDns->m_y, 40);
    ASSERT_EQ(pDns->m_pollings.size(), 1u);
    EXPECT_EQ(pDns->m_pollings[0]->m_strDefinition, "PING");
    EXPECT_EQ(pDns->m_pollings[0]->m_strLevel, "LOW");

    const CNodeNetwork* pSw = Doc().FindObject("core_sw_1");
    ASSERT_NE(pSw, nullptr);
    // The second node is one step of 64 to the right: 100 + 64.
    EXPECT_EQ(pSw->m_x, 164);
    ASSERT_EQ(pSw->m_interfaces.size(), 2u);
    EXPECT_EQ(pSw->m_interfaces[1]->m_strAddress, "10.127.0.1");
    EXPECT_EQ(pSw->m_interfaces[1]->m_strLevel, "LOW");
    EXPECT_EQ(pSw->m_interfaces[0]->m_strLevel, "OFF");

    // A clash with an existing name gets the address; the longest key prefix gives the type.
    const CNodeNetwork* pClash = Doc().FindObject("alpha-192.0.2.30");
    ASSERT_NE(pClash, nullptr);
    // 1.3.6.1.4.1.99.7 has no entry of its own. The entry ending in 99.1 does not match it, so the
    // shorter 1.3.6.1.4.1.99 decides.
    EXPECT_EQ(pClash->m_strIcon, "HUB");
    EXPECT_TRUE(pClash->m_strTraffic.empty());
    // A node that exists keeps its place; a QUESTION placeholder is replaced.
    EXPECT_EQ(Doc().FindObject("seen-before"), nullptr);
    EXPECT_EQ(Doc().FindObject("placeholder"), nullptr);
    const CNodeNetwork* pNew = Doc().FindObject("192.0.2.50");
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->m_strIcon, "PC2_PC") << "the NONESNMP entry";
    EXPECT_TRUE(pNew->m_strSysOid.empty());
    // The window's mode 1 is not passed on to an address that gave no SNMP data.
    EXPECT_EQ(pNew->m_nSnmpMode, 0);

    EXPECT_TRUE(Doc().IsModified());
    const std::vector<std::string> events = EventTexts();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), ":自動発見終了(192.0.2.1-192.0.2.254:Found=0:SNMP=0 NewNode = 4)");
    EXPECT_EQ(std::count(events.begin(), events.end(), "router.lab:ノード追加（自動発見）"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "placeholder:placeholder削除"), 1);
    // The button is back to its idle text, "start".
    EXPECT_EQ(m_pWnd->m_pStart->text(), "開始");

    // The map keeps the new nodes across a save and a load.
    const std::string strMap = m_folder->File("found.map");
    ASSERT_TRUE(Doc().OnSaveDocument(strMap));
    ASSERT_TRUE(Doc().OnOpenDocument(strMap));
    // Fetched again, because loading rebuilds the nodes and the pointers taken above belong to the
    // old ones.
    const CNodeNetwork* pLoaded = Doc().FindObject("core_sw_1");
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->m_strAddress, "192.0.2.20");
    ASSERT_EQ(pLoaded->m_interfaces.size(), 2u);
    EXPECT_EQ(pLoaded->m_interfaces[1]->m_strKey, "ifOperStatus.2");
    EXPECT_EQ(pLoaded->m_interfaces[1]->m_strDescription, "eth0");
    EXPECT_EQ(pLoaded->m_strSysOid, "1.3.6.1.4.1.99.1");
    ASSERT_EQ(pLoaded->m_pollings.size(), 1u);
    // The body built for a new node gives the polling no id, yet the node has one after the
    // reload.
    EXPECT_FALSE(pLoaded->m_pollings[0]->m_strId.empty());
}

// An agent's huge texts (a 6,000-byte sysName, a long location and interface name) make a
// node whose name and texts the map file reads back; an old file with a name too long for it
// loses that block with a note in the event log, not silently.
TEST_F(DiscoveryNodes, HugeAgentTextsSurviveASaveAndAReopen) {
    std::string strSysName;
    // Each pass adds 4 bytes of UTF-8, so 1,500 passes reach 6,000 bytes, which are 4,500 bytes in
    // CP932.
    while (strSysName.size() < 6000)
        strSysName += "ノa"; // 2 + 1 CP932 bytes: a cut inside "ノ" would break it
    const std::string strIf = "ifDescr.1=STRING: " + std::string(65000, 'd') +
                              "\nifType.1=INTEGER: ethernetCsmacd(6)\n"
                              "ifOperStatus.1=INTEGER: up(1)\n";
    AddRow("192.0.2.20", "", "1.3.6.1.4.1.99.1", strSysName, strIf, "");
    // AddRow leaves the location blank, so it is set on the row just inserted at the top.
    m_pWnd->m_pResult->topLevelItem(0)->setText(CDiscover::kColLocation,
                                                QString::fromStdString(std::string(30000, 'l')));
    m_pWnd->AddFoundNodes();
    ASSERT_EQ(Doc().m_objectMap.size(), 1u);
    const std::string strName = Doc().m_objectMap.begin()->first;
    // The limit is counted in CP932 bytes, so the length of the UTF-8 string would be the wrong
    // measure.
    EXPECT_LE(charset::Cp932Length(strName), maptext::kMaxWord);
    EXPECT_TRUE(charset::IsUtf8Text(strName));
    // A name cut in the middle of a two-byte character would not come back unchanged from this
    // round trip. The prefix check below also rules out characters replaced on the way.
    EXPECT_EQ(charset::Cp932ToUtf8(charset::Utf8ToCp932(strName)), strName);
    EXPECT_TRUE(strSysName.starts_with(strName));

    const std::string strMap = m_folder->File("huge.map");
    ASSERT_TRUE(Doc().OnSaveDocument(strMap));
    ASSERT_TRUE(Doc().OnOpenDocument(strMap));
    ASSERT_EQ(Doc().m_objectMap.size(), 1u);
    const CNodeNetwork* pNode = Doc().FindObject(strName);
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->m_strAddress, "192.0.2.20");
    EXPECT_EQ(pNode->m_strSysOid, "1.3.6.1.4.1.99.1");
    // The location is cut to the limit, not dropped, and the interface description likewise.
    EXPECT_EQ(pNode->m_strSysLocation, std::string(30000, 'l').substr(0, maptext::kMaxText));
    ASSERT_EQ(pNode->m_interfaces.size(), 1u);
    EXPECT_EQ(pNode->m_interfaces[0]->m_strDescription.size(), maptext::kMaxText);
    // That text is the log's word for a skipped block, so its absence shows that the map just
    // written was read completely.
    for (const std::string& text : EventTexts())
        EXPECT_EQ(text.find("飛ばしました"), std::string::npos) << text;

    // A file written before names were cut: its node is lost, but said so, and the next
    // block's lines are not read as map lines.
    WriteFile(strMap, "NODE " + std::string(6000, 'n') + " 10 20 SERVER\n{\nIPADDR 192.0.2.1\n}\n" +
                          "NODE next 30 40 SERVER\n{\nIPADDR 192.0.2.2\n}\n");
    ASSERT_TRUE(Doc().OnOpenDocument(strMap));
    // One node left means that the unreadable block was passed over with its braces and its
    // address line, and that reading resumed at the following NODE.
    ASSERT_EQ(Doc().m_objectMap.size(), 1u);
    EXPECT_NE(Doc().FindObject("next"), nullptr);
    const std::vector<std::string> events = EventTexts();
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         ":マップファイルの1行目のNODEを読めずに飛ばしました"),
              1);
}

TEST_F(DiscoveryNodes, AskedBeforeAPlaceholderGoes) {
    // Turns on the question before a delete. The placeholders carry their address as name, so a
    // refused replacement also leads to a name clash.
    platform::CUserProfile("VIREL").WriteProfileInt("Setup", "DELMSG", 1);
    ASSERT_TRUE(Doc().AddNode("192.0.2.50", 0, 0, "QUESTION", "{\nIPADDR 192.0.2.50\n}\n"));
    ASSERT_TRUE(Doc().AddNode("192.0.2.60", 0, 0, "QUESTION", "{\nIPADDR 192.0.2.60\n}\n"));
    AddRow("192.0.2.50");
    m_nMessageAnswer = IDNO;
    m_pWnd->AddFoundNodes();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], "削除を実施してよろしいですか？");
    // Declined: the placeholder stays and the new node takes the address as well.
    EXPECT_NE(Doc().FindObject("192.0.2.50"), nullptr);
    // The placeholder still holds the plain name, so the new node gets the address appended as in
    // any other clash.
    EXPECT_NE(Doc().FindObject("192.0.2.50-192.0.2.50"), nullptr);

    // Without this the first row would be taken up again by the second call.
    m_pWnd->m_pResult->clear();
    AddRow("192.0.2.60");
    m_nMessageAnswer = IDYES;
    m_pWnd->AddFoundNodes();
    const CNodeNetwork* pNew = Doc().FindObject("192.0.2.60");
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->m_strIcon, "PC2_PC");
    // After a yes the placeholder goes before the new node is named, so the plain address is free
    // and needs no suffix. The icon above tells the new node from the old one.
    EXPECT_EQ(Doc().FindObject("192.0.2.60-192.0.2.60"), nullptr);
    // Switched off again, so that a later test using the same profile is not asked.
    platform::CUserProfile("VIREL").WriteProfileInt("Setup", "DELMSG", 0);
}

// A run that ends while a dialog holds a placeholder node waits until it closes: the sheet
// writes into a live node, the state dialog refreshes one; the next free tick replaces it.
TEST_F(DiscoveryNodes, ARunEndsOnlyOnceNoDialogHoldsANode) {
    // The start lies after the end, so there is no address to sweep and the run is due to end at
    // the first tick. What keeps it going below is the open dialog alone.
    m_pWnd->m_pStartAddr->setText("192.0.2.9");
    m_pWnd->m_pEndAddr->setText("192.0.2.5");
    // Starts a run with one placeholder "q" and one found row for its address, and returns the
    // node that the end of the run will replace.
    auto startRun = [this](const std::string& strAddress) {
        EXPECT_TRUE(Doc().AddNode("q", 0, 0, "QUESTION", "{\nIPADDR " + strAddress + "\n}\n"));
        m_pWnd->OnStart();
        AddRow(strAddress);
        return Doc().FindObject("q");
    };
    // One tick with the dialog visible: the run must go on and "q" must survive it.
    auto tickWhileOpen = [this](QDialog& dlg) {
        dlg.show();
        m_pWnd->OnTimer();
        EXPECT_TRUE(m_pWnd->IsRunning());
        EXPECT_NE(Doc().FindObject("q"), nullptr);
    };
    // The same tick with the dialog hidden: the run ends, "q" is gone and the node named by its
    // address takes over.
    auto endsWhenClosed = [this](const char* pszNew) {
        m_pWnd->OnTimer();
        EXPECT_FALSE(m_pWnd->IsRunning());
        EXPECT_EQ(Doc().FindObject("q"), nullptr);
        EXPECT_NE(Doc().FindObject(pszNew), nullptr);
    };

    CNodeNetwork* pNode = startRun("192.0.2.50");
    ASSERT_NE(pNode, nullptr);
    // The answer has to be set up before the dialog opens, because EditNode returns only when the
    // dialog is done.
    AnswerNextDialog([&](QDialog& dlg) {
        tickWhileOpen(dlg);
        auto& sheet = As<CNodePropertySheet>(dlg);
        sheet.m_genPage.m_pContact->setText("edited");
        // OnOK writes into the node the sheet was opened for. Had the tick replaced it, this would
        // write into a deleted object.
        EXPECT_TRUE(sheet.OnOK());
        dlg.hide();
        return IDOK;
    });
    EXPECT_EQ(CNodePropertySheet::EditNode(nullptr, *pNode, false), IDOK);
    // The same pointer under the same name shows that the node was not exchanged while the sheet
    // was open.
    EXPECT_EQ(CNodePropertySheet::FindAfterEdit(Doc(), "q", pNode), pNode);
    EXPECT_EQ(pNode->m_strSysContact, "edited");
    // pNode must not be used after this, as the tick deletes the placeholder.
    endsWhenClosed("192.0.2.50");

    CNodeStateList state;
    // The name "q" is free again, since the first placeholder was replaced.
    state.m_pNode = startRun("192.0.2.60");
    state.m_pDoc = &Doc();
    ASSERT_NE(state.m_pNode, nullptr);
    AnswerNextDialog([&](QDialog& dlg) {
        tickWhileOpen(dlg);
        // Refreshes from m_pNode after the tick, so the node still has to be alive here.
        state.UpdateStateView();
        dlg.hide();
        return IDOK;
    });
    state.DoModal();
    endsWhenClosed("192.0.2.60");
}

TEST_F(DiscoveryNodes, ElevenNodesFillARowOfTenThenStartTheNext) {
    for (int i = 1; i <= 11; ++i)
        AddRow("192.0.2." + std::to_string(i));
    m_pWnd->AddFoundNodes();
    // The most recently found row (the top one) comes first.
    const CNodeNetwork* pFirst = Doc().FindObject("192.0.2.11");
    const CNodeNetwork* pEleventh = Doc().FindObject("192.0.2.1");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pEleventh, nullptr);
    EXPECT_EQ(std::make_pair(pFirst->m_x, pFirst->m_y), std::make_pair(100, 40));
    // The eleventh node returns to the left edge, one row further down: 40 + 128 = 168.
    EXPECT_EQ(std::make_pair(pEleventh->m_x, pEleventh->m_y), std::make_pair(100, 168));
    EXPECT_EQ(Doc().FindObject("192.0.2.2")->m_x, 100 + 9 * 64);
}

TEST_F(DiscoveryNodes, ARunThatFindsNothingStillLogsItsEnd) {
    // An empty range, start after end, is accepted: the run starts, and the first tick ends it.
    m_pWnd->m_pStartAddr->setText("192.0.2.9");
    m_pWnd->m_pEndAddr->setText("192.0.2.5");
    m_pWnd->OnStart();
    ASSERT_TRUE(m_pWnd->IsRunning());
    m_pWnd->OnTimer();
    EXPECT_FALSE(m_pWnd->IsRunning());
    // A run without new nodes must not make the user save the map.
    EXPECT_FALSE(Doc().IsModified());
    const std::vector<std::string> events = EventTexts();
    ASSERT_EQ(events.size(), 2u);
    // The SNMP settings are the window's defaults for a new document.
    EXPECT_EQ(events[0],
              ":自動発見開始(192.0.2.9-192.0.2.5:SnmpMode=0;Community/User=public;Timeout=2:"
              "Retry=1)");
    EXPECT_EQ(events[1], ":自動発見終了(192.0.2.9-192.0.2.5:Found=0:SNMP=0 NewNode = 0)");
}

TEST_F(DiscoveryNodes, ACommunityOrPasswordWithABlankDoesNotStart) {
    // The nodes found keep both as one word of the map, which a blank would cut on reading.
    m_pWnd->m_pStartAddr->setText("192.0.2.9");
    // Start and end are the same valid address, so the blank in the community is the one thing
    // that can refuse the start.
    m_pWnd->m_pEndAddr->setText("192.0.2.9");
    m_pWnd->m_pComOrUser->setText("pub lic");
    m_messages.clear();
    m_pWnd->OnStart();
    EXPECT_FALSE(m_pWnd->IsRunning());
    // Compares the whole list, so a second message would fail too. The text is spelled as the
    // program shows it.
    EXPECT_EQ(m_messages, QStringList{"Commnity/User名とPasswdに空白は使えません。"});
}

TEST_F(DiscoveryNodes, ListSourcesAndTheStartAddress) {
    m_pWnd->m_pStartAddr->setText("10.1.2.3");
    m_pWnd->OnStartAddressChanged();
    EXPECT_EQ(m_pWnd->m_pEndAddr->text(), "10.1.2.254");
    m_pWnd->m_pStartAddr->setText("no address");
    m_pWnd->OnStartAddressChanged();
    EXPECT_EQ(m_pWnd->m_pEndAddr->text(), "255.255.255.254");

    WriteFile(m_folder->File("config/lab.hst"),
              "# lab hosts\n192.0.2.10 alpha\n192.0.2.20\tbeta\r\nnot-an-address\n"
              "192.0.2.300\n 192.0.2.5\n192.0.2.30\n");
    // The single QUESTION node is what the built-in list of unknown nodes, 不明ノード, has to find.
    ASSERT_TRUE(Doc().AddNode("q", 0, 0, "QUESTION", "{\nIPADDR 192.0.2.77\n}\n"));
    m_pWnd->m_nSource = 1;
    struct {
        const char* pszList;
        int64_t nTotal;
    } cases[] = {{"lab.hst", 3}, {"不明ノード", 1}, {"missing.hst", 0}};
    for (const auto& c : cases) {
        m_pWnd->m_strListName = QString::fromUtf8(c.pszList);
        // Copies the members to the controls, so the list name set above is the one in the window
        // when the total is worked out again.
        m_pWnd->UpdateData(false);
        m_pWnd->OnSpeedReleased();
        // A list file that does not exist counts as empty.
        EXPECT_EQ(m_pWnd->m_nTotal, c.nTotal) << c.pszList;
    }
}

TEST_F(DiscoveryNodes, OneWindowWithTheMapDefaults) {
    Doc().m_nDefSnmpMode = 2;
    Doc().m_strDefComOrUser = "lab-community";
    CDiscover* pOpen = CDiscover::Open(*m_app, 10, -5);
    ASSERT_NE(pOpen, nullptr);
    // A second call returns the open window and ignores its own position, as the origin checked
    // below still comes from the first call.
    EXPECT_EQ(CDiscover::Open(*m_app, 500, 500), pOpen);
    // The document's default mode 2 is index 1 in the window, the reverse of the step made when a
    // node is written.
    EXPECT_EQ(pOpen->m_nSnmpMode, 1);
    EXPECT_EQ(pOpen->m_pComOrUser->text(), "lab-community");
    // The x of 10 is raised to 64, while the negative y is kept as given.
    EXPECT_EQ(pOpen->m_nOriginX, 64);
    EXPECT_EQ(pOpen->m_nOriginY, -5);
    EXPECT_TRUE(pOpen->testAttribute(Qt::WA_DeleteOnClose));
    pOpen->OnCloseButton();
    // Closing a window with WA_DeleteOnClose just queues its deletion. No event loop runs here, so
    // the test delivers that event itself; before it, the window would still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The application's pointer has to be cleared with the window, or the next Open would return a
    // deleted one.
    EXPECT_EQ(m_app->m_pDiscoverWnd, nullptr);
}
