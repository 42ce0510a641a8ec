/*
 * Sweeps an IPv4 range or an address list with pings, then queries the responders by SNMP and DNS
 * and shows one row for each. OnStart fixes the parameters and starts a timer; a tick collects
 * finished work, starts the probes of at most one queued address and sends at most one ping.
 * Requests in flight are counted in m_nOutstanding, so each successful start needs exactly one
 * decrement when its result is collected. AddFoundNodes is called once no address is left to ping,
 * the count is zero and no other modal dialog is open. Replies find their row by the address as a
 * host-order number.
 */
#include "manager/settings/CDiscover.h"

#include "common/charset/Charset.h"
#include "common/snmp/SnmpLibrary.h"
#include "common/snmp/SnmpModeNames.h"
#include "common/snmp/SnmpResultText.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/model/MapText.h"
#include "manager/settings/logic/FormatText.h"
#include "manager/settings/logic/InterfacePolicy.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <arpa/inet.h>
#include <fstream>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace {

// Both the combo entry and the text LoadAddressList looks for, so the two cannot drift apart.
constexpr const char* kUnknownList = "不明ノード";
// The SNMP library's open sockets above which no new address is probed (the engine's is 40).
constexpr int kMaxSnmpSockets = 32;

struct tagSpeed {
    int nRetry;
    int nTimeout;  // s
    int nInterval; // ms
};
// Indexed by the slider position, from the WAN end (0) to the LAN end (4). Timeout times retries,
// the wait GetEstimate adds for the last pings, falls from 15 s at position 0 to 1 s at position
// 4.
constexpr tagSpeed kSpeeds[5] = {{3, 5, 500}, {2, 3, 200}, {1, 3, 100}, {1, 2, 100}, {1, 1, 100}};

// Dotted text to host order; anything that is no address gives 255.255.255.255.
uint32_t ParseAddress(const QString& strText) {
    in_addr addr{};
    if (inet_pton(AF_INET, strText.trimmed().toLatin1().constData(), &addr) != 1)
        return 0xFFFFFFFFu;
    return ntohl(addr.s_addr);
}

// Unlike ParseAddress this does not trim: surrounding blanks make the text invalid.
bool IsAddress(const std::string& strText) {
    in_addr addr{};
    return inet_pton(AF_INET, strText.c_str(), &addr) == 1;
}

std::string AddressText(uint32_t dwAddr) {
    in_addr addr{};
    addr.s_addr = htonl(dwAddr);
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr, buf, sizeof buf);
    return buf;
}

// The host's first IPv4 address that is not a loopback one; empty without one.
std::string FirstLocalAddress() {
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0)
        return {};
    std::string strFound;
    for (ifaddrs* p = pList; p && strFound.empty(); p = p->ifa_next) {
        // An interface without an address has a null ifa_addr, so the pointer is tested before the
        // family is read.
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET)
            continue;
        const uint32_t dwAddr = ntohl(reinterpret_cast<sockaddr_in*>(p->ifa_addr)->sin_addr.s_addr);
        if ((dwAddr >> 24) != 127)
            strFound = AddressText(dwAddr);
    }
    freeifaddrs(pList);
    return strFound;
}

// The column title padded with blanks to its width in bytes.
std::string Padded(const char* pszTitle, size_t nBytes) {
    std::string s = pszTitle;
    // Counted in CP932 bytes, where a half-width katakana takes one and a full-width character
    // two. "IPｱﾄﾞﾚｽ" has 7 bytes and gets 7 blanks for a width of 14. A title that is already
    // wider is not cut.
    const size_t n = charset::Cp932Length(s);
    if (n < nBytes)
        s.append(nBytes - n, ' ');
    return s;
}

int64_t NowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

CDiscover::CDiscover(CVIRELDoc& doc, QWidget* pParent) : QDialog(pParent), m_doc(doc) {
    // The window deletes itself when closed, so it must be created with new and no pointer to it
    // may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("自動発見"));
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    // The controls must exist first, because OnInitDialog fills them.
    BuildControls();
    OnInitDialog();
}

CDiscover::~CDiscover() {
    m_pTimer->stop();
    // Pending lookups call back into this object, so they are aborted before its members go away.
    CancelAll();
    if (CScreenHost* pApp = GetScreenHost()) {
        // Releasing the host's pointer lets Open create a new window; the comparison leaves
        // another window's registration alone.
        if (pApp->m_pDiscoverWnd == this)
            pApp->m_pDiscoverWnd = nullptr;
    }
}

CDiscover* CDiscover::Open(CScreenHost& app, int x, int y, QWidget* pParent) {
    // There is one discovery window per host. A second call returns the existing one and ignores
    // the new position.
    if (app.m_pDiscoverWnd)
        return dynamic_cast<CDiscover*>(app.m_pDiscoverWnd);
    const CVIRELDoc& doc = app.GetDocument();
    auto* pWnd = new CDiscover(app.GetDocument(), pParent);
    app.m_pDiscoverWnd = pWnd;
    // The document counts the modes from 1, the combo from 0: mode 3 selects index 2, and
    // StartRequest adds the 1 again. The clamp maps values outside 1 to 6 to the nearest entry.
    pWnd->m_nSnmpMode = std::clamp(doc.m_nDefSnmpMode - 1, 0, 5);
    pWnd->m_strComOrUser = QString::fromStdString(doc.m_strDefComOrUser);
    pWnd->m_strPasswd = QString::fromStdString(doc.m_strDefPasswd);
    // A click at the very corner would put the first node under the window's edge.
    if (x > -32 && x < 32 && y > -32 && y < 32)
        x = 64;
    pWnd->m_nOriginX = x;
    pWnd->m_nOriginY = y;
    // The constructor has already filled the controls with its defaults, so the members set here
    // have to be shown again.
    pWnd->UpdateData(false);
    pWnd->show();
    return pWnd;
}

void CDiscover::BuildControls() {
    m_pRange = new QRadioButton(QStringLiteral("アドレス範囲指定"), this);
    m_pList = new QRadioButton(QStringLiteral("リストから検索"), this);
    auto* pSources = new QButtonGroup(this);
    pSources->addButton(m_pRange, 0);
    pSources->addButton(m_pList, 1);
    m_pStartAddr = new QLineEdit(this);
    m_pEndAddr = new QLineEdit(this);
    m_pListName = new QComboBox(this);
    m_pListName->setEditable(true);
    // A list name may be typed in; pressing Enter does not add it to the entries.
    m_pListName->setInsertPolicy(QComboBox::NoInsert);
    m_pUseDns = new QCheckBox(QStringLiteral("名前の解決にDNSを使う。"), this);
    m_pCheckIfTable = new QCheckBox(QStringLiteral("IFテーブルを確認"), this);
    m_pSnmpMode = new QComboBox(this);
    m_pSnmpMode->addItems(SnmpModeNames());
    m_pComOrUser = new QLineEdit(this);
    m_pPasswd = new QLineEdit(this);
    m_pPasswd->setEchoMode(QLineEdit::Password);
    m_pIfPolicy = new QComboBox(this);
    m_pIfPolicy->addItems(settings::InterfacePolicyTexts());
    m_pSpeed = new QSlider(Qt::Horizontal, this);
    m_pSpeed->setRange(0, 4);
    m_pSpeed->setPageStep(1);
    m_pSpeed->setTickPosition(QSlider::TicksBelow);
    m_pStart = new QPushButton(QStringLiteral("開始"), this);
    m_pClose = new QPushButton(QStringLiteral("閉じる"), this);
    m_pResult = new QTreeWidget(this);
    m_pResult->setMinimumSize(640, 220);
    m_pStatus = new QLabel(this);

    connect(m_pRange, &QRadioButton::clicked, this, [this] { OnSourceChanged(); });
    connect(m_pList, &QRadioButton::clicked, this, [this] { OnSourceChanged(); });
    // textEdited reports only the user's typing, not setText. With textChanged, UpdateData(false)
    // would overwrite the end address through this handler.
    connect(m_pStartAddr, &QLineEdit::textEdited, this, [this] { OnStartAddressChanged(); });
    connect(m_pSpeed, &QSlider::sliderReleased, this, [this] { OnSpeedReleased(); });
    // Keyboard steps end without a release.
    connect(m_pSpeed, &QSlider::actionTriggered, this, [this](int) {
        // actionTriggered comes before the slider has taken its new value, so the work is put off
        // to the next turn of the event loop. During a drag the release handler does it instead.
        if (!m_pSpeed->isSliderDown())
            QTimer::singleShot(0, this, [this] { OnSpeedReleased(); });
    });
    connect(m_pStart, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(m_pClose, &QPushButton::clicked, this, [this] { OnCloseButton(); });

    auto* pSource = new QGroupBox(QStringLiteral("検索対象"), this);
    auto* pSourceGrid = new QGridLayout(pSource);
    pSourceGrid->addWidget(m_pRange, 0, 0);
    pSourceGrid->addWidget(m_pStartAddr, 0, 1);
    pSourceGrid->addWidget(new QLabel(QStringLiteral("～"), this), 0, 2);
    pSourceGrid->addWidget(m_pEndAddr, 0, 3);
    pSourceGrid->addWidget(m_pList, 1, 0);
    pSourceGrid->addWidget(m_pListName, 1, 1, 1, 3);

    auto* pSnmp = new QGroupBox(QStringLiteral("SNMP"), this);
    auto* pSnmpGrid = new QGridLayout(pSnmp);
    pSnmpGrid->addWidget(new QLabel(QStringLiteral("SNMPモード"), this), 0, 0);
    pSnmpGrid->addWidget(m_pSnmpMode, 0, 1);
    pSnmpGrid->addWidget(new QLabel(QStringLiteral("Community/User"), this), 1, 0);
    pSnmpGrid->addWidget(m_pComOrUser, 1, 1);
    pSnmpGrid->addWidget(new QLabel(QStringLiteral("Password"), this), 2, 0);
    pSnmpGrid->addWidget(m_pPasswd, 2, 1);

    auto* pOptions = new QGroupBox(QStringLiteral("オプション"), this);
    auto* pOptionGrid = new QGridLayout(pOptions);
    pOptionGrid->addWidget(m_pUseDns, 0, 0, 1, 3);
    pOptionGrid->addWidget(m_pCheckIfTable, 1, 0, 1, 3);
    pOptionGrid->addWidget(m_pIfPolicy, 2, 0, 1, 3);
    pOptionGrid->addWidget(new QLabel(QStringLiteral("ＷＡＮ"), this), 3, 0);
    pOptionGrid->addWidget(m_pSpeed, 3, 1);
    pOptionGrid->addWidget(new QLabel(QStringLiteral("ＬＡＮ"), this), 3, 2);

    auto* pProgress = new QGridLayout();
    const char* kLabels[4] = {"状況", "発見割合", "ＳＮＭＰ", "IFテーブル"};
    for (int i = 0; i < 4; ++i) {
        m_pBars[i] = new QProgressBar(this);
        m_pBars[i]->setTextVisible(false);
        m_pBarTexts[i] = new QLabel(this);
        pProgress->addWidget(new QLabel(QString::fromUtf8(kLabels[i]), this), i, 0);
        pProgress->addWidget(m_pBars[i], i, 1);
        pProgress->addWidget(m_pBarTexts[i], i, 2);
    }

    auto* pTop = new QHBoxLayout();
    pTop->addWidget(pSource);
    pTop->addWidget(pSnmp);
    pTop->addWidget(pOptions);
    auto* pButtons = new QVBoxLayout();
    pButtons->addWidget(m_pStart);
    pButtons->addWidget(m_pClose);
    pButtons->addStretch();
    pTop->addLayout(pButtons);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pTop);
    pLayout->addLayout(pProgress);
    pLayout->addWidget(m_pStatus);
    pLayout->addWidget(m_pResult, 1);
}

void CDiscover::OnInitDialog() {
    const std::string strLocal = FirstLocalAddress();
    if (!strLocal.empty()) {
        const uint32_t dwNet = ParseAddress(QString::fromStdString(strLocal)) & 0xFFFFFF00u;
        m_strStartAddr = QString::fromStdString(AddressText(dwNet | 1));
        m_strEndAddr = QString::fromStdString(AddressText(dwNet | 254));
    }
    m_nSource = 0;
    m_bUseDns = 1;
    m_nSpeed = 3;
    if (CScreenHost* pApp = GetScreenHost()) {
        InitListView(*m_pResult,
                     {Padded("IPｱﾄﾞﾚｽ", 14), Padded("ﾉｰﾄﾞ名", 12), Padded("sysObjectID", 21),
                      Padded("sysName", 10), Padded("sysContact", 11), Padded("sysLocation", 12),
                      Padded("ifTable", 17), Padded("ipAddrTable", 21)});
    } else {
        m_pResult->setColumnCount(kColCount);
    }
    m_pListName->clear();
    m_pListName->addItem(QString::fromUtf8(kUnknownList));
    const QDir config(QString::fromStdString(platform::ProgramFolderPath("config")));
    m_pListName->addItems(config.entryList({QStringLiteral("*.hst")}, QDir::Files, QDir::Name));
    // The sort includes the fixed entry, so index 0 is whichever name comes first. That is why
    // m_strListName is read back from the combo below.
    m_pListName->model()->sort(0);
    m_pListName->setCurrentIndex(0);
    m_strListName = m_pListName->currentText();
    UpdateData(false);
    // Runs before any start so that RefreshProgress can already show an estimate; it works from
    // the members, not from the controls.
    ComputeRunParameters();
    m_bRunning = false;
    m_tStart = NowSeconds();
    EnableSourceFields();
    RefreshProgress();
}

bool CDiscover::UpdateData(bool bSave) {
    // false shows the members in the controls, true reads the controls into the members. Nothing
    // is validated here; OnStart checks what a run needs.
    if (!bSave) {
        m_pRange->setChecked(m_nSource == 0);
        m_pList->setChecked(m_nSource == 1);
        m_pStartAddr->setText(m_strStartAddr);
        m_pEndAddr->setText(m_strEndAddr);
        m_pListName->setCurrentText(m_strListName);
        m_pUseDns->setChecked(m_bUseDns != 0);
        m_pCheckIfTable->setChecked(m_bCheckIfTable != 0);
        m_pSnmpMode->setCurrentIndex(m_nSnmpMode);
        m_pComOrUser->setText(m_strComOrUser);
        m_pPasswd->setText(m_strPasswd);
        m_pIfPolicy->setCurrentIndex(m_nIfPolicy);
        m_pSpeed->setValue(m_nSpeed);
        return true;
    }
    m_nSource = m_pList->isChecked() ? 1 : 0;
    m_strStartAddr = m_pStartAddr->text().trimmed();
    m_strEndAddr = m_pEndAddr->text().trimmed();
    m_strListName = m_pListName->currentText().trimmed();
    m_bUseDns = m_pUseDns->isChecked() ? 1 : 0;
    m_bCheckIfTable = m_pCheckIfTable->isChecked() ? 1 : 0;
    // An empty selection reports -1, which is taken as the first entry.
    m_nSnmpMode = std::max(0, m_pSnmpMode->currentIndex());
    m_strComOrUser = m_pComOrUser->text();
    m_strPasswd = m_pPasswd->text();
    m_nIfPolicy = std::max(0, m_pIfPolicy->currentIndex());
    m_nSpeed = std::clamp(m_pSpeed->value(), 0, 4);
    return true;
}

void CDiscover::EnableSourceFields() {
    m_pStartAddr->setEnabled(m_nSource == 0);
    m_pEndAddr->setEnabled(m_nSource == 0);
    m_pListName->setEnabled(m_nSource == 1);
}

void CDiscover::OnSourceChanged() {
    UpdateData(true);
    EnableSourceFields();
}

void CDiscover::OnStartAddressChanged() {
    const uint32_t dwAddr = ParseAddress(m_pStartAddr->text());
    if (dwAddr == 0)
        return;
    m_pEndAddr->setText(QString::fromStdString(AddressText((dwAddr & 0xFFFFFF00u) | 254)));
}

void CDiscover::OnSpeedReleased() {
    // A call deferred by the slider can still arrive after the start. Recomputing then would set
    // m_nNext back and sweep the range again.
    if (m_bRunning)
        return;
    UpdateData(true);
    ComputeRunParameters();
    RefreshProgress();
}

void CDiscover::ComputeRunParameters() {
    if (m_nSource == 0) {
        m_nNext = ParseAddress(m_strStartAddr);
        m_nLast = ParseAddress(m_strEndAddr);
        // Both ends belong to the range: .1 to .254 gives 254 addresses.
        m_nTotal = m_nLast - m_nNext + 1;
    } else {
        // OnTimer consumes the list entry by entry, so every run has to load it afresh.
        LoadAddressList();
        m_nTotal = static_cast<int64_t>(m_addressList.size());
    }
    const tagSpeed& speed = kSpeeds[std::clamp(m_nSpeed, 0, 4)];
    m_nRetry = speed.nRetry;
    m_nTimeout = speed.nTimeout;
    m_nInterval = speed.nInterval;
}

void CDiscover::LoadAddressList() {
    m_addressList.clear();
    if (m_strListName.contains(QString::fromUtf8(kUnknownList))) {
        for (const auto& [name, pObject] : m_doc.m_objectMap) {
            // The map's nodes with this icon are the ones searched again; their addresses are
            // taken as stored.
            if (pObject->m_strIcon == "QUESTION")
                m_addressList.push_back(pObject->m_strAddress);
        }
        return;
    }
    if (m_strListName.isEmpty())
        return;
    std::ifstream in(platform::ProgramPath("config/" + m_strListName.toStdString()));
    for (std::string line; std::getline(in, line);) {
        // Only a # in the very first column makes a comment line.
        if (!line.empty() && line[0] == '#')
            continue;
        const std::string strAddress = line.substr(0, line.find_first_of(" \t\r\n"));
        if (IsAddress(strAddress))
            m_addressList.push_back(strAddress);
    }
}

void CDiscover::OnStart() {
    // The same button stops a run: the second press goes straight to AddFoundNodes, without
    // waiting for requests still in flight.
    if (m_bRunning) {
        AddFoundNodes();
        return;
    }
    UpdateData(true);
    // Checked before ComputeRunParameters, because ParseAddress would silently turn bad text into
    // 255.255.255.255.
    if (m_nSource == 0 &&
        (!IsAddress(m_strStartAddr.toStdString()) || !IsAddress(m_strEndAddr.toStdString()))) {
        VirelMessageBox(this, QStringLiteral("IPアドレスを正しく入力してください。"));
        return;
    }
    if (m_nSource == 1 && m_strListName.isEmpty())
        return;
    // The nodes found keep both as one word of the map.
    if (!maptext::IsOneWord(m_strComOrUser.toStdString()) ||
        !maptext::IsOneWord(m_strPasswd.toStdString())) {
        VirelMessageBox(this, QStringLiteral("Commnity/User名とPasswdに空白は使えません。"));
        return;
    }
    m_nLongestGap = 0;
    m_nLastReply = 0;
    // Leftover requests must go before m_nOutstanding is set to 0 below; collected later, they
    // would take the count below zero and the run would not know when it is finished.
    CancelAll();
    ComputeRunParameters();
    m_nProcessed = m_nFound = m_nSnmp = m_nIfCount = m_nTick = 0;
    m_bWalkCut = false;
    m_probeQueue.clear();
    const int nTotal = static_cast<int>(std::max<int64_t>(0, m_nTotal));
    // A range of 0 to 0 would turn the bar into a busy indicator, hence at least 1.
    for (int i = 0; i < 3; ++i)
        m_pBars[i]->setRange(0, std::max(1, nTotal));
    m_tStart = NowSeconds();
    m_nOutstanding = 0;
    m_pResult->clear();
    // Set before RefreshProgress, which picks the running status text by it.
    m_bRunning = true;
    RefreshProgress();
    m_pStart->setText(QStringLiteral("停止"));
    // The log line carries the community or user name but not the password.
    const std::string strCom = m_strComOrUser.toStdString();
    if (m_nSource == 0)
        LogEvent(settings::Format(
            "自動発見開始(%s-%s:SnmpMode=%d;Community/User=%s;Timeout=%d:Retry=%d)",
            m_strStartAddr.toStdString().c_str(), m_strEndAddr.toStdString().c_str(), m_nSnmpMode,
            strCom.c_str(), m_nTimeout, m_nRetry));
    else
        LogEvent(settings::Format(
            "自動発見開始(%sリストから:SnmpMode=%d;Community/User=%s;Timeout=%d:Retry=%d)",
            m_strListName.toStdString().c_str(), m_nSnmpMode, strCom.c_str(), m_nTimeout,
            m_nRetry));
    m_pSpeed->setEnabled(false);
    // One ping goes out per tick, so the interval is also the sending rate: at 100 ms, 254
    // addresses take about 25 s.
    m_pTimer->start(m_nInterval);
}

void CDiscover::OnCloseButton() {
    // No further tick may start work while the window closes; the destructor cancels what is still
    // in flight.
    m_pTimer->stop();
    close();
}

void CDiscover::LogEvent(const std::string& strText) {
    m_doc.AddEventLog(0, 1, "", strText);
}

void CDiscover::OnTimer() {
    // Echo results come first, so an address that has just answered can get its probes in this
    // same tick.
    CollectEcho();
    CollectRequests(m_sysProbes, kSysProbe);
    CollectRequests(m_ifWalks, kIfWalk);
    CollectRequests(m_addrWalks, kAddrWalk);

    // The limit is tested once per address, and one address can start three SNMP requests, so the
    // socket count may pass the limit. When it is exceeded the address waits in the queue for a
    // later tick.
    if (!m_probeQueue.empty() && GetSnmpSocketCount() <= kMaxSnmpSockets) {
        const std::string strAddress = m_probeQueue.front();
        m_probeQueue.pop_front();
        StartProbes(strAddress);
    }

    // True on every 11th tick, which at 100 ms refreshes the display about once every 1.1 s.
    if (++m_nTick > 10) {
        m_nTick = 0;
        RefreshProgress();
    }

    if (m_nSource == 0) {
        // m_nLast is itself pinged, so the range is used up only once m_nNext has passed it. From
        // then on each tick merely collects and tries to finish.
        if (m_nNext > m_nLast) {
            FinishWhenFree();
            return;
        }
        SendEcho(AddressText(static_cast<uint32_t>(m_nNext)));
        ++m_nNext;
        return;
    }
    if (m_addressList.empty()) {
        FinishWhenFree();
        return;
    }
    const std::string strAddress = m_addressList.front();
    m_addressList.pop_front();
    SendEcho(strAddress);
}

// A node sheet or state dialog holds its node for its whole run, and the end of the run may
// replace a placeholder node: while any modal dialog is open the timer keeps ticking and the
// next tick tries again.
void CDiscover::FinishWhenFree() {
    // Counts pings, SNMP requests and name lookups alike, so one slow lookup holds back the end of
    // the run.
    if (m_nOutstanding > 0)
        return;
    const QWidget* pModal = QApplication::activeModalWidget();
    if (pModal && pModal != this)
        return;
    AddFoundNodes();
}

void CDiscover::SendEcho(const std::string& strAddress) {
    // Only an accepted request is counted, since a refused one never delivers a result to count
    // down. The timeout is held in seconds and passed in milliseconds: 2 becomes 2000.
    if (m_ping.Request(strAddress, "DISCOVER", m_nTimeout * 1000, m_nRetry, 32, 128) >= 0)
        ++m_nOutstanding;
}

void CDiscover::CollectEcho() {
    // Takes every result that is ready, not just one, so replies do not pile up behind the sending
    // rate.
    while (std::unique_ptr<tagPingEntry> pEntry = m_ping.GetResult()) {
        --m_nOutstanding;
        // Silent addresses count as processed too; only those that replied go on to a row and the
        // probes.
        ++m_nProcessed;
        if (pEntry->m_nResult != PING_REPLY)
            continue;
        ++m_nFound;
        auto* pItem = new QTreeWidgetItem();
        pItem->setText(kColAddress, QString::fromStdString(pEntry->m_strAddress));
        // The number is the key by which FindRow assigns later SNMP and DNS replies to this row.
        pItem->setData(kColAddress, Qt::UserRole,
                       ParseAddress(QString::fromStdString(pEntry->m_strAddress)));
        if (CScreenHost* pApp = GetScreenHost())
            pItem->setIcon(0, pApp->GetSmallIcon("UNKOWN"));
        m_pResult->insertTopLevelItem(0, pItem);
        // Probing is left to OnTimer, which keeps to the socket limit; starting it here could open
        // sockets for many hosts at once.
        m_probeQueue.push_back(pEntry->m_strAddress);
    }
}

QTreeWidgetItem* CDiscover::FindRow(uint32_t dwAddr) const {
    for (int i = 0; i < m_pResult->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pItem = m_pResult->topLevelItem(i);
        // Compares the stored number, so neither the row order nor the shown text matters. Newest
        // rows are on top, and the first match wins.
        if (pItem->data(kColAddress, Qt::UserRole).toUInt() == dwAddr)
            return pItem;
    }
    return nullptr;
}

void CDiscover::CollectRequests(std::vector<tagRequest>& requests, RequestKind kind) {
    for (auto it = requests.begin(); it != requests.end();) {
        CSnmpApi& api = *it->pApi;
        if (api.m_nState != CSnmpApi::kStateFinished) {
            ++it;
            continue;
        }
        --m_nOutstanding;
        // Stays set for the rest of the run once any walk was cut; RefreshProgress then appends
        // the notice. OnStart resets it.
        m_bWalkCut = m_bWalkCut || api.WalkWasCut();
        // A failed request, such as one to a host without SNMP, leaves the row unchanged but is
        // still counted down and removed.
        QTreeWidgetItem* pItem =
            api.m_nError == CSnmpApi::kErrorNone ? FindRow(it->dwAddr) : nullptr;
        if (pItem) {
            const std::string strResult = api.GetResultText();
            auto set = [pItem](int nColumn, const std::string& s) {
                pItem->setText(nColumn, QString::fromStdString(s));
            };
            if (kind == kSysProbe) {
                ++m_nSnmp;
                if (CScreenHost* pApp = GetScreenHost())
                    pItem->setIcon(0, pApp->GetSmallIcon("NORMAL"));
                set(kColSysOid, GetValueText(strResult, "sysObjectID.0"));
                set(kColSysName, GetValueText(strResult, "sysName.0"));
                set(kColContact, GetValueText(strResult, "sysContact.0"));
                set(kColLocation, GetValueText(strResult, "sysLocation.0"));
            } else if (kind == kIfWalk) {
                // Keeps only the lines naming ifType, ifDescr or ifOperStatus, one per line in the
                // cell. A walk without any of them leaves the cell empty and does not count in
                // m_nIfCount.
                std::string strLines;
                for (const std::string& line : api.GetResultLines()) {
                    if (line.find("ifType") != std::string::npos ||
                        line.find("ifDescr") != std::string::npos ||
                        line.find("ifOperStatus") != std::string::npos)
                        strLines += line + "\n";
                }
                set(kColIfTable, strLines);
                if (!strLines.empty())
                    ++m_nIfCount;
            } else {
                set(kColAddrTable, strResult);
            }
        }
        // Erasing also destroys the request's CSnmpApi, so the reference api must not be used
        // after this. The returned iterator is the next request, hence no ++it on this path.
        it = requests.erase(it);
    }
}

bool CDiscover::StartRequest(RequestKind kind, const std::string& strAddress) {
    tagRequest req;
    req.dwAddr = ParseAddress(QString::fromStdString(strAddress));
    req.pApi = std::make_unique<CSnmpApi>();
    req.pApi->m_nWalkBound = walkbound::kDiscovery;
    // Turns the combo index back into the mode number, which starts at 1; Open does the reverse.
    const int nMode = m_nSnmpMode + 1;
    const std::string strCom = m_strComOrUser.toStdString();
    const std::string strPass = m_strPasswd.toStdString();
    bool bStarted = false;
    switch (kind) {
    case kSysProbe:
        bStarted =
            req.pApi->GetNext(nMode, strAddress, strCom, strPass,
                              "sysName sysObjectID sysContact sysLocation", m_nTimeout, m_nRetry);
        break;
    case kIfWalk:
        bStarted = req.pApi->Walk(nMode, strAddress, strCom, strPass, "ifTable", false, m_nTimeout,
                                  m_nRetry);
        break;
    case kAddrWalk:
        bStarted = req.pApi->Walk(nMode, strAddress, strCom, strPass, "ipAdEntIfIndex", false,
                                  m_nTimeout, m_nRetry);
        break;
    }
    // The request is destroyed on return and was never counted, so nothing has to be undone.
    if (!bStarted)
        return false;
    // Balanced by CollectRequests when the request is finished.
    ++m_nOutstanding;
    (kind == kSysProbe ? m_sysProbes
     : kind == kIfWalk ? m_ifWalks
                       : m_addrWalks)
        .push_back(std::move(req));
    return true;
}

void CDiscover::StartProbes(const std::string& strAddress) {
    // The results are ignored on purpose of flow: a request that does not start leaves its columns
    // empty and the others go ahead.
    StartRequest(kSysProbe, strAddress);
    if (m_bCheckIfTable) {
        StartRequest(kIfWalk, strAddress);
        StartRequest(kAddrWalk, strAddress);
    }
    if (m_bUseDns)
        StartLookup(strAddress);
}

void CDiscover::StartLookup(const std::string& strAddress) {
    auto pReq = std::make_unique<CWSAReq>();
    pReq->m_dwAddr = ParseAddress(QString::fromStdString(strAddress));
    // The resolver runs beside the GUI thread; the reply comes back through the event loop.
    const int nId = QHostInfo::lookupHost(QString::fromStdString(strAddress), this,
                                          [this](const QHostInfo& info) { OnLookupReply(info); });
    if (nId < 0)
        return;
    pReq->m_hTask = static_cast<std::uintptr_t>(nId);
    // Keyed by the lookup id, the only thing OnLookupReply has to recognise its request by.
    m_lookups[nId] = std::move(pReq);
    ++m_nOutstanding;
}

void CDiscover::OnLookupReply(const QHostInfo& info) {
    // Must return before the decrement: CancelAll has dropped the entry, and a new run may have
    // set the counter to 0 since.
    auto it = m_lookups.find(info.lookupId());
    if (it == m_lookups.end())
        return; // cancelled
    --m_nOutstanding;
    const int64_t nNow = QDateTime::currentMSecsSinceEpoch();
    // Measures the longest pause between two replies in whole seconds; GetEstimate charges it for
    // each open lookup. Replies at 10.0 s and 13.7 s give 3. The first reply has no predecessor
    // and only sets the mark.
    if (m_nLastReply != 0)
        m_nLongestGap = std::max(m_nLongestGap, static_cast<int>((nNow - m_nLastReply) / 1000));
    m_nLastReply = nNow;
    const QString strName = info.hostName();
    // Without a name the resolver answers with the address itself.
    const bool bNamed = info.error() == QHostInfo::NoError && !strName.isEmpty() &&
                        !IsAddress(strName.toStdString());
    if (bNamed) {
        // The row can be missing, so the lookup is finished and erased either way.
        if (QTreeWidgetItem* pItem = FindRow(it->second->m_dwAddr))
            pItem->setText(kColName, strName);
    }
    m_lookups.erase(it);
}

void CDiscover::CancelAll() {
    // Drops all four kinds of requests but leaves m_nOutstanding alone; a caller that goes on
    // running must set it to 0, as OnStart does.
    m_ping.RemoveAll();
    m_sysProbes.clear();
    m_ifWalks.clear();
    m_addrWalks.clear();
    // The ids are the map's keys, so the lookups are aborted before the map is cleared.
    for (const auto& [nId, pReq] : m_lookups)
        QHostInfo::abortHostLookup(nId);
    m_lookups.clear();
}

int64_t CDiscover::Remaining() const {
    // m_nNext has not been pinged yet, so it counts as remaining: with .101 next and .254 last,
    // 154 are left. The lower bound covers a range that is used up or reversed.
    if (m_nSource == 0)
        return std::max<int64_t>(0, m_nLast - m_nNext + 1);
    return static_cast<int64_t>(m_addressList.size());
}

double CDiscover::GetEstimate() const {
    const int64_t nRemaining = Remaining();
    const double dLookups = static_cast<double>(m_lookups.size());
    // Charges 0.2 s for each running walk and each queued address, plus the longest pause seen for
    // each open lookup.
    double e =
        static_cast<double>(m_ifWalks.size() + m_addrWalks.size() + m_probeQueue.size()) * 0.2 +
        dLookups * m_nLongestGap;
    // Adds the sending time and one full wait for the last ping. Before a run at speed 3, 254
    // addresses give 254 * 100 / 1000 + 2 * 1 = 27.4 s.
    if (nRemaining > 0)
        e += static_cast<double>(nRemaining) * m_nInterval / 1000.0 + m_nTimeout * m_nRetry;
    return e;
}

void CDiscover::RefreshProgress() {
    const int64_t nRemaining = Remaining();
    // An address whose lookup is still open is not done yet: of 254 with 100 remaining and 4
    // lookups open, 150 are shown as done.
    const int64_t nDone = m_nTotal - nRemaining - static_cast<int64_t>(m_lookups.size());
    const double e = GetEstimate();
    const int nTotal = static_cast<int>(std::max<int64_t>(0, m_nTotal));
    const std::string cut = m_bWalkCut ? "　" + walkbound::CutText(walkbound::kDiscovery) : "";
    if (m_bRunning)
        m_pStatus->setText(
            QString::fromStdString(settings::Format("%d秒経過　%d/%d完了 あと%.1lf秒",
                                                    static_cast<int>(NowSeconds() - m_tStart),
                                                    static_cast<int>(nDone), nTotal, e) +
                                   cut));
    else
        m_pStatus->setText(
            QString::fromStdString(settings::Format("推定検索時間 %.1lf秒", e) + cut));
    // Each later stage is measured against the one before: SNMP answers against the hosts found,
    // interface tables against the SNMP answers.
    const int values[4][2] = {
        {m_nProcessed, nTotal}, {m_nFound, nTotal}, {m_nSnmp, m_nFound}, {m_nIfCount, m_nSnmp}};
    for (int i = 0; i < 4; ++i) {
        m_pBars[i]->setRange(0, std::max(1, values[i][1]));
        // QProgressBar ignores a value outside its range and would keep the old position, so the
        // value is capped; the text beside it shows the real numbers.
        m_pBars[i]->setValue(std::min(values[i][0], std::max(1, values[i][1])));
        m_pBarTexts[i]->setText(QStringLiteral("%1/%2").arg(values[i][0]).arg(values[i][1]));
    }
}
