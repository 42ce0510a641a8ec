// The MIB screens against an agent that answers with what no real device sends: strings of
// 65,000 bytes in every interface column, and tables of 200,000 rows.
#include "common/chart/CChartCtrl.h"
#include "common/snmp/WalkBounds.h"
#include "manager/mibtools/CHrMibDlg.h"
#include "manager/mibtools/CIfMibDlg.h"
#include "manager/mibtools/CMibBrowser.h"
#include "manager/mibtools/CPrMibDlg.h"
#include "manager/mibtools/DeviceScreenLists.h"
#include "tests/manager/mibtools/DeviceScreenTestEnv.h"
#include "tests/support/EventLoopUtil.h"
#include "tests/support/TableSnmpAgent.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <malloc.h>

using namespace devicetest;
using testsupport::TableSnmpAgent;

namespace {

// What the process holds: the allocator first gives back the pages it keeps free.
long ResidentKb() {
    malloc_trim(0);
    std::ifstream in("/proc/self/status");
    std::string key;
    long kb = 0;
    while (in >> key)
        if (key == "VmRSS:" && in >> kb)
            return kb;
    return 0;
}

constexpr const char* kIfEntry = "1.3.6.1.2.1.2.2.1";
constexpr uint32_t kHugeRows = 200000;

template <class Screen> QPointer<Screen> OpenScreen(const TableSnmpAgent& agent) {
    QPointer<Screen> p = new Screen;
    p->m_strNode = QStringLiteral("host1");
    p->m_strHost = QStringLiteral("127.0.0.1:%1").arg(agent.Port());
    p->m_strCommunity = QStringLiteral("public");
    p->m_nSnmpMode = 1;
    // A loaded machine may keep the agent's thread waiting: time enough for a slow answer.
    p->m_strTimeout = QStringLiteral("5");
    p->m_strRetry = QStringLiteral("2");
    EXPECT_TRUE(p->Create());
    return p;
}

template <class Screen> void CloseScreen(QPointer<Screen>& p) {
    if (p)
        p->OnOK();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Under AddressSanitizer its shadow memory and the quarantine of freed blocks are resident
// too, so the process's size says nothing about what the screen holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeTellsWhatIsHeld = false;
#else
constexpr bool kResidentSizeTellsWhatIsHeld = true;
#endif

TEST(HostileAgent, InterfaceScreenGrowsWithWhatItShowsNotWithTheSquareOfIt) {
    HostScope hosts;
    TableSnmpAgent agent;
    constexpr size_t kString = 65000;
    constexpr uint32_t kRows = 4;
    std::vector<uint32_t> columns;
    for (uint32_t c = 1; c <= 22; ++c)
        columns.push_back(c);
    const size_t nAnswer = columns.size() * kRows * kString;
    agent.AddTable(kIfEntry, columns, kRows, [](uint32_t c, uint32_t r) {
        return TableSnmpAgent::Text(std::string(kString, static_cast<char>('a' + (c + r) % 26)));
    });
    ASSERT_TRUE(agent.Start());
    {
        // The agent serves from this process: one walk first brings its own memory to where
        // it stays, so that only the screen's growth is measured.
        CSnmpApi warm;
        ASSERT_TRUE(warm.Walk(2, "127.0.0.1:" + std::to_string(agent.Port()), "public", "",
                              "ifTable", false, 2, 1));
        ASSERT_TRUE(testsupport::RunEventsUntil(
            [&] { return warm.m_nState == CSnmpApi::kStateFinished; }, 30000));
    }
    QPointer<CIfMibDlg> p = OpenScreen<CIfMibDlg>(agent);
    ASSERT_TRUE(p);
    p->Chart()->RenderImage();
    p->grab();
    QCoreApplication::processEvents();
    const long nEmptyKb = ResidentKb();

    p->OnGet();
    ASSERT_TRUE(WaitForWalk(*p));
    ASSERT_EQ(p->Api().m_nError, 0);
    ASSERT_EQ(p->Api().GetResultLines().size(), columns.size() * kRows);
    // Filled but not yet painted: the answer is held once (the result lines), so a second copy
    // of it anywhere would pass twice its size.
    const long nFilledKb = ResidentKb() - nEmptyKb;
    if (kResidentSizeTellsWhatIsHeld)
        EXPECT_LT(nFilledKb, static_cast<long>(2 * nAnswer / 1024))
            << "answer " << nAnswer / 1024 << " KB";
    // The chart is laid out and drawn, as the screen shows it.
    p->Chart()->RenderImage();
    p->grab();
    QCoreApplication::processEvents();
    const long nGrowthKb = ResidentKb() - nEmptyKb;
    // Linear: painting adds Qt's caches of the wide cells and headers and the allocator's
    // slack, about 0.7 of the answer more; the square of it was gigabytes.
    if (kResidentSizeTellsWhatIsHeld)
        EXPECT_LT(nGrowthKb, static_cast<long>(3 * nAnswer / 1024))
            << "answer " << nAnswer / 1024 << " KB";
    ASSERT_EQ(p->List()->topLevelItemCount(), static_cast<int>(kRows));
    // A cell shows the start of the value.
    EXPECT_EQ(p->List()->topLevelItem(0)->text(1).size(), kMaxCellChars);
    EXPECT_TRUE(p->List()->topLevelItem(0)->text(1).contains(QString(100, QLatin1Char('d'))));
    CloseScreen(p);
}

// Each device screen walks a 200,000-row table under its root to its bound, keeps what it
// has and says so.
TEST(HostileAgent, DeviceScreenWalksStopAtTheirBound) {
    HostScope hosts;
    TableSnmpAgent agent;
    auto number = [](uint32_t, uint32_t r) { return TableSnmpAgent::Integer(r); };
    agent.AddTable(kIfEntry, {1, 2}, kHugeRows, number);
    agent.AddTable("1.3.6.1.2.1.25.4.2.1", {1, 2}, kHugeRows, number); // hrSWRunEntry
    agent.AddTable("1.3.6.1.2.1.43.5.1.1", {1, 2}, kHugeRows, number); // prtGeneralEntry
    ASSERT_TRUE(agent.Start());
    const std::string cut = walkbound::CutText(walkbound::kDeviceScreen);
    auto check = [&](auto p, const char* pszScreen) {
        ASSERT_TRUE(p) << pszScreen;
        p->OnGet();
        ASSERT_TRUE(WaitForWalk(*p, testsupport::TableSnmpAgent::kBoundWalkMs)) << pszScreen;
        EXPECT_EQ(p->Api().m_nError, 0) << pszScreen;
        EXPECT_TRUE(p->Api().WalkWasCut()) << pszScreen;
        EXPECT_GE(p->Api().GetResultLines().size(), walkbound::kDeviceScreen) << pszScreen;
        EXPECT_LT(p->Api().GetResultLines().size(), walkbound::kDeviceScreen + 64) << pszScreen;
        EXPECT_NE(p->StatusText().toStdString().find(cut), std::string::npos)
            << pszScreen << ": " << p->StatusText().toStdString();
        CloseScreen(p);
    };
    check(OpenScreen<CIfMibDlg>(agent), "I/F");
    check(OpenScreen<CHrMibDlg>(agent), "host resources");
    check(OpenScreen<CPrMibDlg>(agent), "printer");
}

TEST(HostileAgent, MibBrowserWalkStopsAtItsBound) {
    HostScope hosts;
    TableSnmpAgent agent;
    agent.AddTable(kIfEntry, {1, 2}, kHugeRows,
                   [](uint32_t, uint32_t r) { return TableSnmpAgent::Integer(r); });
    ASSERT_TRUE(agent.Start());
    QPointer<CMibBrowser> p = OpenScreen<CMibBrowser>(agent);
    ASSERT_TRUE(p);
    p->ObjectList()->clear();
    p->ObjectList()->addItem(QStringLiteral("[ifTable]"));
    p->m_nReqMode = CMibBrowser::kReqWalk;
    p->m_bBulk = true;
    p->UpdateData(false);
    p->OnExecute();
    ASSERT_TRUE(p->IsRunning());
    ASSERT_TRUE(testsupport::RunEventsUntil([&] { return !p->IsRunning(); },
                                            testsupport::TableSnmpAgent::kBoundWalkMs));
    EXPECT_EQ(p->ResultList()->topLevelItemCount(), static_cast<int>(walkbound::kMibBrowser));
    EXPECT_TRUE(p->StatusText().contains(
        QString::fromStdString(walkbound::CutText(walkbound::kMibBrowser))))
        << p->StatusText().toStdString();
    CloseScreen(p);
}
