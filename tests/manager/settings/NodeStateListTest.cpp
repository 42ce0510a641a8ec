// The node state dialog over a loaded map: the rows and states of interfaces and pollings, the
// diagnosis, acknowledging, changing levels, clearing and saving a value log.
#include "manager/logs/CPLogDlg.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/settings/CNodePropertySheet.h"
#include "manager/settings/CNodeStateList.h"
#include "manager/settings/SaveFileName.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/SettingsTestEnv.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdlib>
#include <ctime>

namespace {

// Checks the node state dialog against a small map that is loaded from a file for every test. A
// test first puts states, counts and logs straight into the node's records, then calls Open, which
// runs the dialog once and keeps the object, so its lists, labels and buttons can be read and
// clicked afterwards. Records must therefore be prepared before Open. Sort direction, the graph
// maker and the save file chooser live outside the dialog, so the fixture resets them around the
// tests.
const char* kMap = "NODE R1 10 10 ROUTER\n{\n"
                   "IPADDR 10.0.0.5\n"
                   "INTERFACE ifOperStatus.1 1:2 ifAdminStatus.1 1:2 10.0.0.5 LOW\n"
                   "INTERFACE ifOperStatus.12 1:2 NONE 1:2 0.0.0.0 OFF\n"
                   "POLLING  PING HIGH 0 0 P0000001\tPing \"main\"\n"
                   "POLLING  TCP:http:80 LOW 0 0 P0000002\tweb\n"
                   "POLLING  TCP:smtp:25 OFF 0 0 P0000003\tmail\n"
                   "}\n"
                   "NODE other 50 50 PC\n{\nIPADDR 10.0.0.6\n}\n";

bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// Switches the process to UTC for its lifetime so that expected date strings do not depend on the
// machine. The previous value is copied, since setenv may invalidate the pointer from getenv, and
// m_bHad separates a variable that was unset from one that was empty.
class UtcZone {
public:
    UtcZone() {
        const char* p = std::getenv("TZ");
        m_bHad = p != nullptr;
        if (p)
            m_strOld = p;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcZone() {
        if (m_bHad)
            setenv("TZ", m_strOld.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_bHad = false;
    std::string m_strOld;
};

} // namespace

class NodeStateListTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The direction is shared between dialogs, so clicks made in an earlier test would
        // otherwise change the order seen here.
        CNodeStateList::ResetSortDirection();
        // The program's graph: the state list opens it through the widgets' opener.
        CPollingGraphOpener::SetMaker(CPLogDlg::GraphMaker());
        m_strMap = m_folder->File("state.vrm");
        testsupport::WriteFileBytes(m_strMap, kMap);
        ASSERT_TRUE(Doc().OnOpenDocument(m_strMap));
        m_pNode = Doc().FindObject("R1");
        ASSERT_NE(m_pNode, nullptr);
        // Poll and If index without a check; these counts guarantee that 0 to 2 and 0 to 1 exist.
        ASSERT_EQ(m_pNode->m_interfaces.size(), 2u);
        ASSERT_EQ(m_pNode->m_pollings.size(), 3u);
    }
    void TearDown() override {
        // A chooser set by a test captures that test's locals by reference, and they are already
        // gone here. The dialog is then destroyed before the base class tears down the document
        // that owns its node.
        settings::SetSaveFileChooser({});
        m_pDlg.reset();
        CPollingGraphOpener::SetMaker({});
        SettingsTest::TearDown();
    }
    // Indexes follow the order of the lines in kMap (0 Ping, 1 web, 2 mail), not the rows of the
    // dialog, which are sorted.
    CPolling& Poll(int n) { return *m_pNode->m_pollings[static_cast<size_t>(n)]; }
    CInterface& If(int n) { return *m_pNode->m_interfaces[static_cast<size_t>(n)]; }
    // Runs a fresh dialog over m_pNode and answers it with OK at once. The object outlives the
    // modal run, and calling this again replaces it, so pointers and references into the earlier
    // dialog become invalid.
    void Open() {
        m_pDlg = std::make_unique<CNodeStateList>();
        m_pDlg->m_pNode = m_pNode;
        AnswerNextDialog([](QDialog&) { return IDOK; });
        EXPECT_EQ(m_pDlg->DoModal(), IDOK);
    }
    // Finds the row by the polling's id, because the row position changes with the sort. An
    // unknown id leaves nothing selected.
    void SelectPolling(const std::string& strId) {
        QTreeWidget* pList = m_pDlg->m_pPollList;
        pList->clearSelection();
        for (int i = 0; i < pList->topLevelItemCount(); ++i)
            if (pList->topLevelItem(i)->data(0, CNodeStateList::kKeyRole).toString() ==
                QString::fromStdString(strId))
                pList->topLevelItem(i)->setSelected(true);
    }

    std::string m_strMap;
    CNodeNetwork* m_pNode = nullptr;
    std::unique_ptr<CNodeStateList> m_pDlg;
};

TEST_F(NodeStateListTest, ListsShowTheRecordsWithTheirStates) {
    If(0).m_state.m_nState = 2;
    // 3 good answers out of 4 give the 75.00% expected in column 5.
    If(0).m_nPollCount = 4;
    If(0).m_nOkCount = 3;
    If(0).m_strDescription = "eth0";
    If(0).m_strType = "ethernetCsmacd";
    Poll(0).m_state.m_nState = 1;
    Poll(0).m_nPollCount = 8;
    Poll(0).m_nOkCount = 8;
    Poll(0).m_dwAvgRtt = 12;
    Poll(0).m_dLastValue = 1.5;
    Poll(0).m_logList.push_back({100, 1.0});
    Poll(1).m_state.m_nState = 4;
    // 1 good answer out of 3 gives 33.33%, while the 8 out of 8 above gives 100.00%.
    Poll(1).m_nPollCount = 3;
    Poll(1).m_nOkCount = 1;
    Open();

    const QTreeWidget* pIf = m_pDlg->m_pIfList;
    ASSERT_EQ(pIf->topLevelItemCount(), 2);
    EXPECT_EQ(Column(pIf, 1), (std::vector<std::string>{"LOW", "OFF"}));
    EXPECT_EQ(Column(pIf, 2)[0], "eth0");
    // The second interface is OFF, so its count and rate cells stay empty instead of showing zero.
    EXPECT_EQ(Column(pIf, 4), (std::vector<std::string>{"4", ""}));
    EXPECT_EQ(Column(pIf, 5), (std::vector<std::string>{"75.00%", ""}));
    EXPECT_EQ(Column(pIf, 7)[0], "ethernetCsmacd");
    // The index is the suffix of the interface's status variable in the map: ifOperStatus.1 gives
    // 1 and ifOperStatus.12 gives 12.
    EXPECT_EQ(Column(pIf, 8), (std::vector<std::string>{"1", "12"}));
    EXPECT_EQ(Column(pIf, 0)[0], CVIRELState::GetStateName(2));

    // Sorted by state, highest first; an OFF polling keeps its columns 3 to 8 empty.
    const QTreeWidget* pPoll = m_pDlg->m_pPollList;
    ASSERT_EQ(pPoll->topLevelItemCount(), 3);
    // web is in state 4 and Ping in state 1, so web comes first although it is second in the map;
    // the OFF polling is last.
    EXPECT_EQ(Column(pPoll, 2), (std::vector<std::string>{"web", "Ping \"main\"", "mail"}));
    EXPECT_EQ(Column(pPoll, 3), (std::vector<std::string>{"3", "8", ""}));
    EXPECT_EQ(Column(pPoll, 4), (std::vector<std::string>{"33.33%", "100.00%", ""}));
    EXPECT_EQ(Column(pPoll, 6)[1], "12ms");
    EXPECT_EQ(Column(pPoll, 7)[1], "1.5000");
    EXPECT_EQ(Column(pPoll, 8), (std::vector<std::string>{"0", "1", ""}));

    // Ping answers, the interface recovered, a polling fails.
    const std::string& diag = m_pDlg->m_strDiagnosis;
    EXPECT_TRUE(Contains(diag, "監視対象とのIPレベルでの通信は可能です。\n"));
    EXPECT_TRUE(Contains(diag, "監視対象のインターフェイスに問題はありません。しかし、障害が発生"
                               "したことがあります。\n"));
    EXPECT_TRUE(Contains(diag, "監視対象のポーリングで障害を検出しました。\n"));
    EXPECT_TRUE(m_pDlg->m_pAck->isEnabled());
}

TEST_F(NodeStateListTest, DiagnosisByPingInterfaceAndPollingStates) {
    // In the first case a failed ping explains everything else, so the interface and polling
    // sections must be missing even though the interface is in state 5. The second case keeps the
    // same failed ping state but sets its level to OFF, and that state must then be ignored.
    struct Case {
        int nPing;            // PING polling state
        std::string strLevel; // PING polling level
        int nIf;              // first interface state
        std::vector<std::string> present, absent;
    } cases[] = {
        {4,
         "HIGH",
         5,
         {"監視対象とのIPレベルでの通信ができません。\n",
          "他のすべての障害検出は、IPレベルでの通信障害が原因です。\n"},
         {"インターフェイス", "ポーリング"}},
        // A PING polling set to OFF is no ping watch.
        {4,
         "OFF",
         1,
         {"PING監視を行っていません。\n", "監視対象のインターフェイスに問題はありません。\n"},
         {"通信ができません"}},
    };
    // The cases share one node, so each sets the level and both states again before opening a new
    // dialog.
    for (const Case& c : cases) {
        Poll(0).SetLevel(c.strLevel);
        Poll(0).m_state.m_nState = c.nPing;
        If(0).m_state.m_nState = c.nIf;
        Open();
        for (const std::string& s : c.present)
            EXPECT_TRUE(Contains(m_pDlg->m_strDiagnosis, s)) << s << "\n" << m_pDlg->m_strDiagnosis;
        for (const std::string& s : c.absent)
            EXPECT_FALSE(Contains(m_pDlg->m_strDiagnosis, s)) << s << "\n"
                                                              << m_pDlg->m_strDiagnosis;
    }

    // Nothing watched at all.
    CNodeNetwork* pOther = Doc().FindObject("other");
    // This node has an address and no interfaces or pollings, so each of the three sections
    // reports that nothing is watched. No hardware address was learned for it either, which leaves
    // the wake button disabled.
    m_pNode = pOther;
    Open();
    EXPECT_TRUE(Contains(m_pDlg->m_strDiagnosis, "PING監視を行っていません。\n"
                                                 "インターフェイス監視を行っていません。\n"
                                                 "ポーリング監視を行っていません。\n"));
    EXPECT_FALSE(m_pDlg->m_pAck->isEnabled());
    EXPECT_TRUE(m_pDlg->m_pMac->text().isEmpty());
    EXPECT_FALSE(m_pDlg->m_pWol->isEnabled());
}

TEST_F(NodeStateListTest, UpTimeAndDhcpLines) {
    UtcZone utc;
    // The up time counts hundredths of a second: 8640000 / 100 is 86400 seconds, exactly one day.
    // Taken from the read time 2024/01/02 00:00:00, that puts the restart at 2024/01/01 00:00:00.
    m_pNode->m_nSysUpTime = 8640000;
    m_pNode->m_tSysUpTimeRead = 1704153600; // 2024/01/02 00:00:00
    // The table is keyed by the node's IP address; a learned hardware address fills the MAC field
    // and enables the wake button.
    m_app->GetArpTable().Learn("10.0.0.5", "00:11:22:33:44:55");
    // The client entry has a host name before the time and the count, while the server entry
    // starts with the time. 1704157200 is 3600 seconds after 1704153600, hence 01:00:00 in the
    // server line.
    m_app->m_dhcpClientMap["10.0.0.5"] = "host1 1704153600 3";
    m_app->m_dhcpServerMap["10.0.0.5"] = "1704157200 2";
    Open();
    const std::string& diag = m_pDlg->m_strDiagnosis;
    EXPECT_TRUE(Contains(diag, "24/01/02 00:00:00時点での稼動時間は、1日 0時間 0分 0秒です｡\n"
                               "24/01/01 00:00:00に（再）起動された可能性があります。\n"))
        << diag;
    EXPECT_EQ(m_pDlg->m_pMac->text(), "00:11:22:33:44:55");
    EXPECT_TRUE(m_pDlg->m_pWol->isEnabled());
    EXPECT_TRUE(Contains(diag, "DHCPクライアントです。\n2024/01/02 00:00:00に3回目のリクエスト"
                               "を送信しました。\n"));
    EXPECT_TRUE(
        Contains(diag, "DHCPサーバです。\n2024/01/02 01:00:00に2回目の応答を送信しました。\n"));
}

TEST_F(NodeStateListTest, AcknowledgeAndLevelChanges) {
    Poll(1).m_state.m_nState = 4;
    Doc().UpdateMapState(); // the node's state as the engine's pass leaves it
    ASSERT_EQ(m_pNode->m_nState, 4);
    Open();
    ASSERT_TRUE(m_pDlg->m_pAck->isEnabled());
    m_pDlg->m_pReason->setCurrentText(QStringLiteral("電源断を確認"));
    m_pDlg->m_pAck->click();
    // Acknowledging moves the alarm from state 4 to 3, the state of a known problem, and the node
    // follows because it has nothing worse.
    EXPECT_EQ(Poll(1).m_state.GetState(), 3);
    EXPECT_EQ(m_pNode->m_nAlarmCount, 0);
    // The node's state and its picture follow without 更新.
    EXPECT_EQ(m_pNode->m_nState, 3);
    EXPECT_EQ(m_pDlg->m_pStateIcon->pixmap().toImage(),
              m_app->GetLargeImage(m_app->GetIconIndex(m_pNode->GetStateKey())).toImage());
    // Only acknowledged records and no alarm left: nothing to acknowledge.
    EXPECT_FALSE(m_pDlg->m_pAck->isEnabled());

    // Re-level the selected polling and interface.
    SelectPolling("P0000003");
    ASSERT_TRUE(m_pDlg->m_pPollChange->isEnabled());
    m_pDlg->m_pPollLevel->setCurrentText(QStringLiteral("HIGH"));
    m_pDlg->m_pPollChange->click();
    EXPECT_EQ(Poll(2).m_strLevel, "HIGH");
    EXPECT_EQ(Poll(2).m_state.m_nLevel, 5);
    m_pDlg->m_pIfList->topLevelItem(1)->setSelected(true);
    m_pDlg->m_pIfLevel->setCurrentText(QStringLiteral("LOW"));
    m_pDlg->m_pIfChange->click();
    EXPECT_EQ(If(1).m_strLevel, "LOW");
    // Neither acknowledging nor changing levels here marks the map as modified.
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(NodeStateListTest, NoEditMapKeepsLogViewAndSave) {
    Poll(0).m_logList.push_back({100, 1.0});
    // On a map that may not be edited, reading and exporting a log stay available, while clearing
    // it, changing levels and opening the properties are blocked. The selections above the checks
    // matter, because without them the buttons could be disabled for lack of a selected row.
    Doc().m_bNoEdit = 1;
    Open();
    SelectPolling("P0000001");
    m_pDlg->m_pIfList->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(m_pDlg->m_pLogShow->isEnabled());
    EXPECT_TRUE(m_pDlg->m_pLogSave->isEnabled());
    EXPECT_FALSE(m_pDlg->m_pLogClear->isEnabled());
    EXPECT_FALSE(m_pDlg->m_pPollChange->isEnabled());
    EXPECT_FALSE(m_pDlg->m_pIfChange->isEnabled());
    EXPECT_FALSE(m_pDlg->m_pProperty->isEnabled());
}

TEST_F(NodeStateListTest, LogShowOpensOneGraphThatTheModalDialogLetsThrough) {
    Poll(0).m_logList.push_back({100, 1.0});
    Open();
    SelectPolling("P0000001");
    m_pDlg->m_pLogShow->click();
    // The second click must find the graph already open for this polling instead of adding
    // another.
    m_pDlg->m_pLogShow->click();
    // A window of the dialog's own, so the dialog's modality does not block it; once.
    const QList<CPLogDlg*> graphs = m_pDlg->findChildren<CPLogDlg*>();
    ASSERT_EQ(graphs.size(), 1);
    EXPECT_TRUE(graphs[0]->isVisible());
    EXPECT_EQ(graphs[0]->m_idList, std::vector<std::string>{"P0000001"});
    graphs[0]->close();
}

TEST_F(NodeStateListTest, ClearAndSaveValueLog) {
    UtcZone utc;
    Poll(0).m_logList.push_back({1704153600, 1.5});
    // 60 seconds after the first entry, so the saved rows read 00:00:00 and 00:01:00. The negative
    // value shows that the sign is kept with the four decimals.
    Poll(0).m_logList.push_back({1704153660, -2.25});
    Poll(1).m_logList.push_back({1704153600, 7});
    Open();

    // Saved from the first selected polling, title quoted with its quotes doubled.
    SelectPolling("P0000001");
    const std::string strPath = m_folder->File("PollingLog.csv");
    QString strOffered;
    // The chooser stands in for the file dialog. It records the offered name and returns a path in
    // the test's own folder; capturing by reference works because the click below calls it before
    // returning.
    settings::SetSaveFileChooser([&](const QString& strDefault) {
        strOffered = strDefault;
        return QString::fromStdString(strPath);
    });
    m_pDlg->m_pLogSave->click();
    EXPECT_EQ(strOffered, QStringLiteral("PollingLog.csv"));
    EXPECT_EQ(testsupport::ReadFileBytes(strPath), "\"Ping \"\"main\"\"\"\r\n"
                                                   "\"Tue Jan  2 00:00:00 2024\",\"1.5000\"\r\n"
                                                   "\"Tue Jan  2 00:01:00 2024\",\"-2.2500\"\r\n");

    // Two selected: no saving, clearing empties both.
    m_pDlg->m_pPollList->topLevelItem(0)->setSelected(true);
    // Rows 0 and 1 have to be the Ping and web pollings, the two with logs; the OFF polling sorts
    // below them.
    m_pDlg->m_pPollList->topLevelItem(1)->setSelected(true);
    EXPECT_FALSE(m_pDlg->m_pLogSave->isEnabled());
    m_pDlg->m_pLogClear->click();
    EXPECT_TRUE(Poll(0).m_logList.empty());
    EXPECT_TRUE(Poll(1).m_logList.empty());
    // The list is refreshed after clearing, and with no entries left the graph button goes off as
    // well.
    EXPECT_EQ(Column(m_pDlg->m_pPollList, 8)[0], "0");
    EXPECT_FALSE(m_pDlg->m_pLogShow->isEnabled());
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(NodeStateListTest, RelatedLogShowsThe300NewestOfTheNode) {
    // Entries of the two nodes alternate, so the limit has to be applied after filtering by node:
    // the newest 300 entries overall hold just 150 of R1. Of R1's 310 events the dialog keeps 309
    // down to 10, newest first.
    for (int i = 0; i < 310; ++i) {
        for (const char* pszNode : {"R1", "other"}) {
            auto pEntry = std::make_unique<CEventLog>();
            pEntry->Set(1704153600 + i, 1, 1, pszNode, "event " + std::to_string(i));
            Doc().m_eventList.push_back(std::move(pEntry));
        }
    }
    Open();
    const QTreeWidget* pLog = m_pDlg->m_pLogList;
    ASSERT_EQ(pLog->topLevelItemCount(), 300);
    EXPECT_EQ(pLog->topLevelItem(0)->text(3).toStdString(), "event 309");
    EXPECT_EQ(pLog->topLevelItem(299)->text(3).toStdString(), "event 10");
}

TEST_F(NodeStateListTest, HeaderClicksShareOneDirection) {
    Poll(0).m_nPollCount = 5;
    Poll(1).m_nPollCount = 9;
    Poll(2).m_nPollCount = 1;
    Open();
    // Emitting the header's signal replaces a mouse click. The first click on the count column
    // descends: 9, 5, 1 gives web, Ping, mail.
    emit m_pDlg->m_pPollList->header()->sectionClicked(3);
    EXPECT_EQ(Column(m_pDlg->m_pPollList, 2),
              (std::vector<std::string>{"web", "Ping \"main\"", "mail"}));
    // The interface list's click flips the shared switch, so this one descends again.
    emit m_pDlg->m_pIfList->header()->sectionClicked(0);
    emit m_pDlg->m_pPollList->header()->sectionClicked(3);
    EXPECT_EQ(Column(m_pDlg->m_pPollList, 2),
              (std::vector<std::string>{"web", "Ping \"main\"", "mail"}));
    // One more click with nothing in between flips to ascending: 1, 5, 9 gives mail, Ping, web.
    emit m_pDlg->m_pPollList->header()->sectionClicked(3);
    EXPECT_EQ(Column(m_pDlg->m_pPollList, 2),
              (std::vector<std::string>{"mail", "Ping \"main\"", "web"}));
}

TEST_F(NodeStateListTest, NoNodeOpensEmpty) {
    // A null node is valid input: the dialog opens with empty lists and its commands disabled.
    m_pNode = nullptr;
    Open();
    EXPECT_EQ(m_pDlg->m_pPollList->topLevelItemCount(), 0);
    EXPECT_FALSE(m_pDlg->m_pAck->isEnabled());
    EXPECT_FALSE(m_pDlg->m_pProperty->isEnabled());
}

TEST_F(NodeStateListTest, PropertiesMarkTheMapOnlyOnOk) {
    Open();
    AnswerNextDialog([](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "ノードプロパティ");
        return IDCANCEL;
    });
    m_pDlg->m_pProperty->click();
    EXPECT_FALSE(Doc().IsModified());
    AnswerNextDialog(
        [](QDialog& dlg) { return As<CNodePropertySheet>(dlg).OnOK() ? IDOK : IDCANCEL; });
    m_pDlg->m_pProperty->click();
    EXPECT_TRUE(Doc().IsModified());
    // After OK the dialog must still point at the document's node and list its three pollings.
    EXPECT_EQ(m_pDlg->m_pNode, Doc().FindObject("R1"));
    EXPECT_EQ(m_pDlg->m_pPollList->topLevelItemCount(), 3);
}
