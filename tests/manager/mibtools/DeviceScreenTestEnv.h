#pragma once
// What the device-screen tests share: hosts that sort like the manager and answer the polling
// dialog on a test map, waiting for a screen's walk, snmpwalk of the same objects for the
// cell-by-cell checks, and a headless engine run of the map.
#include "manager/mibtools/CSnmpDeviceScreen.h"
#include "manager/mibtools/CSnmpScreenHost.h"
#include "tests/manager/mibtools/MibToolsTestEnv.h"
#include "tests/manager/model/EngineTestSupport.h"

#include <map>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace devicetest {

// The list helpers of the manager itself, so sorting kinds and directions are the real ones.
class CSortingHost : public mibtest::CTestHost {
public:
    void AutoSizeColumns(QTreeWidget& list) override;
    void SortListColumn(QTreeWidget& list, int nColumn, int nKind) override;
};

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

} // namespace devicetest
