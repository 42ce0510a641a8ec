// The ping tool in namespaces: the traceroute through a router to a host and to a silent
// host, and a standard ping that gets no answer.
#include "manager/settings/CPingSetup.h"
#include "manager/widgets/VirelMessageBox.h"
#include "tests/manager/netsvc/PingLab.h"
#include "tests/manager/settings/PingToolDriver.h"
#include "tests/manager/settings/SettingsTestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

class TraceRouteTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        std::string why;
        m_lab = probetest::MakePingLab(why);
        // GTEST_SKIP returns from SetUp, but TearDown still runs, which is why m_lab may be null
        // there.
        if (!m_lab)
            GTEST_SKIP() << why;
        // The ICMP socket is opened inside the client namespace on first use.
        ASSERT_TRUE(m_lab->Enter("c")) << m_lab->Error();
        ASSERT_TRUE(Doc().OnNewDocument());
    }
    void TearDown() override {
        // The dialog goes first, while the thread is still inside the client namespace and the lab
        // its probes used still exists. The base fixture goes last because it owns the application
        // object.
        m_pDlg.reset();
        if (m_lab)
            m_lab->Leave();
        m_lab.reset();
        SettingsTest::TearDown();
    }
    // Takes the dialog through a whole traceroute: the queued answer accepts the modal stage with
    // IDOK, then OnRun starts the probes and RunToEnd waits for them, with 15000 as its limit. The
    // finished dialog stays in m_pDlg so that the test can read its list and texts.
    void Run(const char* pszAddress) {
        m_pDlg = std::make_unique<CPingSetup>();
        m_pDlg->m_strNodeName = "target";
        m_pDlg->m_strAddress = pszAddress;
        m_pDlg->m_nMode = CPingSetup::MODE_TRACEROUTE;
        AnswerNextDialog([](QDialog&) { return IDOK; });
        m_pDlg->DoModal();
        ASSERT_TRUE(m_pDlg->OnRun());
        ASSERT_TRUE(pingtool::RunToEnd(*m_pDlg, 15000));
    }
    std::unique_ptr<probetest::NetnsLab> m_lab;
    std::unique_ptr<CPingSetup> m_pDlg;
};

TEST_F(TraceRouteTest, HopsToALiveHost) {
    Run(probetest::kHost);
    const QTreeWidget* pList = m_pDlg->m_pList;
    EXPECT_EQ(Column(pList, 0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Column(pList, 1), (std::vector<std::string>{probetest::kRouter, probetest::kHost}));
    EXPECT_EQ(Column(pList, 3), (std::vector<std::string>{"64", "64"}));
    ASSERT_EQ(pList->topLevelItemCount(), 2);
    // The row's kind is kept as user data on column 0: an intermediate router is INFO, and only
    // the target that answered is NORMAL.
    EXPECT_EQ(pList->topLevelItem(0)->data(0, Qt::UserRole).toString(), "INFO");
    EXPECT_EQ(pList->topLevelItem(1)->data(0, Qt::UserRole).toString(), "NORMAL");
    // rfind with position 0 is a prefix test. The text goes on with an average response time,
    // which differs from run to run.
    EXPECT_EQ(
        m_pDlg->m_strEvent.rfind("トレースルート結果(Count=2:Timeout=1:Size=32)=成功率=100.00%", 0),
        0u)
        << m_pDlg->m_strEvent;
}

TEST_F(TraceRouteTest, EndsAtTheFirstSilentHop) {
    Run(probetest::kSilent);
    const QTreeWidget* pList = m_pDlg->m_pList;
    // The list stops at the first hop without an answer: router, then one NG row, with no further
    // hops tried.
    EXPECT_EQ(Column(pList, 1), (std::vector<std::string>{probetest::kRouter, "NG"}));
    // The silent hop shows the full timeout as its time: Timeout=1 in the event text becomes
    // 1000mSec here.
    EXPECT_EQ(Column(pList, 2)[1], "1000mSec");
    // One of two hops answered, so the rate is 1/2 = 50.00%; the silent hop counts in the total.
    EXPECT_EQ(m_pDlg->m_strResult.rfind("成功率=50.00%   平均応答時間=", 0), 0u);
    EXPECT_EQ(m_pDlg->m_strEvent.rfind("トレースルート結果(Count=2:", 0), 0u);
}

TEST_F(TraceRouteTest, StandardPingOfASilentHost) {
    m_pDlg = std::make_unique<CPingSetup>();
    m_pDlg->m_strNodeName = "silent";
    m_pDlg->m_strAddress = probetest::kSilent;
    // Three requests give three rows, numbered from 1, even though none is answered.
    m_pDlg->m_strCount = "3";
    AnswerNextDialog([](QDialog&) { return IDOK; });
    m_pDlg->DoModal();
    ASSERT_TRUE(m_pDlg->OnRun());
    ASSERT_TRUE(pingtool::RunToEnd(*m_pDlg, 20000));
    const QTreeWidget* pList = m_pDlg->m_pList;
    EXPECT_EQ(Column(pList, 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column(pList, 1), (std::vector<std::string>{"NG", "NG", "NG"}));
    EXPECT_EQ(Column(pList, 2), (std::vector<std::string>{"1000mSec", "1000mSec", "1000mSec"}));
    // With no replies the average is a fixed 0mSec, not the 1000mSec timeouts shown in the rows,
    // so the whole text can be compared here.
    EXPECT_EQ(m_pDlg->m_strResult, "成功率=0.00%   平均応答時間=0mSec");
    EXPECT_EQ(m_pDlg->m_strEvent,
              "Ping結果(Count=3:Timeout=1:Size=32)=成功率=0.00%   平均応答時間=0mSec");
}
