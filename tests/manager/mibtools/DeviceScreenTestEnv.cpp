/*
 * Runs device screens and pollings against an SNMP agent and reads the agent's values separately
 * through snmpwalk. HostScope installs the two test hosts for its lifetime and adds the node
 * host1, the name PollHeadless looks up for the agent's port. The waits run the event loop,
 * because replies arrive through it. PollHeadless lets each round's requests finish before it
 * sends its own uptime query.
 */
#include "tests/manager/mibtools/DeviceScreenTestEnv.h"

#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/MibToolsHost.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"

#include <QProcess>
#include <QTreeWidget>

#include <cstdlib>

namespace devicetest {

// The values are stored before the level is replaced, so m_offered keeps what the screen proposed.
// The level is replaced even when the setup is refused.
bool CMapHost::RunPollingSetup(QWidget*, tagPollingSetupValues& values) {
    m_offered.push_back(values);
    values.strLevel = m_strLevel;
    return m_bAccept;
}

HostScope::HostScope() {
    mibtest::ResetState();
    SetMibToolsHost(&m_tools);
    SetSnmpScreenHost(&m_screens);
    enginetest::AddNode(m_screens.m_map.doc, "host1");
}

// Puts back the shared mibtest host and not the one installed before, so scopes must not be
// nested.
HostScope::~HostScope() {
    SetSnmpScreenHost(nullptr);
    SetMibToolsHost(&mibtest::Host());
}

bool WaitForWalk(const CSnmpDeviceScreen& screen, int msTimeout) {
    return testsupport::RunEventsUntil(
        [&] {
            // A finished request is not enough: the progress timer must have stopped as well.
            return screen.Api().m_nState == CSnmpApi::kStateFinished &&
                   !screen.IsProgressTimerActive();
        },
        msTimeout);
}

std::map<std::string, std::string> SnmpWalk(const std::string& strHost, const std::string& strOid) {
    QProcess walk;
    walk.start(QStringLiteral("snmpwalk"),
               {QStringLiteral("-v2c"), QStringLiteral("-c"), QStringLiteral("public"),
                QStringLiteral("-Os"), QStringLiteral("-M"),
                QString::fromStdString(testsupport::SharedMibDir() + ":/usr/share/snmp/mibs"),
                QStringLiteral("-m"), QStringLiteral("ALL"), QString::fromStdString(strHost),
                QString::fromStdString(strOid)});
    std::map<std::string, std::string> out;
    // A timeout or failed walk gives the same empty map as an empty subtree.
    if (!walk.waitForFinished(30000) || walk.exitCode() != 0)
        return out;
    const QStringList lines =
        QString::fromUtf8(walk.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype n = line.indexOf(QStringLiteral(" = "));
        if (n < 0 || !line.left(n).contains(QLatin1Char('.')))
            continue; // "No Such Object" of an empty subtree
        QString value = line.mid(n + 3);
        // Cuts the type name, so STRING: "a" becomes a once the quotes go. A value without a type
        // stays whole.
        const qsizetype nType = value.indexOf(QStringLiteral(": "));
        if (nType >= 0)
            value = value.mid(nType + 2);
        value.remove(QLatin1Char('"'));
        out[line.left(n).toStdString()] = value.toStdString();
    }
    return out;
}

QTreeWidgetItem* RowWith(QTreeWidget& list, int nColumn, const QString& text) {
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->text(nColumn) == text)
            return list.topLevelItem(i);
    return nullptr;
}

std::string IconOf(const QTreeWidgetItem& row) {
    return row.data(0, kMibIconNameRole).toString().toStdString();
}

namespace {

// The agent's sysUpTime.0 in hundredths of a second; -1 when it does not answer.
long long Uptime(const std::string& strHost) {
    CSnmpApi api;
    if (!api.Get(2, strHost, "public", "", "sysUpTime.0", 2, 1) ||
        !testsupport::RunEventsUntil([&] { return api.m_nState == CSnmpApi::kStateFinished; },
                                     10000) ||
        api.m_nError != 0)
        return -1;
    const std::string text = api.GetResultText(); // "...=Timeticks: (12345) 0:02:03.45"
    const size_t open = text.find('(');
    // atoll stops at the closing bracket, so (12345) gives 12345.
    return open == std::string::npos ? -1 : std::atoll(text.c_str() + open + 1);
}

} // namespace

// The polling must belong to doc, since PollNodes() is what raises its count.
unsigned PollHeadless(CVIRELDoc& doc, const CPolling& polling, unsigned nOk) {
    enginetest::ManualClock clock(1'800'000'000);
    doc.m_nDefPollInt = 1;
    const CNodeNetwork* pNode = doc.FindObject("host1");
    const std::string host = "127.0.0.1:" + (pNode ? pNode->m_strSnmpPort : std::string("161"));
    // The limit of 30 visits ends the loop when the agent does not answer.
    for (int nVisit = 0; nVisit < 30 && polling.m_nOkCount < nOk; ++nVisit) {
        doc.PollNodes();
        testsupport::RunEventsUntil([] { return CSnmpApi::GetRequestsInFlight() == 0; }, 5000);
        // Rates divide by the agent's own uptime: the next sample must see it moved on.
        const long long seen = Uptime(host);
        testsupport::RunEventsUntil([&] { return Uptime(host) > seen; }, 5000);
        // One second matches the default interval set above, making the polling due again without
        // real waiting.
        clock.Advance(1);
    }
    doc.PollNodes();
    return polling.m_nOkCount;
}

} // namespace devicetest
