// The device screens' shared walk cycle against a real snmpd: start, abandon, finish, errors
// and the status line.
#include "manager/mibtools/CSnmpDeviceScreen.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"
#include "tests/support/SnmpdFixture.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using mibtest::Host;

namespace {

// The smallest concrete screen a test can drive. m_nParsed counts the parser calls and so tells a
// test that a walk has ended, while m_nLines keeps the size of the latest result. The using
// declaration makes OnProgressTimer public so that a test can fire a tick by hand.
class CWalkScreen : public CSnmpDeviceScreen {
public:
    using CSnmpDeviceScreen::OnProgressTimer;
    std::string RootObject() const override { return m_strRoot; }
    QString FailureMessage() const override { return QStringLiteral("送信できません。"); }
    void ParseResult() override {
        ++m_nParsed;
        // A walk that ends with an error stores 0 here, replacing the count the walk before it
        // left behind.
        m_nLines = m_api.m_nError == 0 ? static_cast<int>(m_api.GetResultLines().size()) : 0;
    }
    std::string m_strRoot = "system";
    int m_nParsed = 0;
    int m_nLines = 0;
};

// One agent for the file, stopped by its pid when the process ends.
testsupport::SnmpdFixture& Agent() {
    // The tests share this agent, so a test that pauses it has to resume it before it ends.
    static testsupport::SnmpdFixture agent;
    return agent;
}

std::int64_t g_tNow = 1000;
std::int64_t FakeNow() {
    return g_tNow;
}

// Builds the exact status markup: "ff0000" becomes color=#ff0000, so the colour is passed without
// its # sign. Both values go into one arg call, which fills them in a single pass and leaves a
// percent sign inside the text alone.
QString Font(const char* pColor, const QString& text) {
    return QStringLiteral("<font face=Terminal size=10pt color=#%1>%2</font>")
        .arg(QString::fromUtf8(pColor), text);
}

class DeviceScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        mibtest::ResetState();
        ASSERT_TRUE(Agent().Ok()) << Agent().Error();
        m_p = new CWalkScreen;
        m_p->m_strHost = QString::fromStdString(Agent().Host());
        m_p->m_strCommunity = QString::fromStdString(testsupport::kReadCommunity);
        m_p->m_nSnmpMode = 1;
        m_p->m_strTimeout = QStringLiteral("1");
        m_p->m_strRetry = QStringLiteral("0");
        ASSERT_TRUE(m_p->Create());
    }
    void TearDown() override {
        // The clock is static and would otherwise stay faked for the next test.
        CSnmpDeviceScreen::SetClock(nullptr);
        // Null when the test has already closed the screen and let the deferred delete run.
        if (m_p)
            m_p->OnOK();
        // No event loop runs at this point, so the deferred delete is carried out by hand before
        // the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(m_p.isNull());
    }
    // The count runs on over the whole test, so n is the number of walks finished since SetUp and
    // not since the last press.
    bool WaitParsed(int n) {
        return testsupport::RunEventsUntil([&] { return m_p->m_nParsed >= n; }, 20000);
    }
    QPointer<CWalkScreen> m_p;
};

} // namespace

TEST_F(DeviceScreenTest, AWalkRunsToItsStatusAndParser) {
    EXPECT_EQ(m_p->StatusText(), QString()); // empty until the first press
    m_p->OnGet();
    EXPECT_EQ(m_p->StatusText(), Font("ffffff", QStringLiteral("取得中 0秒経過 MIB 0件取得完了")));
    ASSERT_TRUE(WaitParsed(1));
    EXPECT_FALSE(m_p->IsProgressTimerActive());
    EXPECT_GT(m_p->m_nLines, 5);
    // The agent answers in real time, so the expected seconds come from the screen itself instead
    // of a fixed number.
    const unsigned nSeconds = static_cast<unsigned>(m_p->EndTime() - m_p->StartTime());
    EXPECT_EQ(
        m_p->StatusText(),
        Font("00ff00",
             QStringLiteral("%1秒で取得完了　MIB %2件取得").arg(nSeconds).arg(m_p->m_nLines)));
    // A press in the finished state starts the next walk at once.
    m_p->OnGet();
    ASSERT_TRUE(WaitParsed(2));
    // A subtree the agent lacks ends with code 2 and nothing parsed.
    m_p->m_strRoot = "rmon";
    m_p->OnGet();
    ASSERT_TRUE(WaitParsed(3));
    EXPECT_EQ(m_p->m_nLines, 0);
    EXPECT_EQ(m_p->StatusText(), Font("ff0000", QStringLiteral("取得エラー=2")));
    EXPECT_TRUE(Host().m_messages.isEmpty());
}

TEST_F(DeviceScreenTest, APressWhileRunningAbandonsTheWalk) {
    // A paused agent cannot answer, which holds the walk in the sent state until the second press.
    Agent().Pause();
    m_p->OnGet();
    ASSERT_EQ(m_p->Api().m_nState, CSnmpApi::kStateSent);
    m_p->OnGet();
    Agent().Resume();
    EXPECT_EQ(m_p->Api().m_nState, CSnmpApi::kStateIdle);
    EXPECT_FALSE(m_p->IsProgressTimerActive());
    EXPECT_EQ(m_p->StatusText(), Font("ffffff", QStringLiteral("取得できます。")));
    // The condition is never true, so events run for the full 300 and a late answer from the
    // resumed agent would still reach the parser.
    testsupport::RunEventsUntil([] { return false; }, 300);
    EXPECT_EQ(m_p->m_nParsed, 0);
}

TEST_F(DeviceScreenTest, AWalkThatCannotStartSaysSo) {
    m_p->m_strHost.clear();
    m_p->UpdateData(false);
    m_p->OnGet();
    EXPECT_EQ(Host().m_messages, QStringList{QStringLiteral("送信できません。")});
    EXPECT_EQ(m_p->Api().m_nState, CSnmpApi::kStateIdle);
    EXPECT_EQ(m_p->StatusText(), Font("ffffff", QStringLiteral("取得できます。")));
}

TEST_F(DeviceScreenTest, TheRunningStatusRefreshesAtMostEveryThreeSeconds) {
    CSnmpDeviceScreen::SetClock(&FakeNow);
    g_tNow = 1000;
    Agent().Pause();
    // Longer than the 1 set in SetUp, so the silent agent does not end the walk while the status
    // is being checked.
    m_p->m_strTimeout = QStringLiteral("10");
    m_p->UpdateData(false);
    m_p->OnGet();
    const QString first = Font("ffffff", QStringLiteral("取得中 0秒経過 MIB 0件取得完了"));
    EXPECT_EQ(m_p->StatusText(), first);
    // 1002 - 1000 is 2 seconds, under the limit, so this tick leaves the text as it was. At 1003
    // the difference is 3 and the text changes.
    g_tNow = 1002;
    m_p->OnProgressTimer();
    EXPECT_EQ(m_p->StatusText(), first);
    g_tNow = 1003;
    m_p->OnProgressTimer();
    EXPECT_EQ(m_p->StatusText(), Font("ffffff", QStringLiteral("取得中 3秒経過 MIB 0件取得完了")));
    m_p->OnOK(); // closing drops the walk with the screen
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Agent().Resume();
    EXPECT_TRUE(m_p.isNull());
}
