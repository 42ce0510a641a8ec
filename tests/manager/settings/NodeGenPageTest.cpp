// The node property sheet and its general page: opening, the checks on leaving, writing on OK,
// and pages that apply only when they were shown.
#include "manager/model/CNodeNetwork.h"
#include "manager/settings/CNodePropertySheet.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/SettingsTestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

// Checks the node property sheet mainly through its general page: which pages get built, what
// leaving the page refuses, and what OK writes into the node. Open() sets the node and the
// new-node flags and runs the sheet modally with a cancel as the answer, which leaves the sheet
// and its shown page alive for the test to type into. The test then calls SetActivePage or OnOK,
// and both run the checks of the shown page. The node keeps its values until OK, and a page that
// was never shown neither checks nor writes.
class NodeSheet : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_TRUE(Doc().AddNode("R1", 10, 10, "ROUTER", "{\nIPADDR 192.0.2.1\n}\n"));
        // R2 gives the name check a name that is already in use.
        ASSERT_TRUE(Doc().AddNode("R2", 50, 10, "ROUTER", "{\nIPADDR 192.0.2.2\n}\n"));
    }
    // A sheet whose first page is built, as DoModal leaves it.
    std::unique_ptr<CNodePropertySheet> Open(CNodeNetwork* pNode, bool bNew, int nPage = 0) {
        auto pSheet = std::make_unique<CNodePropertySheet>(
            bNew ? "ノードの新規追加" : "ノードプロパティ", nullptr, nPage);
        // Sheet and page each keep this flag, and both are set before DoModal builds the page.
        pSheet->m_bNewNode = bNew ? 1 : 0;
        pSheet->m_genPage.m_bNewNode = pSheet->m_bNewNode;
        pSheet->SetNode(pNode);
        // Cancel ends the modal run without writing. A test that wants the write calls OnOK on the
        // returned sheet itself.
        AnswerNextDialog([](QDialog&) { return IDCANCEL; });
        pSheet->DoModal();
        return pSheet;
    }
};

TEST_F(NodeSheet, NewNodeOpensWithDefaults) {
    // Declared before the sheet, so it still exists when the sheet that was given its pointer is
    // destroyed.
    CNodeNetwork node;
    node.m_strKind = "NODE";
    auto pSheet = Open(&node, true);
    const CNodeGenPage& page = pSheet->m_genPage;
    ASSERT_TRUE(page.IsCreated());
    // Only the start page is built; the interface page waits until it is shown.
    EXPECT_FALSE(pSheet->m_ifPollPage.IsCreated());
    EXPECT_EQ(page.m_pName->text(), "NODE");
    EXPECT_EQ(page.m_strIcon, "KALMO");
    EXPECT_TRUE(page.m_pAddress->text().isEmpty());
    EXPECT_EQ(page.m_pSnmpMode->currentText(), "デフォルト");
    // In mode 0 there is no name or password to enter, so both fields are off.
    EXPECT_FALSE(page.m_pComOrUser->isEnabled());
    EXPECT_FALSE(page.m_pPasswd->isEnabled());
    EXPECT_FALSE(page.m_pReread->isEnabled());
}

TEST_F(NodeSheet, GraphListComesFromTheFolderBesideTheViewer) {
    // The traffic viewer's executable and its graph folder differ only in case.
    std::filesystem::remove_all(m_folder->File("traffic"));
    // The file traffic and the folder Traffic can stand side by side only on a case-sensitive file
    // system.
    std::filesystem::create_directories(m_folder->File("Traffic"));
    ASSERT_TRUE(testsupport::WriteFileBytes(m_folder->File("traffic"), "program"));
    ASSERT_TRUE(testsupport::WriteFileBytes(m_folder->File("Traffic/ifInOut.trf"), "x\r\n"));
    ASSERT_TRUE(testsupport::WriteFileBytes(m_folder->File("panel/sample.trv"), "x\r\n"));
    auto pSheet = Open(Doc().FindObject("R1"), false);
    const CNodeGenPage& page = pSheet->m_genPage;
    ASSERT_TRUE(page.IsCreated());
    // findText() gives -1 for a missing entry, so other entries in the list do not matter.
    EXPECT_NE(page.m_pTraffic->findText("ifInOut.trf"), -1);
    EXPECT_NE(page.m_pPanel->findText("sample.trv"), -1);
}

TEST_F(NodeSheet, LeavingTheGeneralPageChecksInOrder) {
    // The first case has a bad character and no address and expects the character message, so that
    // check runs before the address one. By mode: 1 refuses an empty name field, 2 accepts an
    // empty password, 3 refuses one, and 6 passes with both filled.
    struct Case {
        bool bNew;
        const char* name;
        const char* address;
        int mode;
        const char* com;
        const char* pass;
        const char* message; // null: accepted
    } cases[] = {
        {true, "a:b", "", 0, "", "", "名前に使用できない文字があります。(空白,:;)"},
        {true, "a,b", "10.0.0.1", 0, "", "", "名前に使用できない文字があります。(空白,:;)"},
        {true, "a b", "10.0.0.1", 0, "", "", "名前に使用できない文字があります。(空白,:;)"},
        {true, "NODE", "", 0, "", "", "IPアドレスを入力してください。"},
        {true, "", "10.0.0.1", 0, "", "", "ノード名を入力してください。"},
        {true, "R2", "10.0.0.1", 0, "", "", "ノード名はすでに使われています。"},
        {false, "R1", "10.0.0.1", 0, "", "", nullptr}, // its own name
        {false, "R2", "10.0.0.1", 0, "", "", "ノード名はすでに使われています。"},
        {false, "R1", "10.0.0.1", 1, "", "", "Commnity/User名が必要です。"},
        {false, "R1", "10.0.0.1", 2, "public", "", nullptr},
        {false, "R1", "10.0.0.1", 3, "user", "", "Passwdが必要です。"},
        {false, "R1", "10.0.0.1", 6, "", "secret12", "Commnity/User名が必要です。"},
        {false, "R1", "10.0.0.1", 6, "user", "secret12", nullptr},
        // The map keeps both as one word: a blank would cut them when it is read again.
        {false, "R1", "10.0.0.1", 6, "user", "my secret",
         "Commnity/User名とPasswdに空白は使えません。"},
        {false, "R1", "10.0.0.1", 2, "pub lic", "", "Commnity/User名とPasswdに空白は使えません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
        // Used only when bNew is set. The other cases share R1, which stays as it was because no
        // case gets as far as a write.
        CNodeNetwork fresh;
        fresh.m_strKind = "NODE";
        auto pSheet = Open(c.bNew ? &fresh : Doc().FindObject("R1"), c.bNew);
        CNodeGenPage& page = pSheet->m_genPage;
        page.m_pName->setText(QString::fromUtf8(c.name));
        page.m_pAddress->setText(c.address);
        page.m_pSnmpMode->setCurrentIndex(c.mode);
        // Called by hand so that the two fields are switched for the new mode before they are
        // filled.
        page.OnSnmpModeChange();
        page.m_pComOrUser->setText(c.com);
        page.m_pPasswd->setText(c.pass);
        // Drops what earlier cases left, including the message from the second refusal by OnOK at
        // the end of the loop.
        m_messages.clear();
        const bool bLeft = pSheet->SetActivePage(CNodePropertySheet::kPageInterfacePolling);
        EXPECT_EQ(bLeft, c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(m_messages, QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(pSheet->GetActiveIndex(), CNodePropertySheet::kPageGeneral);
            EXPECT_FALSE(pSheet->OnOK()) << "OK checks the shown page too";
        }
    }
    EXPECT_EQ(Doc().FindObject("R1")->m_strAddress, "192.0.2.1") << "nothing written before OK";
}

TEST_F(NodeSheet, OkWritesTheFieldsIntoTheNode) {
    CNodeNetwork* pNode = Doc().FindObject("R1");
    pNode->m_strComOrUser = "old";
    pNode->m_nPollInt = 45; // not in the list: kept
    auto pSheet = Open(pNode, false);
    CNodeGenPage& page = pSheet->m_genPage;
    EXPECT_EQ(page.m_pPollInt->currentText(), "45");
    page.m_pName->setText("CORE");
    page.m_pAddress->setText("192.0.2.9");
    page.m_pTimeout->setCurrentText("5");
    // The first entry of the list is stored as -1, not as a number of retries; see m_nRetry below.
    page.m_pRetry->setCurrentIndex(0);
    page.m_pContact->setText("係");
    page.m_pAutoAck->setChecked(true);
    page.m_pSnmpMode->setCurrentIndex(0);
    // setText() works on a disabled control too. In mode 0 OK must ignore both texts and store
    // blanks, which also wipes the old value set above.
    page.m_pComOrUser->setText("typed while disabled");
    page.m_pPasswd->setText("typed while disabled");
    page.m_pSnmpPort->setEditText("1161");
    ASSERT_TRUE(pSheet->OnOK());

    // The object stays the same under its new name, and the document's lookups by name and by
    // address have to follow it.
    EXPECT_EQ(Doc().FindObject("R1"), nullptr) << "renamed through the document";
    ASSERT_EQ(Doc().FindObject("CORE"), pNode);
    EXPECT_EQ(pNode->m_strName, "CORE");
    EXPECT_EQ(pNode->m_strAddress, "192.0.2.9");
    EXPECT_EQ(Doc().FindNodeByIP("192.0.2.9"), pNode);
    EXPECT_EQ(pNode->m_nTimeout, 5);
    EXPECT_EQ(pNode->m_nRetry, -1);
    EXPECT_EQ(pNode->m_nPollInt, 45);
    EXPECT_EQ(pNode->m_strSysContact, "係");
    EXPECT_EQ(pNode->m_bAutoAck, 1);
    EXPECT_EQ(pNode->m_nSnmpMode, 0);
    EXPECT_EQ(pNode->m_strComOrUser, "");
    EXPECT_EQ(pNode->m_strPasswd, "");
    EXPECT_EQ(pNode->m_strSnmpPort, "1161");
}

TEST_F(NodeSheet, ShowsTheEngineOfAnSnmpv3Node) {
    CNodeNetwork* pNode = Doc().FindObject("R1");
    pNode->m_strEngineId = "80001f8880c7";
    pNode->m_nEngineBoots = 3;
    pNode->m_nEngineTime = 4242;
    // This mode turns on both fields and the reread button; a new node in mode 0 has all three
    // off.
    pNode->m_nSnmpMode = 5;
    pNode->m_strComOrUser = "admin";
    auto pSheet = Open(pNode, false);
    EXPECT_EQ(pSheet->m_genPage.m_pSnmpv3->text(), "EngID=80001f8880c7 Boots=3 Time=4242");
    EXPECT_TRUE(pSheet->m_genPage.m_pComOrUser->isEnabled());
    EXPECT_TRUE(pSheet->m_genPage.m_pPasswd->isEnabled());
    EXPECT_TRUE(pSheet->m_genPage.m_pReread->isEnabled());
}

TEST_F(NodeSheet, OnlyShownPagesApply) {
    CNodeNetwork* pNode = Doc().FindObject("R1");
    pNode->m_strAddress.clear(); // would fail the general page's check
    // Cleared after the set-up has changed the map, so that a true below can come only from this
    // sheet's OK.
    Doc().SetModifiedFlag(false);
    auto pSheet = Open(pNode, false, CNodePropertySheet::kPageInterfacePolling);
    EXPECT_FALSE(pSheet->m_genPage.IsCreated());
    EXPECT_TRUE(pSheet->m_ifPollPage.IsCreated());
    // The empty address would stop the general page, but that page was never built, so its check
    // does not run.
    ASSERT_TRUE(pSheet->OnOK());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(Doc().FindObject("R1"), pNode);
    EXPECT_TRUE(Doc().IsModified()) << "the interface page applied";

    // Now the other way round: the general page writes the address and leaves the flag false, so
    // here the flag tells whether the interface page applied.
    Doc().SetModifiedFlag(false);
    auto pSecond = Open(pNode, false);
    pSecond->m_genPage.m_pAddress->setText("192.0.2.7");
    ASSERT_TRUE(pSecond->OnOK());
    EXPECT_EQ(pNode->m_strAddress, "192.0.2.7");
    EXPECT_FALSE(Doc().IsModified()) << "the interface page was never shown";
}

TEST_F(NodeSheet, IconChangeTakesTheChosenSymbol) {
    // A fixed choice replaces the symbol dialog. OnChangeIcon takes it into the page, and the node
    // has it after OK.
    CNodeGenPage::SetSymbolChooser([](QWidget*, const QString&) { return QString("SERVER"); });
    CNodeNetwork* pNode = Doc().FindObject("R1");
    auto pSheet = Open(pNode, false);
    pSheet->m_genPage.OnChangeIcon();
    ASSERT_TRUE(pSheet->OnOK());
    EXPECT_EQ(pNode->m_strIcon, "SERVER");
}
