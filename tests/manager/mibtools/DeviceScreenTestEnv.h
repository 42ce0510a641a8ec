#pragma once
// What the device-screen tests share: hosts that sort like the manager and answer the polling
// dialog on a test map, waiting for a screen's walk, snmpwalk of the same objects for the
// cell-by-cell checks, and a headless engine run of the map.
#include "manager/mibtools/CSnmpDeviceScreen.h"
#include "manager/widgets/CSnmpScreenHost.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"
#include "tests/manager/model/EngineTestSupport.h"

#include "tests/support/SnmpdFixture.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace devicetest {

// The plain host already sorts with the manager's own list helpers (kinds and directions).
using CSortingHost = mibtest::CTestHost;

// A map with one node "host1" at 127.0.0.1 and the polling dialog answered with OK and the
// level m_strLevel (or cancelled when m_bAccept is off).
class CMapHost : public CSnmpScreenHost {
public:
    CVIRELDoc* GetActiveDocument() override { return &m_map.doc; }
    bool RunPollingSetup(QWidget*, tagPollingSetupValues& values) override;

    enginetest::TestDoc m_map;
    std::vector<tagPollingSetupValues> m_offered; // what the dialog was opened with
    bool m_bAccept = true;
    std::string m_strLevel = "LOW";
};

// Installs both hosts for one test (the shared test host again afterwards).
class HostScope {
public:
    HostScope();
    ~HostScope();
    CSortingHost m_tools;
    CMapHost m_screens;
};

// Runs the event loop until the screen's walk has finished and been parsed.
bool WaitForWalk(const CSnmpDeviceScreen& screen, int msTimeout = 30000);

// snmpwalk -v2c of one object or subtree with the shared modules: "name.index" -> value
// as snmpwalk prints it, without the type and quotes. Empty on a failure.
std::map<std::string, std::string> SnmpWalk(const std::string& strHost, const std::string& strOid);

// The row whose column holds the text, or nullptr.
QTreeWidgetItem* RowWith(QTreeWidget& list, int nColumn, const QString& text);
// The icon name a row carries in column 0.
std::string IconOf(const QTreeWidgetItem& row);

// Polls the map headless (the engine's own node visits, its clock moved a second at a time)
// until the polling has succeeded nOk times (30 visits at most); returns its success count.
unsigned PollHeadless(CVIRELDoc& doc, const CPolling& polling, unsigned nOk);

// A test of one screen: Open() shows it for the map's node "host1" on an agent (v2c,
// "public") and points the node at the same agent; the screen is closed after the test.
template <class Screen> class ScreenTest : public ::testing::Test {
protected:
    void Open(const testsupport::SnmpdFixture& agent) {
        ASSERT_TRUE(agent.Ok()) << agent.Error();
        m_pScreen = new Screen;
        m_pScreen->m_strNode = QStringLiteral("host1");
        m_pScreen->m_strHost = QString::fromStdString(agent.Host());
        m_pScreen->m_strCommunity = QStringLiteral("public");
        m_pScreen->m_nSnmpMode = 1;
        m_pScreen->m_strTimeout = QStringLiteral("2");
        m_pScreen->m_strRetry = QStringLiteral("1");
        ASSERT_TRUE(m_pScreen->Create());
        CNodeNetwork* pNode = Doc().FindObject("host1");
        pNode->m_strSnmpPort = std::to_string(agent.Port());
        pNode->m_nSnmpMode = 2;
        pNode->m_strComOrUser = "public";
    }
    void TearDown() override {
        if (m_pScreen)
            m_pScreen->OnOK();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(m_pScreen.isNull());
    }
    // One walk that must end without error.
    void Walk() {
        m_pScreen->OnGet();
        ASSERT_TRUE(WaitForWalk(*m_pScreen));
        ASSERT_EQ(m_pScreen->Api().m_nError, 0);
    }
    CVIRELDoc& Doc() { return m_hosts.m_screens.m_map.doc; }

    HostScope m_hosts;
    QPointer<Screen> m_pScreen;
};

} // namespace devicetest
