// The automatic functions of the interface and polling page: the interface scan and the
// polling registration, both driven by the page's timers 118 and 113.
#include "common/text/TextUtil.h"
#include "manager/settings/CNodeIFPoll.h"

#include "common/snmp/SnmpResultText.h"
#include "manager/model/CPolling.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/settings/CAutoPollDlg.h"
#include "manager/settings/logic/FormatText.h"
#include "manager/settings/logic/InterfacePolicy.h"
#include "manager/settings/logic/NodePageSnmp.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using text::Q;

namespace {

// Only a sent or listening request counts as busy. A finished one does not, so its result waits
// until one of the Collect methods picks it up.
bool IsBusy(const CSnmpApi& api) {
    return api.m_nState == CSnmpApi::kStateSent || api.m_nState == CSnmpApi::kStateListening;
}

// Replaces each occurrence in place. The search goes on behind the inserted text, so a replacement
// that itself contains the searched text cannot loop forever. With "$i" and "3", "ifInOctets.$i"
// becomes "ifInOctets.3".
void Replace(std::string& s, const std::string& from, const std::string& to) {
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

} // namespace

// Builds the buttons, the progress display and the two timers, but starts nothing: the timers run
// only after one of the automatic functions has sent a request. The interfaces list must already
// be in the layout, because its row is inserted at position 1.
void CNodeIFPoll::BuildAutoControls(QVBoxLayout* pLayout) {
    m_pIfAuto = new QPushButton(QStringLiteral("自動"), this);
    m_pIfPolicy = new QComboBox(this);
    m_pIfPolicy->addItems(settings::InterfacePolicyTexts());
    m_pIfPolicy->setCurrentIndex(m_nIfPolicy);
    m_pPollAuto = new QPushButton(QStringLiteral("自動"), this);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setTextVisible(false);
    // Qt shows a moving busy indicator when minimum and maximum are both 0, so the idle bar gets
    // the range 0 to 1.
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(0);
    m_pProgressText = new QLabel(this);
    m_pScanTimer = new QTimer(this);
    m_pScanTimer->setInterval(100);
    m_pTcpTimer = new QTimer(this);
    m_pTcpTimer->setInterval(100);
    connect(m_pIfAuto, &QPushButton::clicked, this, [this] { OnAutoInterfaces(); });
    connect(m_pPollAuto, &QPushButton::clicked, this, [this] { OnAutoPollings(); });
    connect(m_pScanTimer, &QTimer::timeout, this, [this] { OnScanTimer(); });
    connect(m_pTcpTimer, &QTimer::timeout, this, [this] { OnTcpTimer(); });

    auto* pIfRow = new QHBoxLayout();
    pIfRow->addWidget(m_pIfAuto);
    pIfRow->addWidget(m_pIfPolicy, 1);
    auto* pPollRow = new QHBoxLayout();
    pPollRow->addWidget(m_pPollAuto);
    pPollRow->addWidget(m_pProgress, 1);
    pPollRow->addWidget(m_pProgressText);
    // Each row sits under its own list.
    pLayout->insertLayout(1, pIfRow);
    pLayout->addLayout(pPollRow);
}

// Gives the settings for the next request and is called afresh for each one. m_pAddress decides
// the source: when it is null the node's stored settings are used, otherwise the general page's
// fields. The other pointers may be null and then count as an empty text or mode 0.
tagNodeSnmp CNodeIFPoll::RequestSettings() const {
    const CVIRELDoc& doc = GetScreenHost()->GetDocument();
    if (!m_pAddress)
        return m_pNode ? m_pNode->GetSnmpSettings(doc) : tagNodeSnmp{};
    auto text = [](const QString* p) { return p ? *p : QString(); };
    return settings::PageSnmpSettings(doc, {*m_pAddress, text(m_pSnmpPort), text(m_pRetry),
                                            text(m_pTimeout), text(m_pComOrUser), text(m_pPasswd),
                                            m_pSnmpMode ? *m_pSnmpMode : 0});
}

// The queues count as well as the requests, because definitions still waiting there will start
// further tests from the timers.
bool CNodeIFPoll::IsAutomaticBusy() const {
    return IsBusy(m_ifWalk) || IsBusy(m_addrWalk) || IsBusy(m_test) || m_tcp.m_bBusy ||
           !m_tcpQueue.empty() || !m_mibQueue.empty();
}

// The timers exist only once the controls are built, hence the null checks. Results are turned
// into rows only from the timer handlers, so the lists no longer change by themselves afterwards.
// Queues and running requests are left as they are.
void CNodeIFPoll::StopAutomatic() {
    if (m_pScanTimer)
        m_pScanTimer->stop();
    if (m_pTcpTimer)
        m_pTcpTimer->stop();
}

// ---- Interface scan

bool CNodeIFPoll::OnAutoInterfaces() {
    if (!GetScreenHost() || !m_pIfPolicy)
        return false;
    // A combo box without a selection reports -1, which becomes position 0. The policy is kept in
    // the member because both collecting steps use it later, when the user may already have chosen
    // another entry.
    m_nIfPolicy = std::max(0, m_pIfPolicy->currentIndex());
    const tagNodeSnmp snmp = RequestSettings();
    m_ifWalk.Reset();
    // This only sends the first of two walks. OnScanTimer collects it, and CollectInterfaceWalk
    // then starts the address walk.
    if (!m_ifWalk.Walk(snmp.nMode, snmp.strHost, snmp.strComOrUser, snmp.strPasswd, "ifTable",
                       false, snmp.nTimeout, snmp.nRetry)) {
        // The old rows are still there at this point, since the list is cleared only when a walk
        // has finished.
        m_ifWalk.Reset();
        return false;
    }
    m_pIfAuto->setEnabled(false);
    m_pScanTimer->start();
    return true;
}

// The index ties a row to its interface: "2" gives "ifOperStatus.2" and "ifAdminStatus.2".
// CollectAddressWalk looks rows up by exactly that operational variable, so its form must stay the
// same in both places.
void CNodeIFPoll::AppendInterfaceRow(const QString& strLevel, const QString& strAddress,
                                     const QString& strType, const QString& strDescr,
                                     const QString& strIndex) {
    auto* pItem = new QTreeWidgetItem();
    pItem->setText(kIfLevel, strLevel);
    pItem->setText(kIfAddress, strAddress);
    pItem->setText(kIfType, strType);
    pItem->setText(kIfDescr, strDescr);
    pItem->setText(kIfOperVar, "ifOperStatus." + strIndex);
    pItem->setText(kIfOperValues, QStringLiteral("1:2"));
    pItem->setText(kIfAdminVar, "ifAdminStatus." + strIndex);
    pItem->setText(kIfAdminValues, QStringLiteral("1:2"));
    pItem->setText(kIfInterval, QStringLiteral("0"));
    if (CScreenHost* pApp = GetScreenHost())
        pItem->setIcon(0, pApp->GetSmallIcon(strLevel.toStdString()));
    m_pIfList->addTopLevelItem(pItem);
}

// First half of the scan: replaces all interface rows by one row for each ifType index in the
// result, then asks for the addresses.
void CNodeIFPoll::CollectInterfaceWalk() {
    if (m_ifWalk.m_nState != CSnmpApi::kStateFinished)
        return;
    // A failed walk leaves the list empty, as the scan's result says: nothing answered.
    m_pIfList->clear();
    if (m_ifWalk.m_nError == CSnmpApi::kErrorNone) {
        const std::string strResult = m_ifWalk.GetResultText();
        std::vector<std::string> indexes;
        GetIndexList(strResult, "ifType", indexes);
        for (const std::string& i : indexes) {
            // The address is not known yet: positions 3 and 4 start without it.
            const std::string strLevel = settings::InterfaceLevel(
                m_nIfPolicy, "", GetValueInt(strResult, "ifOperStatus." + i));
            AppendInterfaceRow(Q(strLevel), QStringLiteral("0.0.0.0"),
                               Q(GetValueText(strResult, "ifType." + i)),
                               Q(GetValueText(strResult, "ifDescr." + i)), Q(i));
        }
        const tagNodeSnmp snmp = RequestSettings();
        m_addrWalk.Reset();
        if (!m_addrWalk.Walk(snmp.nMode, snmp.strHost, snmp.strComOrUser, snmp.strPasswd,
                             "ipAdEntIfIndex", false, snmp.nTimeout, snmp.nRetry))
            m_addrWalk.Reset();
    }
    // Without this the walk would still be finished at the next tick, and the rows would be
    // cleared and built again.
    m_ifWalk.Reset();
}

// Second half of the scan. In ipAdEntIfIndex the index is the IP address and the value is the
// interface number, so an entry with the value 2 puts its address into the row of
// "ifOperStatus.2".
void CNodeIFPoll::CollectAddressWalk() {
    if (m_addrWalk.m_nState != CSnmpApi::kStateFinished)
        return;
    if (m_addrWalk.m_nError == CSnmpApi::kErrorNone) {
        const std::string strResult = m_addrWalk.GetResultText();
        std::vector<std::string> indexes;
        GetIndexList(strResult, "ipAdEntIfIndex", indexes);
        for (const std::string& strIndex : indexes) {
            const QString strIf =
                Q(GetValueText(strResult, "ipAdEntIfIndex." + strIndex)).trimmed();
            if (strIf.isEmpty())
                continue;
            const QString strAddress = Q(strIndex).trimmed();
            const QList<QTreeWidgetItem*> rows =
                m_pIfList->findItems("ifOperStatus." + strIf, Qt::MatchExactly, kIfOperVar);
            // An address can belong to an interface without a row, for instance one deleted from
            // the list during the walk.
            if (rows.isEmpty())
                continue;
            QTreeWidgetItem* pItem = rows.first();
            pItem->setText(kIfAddress, strAddress);
            // Positions 5 and 6 go by the operational status alone.
            if ((m_nIfPolicy == 3 || m_nIfPolicy == 4) &&
                settings::IsUsableAddress(strAddress.toStdString())) {
                // The first level was worked out without an address. Policies 3 and 4 now get a
                // new one from the address, while the others keep the level taken from the
                // operational status.
                const QString strLevel =
                    Q(settings::InterfaceLevel(m_nIfPolicy, strAddress.toStdString(), 0));
                pItem->setText(kIfLevel, strLevel);
                if (CScreenHost* pApp = GetScreenHost())
                    pItem->setIcon(0, pApp->GetSmallIcon(strLevel.toStdString()));
            }
        }
    }
    m_addrWalk.Reset();
}

// Shared by the interface scan and the MIB tests. The timer rests while results are collected and
// starts again only if a request is still running. The collecting comes before that check because
// it may itself send the next walk or test.
void CNodeIFPoll::OnScanTimer() {
    m_pScanTimer->stop();
    CollectInterfaceWalk();
    CollectAddressWalk();
    CollectTest();
    if (IsBusy(m_ifWalk) || IsBusy(m_addrWalk) || IsBusy(m_test))
        m_pScanTimer->start();
    // The MIB tests do not matter here: a new interface scan may start while they are still
    // running.
    m_pIfAuto->setEnabled(!IsBusy(m_ifWalk) && !IsBusy(m_addrWalk));
}

// ---- Polling registration

void CNodeIFPoll::AppendPollingRow(const QString& strLevel, const QString& strDefinition,
                                   const QString& strName) {
    // A listed definition keeps its level, name, log mode and interval, so running the
    // registration again does not reset what the user has edited.
    if (!m_pPollList->findItems(strDefinition, Qt::MatchExactly, kPollDefinition).isEmpty())
        return;
    auto* pItem = new QTreeWidgetItem();
    SetPollingRow(pItem, strLevel, strName, strDefinition, 0, 0);
    m_pPollList->addTopLevelItem(pItem);
}

// Sorts the catalog entries of the chosen groups into two queues, which are then worked off side
// by side: TCP checks by timer 113, MIB tests by timer 118.
void CNodeIFPoll::OnAutoPollings() {
    CScreenHost* pApp = GetScreenHost();
    if (!pApp || !m_pPollAuto)
        return;
    CAutoPollDlg dlg(this);
    if (dlg.DoModal() != IDOK || dlg.m_mapGroups.empty())
        return;
    m_tcpQueue.clear();
    m_mibQueue.clear();
    for (const auto& [strDef, strValue] : pApp->GetPollingCatalog()) {
        // A catalog value is the polling name, a tab and the group. Entries without a tab are
        // passed over.
        const size_t tab = strValue.find('\t');
        if (tab == std::string::npos || !dlg.m_mapGroups.count(strValue.substr(tab + 1)))
            continue;
        // Only TCP and MIBGET definitions are tested. The others get their row at once, with the
        // level OFF.
        if (strDef.rfind("TCP:", 0) == 0)
            m_tcpQueue.push_back(strDef);
        else if (strDef.rfind("MIBGET:", 0) == 0)
            m_mibQueue.push_back(strDef);
        else
            AppendPollingRow(QStringLiteral("OFF"), Q(strDef), Q(strValue.substr(0, tab)));
    }
    // The total stays fixed for the whole run. Progress is this total less what is still queued.
    m_nTestTotal = static_cast<int>(m_tcpQueue.size() + m_mibQueue.size());
    m_pProgress->setRange(0, std::max(1, m_nTestTotal));
    if (StartNextTcpTest())
        m_pTcpTimer->start();
    // A test left from before must go first, or StartNextMibTest would take it for the running one
    // and send nothing.
    m_test.Reset();
    if (StartNextMibTest())
        m_pScanTimer->start();
    // After the starts: a definition that cannot be sent has been dropped already.
    UpdateTestProgress();
}

// Starts the first definition that can be sent and drops those that cannot. The started one stays
// at the front of the queue until OnTcpTimer has read its result.
bool CNodeIFPoll::StartNextTcpTest() {
    // The connect goes to the address alone, never to the SNMP port.
    const std::string strHost = RequestSettings().strHost;
    const std::string strAddress = strHost.substr(0, strHost.find(':'));
    while (!m_tcpQueue.empty()) {
        const std::string& strDef = m_tcpQueue.front();
        // The part between the first two colons is left out: "TCP:web:80" has colons at 3 and 7
        // and is sent as the address, "TCP" and "80". A definition without a second colon is
        // dropped.
        const size_t first = strDef.find(':');
        const size_t second = strDef.find(':', first + 1);
        if (second != std::string::npos &&
            m_tcp.Start(settings::Format("%s %s %s", strAddress.c_str(),
                                         strDef.substr(0, first).c_str(),
                                         strDef.substr(second + 1).c_str())))
            return true;
        m_tcpQueue.pop_front();
    }
    return false;
}

// While the check is running, a tick only refreshes the progress. Once it is over, the front
// definition gets a row if the result is 0, leaves the queue either way, and the next check
// starts.
void CNodeIFPoll::OnTcpTimer() {
    if (!m_tcp.m_bBusy) {
        m_pTcpTimer->stop();
        if (!m_tcpQueue.empty()) {
            if (m_tcp.m_nResult == 0) {
                // This is a reference into the queue, so the row must be added before the
                // definition is popped.
                const std::string& strDef = m_tcpQueue.front();
                AppendPollingRow(QStringLiteral("OFF"), Q(strDef),
                                 Q(GetScreenHost()->GetPollingName(strDef)));
            }
            m_tcpQueue.pop_front();
        }
        if (StartNextTcpTest())
            m_pTcpTimer->start();
    }
    UpdateTestProgress();
}

// Keeps at most one MIB test running, with its definition at the front of the queue. Returns true
// when a test is running, whether started now or before, and false when the queue has run out.
bool CNodeIFPoll::StartNextMibTest() {
    if (IsBusy(m_test))
        return true;
    const tagNodeSnmp snmp = RequestSettings();
    while (!m_mibQueue.empty()) {
        const std::string& strDef = m_mibQueue.front();
        // The variable part lies between the first colon and the first operator character. In
        // "MIBGET:ifInOctets.$i>100" the colon is at 6 and ">" ends the part "ifInOctets.$i".
        // Without an operator nothing is sent and the definition is dropped.
        const size_t colon = strDef.find(':');
        const size_t op =
            colon == std::string::npos ? colon : strDef.find_first_of("<>=!:#?", colon + 1);
        bool bStarted = false;
        if (op != std::string::npos) {
            const std::string strVars =
                CPolling::GetVariableList(strDef.substr(colon + 1, op - colon - 1));
            // The form of the variable chooses the request. With "$i" the column of the first
            // variable is walked to find its instances; "ifInOctets.$i" walks "ifInOctets".
            if (strVars.find("$i") != std::string::npos) {
                std::string strColumn = strVars.substr(0, strVars.find('\t'));
                Replace(strColumn, "$i", "");
                // "ifInOctets." names the column only without its dot.
                while (!strColumn.empty() && strColumn.back() == '.')
                    strColumn.pop_back();
                bStarted = m_test.Walk(snmp.nMode, snmp.strHost, snmp.strComOrUser, snmp.strPasswd,
                                       strColumn, false, snmp.nTimeout, snmp.nRetry);
            } else if (strVars.find('.') == std::string::npos) {
                // A name without a dot has no instance, so GetNext looks for the first one below
                // it. Names with an instance, such as "sysName.0", are read directly by Get.
                bStarted = m_test.GetNext(snmp.nMode, snmp.strHost, snmp.strComOrUser,
                                          snmp.strPasswd, strVars, snmp.nTimeout, snmp.nRetry);
            } else {
                bStarted = m_test.Get(snmp.nMode, snmp.strHost, snmp.strComOrUser, snmp.strPasswd,
                                      strVars, snmp.nTimeout, snmp.nRetry);
            }
        }
        if (bStarted)
            return true;
        m_test.Reset();
        m_mibQueue.pop_front();
    }
    return false;
}

// Turns the finished test into rows and starts the next one. The queue's front must still be the
// definition that was tested.
void CNodeIFPoll::CollectTest() {
    if (m_test.m_nState != CSnmpApi::kStateFinished || m_mibQueue.empty())
        return;
    // Copied, not referenced, because the pop on the next line destroys the queue's string.
    const std::string strDef = m_mibQueue.front();
    m_mibQueue.pop_front();
    const std::string strName = GetScreenHost()->GetPollingName(strDef);
    if (m_test.m_nError == CSnmpApi::kErrorNone) {
        const bool bIndexed = strDef.find("$i") != std::string::npos;
        for (const std::string& line : m_test.GetResultLines()) {
            // If the short name of a line is "ifInOctets.3", the base is "ifInOctets" and the
            // index "3". Without a dot the index is empty.
            const std::string strShort = GetShortName(line.substr(0, line.find('=')));
            const size_t dot = strShort.find('.');
            const std::string strBase = strShort.substr(0, dot);
            const std::string strIndex = dot == std::string::npos ? "" : strShort.substr(dot + 1);
            // GetNext may answer with the object that follows the requested one, so a variable the
            // definition does not mention does not count as success.
            if (strBase.empty() || strDef.find(strBase) == std::string::npos)
                continue;
            std::string strRowDef = strDef;
            std::string strRowName = strName;
            // An indexed definition gives a row for each instance found, with "$i" replaced in
            // both definition and name.
            if (bIndexed) {
                Replace(strRowDef, "$i", strIndex);
                Replace(strRowName, "$i", strIndex);
            }
            AppendPollingRow(QStringLiteral("OFF"), Q(strRowDef), Q(strRowName));
        }
    } else if (m_test.m_nError == CSnmpApi::kErrorNoAnswer) {
        // The agent is not answering: the other tests would only wait for it too.
        m_mibQueue.clear();
    }
    // After an error other than a missing answer only this definition is lost, and the rest are
    // still tried. The next test needs no timer start here, since OnScanTimer goes on while m_test
    // is busy.
    m_test.Reset();
    StartNextMibTest();
    UpdateTestProgress();
}

// With a total of 10 and 3 TCP and 4 MIB definitions still queued, 3 are done and the label reads
// "3/10完了".
void CNodeIFPoll::UpdateTestProgress() {
    const int nPos = m_nTestTotal - static_cast<int>(m_tcpQueue.size() + m_mibQueue.size());
    m_pProgress->setValue(std::max(0, nPos));
    m_pProgressText->setText(
        QString::fromStdString(settings::Format("%d/%d完了", std::max(0, nPos), m_nTestTotal)));
    // The button stays off until both queues are empty, because a new run would clear them in the
    // middle of the tests.
    m_pPollAuto->setEnabled(m_tcpQueue.empty() && m_mibQueue.empty());
}
