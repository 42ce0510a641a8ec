/*
 * Runs the map's property dialog as a round trip: Run copies the document's settings into three
 * tab pages, shows them modally and copies them back only after OK. A page is built when its tab
 * is first shown, and IsBuilt then decides whether its fields are checked and written back. The
 * log page's rule lists are the exception to the copying, as the page works on the document's own
 * lists through pointers. After the copy back, the document's host restarts or stops its receivers
 * with the new values.
 */
#include "manager/shell/CMapPropertySheet.h"

#include "common/text/TextUtil.h"
#include "common/viewergui/RunDialog.h"
#include "manager/model/CDocView.h"
#include "manager/model/CMapDocHost.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/model/MapText.h"
#include "manager/shell/CBackGrandSetup.h"
#include "manager/shell/CMapGenProperty.h"
#include "manager/shell/CMapLogNotfyProperty.h"
#include "manager/shell/DialogButtons.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Kept as typed: a port the receivers cannot open fails its restart, which says so, rather
// than quietly becoming 0 (reception off).
uint32_t Port(const std::string& s) {
    // The number is not cut to 16 bits: "70000" stays 70000 instead of turning into the valid port
    // 4464.
    return static_cast<uint32_t>(text::LeadingInt(s));
}

} // namespace

CMapPropertySheet::CMapPropertySheet(CVIRELDoc& doc, QWidget* pParent)
    : QDialog(pParent), m_doc(doc) {
    setWindowTitle(QStringLiteral("ＭＡＰプロパティ"));
    auto* pLayout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    m_pGeneral = new CMapGenProperty(m_pTabs);
    m_pBackground = new CBackGrandSetup(m_pTabs);
    m_pLog = new CMapLogNotfyProperty(doc, m_pTabs);
    m_pTabs->addTab(m_pGeneral, QStringLiteral("ＭＡＰ一般設定"));
    m_pTabs->addTab(m_pBackground, QStringLiteral("ＭＡＰ背景設定"));
    m_pTabs->addTab(m_pLog, QStringLiteral("ＭＡＰログ＆通知設定"));
    pLayout->addWidget(m_pTabs);
    pLayout->addWidget(MakeOkCancelButtons(this, [this] { OnOK(); }));
    // Connected only after the tabs are added, because adding the first one already changes the
    // current tab, and OnPageShown would then initialise a page before LoadFromDocument has filled
    // its members.
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CMapPropertySheet::OnPageShown);
}

CMapPropertySheet::~CMapPropertySheet() = default;

int CMapPropertySheet::Run(CVIRELDoc& doc, QWidget* pParent) {
    CMapPropertySheet sheet(doc, pParent);
    // The members must be filled before DoModal, which initialises the first page at once.
    sheet.LoadFromDocument();
    if (sheet.DoModal() != IDOK)
        return IDCANCEL;
    sheet.ApplyToDocument();
    return IDOK;
}

void CMapPropertySheet::LoadFromDocument() {
    CMapGenProperty& g = *m_pGeneral;
    g.m_strPollInt = std::to_string(m_doc.m_nDefPollInt);
    g.m_strTimeout = std::to_string(m_doc.m_nDefTimeout);
    g.m_strRetry = std::to_string(m_doc.m_nDefRetry);
    // The document counts the mode from 1 and the page from 0, so 2 is shown as index 1;
    // ApplyToDocument adds the 1 again.
    g.m_nSnmpMode = m_doc.m_nDefSnmpMode - 1;
    g.m_strComOrUser = m_doc.m_strDefComOrUser;
    g.m_strPasswd = m_doc.m_strDefPasswd;
    // Flags are numbers in the document: any nonzero value loads as true and is written back as 1.
    g.m_bUnalarm = m_doc.m_bUnalarm != 0;
    g.m_strSyslogPort = std::to_string(m_doc.m_nSyslogPort);
    g.m_bSyslogNot = m_doc.m_nSyslogNot != 0;
    g.m_nSyslogLevel = static_cast<int>(m_doc.m_nSyslogLevel);
    g.m_bDhcpMon = m_doc.m_nDhcpMon != 0;
    g.m_bDhcpQuiet = m_doc.m_bDhcpQuiet != 0;
    g.m_bNoMacAdcLog = m_doc.m_bNoMacAdcLog != 0;
    g.m_strTrapPort = std::to_string(m_doc.m_nTrapPort);
    g.m_bIgnTrapAf = m_doc.m_bIgnTrapAf != 0;
    g.m_strBeepLevel = m_doc.m_strBeepLevel;
    g.m_strBeepInterval = std::to_string(m_doc.m_nBeepInterval);
    g.m_strBeepSound = m_doc.m_strBeepSound;
    g.m_strMapsCExe = m_doc.m_strMapsCExe;

    CBackGrandSetup& b = *m_pBackground;
    b.m_strBackground = m_doc.m_strBackground;
    b.m_nScale = m_doc.m_nBackgroundScale;
    b.m_strBackColor = m_doc.m_strBackColor;

    CMapLogNotfyProperty& l = *m_pLog;
    l.m_strLogSize = std::to_string(m_doc.m_nLogSize);
    l.m_strLogSend = m_doc.m_strLogSend;
    l.m_strLogSaveDir = m_doc.m_strLogSaveDir;
    l.m_strSmtpServer = m_doc.m_strSmtpServer;
    l.m_strMailFrom = m_doc.m_strMailFrom;
    l.m_nMailAuth = m_doc.m_nMailAuth;
    l.m_strMailUser = m_doc.m_strMailUser;
    l.m_strMailPasswd = m_doc.m_strMailPasswd;
    l.m_nWinELog = static_cast<int>(m_doc.m_nWinELog);
    l.m_strWinELogTemplate = m_doc.m_strWinELogTemplate;
    // The page gets the addresses of the document's lists, not copies, so its OnOK changes the
    // document directly and ApplyToDocument has no rules to copy. The document must outlive the
    // sheet.
    l.m_pTrapRules = &m_doc.m_defTrapList;
    l.m_pAlarmRules = &m_doc.m_defAlarmList;
}

int CMapPropertySheet::DoModal() {
    m_pTabs->setCurrentIndex(0);
    // The first tab is normally current already, in which case setCurrentIndex emits no signal;
    // the direct call makes sure that the page is initialised.
    OnPageShown(0);
    return RunDialog(*this);
}

// The indexes follow the order of the addTab calls in the constructor and must change with it.
// This runs whenever another tab becomes current, so a page's OnInitDialog is called again when
// the user returns to it.
void CMapPropertySheet::OnPageShown(int nIndex) {
    if (nIndex == 0)
        m_pGeneral->OnInitDialog();
    else if (nIndex == 1)
        m_pBackground->OnInitDialog();
    else if (nIndex == 2)
        m_pLog->OnInitDialog();
}

// Stores the pages' fields, then checks the user names and passwords. A failed check returns
// without accept, which leaves the dialog open for a correction.
void CMapPropertySheet::OnOK() {
    // Each shown page stores its fields first; the log page also rewrites its rule lists.
    m_pGeneral->OnOK();
    // The pages have to store their fields before the checks below, which read the members and not
    // the widgets.
    m_pBackground->OnOK();
    m_pLog->OnOK();
    // The map keeps these as one word each: a blank would cut them when it is read again.
    const bool bGeneralOk =
        !m_pGeneral->IsBuilt() || (maptext::IsOneWord(m_pGeneral->m_strComOrUser) &&
                                   maptext::IsOneWord(m_pGeneral->m_strPasswd));
    // A page that was never shown passes unchecked, since its values will not be written back.
    const bool bLogOk = !m_pLog->IsBuilt() || (maptext::IsOneWord(m_pLog->m_strMailUser) &&
                                               maptext::IsOneWord(m_pLog->m_strMailPasswd));
    if (!bGeneralOk || !bLogOk) {
        // The page at fault comes to the front before the message appears; if both fail, it is the
        // general page. The cast gives both branches one pointer type.
        m_pTabs->setCurrentWidget(bGeneralOk ? static_cast<QWidget*>(m_pLog) : m_pGeneral);
        VirelMessageBox(this, QStringLiteral("ユーザ名とパスワードに空白は使えません。"));
        return;
    }
    accept();
}

// Writes back only the pages that were built, so a tab the user never opened leaves its settings
// as they were. The receivers are handled afterwards because they take their ports and switches
// from the document.
void CMapPropertySheet::ApplyToDocument() {
    bool bRepaint = false;
    if (m_pBackground->IsBuilt()) {
        const CBackGrandSetup& b = *m_pBackground;
        // The comparison must come before the assignments below, after which old and new values
        // would always be equal.
        bRepaint = b.m_strBackground != m_doc.m_strBackground ||
                   b.m_nScale != m_doc.m_nBackgroundScale ||
                   b.m_strBackColor != m_doc.m_strBackColor;
        m_doc.m_strBackground = b.m_strBackground;
        m_doc.m_nBackgroundScale = b.m_nScale;
        m_doc.m_strBackColor = b.m_strBackColor;
    }
    if (m_pGeneral->IsBuilt()) {
        const CMapGenProperty& g = *m_pGeneral;
        // Leading digits; 0 for a text without them ("受信しない").
        m_doc.m_nDefPollInt = text::LeadingInt(g.m_strPollInt);
        m_doc.m_nDefTimeout = text::LeadingInt(g.m_strTimeout);
        m_doc.m_nDefRetry = text::LeadingInt(g.m_strRetry);
        m_doc.m_nDefSnmpMode = g.m_nSnmpMode + 1;
        m_doc.m_strDefComOrUser = g.m_strComOrUser;
        m_doc.m_strDefPasswd = g.m_strPasswd;
        m_doc.m_bUnalarm = g.m_bUnalarm ? 1 : 0;
        m_doc.m_nSyslogPort = Port(g.m_strSyslogPort);
        m_doc.m_nSyslogNot = g.m_bSyslogNot ? 1 : 0;
        m_doc.m_nSyslogLevel = static_cast<uint32_t>(g.m_nSyslogLevel);
        m_doc.m_nDhcpMon = g.m_bDhcpMon ? 1 : 0;
        m_doc.m_bDhcpQuiet = g.m_bDhcpQuiet ? 1 : 0;
        m_doc.m_bNoMacAdcLog = g.m_bNoMacAdcLog ? 1 : 0;
        m_doc.m_nTrapPort = Port(g.m_strTrapPort);
        m_doc.m_bIgnTrapAf = g.m_bIgnTrapAf ? 1 : 0;
        m_doc.m_strBeepLevel = g.m_strBeepLevel;
        m_doc.m_nBeepInterval = text::LeadingInt(g.m_strBeepInterval);
        m_doc.m_strBeepSound = g.m_strBeepSound;
        m_doc.m_strMapsCExe = g.m_strMapsCExe;
    }
    if (m_pLog->IsBuilt()) {
        const CMapLogNotfyProperty& l = *m_pLog;
        m_doc.m_nLogSize = text::LeadingInt(l.m_strLogSize);
        m_doc.m_strLogSend = l.m_strLogSend;
        m_doc.m_strLogSaveDir = l.m_strLogSaveDir;
        m_doc.m_strSmtpServer = l.m_strSmtpServer;
        m_doc.m_strMailFrom = l.m_strMailFrom;
        m_doc.m_nMailAuth = l.m_nMailAuth;
        m_doc.m_strMailUser = l.m_strMailUser;
        m_doc.m_strMailPasswd = l.m_strMailPasswd;
        m_doc.m_nWinELog = static_cast<uint32_t>(l.m_nWinELog);
        m_doc.m_strWinELogTemplate = l.m_strWinELogTemplate;
    }
    // This part runs after every OK, even if the general page was never opened. A receiver that
    // fails to start only brings up a message: the new settings stay in the document and the
    // remaining receivers are still tried.
    if (CMapDocHost* pHost = m_doc.GetHost()) {
        if (!pHost->RestartTrapListener(m_doc.m_nTrapPort))
            VirelMessageBox(this, QStringLiteral("TRAP受信できません。"));
        // Port 0 means no syslog reception and stops it, whereas the trap listener above is given
        // its port even when it is 0.
        if (m_doc.m_nSyslogPort == 0)
            pHost->StopSyslog();
        else if (!pHost->StartSyslog(m_doc.m_nSyslogPort))
            VirelMessageBox(this, QStringLiteral("syslog受信できません。"));
        // The client side (1) and the server side (0) are started separately, so one can run when
        // the other fails.
        if (m_doc.m_nDhcpMon != 0) {
            if (!pHost->StartDhcpMonitor(1))
                VirelMessageBox(this, QStringLiteral("DHCPクライアント側モニタができません。"));
            if (!pHost->StartDhcpMonitor(0))
                VirelMessageBox(this, QStringLiteral("DHCPサーバ側モニタができません。"));
        } else {
            pHost->StopDhcpMonitor(0);
            pHost->StopDhcpMonitor(1);
        }
    }
    // The map counts as modified and the change is logged after every OK, even when no value
    // differs; only the full redraw depends on a real change of the background.
    m_doc.SetModifiedFlag(true);
    m_doc.AddEventLog(0, 1, "", "MAP属性変更");
    if (bRepaint)
        m_doc.UpdateAllViews(CDocView::HINT_ALL);
}
