// The address list over a loaded map with ARP, vendor and DHCP data: the rows and what they
// complete in the nodes, sorting, forgetting DHCP observations, and the CSV and XML bytes.
#include "common/charset/Charset.h"
#include "manager/settings/CAddrListDlg.h"
#include "manager/settings/SaveFileName.h"
#include "manager/settings/logic/CShiftJisXmlWriter.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/SettingsTestEnv.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Runs the address list dialog over a small map whose nodes each lack different data, and checks
// what it shows, sorts, forgets and writes to file. The fixture opens the map and fills the app's
// ARP, vendor and DHCP tables. Open() takes a new dialog through a modal run, and the tests then
// read its list and click its buttons, since the widgets outlive DoModal. The sort direction and
// the two save-file choosers live outside the dialog, so set-up or tear-down has to reset them
// between tests.
const char* kMap = "NODE n9 10 10 PC\n{\nIPADDR 10.0.0.9\n}\n"
                   "NODE n10 20 10 PC\n{\nIPADDR 10.0.0.10\nMACADDR 00:aa:bb:cc:dd:ee\n}\n"
                   "NODE a&b 30 10 PC\n{\nIPADDR 10.0.0.2\n}\n"
                   "WAN far 40 40  far\n";

} // namespace

class AddrListTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The direction belongs to the class, not to one dialog, so header clicks of an earlier
        // test could otherwise open this list descending.
        CAddrListDlg::ResetSortDirection();
        const std::string strMap = m_folder->File("addr.vrm");
        testsupport::WriteFileBytes(strMap, kMap);
        ASSERT_TRUE(Doc().OnOpenDocument(strMap));
        const std::string strVendors = m_folder->File("vendors.txt");
        // The prefix 00-11-22 fits n9's 00:11:22:33:44:55, and the angle brackets in its name
        // exercise the XML escaping. 00-AA-BB fits n10's MAC, yet the tests expect n10's vendor
        // cell to stay empty.
        testsupport::WriteFileBytes(strVendors, "00-11-22   (hex)\t\tMaker <One>\n"
                                                "00-AA-BB   (hex)\t\tSecond\n");
        CArpTable& arp = m_app->GetArpTable();
        ASSERT_TRUE(arp.LoadVendorList(strVendors));
        // n9 has no MACADDR in the map, so its MAC can come only from here.
        arp.Learn("10.0.0.9", "00:11:22:33:44:55");
        m_app->m_dhcpClientMap["00:aa:bb:cc:dd:ee"] = "x 1 1";
        m_app->m_dhcpServerMap["10.0.0.10"] = "1 1";
        m_app->m_dhcpClientMap["10.0.0.2"] = "y 1 1";
    }
    void TearDown() override {
        // XML asks this chooser and CSV asks the app's. Both are emptied because the tests'
        // lambdas hold references to locals that are gone by now.
        settings::SetSaveFileChooser({});
        m_app->SetSaveFileChooser({});
        // The dialog goes before the base fixture takes down what it was opened on.
        m_pDlg.reset();
        SettingsTest::TearDown();
    }
    // The answer is queued before DoModal, which needs it to end. Each call replaces m_pDlg, so
    // widget pointers taken from an earlier dialog are dead after the next call.
    void Open() {
        m_pDlg = std::make_unique<CAddrListDlg>();
        AnswerNextDialog([](QDialog&) { return IDOK; });
        EXPECT_EQ(m_pDlg->DoModal(), IDOK);
    }
    // setSelected() is not a mouse click, so OnClickList() is called by hand to update the
    // buttons. nRow must exist, as topLevelItem() returns null past the end.
    void Select(int nRow) {
        m_pDlg->m_pList->clearSelection();
        m_pDlg->m_pList->topLevelItem(nRow)->setSelected(true);
        m_pDlg->OnClickList();
    }
    std::unique_ptr<CAddrListDlg> m_pDlg;
};

TEST_F(AddrListTest, RowsCompleteTheNodes) {
    Open();
    const QTreeWidget* pList = m_pDlg->m_pList;
    // Nodes only, sorted by address as numbers.
    EXPECT_EQ(Column(pList, 0), (std::vector<std::string>{"10.0.0.2", "10.0.0.9", "10.0.0.10"}));
    EXPECT_EQ(Column(pList, 1), (std::vector<std::string>{"a&b", "n9", "n10"}));
    // One cell per case: no MAC known, MAC learned by ARP, MAC read from the map.
    EXPECT_EQ(Column(pList, 2),
              (std::vector<std::string>{"", "00:11:22:33:44:55", "00:aa:bb:cc:dd:ee"}));
    EXPECT_EQ(Column(pList, 3), (std::vector<std::string>{"", "Maker <One>", ""}));
    // A MAC that is a client key with an address that is a server key: the server wins.
    EXPECT_EQ(Column(pList, 4), (std::vector<std::string>{"DHCPクライアント", "", "DHCPサーバ"}));
    EXPECT_FALSE(m_pDlg->m_pDhcpClear->isEnabled());

    // The node keeps the MAC found in the ARP table; nothing marks the map modified.
    EXPECT_EQ(Doc().FindObject("n9")->m_strMacAddr, "00:11:22:33:44:55");
    EXPECT_EQ(Doc().FindObject("n9")->m_strVendor, "Maker <One>");
    EXPECT_EQ(Doc().FindObject("n10")->m_strDhcpRole, "DHCPサーバ");
    EXPECT_FALSE(Doc().IsModified());
}

// Each click flips one flag, whichever column is hit: the list opens ascending, column 0 turns
// descending, column 1 ascending, and column 1 again descending.
TEST_F(AddrListTest, HeaderClicksFlipOneSharedDirection) {
    Open();
    emit m_pDlg->m_pList->header()->sectionClicked(0); // descending now
    EXPECT_EQ(Column(m_pDlg->m_pList, 0),
              (std::vector<std::string>{"10.0.0.10", "10.0.0.9", "10.0.0.2"}));
    emit m_pDlg->m_pList->header()->sectionClicked(1); // ascending, by bytes
    // By bytes '1' sorts before '9', so n10 precedes n9 here, although the address column puts .9
    // before .10.
    EXPECT_EQ(Column(m_pDlg->m_pList, 1), (std::vector<std::string>{"a&b", "n10", "n9"}));
    emit m_pDlg->m_pList->header()->sectionClicked(1);
    // The next opening sorts with the switch as the last click left it.
    Open();
    // A new dialog sorts by address again, not by column 1, which was clicked last; only the
    // direction is carried over.
    EXPECT_EQ(Column(m_pDlg->m_pList, 0),
              (std::vector<std::string>{"10.0.0.10", "10.0.0.9", "10.0.0.2"}));
}

TEST_F(AddrListTest, DhcpClearForgetsTheObservations) {
    Open();
    Select(1); // n9: nothing to forget
    EXPECT_FALSE(m_pDlg->m_pDhcpClear->isEnabled());
    Select(2); // n10
    ASSERT_TRUE(m_pDlg->m_pDhcpClear->isEnabled());
    // n10 has two entries, one by MAC and one by address. Both must go, or a role would come back
    // at the next opening.
    m_pDlg->m_pDhcpClear->click();
    EXPECT_FALSE(m_pDlg->m_pDhcpClear->isEnabled());
    EXPECT_EQ(m_pDlg->m_pList->topLevelItem(2)->text(4), "");
    EXPECT_EQ(m_app->m_dhcpClientMap.count("00:aa:bb:cc:dd:ee"), 0u);
    EXPECT_EQ(m_app->m_dhcpServerMap.count("10.0.0.10"), 0u);
    // Row 0 was not selected, so its entry stays.
    EXPECT_EQ(m_app->m_dhcpClientMap.count("10.0.0.2"), 1u);
    Open();
    EXPECT_EQ(Column(m_pDlg->m_pList, 4), (std::vector<std::string>{"DHCPクライアント", "", ""}));
}

TEST_F(AddrListTest, CsvExport) {
    Open();
    const std::string strPath = m_folder->File("addr.csv");
    QString strOffered;
    m_app->SetSaveFileChooser([&](const QString& strDefault) {
        strOffered = strDefault;
        return QString::fromStdString(strPath);
    });
    m_pDlg->m_pCsv->click();
    EXPECT_EQ(strOffered, "orvaleaddr.csv");
    const std::string bytes = testsupport::ReadFileBytes(strPath);
    const std::string text = charset::Cp932ToUtf8(bytes);
    EXPECT_EQ(text.substr(0, text.find("\r\n") + 2), "\"ORVALEアドレス管理表\"\r\n");
    // The leading line break ties the first row to the start of a line, and one search string for
    // all three rows proves that they follow each other in list order.
    EXPECT_NE(text.find("\r\n\"10.0.0.2\",\"a&b\",\"\",\"\",\"DHCPクライアント\"\r\n"
                        "\"10.0.0.9\",\"n9\",\"00:11:22:33:44:55\",\"Maker <One>\",\"\"\r\n"
                        "\"10.0.0.10\",\"n10\",\"00:aa:bb:cc:dd:ee\",\"\",\"DHCPサーバ\"\r\n"),
              std::string::npos)
        << text;
    // Encoding the decoded text again must give the same bytes, which fails if decoding dropped or
    // replaced any of them.
    EXPECT_EQ(charset::Utf8ToCp932(text), bytes);
}

TEST_F(AddrListTest, XmlExport) {
    Open();
    // Empty values become self-closed tags, the ampersand and angle brackets are escaped, and n10
    // gets DHCPClient YES although its role in the list is the server one.
    const std::string strExpected =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\" ?>\r\n"
        "<NodeList>\r\n"
        "<TimeStamp>Mon Jan  1 00:00:00 2024</TimeStamp>\r\n"
        "<IPNode>\r\n<IPAddr>10.0.0.2</IPAddr>\r\n<NodeName>a&amp;b</NodeName>\r\n"
        "<MacAddr/>\r\n<VenderName/>\r\n<DHCPClient>YES</DHCPClient>\r\n</IPNode>\r\n"
        "<IPNode>\r\n<IPAddr>10.0.0.9</IPAddr>\r\n<NodeName>n9</NodeName>\r\n"
        "<MacAddr>00:11:22:33:44:55</MacAddr>\r\n<VenderName>Maker &lt;One&gt;</VenderName>\r\n"
        "<DHCPClient/>\r\n</IPNode>\r\n"
        "<IPNode>\r\n<IPAddr>10.0.0.10</IPAddr>\r\n<NodeName>n10</NodeName>\r\n"
        "<MacAddr>00:aa:bb:cc:dd:ee</MacAddr>\r\n<VenderName/>\r\n"
        "<DHCPClient>YES</DHCPClient>\r\n</IPNode>\r\n"
        "</NodeList>\r\n";
    // The time is a parameter, so the complete document can be compared.
    EXPECT_EQ(m_pDlg->MakeXml("Mon Jan  1 00:00:00 2024"), strExpected);

    // The file: the same document with the time of the export.
    const std::string strPath = m_folder->File("NodeAddrList.xml");
    QString strOffered;
    settings::SetSaveFileChooser([&](const QString& strDefault) {
        strOffered = strDefault;
        return QString::fromStdString(strPath);
    });
    m_pDlg->m_pXml->click();
    EXPECT_TRUE(strOffered.endsWith("NodeAddrList.xml"));
    const std::string bytes = testsupport::ReadFileBytes(strPath);
    // The stamp in the file varies, so just the part from its closing tag on is compared. The
    // opening tag has 11 characters; an end beyond nStamp + 11 means that the stamp is not empty.
    const size_t nStamp = bytes.find("<TimeStamp>");
    ASSERT_NE(nStamp, std::string::npos);
    const size_t nEnd = bytes.find("</TimeStamp>");
    EXPECT_GT(nEnd, nStamp + 11);
    EXPECT_EQ(bytes.substr(nEnd), strExpected.substr(strExpected.find("</TimeStamp>")));

    // Japanese text is written as CP932.
    CShiftJisXmlWriter xml;
    xml.Element("VenderName", "日本");
    // The expected prolog is everything before the NodeList tag. In CP932 日 is 93 FA and 本 is 96
    // 7B; the last hex escape ends at the angle bracket, which is no hex digit.
    EXPECT_EQ(xml.GetBytes(), strExpected.substr(0, strExpected.find("<NodeList>")) +
                                  "<VenderName>\x93\xFA\x96\x7B</VenderName>\r\n");
}

// Both choosers fail the test when asked, so an export of zero rows has to stop before it offers a
// file name. The new document replaces the map loaded in SetUp.
TEST_F(AddrListTest, EmptyListExportsNothing) {
    ASSERT_TRUE(Doc().OnNewDocument());
    Open();
    settings::SetSaveFileChooser([](const QString&) -> QString {
        ADD_FAILURE() << "no save dialog for an empty list";
        return {};
    });
    m_app->SetSaveFileChooser([](const QString&) -> QString {
        ADD_FAILURE() << "no save dialog for an empty list";
        return {};
    });
    m_pDlg->m_pCsv->click();
    m_pDlg->m_pXml->click();
}
