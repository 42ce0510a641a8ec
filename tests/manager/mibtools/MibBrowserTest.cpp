// The MIB browser against a real snmpd: requests, results, stopping, the order check, copy,
// dumps, polling registration, and the screen frame deleting itself.
#include "common/charset/Charset.h"
#include "manager/mibtools/AddPollingToNode.h"
#include "manager/mibtools/CMibBrowser.h"
#include "manager/model/CEventLog.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CPolling.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/CMibTree.h"
#include "manager/widgets/CSnmpScreenHost.h"
#include "tests/manager/mibtools/DeviceScreenTestEnv.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"
#include "tests/support/SnmpdFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using mibtest::Host;

namespace {

// Answers the polling settings dialog and serves one document.
class CScreenHost : public CSnmpScreenHost {
public:
    CVIRELDoc* GetActiveDocument() override { return m_pDoc; }
    // The offered values are recorded before any change, so m_offered shows what the browser
    // proposed and not what the dialog returned. The level and the definition are altered only
    // when the dialog is answered with OK.
    bool RunPollingSetup(QWidget*, tagPollingSetupValues& values) override {
        m_offered.push_back(values);
        if (m_bOk) {
            values.strLevel = m_strLevel;
            if (m_bClearDefinition)
                values.strDefinition.clear();
        }
        return m_bOk;
    }

    CVIRELDoc* m_pDoc = nullptr;
    bool m_bOk = true;
    // When set, an accepted dialog comes back with an empty definition, as if the user had deleted
    // the text.
    bool m_bClearDefinition = false;
    std::string m_strLevel = "LOW";
    std::vector<tagPollingSetupValues> m_offered;
};

// One agent for the file, stopped by its pid when the process ends.
testsupport::SnmpdFixture& Agent() {
    // The agent starts at the first call and is shared by the tests that follow, so a test that
    // pauses it must resume it, or later requests would get no answer.
    static testsupport::SnmpdFixture agent;
    return agent;
}

void AddNode(CVIRELDoc& doc, const std::string& strName) {
    auto p = std::make_unique<CNodeNetwork>();
    p->m_strKind = "NODE";
    p->m_strName = strName;
    p->m_strAddress = "127.0.0.1";
    doc.AddObject(std::move(p));
}

// The progress tick on demand.
class CTickedBrowser : public CMibBrowser {
public:
    using CMibBrowser::OnProgressTimer;
};

// Each test gets a fresh document with node1 and an open browser pointed at the shared agent.
// Tests fill the object list with SetObjects and call Run for real requests, or fill the result
// list with SetRows when only the handling of results matters.
class MibBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        mibtest::ResetState();
        ASSERT_TRUE(Agent().Ok()) << Agent().Error();
        m_doc.SetEventSink(&m_sink);
        AddNode(m_doc, "node1");
        m_host.m_pDoc = &m_doc;
        SetSnmpScreenHost(&m_host);
        // No owner holds this pointer: the screen deletes itself after closing. The QPointer then
        // turns null, which lets TearDown and the closing test see whether it still exists.
        m_p = new CTickedBrowser;
        m_p->m_strNode = QStringLiteral("node1");
        m_p->m_strHost = QString::fromStdString(Agent().Host());
        m_p->m_strCommunity = QString::fromStdString(testsupport::kReadCommunity);
        m_p->m_nSnmpMode = 1;
        m_p->m_strTimeout = QStringLiteral("2");
        ASSERT_TRUE(m_p->Create());
    }
    void TearDown() override {
        // The pointer is null when SetUp stopped early at the agent check or when the test has
        // already closed the screen.
        if (m_p)
            m_p->OnOK();
        // Deferred deletes wait for an event loop, and none runs here, so they are delivered by
        // hand. This has to happen while m_doc and m_host still exist and before the screen host
        // is withdrawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetSnmpScreenHost(nullptr);
    }

    // The final Reload writes all members to the controls. A test that sets a timeout or host
    // before this call needs no Reload of its own, while one that sets a member afterwards does.
    void SetObjects(const QStringList& objects, int nMode) {
        m_p->ObjectList()->clear();
        m_p->ObjectList()->addItems(objects);
        m_p->m_nReqMode = nMode;
        Reload();
    }
    // Writes the members to the controls.
    void Reload() { m_p->UpdateData(false); }
    // Returns false both when the request did not start and when it has not ended within 30
    // seconds. Events are pumped while waiting, because the end of a request is noticed by a timer
    // that needs the event loop.
    bool Run() {
        m_p->OnExecute();
        return m_p->IsRunning() &&
               testsupport::RunEventsUntil([&] { return !m_p->IsRunning(); }, 30000);
    }
    QTreeWidget& List() { return *m_p->ResultList(); }
    QString Cell(int r, int c) { return List().topLevelItem(r)->text(c); }
    QStringList Column0() {
        QStringList out;
        for (int i = 0; i < List().topLevelItemCount(); ++i)
            out << Cell(i, 0);
        return out;
    }
    // Collects the event texts and also checks that each entry has level 0, type 1 and node1 as
    // its node, so callers need to compare only the texts.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& p : m_doc.m_eventList) {
            EXPECT_EQ(p->m_nLevel, 0);
            EXPECT_EQ(p->m_nType, 1);
            EXPECT_EQ(p->m_strNode, "node1");
            out.push_back(p->m_strText);
        }
        return out;
    }
    // Puts the list in the state a finished request would leave, without any traffic. The mode
    // goes straight into the member because the order check and the polling registration depend on
    // it.
    void SetRows(const std::vector<std::pair<QString, QString>>& rows, int nMode) {
        List().clear();
        List().setColumnCount(2);
        List().setHeaderLabels({QStringLiteral("ｵﾌﾞｼﾞｪｸﾄ名"), QStringLiteral("値          ")});
        for (const auto& [name, value] : rows) {
            auto* pRow = new QTreeWidgetItem(&List());
            pRow->setText(0, name);
            pRow->setText(1, value);
        }
        m_p->m_nReqMode = nMode;
    }

    // Members are destroyed in reverse order, so the sink declared first outlives the document
    // that was given its address.
    CHeadlessEventSink m_sink;
    CVIRELDoc m_doc;
    CScreenHost m_host;
    QPointer<CTickedBrowser> m_p;
};

} // namespace

TEST_F(MibBrowserTest, NormalModeSendsGetNextWithoutDotsAndGetWithOne) {
    struct {
        QStringList objects;
        QStringList names;
    } cases[] = {
        // No "." anywhere: one GETNEXT, each name answered by its first instance.
        {{"sysName", "sysDescr"}, {"sysName.0", "sysDescr.0"}},
        // One "." is enough for a GET of all names; sysName then has no instance.
        {{"sysDescr.0", "sysName"}, {"sysDescr.0", "sysName"}},
        // A table entry stands for its readable columns: the first row of the table.
        {{"[ifEntry]"}, {"ifIndex.1", "ifDescr.1"}},
    };
    for (const auto& c : cases) {
        SetObjects(c.objects, CMibBrowser::kReqNormal);
        ASSERT_TRUE(Run()) << c.objects.join(' ').toStdString();
        const QStringList names = Column0();
        // Only the leading names are compared. The table entry case returns one row for each
        // readable column of ifEntry, and how many there are is of no interest here.
        ASSERT_GE(names.size(), c.names.size());
        EXPECT_EQ(names.mid(0, c.names.size()), c.names);
    }
    // A GET answers in the order asked, so sysName.0 is expected in row 0 although its OID is
    // greater than that of sysDescr.0.
    SetObjects({"sysName.0", "sysDescr.0"}, CMibBrowser::kReqNormal);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Cell(0, 1), QString::fromUtf8(testsupport::kSysName));
    EXPECT_EQ(Cell(1, 1), QString::fromUtf8(testsupport::kSysDescr));
    EXPECT_EQ(List().headerItem()->text(0), QStringLiteral("ｵﾌﾞｼﾞｪｸﾄ名"));
    EXPECT_EQ(List().headerItem()->text(1), QStringLiteral("値          "));
    // The count is padded to five places, so 2 appears as four spaces and the digit. Time and
    // speed vary from run to run, so only their decimals are fixed: three for the seconds and one
    // for the rate.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^<font face=Terminal size=10pt color=#ffffff>取得数=    2件<br>"
                                   "時間=\\d+\\.\\d{3}秒<br>速度=\\d+\\.\\d件/秒</font>$"))
                    .match(m_p->StatusText())
                    .hasMatch())
        << m_p->StatusText().toStdString();
    EXPECT_EQ(m_p->ExecuteButton()->text(), QStringLiteral("実行"));
    EXPECT_TRUE(m_p->CloseButton()->isEnabled());
    EXPECT_EQ(m_p->Picture(), CMibBrowser::kPicResult);
    EXPECT_FALSE(m_p->OrderButton()->isEnabled()); // not a walk
    EXPECT_TRUE(Host().m_messages.isEmpty()) << Host().m_messages.join('|').toStdString();
    const std::vector<std::string> events = Events();
    // The list also holds the events of the three earlier requests, so only the last two are
    // looked at: the start and the end of this one.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "MIBアクセス実施");
    EXPECT_EQ(events.back(), "MIBアクセス終了");
}

TEST_F(MibBrowserTest, WalkPlainAndBulkListTheSubtreeInOrder) {
    for (bool bBulk : {false, true}) {
        SetObjects({"[system]"}, CMibBrowser::kReqWalk);
        // The flag is set after SetObjects has already written the controls, so a second Reload is
        // needed for it to reach the screen before Run.
        m_p->m_bBulk = bBulk;
        Reload();
        ASSERT_TRUE(Run());
        const QStringList names = Column0();
        ASSERT_GT(names.size(), 5) << bBulk;
        EXPECT_EQ(names.front(), QStringLiteral("sysDescr.0"));
        // The names below system start with "sys", so a row with another prefix would mean that
        // the walk ran past the end of its subtree.
        for (const QString& n : names)
            EXPECT_TRUE(n.startsWith(QStringLiteral("sys"))) << n.toStdString();
        EXPECT_TRUE(m_p->OrderButton()->isEnabled());
        m_p->OnOrderCheck();
        ASSERT_FALSE(Host().m_messages.isEmpty());
        // Messages pile up over both rounds of the loop, hence the look at the last one only.
        EXPECT_EQ(Host().m_messages.back(), QStringLiteral("OIDの順序に問題はありません。"));
    }
    // Several plain names walk side by side while the first stays in its subtree.
    m_p->m_bBulk = false;
    SetObjects({"sysName", "sysContact"}, CMibBrowser::kReqWalk);
    ASSERT_TRUE(Run());
    // The first two rows come from one round and keep the order of the object list. By OID,
    // sysContact (4) would stand before sysName (5).
    EXPECT_EQ(Column0().mid(0, 2), (QStringList{"sysName.0", "sysContact.0"}));
}

TEST_F(MibBrowserTest, TableModeBuildsOneRowPerIndex) {
    CMibTree picker;
    picker.m_strOid = QStringLiteral("[ifTable]");
    // Picking a name that contains "Table" switches the mode by itself, so the test runs the
    // request without setting the mode or the list.
    m_p->ApplyPickerResult(picker);
    EXPECT_EQ(m_p->m_nReqMode, CMibBrowser::kReqTable);
    ASSERT_TRUE(Run());
    ASSERT_GE(List().columnCount(), 3);
    EXPECT_EQ(List().headerItem()->text(0), QStringLiteral("Index"));
    EXPECT_EQ(List().headerItem()->text(1), QStringLiteral("ifIndex"));
    EXPECT_EQ(List().headerItem()->text(2), QStringLiteral("ifDescr"));
    ASSERT_GE(List().topLevelItemCount(), 1);
    // Column 0 holds the index shared by the cells of a row, and the table's own columns follow.
    // Interface 1 is the loopback device, which gives 1, 1 and lo.
    EXPECT_EQ(Cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("lo"));
    // No polling from a table, and no order check.
    List().topLevelItem(0)->setSelected(true);
    // Selecting a row from code does not send a click, so the handler that updates the polling
    // button is called directly.
    m_p->OnResultClicked();
    EXPECT_FALSE(m_p->PollingButton()->isEnabled());
    EXPECT_FALSE(m_p->OrderButton()->isEnabled());
}

TEST_F(MibBrowserTest, PickerChoicesSetModeAndObjects) {
    CMibTree picker;
    // Picking an instance appends to the list, so two picks in a row leave two entries.
    picker.m_strOid = QStringLiteral("sysName.0");
    m_p->ApplyPickerResult(picker);
    picker.m_strOid = QStringLiteral("sysDescr.0");
    m_p->ApplyPickerResult(picker);
    EXPECT_EQ(m_p->ObjectList()->count(), 2);
    EXPECT_TRUE(m_p->ExecuteButton()->isEnabled());
    // A group empties the list and walks; with expansion its readable names are listed.
    picker.m_strOid = QStringLiteral("[system]");
    picker.m_bExpandGroup = 1;
    picker.m_ReadableNames = QStringList{"sysName", "sysContact"};
    m_p->ApplyPickerResult(picker);
    // The count of 2 comes from the expanded names alone: the two earlier entries are gone, and
    // "[system]" itself is not listed beside its members.
    EXPECT_EQ(m_p->m_nReqMode, CMibBrowser::kReqWalk);
    EXPECT_EQ(m_p->ObjectList()->count(), 2);
    // "Table" is tested first and case-sensitively, also in a leaf's name.
    picker.m_bExpandGroup = 0;
    picker.m_strOid = QStringLiteral("ifTableLastChange.0");
    m_p->ApplyPickerResult(picker);
    EXPECT_EQ(m_p->m_nReqMode, CMibBrowser::kReqTable);
    // The table choice has replaced the two names from the group. The next pick, sysName.0, goes
    // back to normal mode but keeps this entry, which is why the count then rises to 2.
    EXPECT_EQ(m_p->ObjectList()->count(), 1);
    picker.m_strOid = QStringLiteral("sysName.0");
    m_p->ApplyPickerResult(picker);
    EXPECT_EQ(m_p->m_nReqMode, CMibBrowser::kReqNormal);
    EXPECT_EQ(m_p->ObjectList()->count(), 2);
    // Delete selects the entry before the removed one.
    m_p->ObjectList()->setCurrentRow(1);
    m_p->OnDelete();
    EXPECT_EQ(m_p->ObjectList()->count(), 1);
    EXPECT_EQ(m_p->ObjectList()->currentRow(), 0);
}

TEST_F(MibBrowserTest, StoppingAbandonsTheRequest) {
    // A first request leaves its status figures.
    SetObjects({"sysName.0"}, CMibBrowser::kReqNormal);
    ASSERT_TRUE(Run());
    const QString status = m_p->StatusText();
    const std::size_t nEvents = m_doc.m_eventList.size();
    // A paused agent cannot answer, so the walk is certain to be still running when it is stopped.
    Agent().Pause();
    SetObjects({"[system]"}, CMibBrowser::kReqWalk);
    m_p->OnExecute();
    ASSERT_TRUE(m_p->IsRunning());
    EXPECT_EQ(m_p->ExecuteButton()->text(), QStringLiteral("停止"));
    EXPECT_FALSE(m_p->CloseButton()->isEnabled());
    EXPECT_FALSE(m_p->DeleteButton()->isEnabled());
    // The same button starts and stops: a second OnExecute during a request abandons it. The agent
    // is resumed before the checks below, so that a failed one cannot leave it paused for the next
    // test.
    m_p->OnExecute();
    Agent().Resume();
    EXPECT_FALSE(m_p->IsRunning());
    EXPECT_FALSE(m_p->IsProgressTimerActive());
    EXPECT_EQ(m_p->ExecuteButton()->text(), QStringLiteral("開始"));
    EXPECT_TRUE(m_p->CloseButton()->isEnabled());
    EXPECT_EQ(m_p->Api().m_nState, CSnmpApi::kStateIdle);
    // The row of the first request is gone because starting a new one empties the list, while the
    // status text keeps the old figures until a refresh replaces them.
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_EQ(m_p->Picture(), CMibBrowser::kPicIdle);
    EXPECT_EQ(m_p->StatusText(), status);
    ASSERT_EQ(m_doc.m_eventList.size(), nEvents + 1); // the start only
    EXPECT_EQ(m_doc.m_eventList.back()->m_strText, "MIBアクセス実施");
    EXPECT_TRUE(Host().m_messages.isEmpty());
}

TEST_F(MibBrowserTest, FailuresEndIdleWithTheirMessages) {
    // The cases cover an empty host, an entry name that resolves to nothing, a missing closing
    // bracket, and brackets with nothing between them. "h" stands for the agent's real address.
    // The unknown entry gives two messages, its own reason first and then the general one.
    struct {
        QStringList objects;
        int nMode;
        QString host;
        QStringList messages;
    } cases[] = {
        {{"sysName.0"}, CMibBrowser::kReqNormal, "", {"リクエストを送信できません。"}},
        {{"[noSuchEntryAnywhere]"},
         CMibBrowser::kReqNormal,
         "h",
         {"取得するMIBがありません。", "リクエストを送信できません。"}},
        {{"[system"}, CMibBrowser::kReqWalk, "h", {"リクエストを送信できません。"}},
        {{" [] "}, CMibBrowser::kReqWalk, "h", {"リクエストを送信できません。"}},
    };
    for (const auto& c : cases) {
        Host().m_messages.clear();
        m_p->m_strHost = c.host == "h" ? QString::fromStdString(Agent().Host()) : c.host;
        SetObjects(c.objects, c.nMode);
        m_p->OnExecute();
        EXPECT_FALSE(m_p->IsRunning());
        EXPECT_EQ(Host().m_messages, c.messages) << c.objects.join(' ').toStdString();
        EXPECT_EQ(m_p->ExecuteButton()->text(), QStringLiteral("開始"));
        EXPECT_EQ(m_p->Picture(), CMibBrowser::kPicIdle);
        // A request that cannot be sent leaves the object list as the user made it, so it can be
        // corrected and tried again.
        EXPECT_EQ(m_p->ObjectList()->count(), c.objects.size());
    }
    // The start event is written only for a request that was sent, so none of the four cases
    // leaves an entry.
    EXPECT_TRUE(m_doc.m_eventList.empty());
}

TEST_F(MibBrowserTest, StatusCountsTheRequestsOwnTime) {
    // A GET on loopback takes milliseconds; the progress timer that notices it ticks every
    // half second, and that tick must not be reported as the request's time.
    SetObjects({"sysName.0"}, CMibBrowser::kReqNormal);
    ASSERT_TRUE(Run());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("時間=(\\d+\\.\\d{3})秒")).match(m_p->StatusText());
    ASSERT_TRUE(m.hasMatch()) << m_p->StatusText().toStdString();
    // The limit lies between the two possible readings: a loopback answer takes a few
    // milliseconds, while a time taken at the tick would be close to 0.5 seconds.
    EXPECT_LT(m.captured(1).toDouble(), 0.3) << m_p->StatusText().toStdString();
}

TEST_F(MibBrowserTest, AnUnsendableV3RequestShowsTheLibrarysReason) {
    // A pass phrase under 8 characters: the library refuses to make the keys.
    Host().m_messages.clear();
    m_p->m_nSnmpMode = 2; // SNMPv3 MD5 (list position)
    m_p->m_strCommunity = QStringLiteral("user");
    m_p->m_strPassword = QStringLiteral("short");
    SetObjects({"sysName.0"}, CMibBrowser::kReqNormal);
    m_p->OnExecute();
    EXPECT_FALSE(m_p->IsRunning());
    EXPECT_EQ(Host().m_messages, QStringList{QStringLiteral("リクエストを送信できません。")});
    // The wording belongs to the SNMP library, so only a fragment is looked for.
    EXPECT_TRUE(m_p->StatusText().contains(QStringLiteral("pass")))
        << m_p->StatusText().toStdString();
}

TEST_F(MibBrowserTest, FinishedWithoutLinesTellsTheErrorCode) {
    // A walk of a subtree the agent lacks returns nothing: code 2.
    Host().m_messages.clear();
    SetObjects({"[rmon]"}, CMibBrowser::kReqWalk);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Host().m_messages, QStringList{"エラーが発生しました。コード=2"});
    // A request that ends without rows has its own picture, different from both the idle and the
    // result picture.
    EXPECT_EQ(m_p->Picture(), CMibBrowser::kPicEmpty);
    // A silent agent times out; a retries text without digits counts 0 retries.
    Host().m_messages.clear();
    Agent().Pause();
    m_p->m_strTimeout = QStringLiteral("1");
    m_p->m_strRetry = QStringLiteral("x3");
    SetObjects({"sysName.0"}, CMibBrowser::kReqNormal);
    QElapsedTimer t;
    t.start();
    const bool bDone = Run();
    // Resumed before the assertion, since a failed one returns from the test at once and would
    // leave the agent paused.
    Agent().Resume();
    ASSERT_TRUE(bDone);
    // One second of timeout plus at most one half-second tick gives about 1.5 seconds. A single
    // retry would already need 2 seconds, and reading "x3" as 3 would need 4, so the limit tells
    // them apart.
    EXPECT_LT(t.elapsed(), 1900);
    EXPECT_EQ(Host().m_messages, QStringList{"タイムアウトです。"});
}

TEST_F(MibBrowserTest, OrderCheckComparesWithTheFirstRow) {
    // Within system the names are numbered sysDescr 1, sysContact 4, sysName 5 and sysLocation 6.
    // In the second case 1 is below the first row's 5 and gets selected, while 6 passes. An OID
    // equal to the first row's counts as out of order. In the last case the quoted index is
    // skipped. If ifDescr were used for comparison, both system rows after it would be smaller and
    // selected.
    struct {
        std::vector<QString> names;
        QString message;
        std::vector<bool> selected;
    } cases[] = {
        // The third row is smaller than the second but larger than the first: passes.
        {{"sysDescr.0", "sysName.0", "sysContact.0"},
         "OIDの順序に問題はありません。",
         {false, false, false}},
        {{"sysName.0", "sysDescr.0", "sysLocation.0"},
         "OIDの順序に問題があります。",
         {false, true, false}},
        {{"sysDescr.0", "sysDescr.0"}, "OIDの順序に問題があります。", {false, true}},
        {{"ifDescr.\"a\"", "sysDescr.0", "sysName.0"},
         "OIDの順序に問題がありません。\r\n但し、OCTET STRING型のインデックスをスキップしました。",
         {false, false, false}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<QString, QString>> rows;
        for (const QString& n : c.names)
            rows.push_back({n, "v"});
        SetRows(rows, CMibBrowser::kReqWalk);
        List().topLevelItem(0)->setSelected(false);
        Host().m_messages.clear();
        m_p->OnOrderCheck();
        EXPECT_EQ(Host().m_messages, QStringList{c.message});
        for (std::size_t i = 0; i < c.selected.size(); ++i)
            EXPECT_EQ(List().topLevelItem(static_cast<int>(i))->isSelected(), c.selected[i])
                << c.names[i].toStdString();
    }
}

TEST_F(MibBrowserTest, CopyAndDumpsOfTheResultList) {
    SetRows({{"sysDescr.0", "a\"b 日本"}, {"sysUpTime.0", "12345"}}, CMibBrowser::kReqNormal);
    m_p->OnCopy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("ｵﾌﾞｼﾞｪｸﾄ名\t値          \nsysDescr.0\ta\"b 日本\n"
                             "sysUpTime.0\t12345\n\n"));
    ASSERT_FALSE(m_doc.m_eventList.empty());
    EXPECT_EQ(m_doc.m_eventList.back()->m_strText, "MIBアクセス結果クリップボードコピー");

    testsupport::TempDir dir;
    const std::string title = "\xB5\xCC\xDE\xBC\xDE\xAA\xB8\xC4\x96\xBC\t\x92\x6C          \r\n";
    const std::string text = title + "sysDescr.0\ta\"b \x93\xFA\x96\x7B\r\nsysUpTime.0\t12345\r\n";
    // Each OnSave takes the next of these answers for its file dialog. The second has no extension
    // and is saved as text under "noext.txt", and the last shows that the case of the extension
    // does not matter.
    Host().m_files = {
        QString::fromStdString(dir.File("d.txt")), QString::fromStdString(dir.File("noext")),
        QString::fromStdString(dir.File("d.csv")), QString::fromStdString(dir.File("d.XML"))};
    for (int i = 0; i < 4; ++i)
        m_p->OnSave();
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("d.txt")), text);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("noext.txt")), text);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.File("d.csv")),
              "\"\xB5\xCC\xDE\xBC\xDE\xAA\xB8\xC4\x96\xBC\",\"\x92\x6C          \"\r\n"
              "\"sysDescr.0\",\"a\"\"b \x93\xFA\x96\x7B\"\r\n\"sysUpTime.0\",\"12345\"\r\n");
    const std::string xml = testsupport::ReadFileBytes(dir.File("d.XML"));
    const std::string host = Agent().Host();
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\" ?>\r\n"
        "<MibDumpList>\r\n<AgentIP>" +
        host + "</AgentIP>\r\n<TimeStamp>";
    // The time stamp differs on each run, so the file is compared in two parts, up to its opening
    // tag and from its closing tag on.
    EXPECT_EQ(xml.substr(0, head.size()), head);
    const std::size_t nEnd = xml.find("</TimeStamp>\r\n");
    ASSERT_NE(nEnd, std::string::npos);
    EXPECT_GT(nEnd, head.size()); // the local time
    // The quote is escaped as in the dump string, and the Japanese text is now in CP932 bytes,
    // matching the encoding named in the header.
    EXPECT_EQ(xml.substr(nEnd),
              "</TimeStamp>\r\n<MibObject>\r\n<ObjectName>sysDescr.0</ObjectName>\r\n"
              "<ObjectValue>a&quot;b \x93\xFA\x96\x7B</ObjectValue>\r\n</MibObject>\r\n"
              "<MibObject>\r\n<ObjectName>sysUpTime.0</ObjectName>\r\n"
              "<ObjectValue>12345</ObjectValue>\r\n</MibObject>\r\n</MibDumpList>\r\n");
    EXPECT_EQ(m_doc.m_eventList.back()->m_strText, "MIBアクセス結果保存=" + dir.File("d.XML"));

    // A cancelled dialog and a file that cannot be written change nothing.
    const std::size_t nEvents = m_doc.m_eventList.size();
    // An empty name is what a cancelled dialog returns. The second path lies in a directory that
    // was not created, so the file cannot be opened.
    Host().m_files = {QString(), QString::fromStdString(dir.File("missing/d.txt"))};
    m_p->OnSave();
    m_p->OnSave();
    EXPECT_EQ(m_doc.m_eventList.size(), nEvents);
    EXPECT_TRUE(Host().m_messages.isEmpty());
    // An empty list copies and dumps nothing.
    List().clear();
    m_p->OnCopy();
    m_p->OnSave();
    EXPECT_EQ(m_doc.m_eventList.size(), nEvents);
}

TEST_F(MibBrowserTest, RegisteringAPollingAddsItToTheNode) {
    SetRows({{"sysUpTime.0", "12345"}, {"sysName.0", "x"}}, CMibBrowser::kReqNormal);
    CNodeNetwork* pNode = m_doc.FindObject("node1");
    const std::string def = "MIBGET:sysUpTime.0=12345:ABS";
    // Another node already holds the id the hash gives: the new one is made unique.
    AddNode(m_doc, "other");
    auto pOld = std::make_unique<CPolling>();
    // The id has to be computed while node1 has no polling, because the number of its pollings
    // goes into the hash. The registration below then starts from the same id and meets this
    // duplicate.
    pOld->m_strId = pNode->MakePollingId(def);
    m_doc.FindObject("other")->m_pollings.push_back(std::move(pOld));
    m_doc.m_bUnalarm = 1;
    m_doc.SetModifiedFlag(false);

    // Nothing unless exactly one row is selected.
    m_p->OnRegisterPolling();
    List().topLevelItem(0)->setSelected(true);
    List().topLevelItem(1)->setSelected(true);
    m_p->OnResultClicked();
    EXPECT_FALSE(m_p->PollingButton()->isEnabled());
    m_p->OnRegisterPolling();
    EXPECT_TRUE(m_host.m_offered.empty());

    List().topLevelItem(1)->setSelected(false);
    m_p->OnResultClicked();
    EXPECT_TRUE(m_p->PollingButton()->isEnabled());
    const std::size_t nEvents = m_doc.m_eventList.size();
    m_p->OnRegisterPolling();
    ASSERT_EQ(m_host.m_offered.size(), 1u);
    const tagPollingSetupValues& offered = m_host.m_offered[0];
    EXPECT_EQ(offered.strDefinition, def);
    EXPECT_EQ(offered.strDescription, "新規sysUpTime.0の監視");
    EXPECT_EQ(offered.strLevel, "OFF");
    EXPECT_EQ(offered.nLogMode, 0);
    EXPECT_EQ(offered.nInterval, 0);
    ASSERT_EQ(pNode->m_pollings.size(), 1u);
    // The node keeps its pollings through pointers, so this reference stays valid when the second
    // one is added and can still be read further down.
    const CPolling& polling = *pNode->m_pollings[0];
    EXPECT_EQ(polling.m_strDefinition, def);
    EXPECT_EQ(polling.m_strDescription, "新規sysUpTime.0の監視");
    EXPECT_EQ(polling.m_strLevel, "LOW");
    EXPECT_EQ(polling.m_state.m_nLevel, 4);
    // The plain id is taken by the other node, so a "-1" is appended. Uniqueness is required over
    // the whole document and not just within one node.
    EXPECT_EQ(polling.m_strId, m_doc.FindObject("other")->m_pollings[0]->m_strId + "-1");
    EXPECT_EQ(polling.m_strNodeName, "node1");
    // The first-notification flag follows the document's m_bUnalarm, which was set to 1 above and
    // is set to 0 for the second polling.
    EXPECT_EQ(polling.m_state.m_bNotifyFirst, 1);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_doc.m_eventList.size(), nEvents); // no event

    // The second polling hashes with the node's new count; "HIGH" watches at level 5.
    m_host.m_strLevel = "HIGH";
    m_doc.m_bUnalarm = 0;
    // Computed before the call, since registering raises the count that goes into the hash and the
    // same expression would afterwards give a different id.
    const std::string strNextId = m_doc.MakeUniquePollingId(pNode->MakePollingId(def));
    m_p->OnRegisterPolling();
    ASSERT_EQ(pNode->m_pollings.size(), 2u);
    EXPECT_EQ(pNode->m_pollings[1]->m_strId, strNextId);
    EXPECT_NE(strNextId, polling.m_strId);
    EXPECT_EQ(pNode->m_pollings[1]->m_state.m_nLevel, 5);
    EXPECT_EQ(pNode->m_pollings[1]->m_state.m_bNotifyFirst, 0);
}

TEST_F(MibBrowserTest, PollingRegistrationStopsWithoutChange) {
    SetRows({{"sysUpTime.0", "12345"}}, CMibBrowser::kReqNormal);
    List().topLevelItem(0)->setSelected(true);
    CNodeNetwork* pNode = m_doc.FindObject("node1");
    m_doc.SetModifiedFlag(false);
    m_host.m_bOk = false; // cancelled
    m_p->OnRegisterPolling();
    m_host.m_bOk = true;
    m_host.m_bClearDefinition = true; // emptied in the dialog
    m_p->OnRegisterPolling();
    // Both the cancelled and the emptied dialog were shown, hence two offers. The table mode and
    // the missing node below are refused before the dialog, so the number stays at 2.
    EXPECT_EQ(m_host.m_offered.size(), 2u);
    m_p->m_nReqMode = CMibBrowser::kReqTable;
    m_p->OnRegisterPolling();
    m_p->m_nReqMode = CMibBrowser::kReqNormal;
    m_p->m_strNode = QStringLiteral("gone"); // no longer in the map: no dialog
    m_p->OnRegisterPolling();
    EXPECT_EQ(m_host.m_offered.size(), 2u);
    EXPECT_TRUE(pNode->m_pollings.empty());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(Host().m_messages.isEmpty());
}

TEST_F(MibBrowserTest, TheScreenDeletesItselfWhenClosed) {
    // Closed while a request runs: the screen and its channel go at once.
    Agent().Pause();
    SetObjects({"sysName.0"}, CMibBrowser::kReqNormal);
    m_p->OnExecute();
    ASSERT_TRUE(m_p->IsRunning());
    m_p->OnOK();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Resumed before the result is checked, so the shared agent is running again even if the
    // screen did not go away.
    Agent().Resume();
    EXPECT_TRUE(m_p.isNull());
    // Escape ends a screen the same way.
    QPointer<CMibBrowser> p = new CMibBrowser;
    ASSERT_TRUE(p->Create());
    // Qt calls reject when Escape is pressed in a dialog, so calling it directly stands for the
    // key.
    p->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

TEST_F(MibBrowserTest, OpenForNodeTakesTheEffectiveSettings) {
    CNodeNetwork* pNode = m_doc.FindObject("node1");
    m_doc.m_nDefTimeout = 4;
    m_doc.m_nDefRetry = 2;
    m_doc.m_strDefComOrUser = "defcom";
    m_doc.m_nDefSnmpMode = 2;
    // The node has no SNMP settings of its own yet, so the values expected below are the
    // document's defaults.
    QPointer<CMibBrowser> p = CMibBrowser::OpenForNode(m_doc, *pNode);
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p->m_strHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(p->m_strTimeout, QStringLiteral("4"));
    EXPECT_EQ(p->m_strRetry, QStringLiteral("2"));
    EXPECT_EQ(p->m_strCommunity, QStringLiteral("defcom"));
    // The screen holds a list position that is one below the stored mode, so the default 2 gives
    // 1, and the node's own 5 further down gives 4.
    EXPECT_EQ(p->m_nSnmpMode, 1);
    EXPECT_TRUE(p->isVisible());
    p->OnOK();
    pNode->m_strSnmpPort = "1161";
    pNode->m_nTimeout = 7;
    // Zero retries is a setting of its own and must not fall back to the document's default of 2.
    pNode->m_nRetry = 0;
    pNode->m_nSnmpMode = 5;
    pNode->m_strComOrUser = "user";
    pNode->m_strPasswd = "pw";
    p = CMibBrowser::OpenForNode(m_doc, *pNode);
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p->m_strHost, QStringLiteral("127.0.0.1:1161"));
    EXPECT_EQ(p->m_strTimeout, QStringLiteral("7"));
    EXPECT_EQ(p->m_strRetry, QStringLiteral("0"));
    EXPECT_EQ(p->m_strCommunity, QStringLiteral("user"));
    EXPECT_EQ(p->m_strPassword, QStringLiteral("pw"));
    EXPECT_EQ(p->m_nSnmpMode, 4);
    p->OnOK();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
    pNode->m_strKind = "BUS";
    // Only the kind was changed, and the node still has its address and settings, so it is the
    // kind that makes the call return null.
    EXPECT_EQ(CMibBrowser::OpenForNode(m_doc, *pNode), nullptr);
}

TEST_F(MibBrowserTest, HeaderClickSortsByTheColumnsKind) {
    // The manager's own list sort, as the application's host hands it to the browser.
    struct SortingHostScope {
        devicetest::CSortingHost host;
        SortingHostScope() { SetMibToolsHost(&host); }
        ~SortingHostScope() { SetMibToolsHost(&mibtest::Host()); }
    } sorting;
    auto values = [&] {
        QStringList out;
        for (int i = 0; i < List().topLevelItemCount(); ++i)
            out << Cell(i, 1);
        return out;
    };
    // Numbers sort as numbers, not as text; each click turns the direction.
    SetRows({{"a.1", "10"}, {"a.2", "9"}, {"a.3", "100"}}, CMibBrowser::kReqWalk);
    m_p->OnResultHeaderClicked(1);
    const QStringList first = values();
    // The first click may sort either way, so both directions are accepted. The second click must
    // then give exactly the reverse.
    EXPECT_TRUE(first == (QStringList{"9", "10", "100"}) ||
                first == (QStringList{"100", "10", "9"}))
        << first.join(' ').toStdString();
    m_p->OnResultHeaderClicked(1);
    QStringList reversed = first;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(values(), reversed);
    SetRows({{"a.1", "1.5"}, {"a.2", "-2"}, {"a.3", "10.25"}}, CMibBrowser::kReqWalk);
    m_p->OnResultHeaderClicked(1);
    const QStringList reals = values();
    EXPECT_TRUE(reals == (QStringList{"-2", "1.5", "10.25"}) ||
                reals == (QStringList{"10.25", "1.5", "-2"}));
}

TEST_F(MibBrowserTest, ARunningRequestRefreshesOnTheTwentySecondTick) {
    SetObjects({"sysName.0"}, CMibBrowser::kReqNormal);
    ASSERT_TRUE(Run());
    const QString before = m_p->StatusText();
    Agent().Pause();
    SetObjects({"[system]"}, CMibBrowser::kReqWalk);
    // The long timeout keeps the paused request from ending by itself. It is set after SetObjects,
    // so Reload has to carry it to the controls.
    m_p->m_strTimeout = QStringLiteral("30");
    Reload();
    m_p->OnExecute();
    ASSERT_TRUE(m_p->IsRunning());
    // The ticks are called directly and no events are processed in between, so the real timer
    // cannot add any and the count is exact: 21 leave the old status and the next one replaces it.
    for (int i = 0; i < 21; ++i)
        m_p->OnProgressTimer();
    EXPECT_EQ(m_p->StatusText(), before);
    m_p->OnProgressTimer();
    EXPECT_NE(m_p->StatusText(), before);
    // Nothing has arrived from the paused agent, so the refreshed count is 0, padded to five
    // places.
    EXPECT_TRUE(m_p->StatusText().contains(QStringLiteral("取得数=    0件")));
    const QString second = m_p->StatusText();
    // Twenty more ticks are fewer than the first refresh needed, so the status must stay as it is.
    for (int i = 0; i < 20; ++i)
        m_p->OnProgressTimer();
    EXPECT_EQ(m_p->StatusText(), second);
    m_p->OnExecute(); // stop
    Agent().Resume();
    EXPECT_FALSE(m_p->IsRunning());
}
