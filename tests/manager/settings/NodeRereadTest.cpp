// "再取得" of the general page against a real agent on loopback and against a port where
// nothing answers.
#include "common/snmp/SnmpLibrary.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/settings/CNodePropertySheet.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/settings/SettingsTestEnv.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestProgramFolder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

testsupport::SnmpdFixture* g_agent = nullptr;

// Runs the event loop until the re-read is collected.
bool WaitForButton(const QPushButton* pButton, int ms) {
    QElapsedTimer timer;
    timer.start();
    // The enabled button is the completion signal. The wait has to process events, because a plain
    // sleep would keep the page from collecting the result; the time limit stops a lost result
    // from hanging the run.
    while (!pButton->isEnabled() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pButton->isEnabled();
}

// A UDP port on loopback that is bound but never answers.
class SilentPort {
public:
    SilentPort() {
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, so the kernel picks a free one and getsockname
        // below reads it back. Keeping the socket bound matters: a closed loopback port would be
        // reported as unreachable at once instead of leaving the request to time out.
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n);
        m_nPort = ntohs(a.sin_port);
    }
    ~SilentPort() { close(m_fd); }
    int Port() const { return m_nPort; }

private:
    int m_fd = -1;
    int m_nPort = 0;
};

} // namespace

class NodeReread : public SettingsTest {
protected:
    static void SetUpTestSuite() {
        InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir());
        g_agent = new testsupport::SnmpdFixture({"syscontact ops-desk", "syslocation rack-3"});
    }
    static void TearDownTestSuite() {
        delete g_agent;
        g_agent = nullptr;
        ShutdownSnmpLibrary(kSnmpAppManager);
    }
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_TRUE(g_agent->Ok()) << g_agent->Error();
        Doc().SetEventSink(&m_sink);
        ASSERT_TRUE(Doc().AddNode("R1", 10, 10, "ROUTER", "{\nIPADDR 127.0.0.1\n}\n"));
        m_pSheet = std::make_unique<CNodePropertySheet>("ノードプロパティ");
        m_pSheet->SetNode(Doc().FindObject("R1"));
        // The dialog is cancelled as soon as it runs. This builds the page's widgets, and the
        // tests then work on them outside the modal loop.
        AnswerNextDialog([](QDialog&) { return IDCANCEL; });
        m_pSheet->DoModal();
    }
    void TearDown() override {
        // The sheet goes before the base class tears down the document whose node it holds. The
        // sink is detached too, because m_sink dies with this fixture.
        m_pSheet.reset();
        Doc().SetEventSink(nullptr);
        SettingsTest::TearDown();
    }
    // Sets the page's SNMP fields as the user would and leaves them read.
    void UseAgent(int nPort) {
        CNodeGenPage& page = m_pSheet->m_genPage;
        page.m_pSnmpMode->setCurrentIndex(2);
        page.m_pComOrUser->setText(testsupport::kReadCommunity);
        page.m_pSnmpPort->setEditText(QString::number(nPort));
        page.m_pTimeout->setCurrentText("1");
        page.m_pRetry->setCurrentText("0");
        // The handler is called directly, after the fields are filled, so the page takes in the
        // complete set.
        page.OnSnmpModeChange();
    }
    CHeadlessEventSink m_sink;
    std::unique_ptr<CNodePropertySheet> m_pSheet;
};

TEST_F(NodeReread, FillsTheManagementFieldsFromTheAgent) {
    CNodeGenPage& page = m_pSheet->m_genPage;
    UseAgent(g_agent->Port());
    ASSERT_TRUE(page.OnReread());
    // The request is still running when OnReread returns.
    EXPECT_FALSE(page.m_pReread->isEnabled());
    ASSERT_TRUE(WaitForButton(page.m_pReread, 10000));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join("|").toStdString();
    EXPECT_EQ(page.m_pContact->text(), "ops-desk");
    EXPECT_EQ(page.m_pLocation->text(), "rack-3");
    EXPECT_FALSE(page.m_pSysOid->text().isEmpty());
    ASSERT_FALSE(Doc().m_eventList.empty());
    EXPECT_EQ(Doc().m_eventList.back()->m_strText, "再取得実施");
    EXPECT_EQ(Doc().FindObject("R1")->m_strSysContact, "") << "written only on OK";
}

TEST_F(NodeReread, ANodeThatDoesNotAnswerEndsInTheMessage) {
    CNodeGenPage& page = m_pSheet->m_genPage;
    page.m_pContact->setText("kept");
    // Declared in the test body so that the port stays bound through the whole wait.
    SilentPort silent;
    UseAgent(silent.Port());
    ASSERT_TRUE(page.OnReread());
    ASSERT_TRUE(WaitForButton(page.m_pReread, 10000));
    EXPECT_EQ(m_messages, QStringList{"取得失敗しました。"});
    EXPECT_EQ(page.m_pContact->text(), "kept");
}
