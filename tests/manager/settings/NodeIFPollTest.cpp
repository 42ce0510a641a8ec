// The interface and polling page: rows from the node, the entry dialogs, and OK making the
// node's records match the rows.
#include "manager/model/CNodeNetwork.h"
#include "manager/settings/CAddModIFList.h"
#include "manager/settings/CAddModPollList.h"
#include "manager/settings/CNodePropertySheet.h"
#include "manager/settings/CPollingSetupDlg.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/SettingsTestEnv.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include <set>

namespace {

// Tests the page that edits a node's interfaces and pollings as two lists of rows. SetUp opens the
// sheet on R1 with the two interfaces and two pollings of this block and keeps it after a
// cancelled modal run. The tests change rows through the page's handlers, whose entry dialogs get
// queued answers, and then call the sheet's OK. OK matches rows to records by definition or by
// status variable: a match is updated, a row without a record adds one, and a record without a row
// is removed. Until then the node stays unchanged.
const char* kNodeBlock = "{\n"
                         "IPADDR 192.0.2.1\n"
                         "INTERFACE ifOperStatus.1 1:2 ifAdminStatus.1 1:2 192.0.2.1 LOW\n"
                         "INTERFACE ifOperStatus.2 1:2 NONE 1:2 0.0.0.0 HIGH\n"
                         "POLLING PING HIGH\n"
                         "POLLING TCP:http:80 LOW\n"
                         "}\n";

} // namespace

// Rows and records follow the order of the block, and the tests address them by index: interface 0
// is ifOperStatus.1 at LOW, polling 0 is PING at HIGH, and polling 1 is TCP:http:80 at LOW.
class NodeIFPollPage : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The first two definitions are those R1 already polls and supply their names. TCP:smtp:25
        // is left free for the tests that add a polling.
        m_app->m_pollingCatalog = {
            {"PING", "PING応答\t基本"}, {"TCP:http:80", "HTTP\tWEB"}, {"TCP:smtp:25", "SMTP\tWEB"}};
        m_app->m_pollingGroups = {{"基本", "ON"}, {"WEB", "ON"}};
        ASSERT_TRUE(Doc().AddNode("R1", 10, 10, "ROUTER", kNodeBlock));
        // R2 serves as the far end of lines and as the holder of a competing polling id.
        ASSERT_TRUE(Doc().AddNode("R2", 90, 10, "ROUTER", "{\nIPADDR 192.0.2.2\n}\n"));
        m_pNode = Doc().FindObject("R1");
        ASSERT_NE(m_pNode, nullptr);
        // The tests index records 0 and 1 without a check of their own, so a block that was not
        // read in full must stop here.
        ASSERT_EQ(m_pNode->m_interfaces.size(), 2u);
        ASSERT_EQ(m_pNode->m_pollings.size(), 2u);
        m_pSheet = std::make_unique<CNodePropertySheet>("ノードプロパティ", nullptr,
                                                        CNodePropertySheet::kPageInterfacePolling);
        m_pSheet->SetNode(m_pNode);
        AnswerNextDialog([](QDialog&) { return IDCANCEL; });
        m_pSheet->DoModal();
        m_pPage = &m_pSheet->m_ifPollPage;
    }
    void TearDown() override {
        // The sheet holds m_pNode, so it goes before the base fixture's tear-down.
        m_pSheet.reset();
        SettingsTest::TearDown();
    }
    // The current item and the selection are separate things in Qt. Both are set, so a handler may
    // go by either one. nRow must exist.
    void Select(QTreeWidget* pList, int nRow) {
        pList->clearSelection();
        pList->setCurrentItem(pList->topLevelItem(nRow));
        pList->topLevelItem(nRow)->setSelected(true);
    }
    CNodeNetwork* m_pNode = nullptr;
    std::unique_ptr<CNodePropertySheet> m_pSheet;
    // Points into m_pSheet and dangles once that is reset.
    CNodeIFPoll* m_pPage = nullptr;
};

// The block gives its pollings no description, so the row shows the part of the catalog value
// before the tab: PING応答 for PING. OK then stores that text in the record.
TEST_F(NodeIFPollPage, RowsShowTheNodeAndEmptyDescriptionsTakeTheCatalogName) {
    EXPECT_EQ(Column(m_pPage->m_pIfList, 4),
              (std::vector<std::string>{"ifOperStatus.1", "ifOperStatus.2"}));
    EXPECT_EQ(Column(m_pPage->m_pIfList, 0), (std::vector<std::string>{"LOW", "HIGH"}));
    EXPECT_EQ(Column(m_pPage->m_pPollList, 1), (std::vector<std::string>{"PING応答", "HTTP"}));
    EXPECT_EQ(Column(m_pPage->m_pPollList, 3), (std::vector<std::string>{"しない", "しない"}));
    // A copy, so the comparison after OK does not depend on the record it was read from.
    const std::string strPingId = m_pNode->m_pollings[0]->m_strId;
    ASSERT_TRUE(m_pSheet->OnOK());
    EXPECT_EQ(m_pNode->m_pollings[0]->m_strDescription, "PING応答");
    EXPECT_EQ(m_pNode->m_pollings[0]->m_strId, strPingId) << "an updated polling keeps its id";
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(NodeIFPollPage, LogModeTextsReadBack) {
    struct Case {
        // 全て変化時 contains both words and must give 2, so 変化時 has to win over 全て. Unknown text falls
        // back to 0.
        const char* text;
        int mode;
    } cases[] = {{"しない", 0}, {"全て", 1}, {"変化時", 2}, {"全て変化時", 2}, {"?", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CNodeIFPoll::LogModeFromText(QString::fromUtf8(c.text)), c.mode) << c.text;
    // Each text the page shows must read back as the mode it came from, or an untouched row would
    // change its mode on OK.
    for (int n = 0; n <= 2; ++n)
        EXPECT_EQ(CNodeIFPoll::LogModeFromText(CNodeIFPoll::LogModeText(n)), n);
}

TEST_F(NodeIFPollPage, NewPollingRowsAreUniqueByDefinitionAndGetUniqueIds) {
    auto choose = [](const char* def) {
        // def is captured as a pointer and stays valid because the callers pass string literals.
        return [def](QDialog& d) {
            auto& s = As<CAddModPollList>(d);
            for (int i = 0; i < s.m_pList->topLevelItemCount(); ++i) {
                if (s.m_pList->topLevelItem(i)->text(2) == def)
                    s.m_pList->topLevelItem(i)->setSelected(true);
            }
            return s.OnOK() ? IDOK : IDCANCEL;
        };
    };
    // With a row selected the new row takes its level.
    Select(m_pPage->m_pPollList, 1);
    AnswerNextDialog([&](QDialog& d) {
        EXPECT_EQ(As<CAddModPollList>(d).m_pLevel->currentText(), "LOW");
        return choose("TCP:smtp:25")(d);
    });
    m_pPage->OnNewPolling();
    // The entry dialog accepts PING; it is the page that refuses it, because a row with that
    // definition exists, and the count stays at 3.
    AnswerNextDialog(choose("PING"));
    m_pPage->OnNewPolling();
    EXPECT_EQ(m_messages, QStringList{"既に、存在するポーリングです。追加できません。"});
    ASSERT_EQ(m_pPage->m_pPollList->topLevelItemCount(), 3);

    // Another node already holds the id this polling would get: it must not be reused.
    CNodeNetwork* pOther = Doc().FindObject("R2");
    auto pTaken = std::make_unique<CPolling>();
    pTaken->m_strDefinition = "PING";
    // Asked for before R2 holds it, so it is the very id that the new polling would be given.
    pTaken->m_strId = m_pNode->MakePollingId("TCP:smtp:25");
    // Copied now, because pTaken is moved away on the next line.
    const std::string strTaken = pTaken->m_strId;
    pOther->m_pollings.push_back(std::move(pTaken));

    ASSERT_TRUE(m_pSheet->OnOK());
    ASSERT_EQ(m_pNode->m_pollings.size(), 3u);
    // The new record is appended behind the two existing ones.
    const CPolling& added = *m_pNode->m_pollings[2];
    EXPECT_EQ(added.m_strDefinition, "TCP:smtp:25");
    EXPECT_EQ(added.m_strLevel, "LOW");
    EXPECT_EQ(added.m_strDescription, "SMTP");
    EXPECT_EQ(added.m_strNodeName, "R1");
    EXPECT_NE(added.m_strId, strTaken);
    // insert() reports false for an id already in the set, so a clash between two nodes shows up
    // as well as one inside a node.
    std::set<std::string> ids;
    for (const auto& [name, pObject] : Doc().m_objectMap)
        for (const auto& p : pObject->m_pollings)
            EXPECT_TRUE(ids.insert(p->m_strId).second) << "duplicate id " << p->m_strId;
}

// A polling is known by its definition, so editing the definition amounts to removing the old
// record and adding another with its own id. The untouched PING keeps its id.
TEST_F(NodeIFPollPage, ChangingADefinitionReplacesThePolling) {
    const std::string strHttpId = m_pNode->m_pollings[1]->m_strId;
    const std::string strPingId = m_pNode->m_pollings[0]->m_strId;
    Select(m_pPage->m_pPollList, 1);
    AnswerNextDialog([](QDialog& d) {
        auto& s = As<CPollingSetupDlg>(d);
        EXPECT_EQ(s.m_pDefinition->text(), "TCP:http:80");
        EXPECT_EQ(s.m_pDescription->text(), "HTTP");
        // The two blanks typed here come back as two sp marks, in the row at once and in the
        // record after OK. Map lines separate their words with blanks.
        s.m_pDefinition->setText("EXEC:t:/bin/check a b=0");
        s.m_pLogMode->setCurrentIndex(1);
        s.m_pInterval->setText("300");
        return s.OnOK() ? IDOK : IDCANCEL;
    });
    m_pPage->OnEditPolling();
    EXPECT_EQ(Column(m_pPage->m_pPollList, 2)[1], "EXEC:t:/bin/check<sp>a<sp>b=0");
    EXPECT_EQ(Column(m_pPage->m_pPollList, 3)[1], "全て");
    ASSERT_TRUE(m_pSheet->OnOK());
    ASSERT_EQ(m_pNode->m_pollings.size(), 2u);
    EXPECT_EQ(m_pNode->m_pollings[0]->m_strId, strPingId);
    EXPECT_EQ(m_pNode->m_pollings[1]->m_strDefinition, "EXEC:t:/bin/check<sp>a<sp>b=0");
    EXPECT_NE(m_pNode->m_pollings[1]->m_strId, strHttpId) << "a new polling, a new id";
    EXPECT_EQ(m_pNode->m_pollings[1]->m_nLogMode, 1);
    EXPECT_EQ(m_pNode->m_pollings[1]->m_nInterval, 300);
}

TEST_F(NodeIFPollPage, InterfaceRowsWriteBackByTheirStatusVariable) {
    // The line at ifOperStatus.2 is added first, so after that interface is deleted the surviving
    // line moves from index 1 to index 0.
    ASSERT_TRUE(Doc().AddLine("R1", "ifOperStatus.2", "R2", "ANY", 1, 0));
    ASSERT_TRUE(Doc().AddLine("R1", "ifOperStatus.1", "R2", "ANY", 1, 0));
    // A copy of row 0 with a new variable; then row 0 edited; then row 1 removed.
    Select(m_pPage->m_pIfList, 0);
    AnswerNextDialog([](QDialog& d) {
        auto& s = As<CAddModIFList>(d);
        // The dialog opens with the values of the selected row. Changing the status variable is
        // what makes the copy a different interface.
        EXPECT_EQ(s.m_pAdminVar->text(), "ifAdminStatus.1");
        EXPECT_EQ(s.m_pInterval->text(), "0");
        s.m_pOperVar->setText("ifOperStatus.7");
        s.m_pDescription->setText("new");
        return s.OnOK() ? IDOK : IDCANCEL;
    });
    m_pPage->OnNewInterface();
    Select(m_pPage->m_pIfList, 0);
    AnswerNextDialog([](QDialog& d) {
        auto& s = As<CAddModIFList>(d);
        s.m_pLevel->setCurrentText("HIGH");
        s.m_pInterval->setText("90");
        s.m_pOperAbnormal->setText("7");
        return s.OnOK() ? IDOK : IDCANCEL;
    });
    m_pPage->OnEditInterface();
    // Row 1 is still ifOperStatus.2, as the new row went to the end of the list.
    Select(m_pPage->m_pIfList, 1);
    m_pPage->OnDeleteInterfaces();
    EXPECT_EQ(Column(m_pPage->m_pIfList, 4),
              (std::vector<std::string>{"ifOperStatus.1", "ifOperStatus.7"}));
    EXPECT_EQ(m_pNode->m_interfaces.size(), 2u) << "nothing written before OK";

    ASSERT_TRUE(m_pSheet->OnOK());
    ASSERT_EQ(m_pNode->m_interfaces.size(), 2u);
    const CInterface& first = *m_pNode->m_interfaces[0];
    EXPECT_EQ(first.m_strKey, "ifOperStatus.1");
    EXPECT_EQ(first.m_strLevel, "HIGH");
    // Normal and abnormal value joined by a colon: the 1 is untouched and the 2 was changed to 7.
    EXPECT_EQ(first.m_strOperValues, "1:7");
    EXPECT_EQ(first.m_nInterval, 90);
    EXPECT_EQ(m_pNode->m_interfaces[1]->m_strKey, "ifOperStatus.7");
    EXPECT_EQ(m_pNode->m_interfaces[1]->m_strDescription, "new");
    EXPECT_EQ(m_pNode->FindInterface("ifOperStatus.2"), nullptr);
    // Only the line at the removed interface went.
    ASSERT_EQ(Doc().m_lineList.size(), 1u);
    EXPECT_EQ(Doc().m_lineList[0]->m_strInterface1, "ifOperStatus.1");
}

TEST_F(NodeIFPollPage, CancelChangesNothing) {
    Select(m_pPage->m_pPollList, 0);
    m_pPage->OnDeletePollings();
    Select(m_pPage->m_pIfList, 0);
    m_pPage->OnDeleteInterfaces();
    // The sheet is closed without OK.
    m_pSheet.reset();
    // From here on only m_pNode may be used, because m_pPage went with the sheet. The two
    // deletions touched rows, not records.
    EXPECT_EQ(m_pNode->m_pollings.size(), 2u);
    EXPECT_EQ(m_pNode->m_interfaces.size(), 2u);
}

TEST_F(NodeIFPollPage, ANewNodeOutsideTheMapGetsIdsUniqueAmongItsOwnPollings) {
    // The node is added to the map only after OK, so the map cannot see its pollings.
    CNodeNetwork fresh;
    fresh.m_strKind = "NODE";
    fresh.m_strName = "NEW";
    auto pOld = std::make_unique<CPolling>();
    pOld->m_strDefinition = "PING";
    fresh.m_pollings.push_back(std::move(pOld));
    // The id the next polling's definition gives, already taken by the node's own polling.
    fresh.m_pollings[0]->m_strId = fresh.MakePollingId("TCP:smtp:25");
    const std::string strTaken = fresh.m_pollings[0]->m_strId;

    // Constructed after fresh, so it is destroyed before the node it points to.
    CNodePropertySheet sheet("ノードの新規追加", nullptr,
                             CNodePropertySheet::kPageInterfacePolling);
    sheet.SetNode(&fresh);
    // Two answers are queued and their order counts: the first serves the sheet and opens the
    // polling dialog from inside its modal run, and that dialog takes the second.
    AnswerNextDialog([&](QDialog&) {
        sheet.m_ifPollPage.OnNewPolling();
        return IDCANCEL;
    });
    AnswerNextDialog([](QDialog& d) {
        auto& s = As<CAddModPollList>(d);
        for (int i = 0; i < s.m_pList->topLevelItemCount(); ++i) {
            if (s.m_pList->topLevelItem(i)->text(2) == "TCP:smtp:25")
                s.m_pList->topLevelItem(i)->setSelected(true);
        }
        return s.OnOK() ? IDOK : IDCANCEL;
    });
    sheet.DoModal();
    // The cancel ended only the modal run; the added row is still in the list for OK to write.
    ASSERT_TRUE(sheet.OnOK());
    ASSERT_EQ(fresh.m_pollings.size(), 2u);
    // The polling that was there first keeps its id, and the added one has to take another.
    EXPECT_EQ(fresh.m_pollings[0]->m_strId, strTaken);
    EXPECT_NE(fresh.m_pollings[1]->m_strId, strTaken);
}

TEST_F(NodeIFPollPage, DeleteKeyRemovesRowsAndDoubleClickOnNothingAddsOne) {
    Select(m_pPage->m_pPollList, 0);
    // Sent straight to the list, so the test does not depend on keyboard focus.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(m_pPage->m_pPollList, &del);
    EXPECT_EQ(Column(m_pPage->m_pPollList, 2), std::vector<std::string>{"TCP:http:80"});

    m_pPage->m_pIfList->clearSelection();
    bool bOpened = false;
    AnswerNextDialog([&](QDialog& d) {
        // The cast tells the interface entry dialog from other dialogs that might open.
        bOpened = dynamic_cast<CAddModIFList*>(&d) != nullptr;
        return IDCANCEL;
    });
    // The point is chosen to lie below the two rows, where no item is hit. Item views take mouse
    // events through their viewport, so the event goes there and not to the list itself.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 200), QPointF(5, 200), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_pPage->m_pIfList->viewport(), &dbl);
    EXPECT_TRUE(bOpened);
    // The entry dialog was cancelled, so no row is added.
    EXPECT_EQ(m_pPage->m_pIfList->topLevelItemCount(), 2);
}
