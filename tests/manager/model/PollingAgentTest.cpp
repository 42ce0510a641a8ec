// MIBGET pollings against a real snmpd: the result texts the channel really produces are
// judged as the tables of the other tests assume.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/snmp/CSnmpApi.h"
#include "common/snmp/SnmpLibrary.h"
#include "manager/model/CPolling.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestProgramFolder.h"

namespace {

// A process of a name no other process has: other tests run agents of their own (some of them
// stopped on purpose), so the agent's own name would find any of them.
class NamedProcess {
public:
    NamedProcess() {
        m_strName = "orvproc" + std::to_string(getpid() % 100000);
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            prctl(PR_SET_NAME, m_strName.c_str());
            for (;;)
                pause();
        }
    }
    ~NamedProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Name() const { return m_strName; }

private:
    std::string m_strName;
    pid_t m_pid = -1;
};

class PollingAgentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "polling_agent_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        InitSnmpLibrary(kSnmpAppManager, testsupport::OwnProgramDir());
        // Started before the agent, so that its first look at the process table has it.
        s_watched = new NamedProcess();
        s_agent = new testsupport::SnmpdFixture();
    }
    static void TearDownTestSuite() {
        delete s_agent;
        s_agent = nullptr;
        delete s_watched;
        s_watched = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_agent->Ok()) << s_agent->Error(); }

    // One request as the engine starts it for the polling's mode, then its judgement.
    static int Poll(CPolling& p) {
        tagMibGetDefinition def;
        EXPECT_TRUE(CPolling::ParseMibGetDefinition(p.m_strDefinition, def));
        std::string objects = CPolling::GetVariableList(def.strExpression);
        bool sent = false;
        if (def.strMode == "PS" || def.strMode == "APS") {
            objects += "\tsysUpTime.0";
        }
        if (def.strMode == "PROC" && p.m_strProcVars.empty()) {
            sent = p.m_snmp.Walk(2, s_agent->Host(), testsupport::kReadCommunity, "", "hrSWRunName",
                                 false, 2, 1);
        } else {
            const std::string what = def.strMode == "PROC" ? p.m_strProcVars : objects;
            sent = p.m_snmp.Get(2, s_agent->Host(), testsupport::kReadCommunity, "", what, 2, 1);
        }
        EXPECT_TRUE(sent);
        EXPECT_TRUE(testsupport::RunEventsUntil(
            [&] { return p.m_snmp.m_nState == CSnmpApi::kStateFinished; }, 15000));
        p.OnMibResult(p.m_snmp.m_nError != 0, p.m_snmp.GetResultText());
        p.m_snmp.Reset();
        return p.m_state.GetState();
    }

    static testsupport::SnmpdFixture* s_agent;
    static NamedProcess* s_watched;
};

testsupport::SnmpdFixture* PollingAgentTest::s_agent = nullptr;
NamedProcess* PollingAgentTest::s_watched = nullptr;

TEST_F(PollingAgentTest, AbsStrcmpExist) {
    struct {
        const char* definition;
        int state;
    } cases[] = {
        {"MIBGET:sysUpTime.0>1:ABS", CVIRELState::STATE_NORMAL},
        {"MIBGET:sysUpTime.0<1", CVIRELState::STATE_HIGH},
        {"MIBGET:sysName.0=orvale-test-agent:STRCMP", CVIRELState::STATE_NORMAL},
        {"MIBGET:sysDescr.0#test\\sagent:STRCMP", CVIRELState::STATE_NORMAL},
        {"MIBGET:sysDescr.0:EXIST", CVIRELState::STATE_NORMAL},
        {"MIBGET:ifOperStatus.1=1", CVIRELState::STATE_NORMAL}, // lo is up(1)
    };
    for (const auto& c : cases) {
        CPolling p;
        p.SetLevel("HIGH");
        p.m_strDefinition = c.definition;
        EXPECT_EQ(Poll(p), c.state) << c.definition;
    }
}

TEST_F(PollingAgentTest, RatePerSecondOverTwoResults) {
    CPolling p;
    p.SetLevel("HIGH");
    p.m_nLogMode = 1;
    p.m_strDefinition = "MIBGET:ifInOctets.1>-1:PS";
    EXPECT_EQ(Poll(p), CVIRELState::STATE_UNKNOWN); // the first result sets the reference
    EXPECT_TRUE(p.m_logList.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(Poll(p), CVIRELState::STATE_NORMAL);
    ASSERT_EQ(p.m_logList.size(), 1u);
    EXPECT_GE(p.m_logList.back().dValue, 0.0);
}

TEST_F(PollingAgentTest, ProcFindsAndWatchesAProcess) {
    const NamedProcess& watched = *s_watched;
    CPolling p;
    p.SetLevel("HIGH");
    p.m_nLogMode = 1;
    p.m_strDefinition = "MIBGET:hrSWRunName=" + watched.Name() + ":PROC";
    EXPECT_EQ(Poll(p), CVIRELState::STATE_UNKNOWN);
    ASSERT_FALSE(p.m_strProcVars.empty());
    EXPECT_TRUE(p.IsDue(CPolling::Now(), 3600)); // watched at the next visit
    EXPECT_EQ(Poll(p), CVIRELState::STATE_NORMAL);
    ASSERT_FALSE(p.m_logList.empty());
    const double status = p.m_logList.back().dValue;
    EXPECT_TRUE(status == 1.0 || status == 2.0) << status;

    CPolling missing;
    missing.SetLevel("LOW");
    missing.m_strDefinition = "MIBGET:hrSWRunName=no-such-process-here:PROC";
    EXPECT_EQ(Poll(missing), CVIRELState::STATE_LOW);
    EXPECT_TRUE(missing.m_strProcVars.empty());
}

} // namespace
