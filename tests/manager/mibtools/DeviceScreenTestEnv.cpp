#include "tests/manager/mibtools/DeviceScreenTestEnv.h"

#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/MibToolsHost.h"
#include "tests/support/SnmpdFixture.h"
#include "tests/support/TestPaths.h"

#include <QProcess>
#include <QTreeWidget>

namespace devicetest {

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

HostScope::~HostScope() {
    SetSnmpScreenHost(nullptr);
    SetMibToolsHost(&mibtest::Host());
}

bool WaitForWalk(const CSnmpDeviceScreen& screen, int msTimeout) {
    return testsupport::RunEventsUntil(
        [&] {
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
    if (!walk.waitForFinished(30000) || walk.exitCode() != 0)
        return out;
    const QStringList lines =
        QString::fromUtf8(walk.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype n = line.indexOf(QStringLiteral(" = "));
        if (n < 0 || !line.left(n).contains(QLatin1Char('.')))
            continue; // "No Such Object" of an empty subtree
        QString value = line.mid(n + 3);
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

unsigned PollHeadless(CVIRELDoc& doc, const CPolling& polling, unsigned nOk) {
    enginetest::ManualClock clock(1'800'000'000);
    doc.m_nDefPollInt = 1;
    for (int nVisit = 0; nVisit < 30 && polling.m_nOkCount < nOk; ++nVisit) {
        doc.PollNodes();
        testsupport::RunEventsUntil([] { return CSnmpApi::GetRequestsInFlight() == 0; }, 5000);
        // Rates divide by the agent's own uptime, which counts hundredths of real seconds.
        testsupport::RunEventsUntil([] { return false; }, 30);
        clock.Advance(1);
    }
    doc.PollNodes();
    return polling.m_nOkCount;
}

} // namespace devicetest
