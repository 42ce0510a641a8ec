/*
 * Runs one walk at a time for a device screen and shows its progress as button texts, list
 * contents and a coloured status line. OpenForNode copies the node's settings into the members,
 * OnInitDialog moves them to the controls, and OnGet reads the controls back before it starts the
 * walk and the progress timer. OnProgressTimer, reached from the timer or from the finish
 * callback, sees the finished state and hands the result to ParseResult. The state in m_api steers
 * this cycle, and m_bWalking keeps a late callback from handling a result that was already read or
 * abandoned.
 */
#include "manager/mibtools/CSnmpDeviceScreen.h"

#include "common/snmp/SnmpModeNames.h"
#include "common/viewergui/CSnmpFieldGroup.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/widgets/MibToolsHost.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

std::int64_t SystemNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// One pointer for the whole program, so a replaced clock applies to every device screen at once.
std::int64_t (*g_pfnNow)() = &SystemNow;

} // namespace

std::int64_t CSnmpDeviceScreen::Now() {
    return g_pfnNow();
}

// A null pointer brings the system clock back, so Now never calls through null.
void CSnmpDeviceScreen::SetClock(std::int64_t (*pfnNow)()) {
    g_pfnNow = pfnNow ? pfnNow : &SystemNow;
}

CSnmpDeviceScreen::CSnmpDeviceScreen() {
    m_api.m_nWalkBound = walkbound::kDeviceScreen;
    m_api.m_bKeepOctets = false; // the screens read the text lines only
    // The lists fill as soon as the walk ends, not at the next progress tick.
    m_api.m_onFinished = [this] {
        // The zero timer runs the handler from the event loop, after m_api has returned from its
        // callback. By then a timer tick may have read the result or a press may have abandoned
        // the walk, hence the test of m_bWalking at that moment. With this as context, the call is
        // dropped when the screen is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (m_bWalking)
                OnProgressTimer();
        });
    };
    m_pNode = new QLineEdit(this);
    m_pNode->setReadOnly(true);
    CSnmpFieldGroup fields(this, CSnmpFieldGroup::ManagerCounts(),
                           CSnmpFieldGroup::ManagerCounts());
    m_pHost = fields.Address(true);
    m_pRetry = fields.Retry();
    m_pTimeout = fields.Timeout();
    m_pMode = fields.Mode();
    m_pCommunity = fields.ComOrUser();
    m_pPassword = fields.Password();
    m_pStatus = new QLabel(this);
    m_pStatus->setTextFormat(Qt::RichText);
    m_pGet = new QPushButton(QStringLiteral("取得"), this);
    m_pGet->setAutoDefault(false);
    connect(m_pGet, &QPushButton::clicked, this, [this] { OnGet(); });
    m_pClose = new QPushButton(QStringLiteral("閉じる"), this);
    m_pClose->setDefault(true);
    connect(m_pClose, &QPushButton::clicked, this, [this] { OnOK(); });

    auto* pGrid = new QGridLayout;
    fields.PlaceWithNode(*pGrid, m_pNode);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pGet);
    pButtons->addWidget(m_pStatus, 1);
    pButtons->addWidget(m_pClose);
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->addLayout(pGrid);
    m_pLayout->addLayout(pButtons);
}

CSnmpDeviceScreen::~CSnmpDeviceScreen() = default;

bool CSnmpDeviceScreen::OpenForNode(const CVIRELDoc& doc, const CNodeNetwork& node) {
    const tagNodeSnmp snmp = node.GetSnmpSettings(doc);
    m_strNode = QString::fromStdString(node.m_strName);
    m_strHost = QString::fromStdString(snmp.strHost); // with the node's own SNMP port
    m_strRetry = QString::number(static_cast<unsigned>(snmp.nRetry));
    m_strTimeout = QString::number(static_cast<unsigned>(snmp.nTimeout));
    // The setting counts modes from 1, the combo box from 0. OnGet adds the 1 again: mode 2 is
    // entry 1 here and goes to Walk as 2.
    m_nSnmpMode = snmp.nMode - 1;
    m_strCommunity = QString::fromStdString(snmp.strComOrUser);
    m_strPassword = QString::fromStdString(snmp.strPasswd);
    if (Create())
        return true;
    close();
    return false;
}

void CSnmpDeviceScreen::OnInitDialog() {
    m_pStatus->setStyleSheet(
        QStringLiteral("QLabel { background: black; color: white; border: 1px solid white;"
                       " border-radius: 10px; padding: 5px 10px; }"));
    m_pStatus->clear();
    UpdateData(false);
    UpdateButtons();
}

// UpdateScreenData runs last in both directions, so a screen's override finds the frame's members
// or controls already up to date.
void CSnmpDeviceScreen::UpdateData(bool bSave) {
    if (bSave) {
        m_strNode = m_pNode->text();
        m_strHost = m_pHost->text();
        m_strRetry = m_pRetry->currentText();
        m_strTimeout = m_pTimeout->currentText();
        // Without a selection currentIndex is -1; it is taken as the first entry, so that Walk
        // gets mode 1 and not 0.
        m_nSnmpMode = std::max(0, m_pMode->currentIndex());
        m_strCommunity = m_pCommunity->text();
        m_strPassword = m_pPassword->text();
        UpdateScreenData(true);
        return;
    }
    m_pNode->setText(m_strNode);
    m_pHost->setText(m_strHost);
    m_pRetry->setCurrentText(m_strRetry);
    m_pTimeout->setCurrentText(m_strTimeout);
    // A stored mode of 0 arrives here as -1 and shows the first entry; a mode beyond the list
    // shows the last.
    m_pMode->setCurrentIndex(std::clamp(m_nSnmpMode, 0, m_pMode->count() - 1));
    m_pCommunity->setText(m_strCommunity);
    m_pPassword->setText(m_strPassword);
    UpdateScreenData(false);
}

void CSnmpDeviceScreen::OnGet() {
    UpdateData(true);
    // A finished walk is put away first, so that this press can start a new one instead of taking
    // the abandon branch below.
    if (m_api.m_nState == CSnmpApi::kStateFinished)
        m_api.Reset();
    if (m_api.m_nState != CSnmpApi::kStateIdle) {
        m_api.Reset(); // abandons the running walk
        StopProgressTimer();
        // Makes a finish callback that is still waiting in the event loop do nothing.
        m_bWalking = false;
    } else if (m_api.Walk(m_nSnmpMode + 1, m_strHost.toStdString(), m_strCommunity.toStdString(),
                          m_strPassword.toStdString(), RootObject(), false,
                          DecimalValue(m_strTimeout), DecimalValue(m_strRetry))) {
        // The start time is taken once Walk has accepted the request; RefreshStatus below already
        // counts from it.
        m_tStart = Now();
        StartProgressTimer();
        m_bWalking = true;
    } else {
        // The channel's reason (an object name that cannot be parsed, ...) follows the message.
        const QString reason = QString::fromStdString(m_api.m_strErrorText);
        MibToolsHost().MessageBox(this, reason.isEmpty()
                                            ? FailureMessage()
                                            : FailureMessage() + QLatin1Char('\n') + reason);
        m_api.Reset();
    }
    UpdateButtons();
    RefreshStatus();
}

// The order matters when the walk has finished: the end time is set before RefreshStatus prints
// the duration, and RefreshStatus counts the result lines before ParseResult may take them away.
// UpdateButtons comes last, so that a screen's button rule sees the filled lists.
void CSnmpDeviceScreen::OnProgressTimer() {
    if (m_api.m_nState == CSnmpApi::kStateFinished) {
        StopProgressTimer();
        m_bWalking = false;
        m_tEnd = Now();
        RefreshStatus();
        ParseResult();
        UpdateButtons();
        return;
    }
    // The clock counts whole seconds, so a line drawn at second 100 is drawn again at 103 at the
    // earliest, though the timer ticks more often.
    if (Now() - m_tLastStatus > 2) {
        RefreshStatus();
        UpdateButtons();
    }
}

// Chooses the text by the request's state: white while running or idle, green after success, red
// with the error number after a failure. The duration of a finished walk is m_tEnd less m_tStart,
// so 100 and 107 give 7 seconds. Each call also restarts the pause that OnProgressTimer keeps
// between two updates.
void CSnmpDeviceScreen::RefreshStatus() {
    const unsigned nLines = static_cast<unsigned>(m_api.GetResultLines().size());
    char buf[512];
    if (m_api.m_nState == CSnmpApi::kStateSent) {
        std::snprintf(buf, sizeof buf,
                      "<font face=Terminal size=10pt color=#ffffff>取得中 %u秒経過 MIB "
                      "%u件取得完了</font>",
                      static_cast<unsigned>(Now() - m_tStart), nLines);
    } else if (m_api.m_nState == CSnmpApi::kStateFinished && m_api.m_nError == 0) {
        const std::string cut =
            m_api.WalkWasCut() ? "　" + walkbound::CutText(m_api.m_nWalkBound) : std::string();
        std::snprintf(buf, sizeof buf,
                      "<font face=Terminal size=10pt color=#00ff00>%u秒で取得完了　MIB "
                      "%u件取得%s</font>",
                      static_cast<unsigned>(m_tEnd - m_tStart), nLines, cut.c_str());
    } else if (m_api.m_nState == CSnmpApi::kStateFinished) {
        std::snprintf(buf, sizeof buf,
                      "<font face=Terminal size=10pt color=#ff0000>取得エラー=%d</font>",
                      m_api.m_nError);
    } else {
        std::snprintf(buf, sizeof buf,
                      "<font face=Terminal size=10pt color=#ffffff>取得できます。</font>");
    }
    m_pStatus->setText(QString::fromUtf8(buf));
    m_tLastStatus = Now();
}

bool CSnmpDeviceScreen::UpdateFrameButtons() {
    const bool bSent = m_api.m_nState == CSnmpApi::kStateSent;
    m_pGet->setText(bSent ? QStringLiteral("中止") : QStringLiteral("取得"));
    m_pClose->setEnabled(!bSent);
    return bSent;
}

QString CSnmpDeviceScreen::StatusText() const {
    return m_pStatus->text();
}
