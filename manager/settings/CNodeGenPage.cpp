/*
 * Edits one node's identity, management texts and its own polling and SNMP settings on a property
 * page. OnInitDialog builds the controls, copies the node into members and shows them; UpdateData
 * then moves values between members and controls. OnKillActive reads the controls and validates
 * them, while OnOK writes the members into the node without reading the controls again, so it
 * relies on an earlier UpdateData(true). Beside this, OnReread starts an SNMP request which a
 * timer watches; its answer goes into members and controls, and reaches the node only through
 * OnOK.
 */
#include "manager/settings/CNodeGenPage.h"

#include "common/snmp/SnmpModeNames.h"
#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/model/MapText.h"
#include "manager/settings/CDiscoverConfDlg.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/settings/logic/NodePageSnmp.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/SelectValue.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using text::Q;
using text::Std;

namespace {

// A static inside the function exists from its first use, whatever the order in which other
// statics are set up. While it is empty, OnLearn opens its own dialog.
CNodeGenPage::LearnHandler& Learner() {
    static CNodeGenPage::LearnHandler handler;
    return handler;
}

// -1 (the map default) shows empty.
QString NumberText(int32_t n) {
    return n == -1 ? QString() : QString::number(n);
}
// The way back from NumberText: a blank field gives -1, the map default, and "10" gives 10. Text
// that is not a number gives 0, not -1, because toInt returns 0 on failure.
int32_t NumberValue(const QString& s) {
    if (s.trimmed().isEmpty())
        return -1;
    return s.trimmed().toInt();
}

QComboBox* MakeList(QWidget* pParent, const QStringList& items) {
    auto* pList = new QComboBox(pParent);
    pList->addItems(items);
    return pList;
}

} // namespace

void CNodeGenPage::SetSymbolChooser(SymbolChooser chooser) {
    settings::SetSymbolChooser(std::move(chooser));
}
void CNodeGenPage::SetLearnHandler(LearnHandler handler) {
    Learner() = std::move(handler);
}

CNodeGenPage::CNodeGenPage(QWidget* pParent) : CNodePage(pParent) {}

CNodeGenPage::~CNodeGenPage() {
    // The re-read ends with the page.
    m_snmp.Reset();
}

// Must run before UpdateData, EnableSnmpFields or ShowIcon, which use the control pointers without
// a check. The page is the parent of the controls, so Qt deletes them with it.
void CNodeGenPage::BuildControls() {
    m_pName = new QLineEdit(this);
    m_pAddress = new QLineEdit(this);
    m_pMacAddr = new QLineEdit(this);
    m_pMacAddr->setReadOnly(true);
    m_pVendor = new QLineEdit(this);
    m_pVendor->setReadOnly(true);
    m_pAddrMode = MakeList(this, {QStringLiteral("IP固定"), QStringLiteral("MAC固定"),
                                  QStringLiteral("ホスト名固定")});
    m_pIconField = new QLabel(this);
    m_pIconField->setFixedSize(36, 36);
    m_pIconButton = new QPushButton(QStringLiteral("変更"), this);
    m_pPanel = new QComboBox(this);
    m_pPanel->setEditable(true);
    m_pPanel->setMinimumWidth(140);
    // The box is editable so that a node can name a file which is not in the list. NoInsert keeps
    // typed text from being added to the list on Enter.
    m_pPanel->setInsertPolicy(QComboBox::NoInsert);
    m_pTraffic = new QComboBox(this);
    m_pTraffic->setEditable(true);
    m_pTraffic->setMinimumWidth(140);
    m_pTraffic->setInsertPolicy(QComboBox::NoInsert);
    m_pSnmpv3 = new QLineEdit(this);
    m_pSnmpv3->setReadOnly(true);
    m_pContact = new QLineEdit(this);
    m_pLocation = new QLineEdit(this);
    m_pSysOid = new QLineEdit(this);
    m_pLearn = new QPushButton(QStringLiteral("学習"), this);
    m_pUrl = new QLineEdit(this);
    // The empty first entry stands for -1, the map default, as it does in the timeout and retry
    // lists below.
    m_pPollInt = MakeList(this, {"", "1", "5", "10", "30", "60", "180", "300", "600"});
    m_pTimeout = MakeList(this, {"", "1", "2", "3", "5", "10", "15", "30", "60"});
    m_pRetry = MakeList(this, {"", "0", "1", "2", "3", "5", "10", "15"});
    // The list index is itself the stored mode: the default entry is 0 and the names from
    // SnmpModeNames follow from 1. Reordering the list would change the meaning of stored nodes.
    m_pSnmpMode = MakeList(this, QStringList{QStringLiteral("デフォルト")} + SnmpModeNames());
    m_pSnmpPort = MakeList(this, {QStringLiteral("161")});
    m_pSnmpPort->setEditable(true);
    m_pSnmpPort->setInsertPolicy(QComboBox::NoInsert);
    m_pComOrUser = new QLineEdit(this);
    m_pPasswd = new QLineEdit(this);
    m_pPasswd->setEchoMode(QLineEdit::Password);
    m_pPollBh = new QCheckBox(QStringLiteral("就業時間のみポーリング"), this);
    m_pNotBh = new QCheckBox(QStringLiteral("就業時間のみ通知"), this);
    m_pAutoAck = new QCheckBox(QStringLiteral("復帰時に自動確認"), this);
    m_pReread = new QPushButton(QStringLiteral("再取得"), this);
    // Runs only while a re-read is under way: OnReread starts it and OnRereadTimer stops it. It
    // looks at the request every 100 ms.
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(100);

    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    auto* pNodeBox = new QGroupBox(QStringLiteral("ノード属性"), this);
    auto* pNode = new QGridLayout(pNodeBox);
    pNode->addWidget(label("ノード名"), 0, 0);
    pNode->addWidget(m_pName, 0, 1);
    pNode->addWidget(label("ＩＰアドレス"), 1, 0);
    pNode->addWidget(m_pAddress, 1, 1);
    pNode->addWidget(label("MACアドレス"), 2, 0);
    pNode->addWidget(m_pMacAddr, 2, 1);
    pNode->addWidget(label("NICメーカ"), 3, 0);
    pNode->addWidget(m_pVendor, 3, 1);
    pNode->addWidget(label("アドレスモード"), 4, 0);
    pNode->addWidget(m_pAddrMode, 4, 1);
    pNode->addWidget(label("アイコン"), 0, 2);
    pNode->addWidget(m_pIconField, 0, 3, 2, 1);
    pNode->addWidget(m_pIconButton, 2, 3);
    pNode->addWidget(label("パネル"), 3, 2);
    pNode->addWidget(m_pPanel, 3, 3);
    pNode->addWidget(label("グラフ"), 4, 2);
    pNode->addWidget(m_pTraffic, 4, 3);
    pNode->addWidget(label("SNMPv3情報"), 5, 0);
    pNode->addWidget(m_pSnmpv3, 5, 1, 1, 3);

    auto* pInfoBox = new QGroupBox(QStringLiteral("管理情報"), this);
    auto* pInfo = new QGridLayout(pInfoBox);
    pInfo->addWidget(label("管理担当者"), 0, 0);
    pInfo->addWidget(m_pContact, 0, 1, 1, 2);
    pInfo->addWidget(label("設置場所"), 1, 0);
    pInfo->addWidget(m_pLocation, 1, 1, 1, 2);
    pInfo->addWidget(label("sysObjectID"), 2, 0);
    pInfo->addWidget(m_pSysOid, 2, 1);
    pInfo->addWidget(m_pLearn, 2, 2);
    pInfo->addWidget(label("関連ＵＲＬ"), 3, 0);
    pInfo->addWidget(m_pUrl, 3, 1, 1, 2);
    pInfo->addWidget(m_pReread, 4, 2);

    auto* pPollBox = new QGroupBox(QStringLiteral("ポーリング設定"), this);
    auto* pPoll = new QGridLayout(pPollBox);
    pPoll->addWidget(label("ポーリング周期"), 0, 0);
    pPoll->addWidget(m_pPollInt, 0, 1);
    pPoll->addWidget(label("秒"), 0, 2);
    pPoll->addWidget(label("タイムアウト"), 1, 0);
    pPoll->addWidget(m_pTimeout, 1, 1);
    pPoll->addWidget(label("秒"), 1, 2);
    pPoll->addWidget(label("リトライ"), 2, 0);
    pPoll->addWidget(m_pRetry, 2, 1);
    pPoll->addWidget(label("回"), 2, 2);
    pPoll->addWidget(label("SNMPモード"), 0, 3);
    pPoll->addWidget(m_pSnmpMode, 0, 4);
    pPoll->addWidget(label("SNMPポート"), 1, 3);
    pPoll->addWidget(m_pSnmpPort, 1, 4);
    pPoll->addWidget(label("Community/User"), 2, 3);
    pPoll->addWidget(m_pComOrUser, 2, 4);
    pPoll->addWidget(label("Password"), 3, 3);
    pPoll->addWidget(m_pPasswd, 3, 4);
    pPoll->addWidget(m_pPollBh, 4, 0, 1, 2);
    pPoll->addWidget(m_pNotBh, 4, 2, 1, 2);
    pPoll->addWidget(m_pAutoAck, 4, 4);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pNodeBox);
    pLayout->addWidget(pInfoBox);
    pLayout->addWidget(pPollBox);

    connect(m_pIconButton, &QPushButton::clicked, this, [this] { OnChangeIcon(); });
    connect(m_pReread, &QPushButton::clicked, this, [this] { OnReread(); });
    connect(m_pLearn, &QPushButton::clicked, this, [this] { OnLearn(); });
    // The signal activated comes only from a choice by the user. One that also fires on
    // setCurrentIndex would run UpdateData(true) in the middle of UpdateData(false) and overwrite
    // the port, user and password members with controls not yet filled.
    connect(m_pSnmpMode, &QComboBox::activated, this, [this] { OnSnmpModeChange(); });
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnRereadTimer(); });
}

// Fills the members only; the controls follow in UpdateData(false). For a new node, or without any
// node, just the name and icon get defaults and the other members keep what they held before.
void CNodeGenPage::LoadFromNode() {
    if (m_bNewNode || !m_pNode) {
        m_strName = QStringLiteral("NODE");
        m_strIcon = QStringLiteral("KALMO");
        return;
    }
    const CNodeNetwork& node = *m_pNode;
    m_strName = Q(node.m_strName);
    m_strAddress = Q(node.m_strAddress);
    m_strMacAddr = Q(node.m_strMacAddr);
    // The vendor is looked up from the MAC address at each load. It is for display only, like the
    // MAC address itself: OnOK writes neither back.
    if (CScreenHost* pApp = GetScreenHost())
        m_strVendor = Q(pApp->GetArpTable().GetVendor(node.m_strMacAddr));
    m_nAddrMode = node.m_nAddrMode;
    m_strIcon = Q(node.m_strIcon);
    m_strPanel = Q(node.m_strPanel);
    m_strTraffic = Q(node.m_strTraffic);
    // Without an engine ID the field stays empty. With one it reads, for example, "EngID=8000
    // Boots=3 Time=1200"; the field is read-only and is not written back.
    if (!node.m_strEngineId.empty()) {
        m_strSnmpv3 = QStringLiteral("EngID=%1 Boots=%2 Time=%3")
                          .arg(Q(node.m_strEngineId))
                          .arg(node.m_nEngineBoots)
                          .arg(node.m_nEngineTime);
    }
    m_strContact = Q(node.m_strSysContact);
    m_strLocation = Q(node.m_strSysLocation);
    m_strSysOid = Q(node.m_strSysOid);
    m_strUrl = Q(node.m_strUrl);
    // A stored -1 shows as an empty field and 30 as "30". NumberValue reverses this in OnOK, so an
    // untouched field keeps its value.
    m_strPollInt = NumberText(node.m_nPollInt);
    m_strTimeout = NumberText(node.m_nTimeout);
    m_strRetry = NumberText(node.m_nRetry);
    m_nSnmpMode = node.m_nSnmpMode;
    m_strSnmpPort = Q(node.m_strSnmpPort);
    m_strComOrUser = Q(node.m_strComOrUser);
    m_strPasswd = Q(node.m_strPasswd);
    m_bPollBh = node.m_bPollBh;
    m_bNotBh = node.m_bNotBh;
    m_bAutoAck = node.m_bAutoAck;
}

void CNodeGenPage::OnInitDialog() {
    BuildControls();
    LoadFromNode();
    // Remembered so that OnKillActive can tell a rename from an unchanged name.
    m_strOldName = m_strName;
    // The lists are filled before UpdateData(false). The first items added to an empty combo box
    // make its first entry current, which would replace the node's own panel and graph names in
    // the edit fields.
    m_pPanel->addItems(settings::ProgramFolderFiles("panel", "*.trv"));
    m_pTraffic->addItems(settings::ProgramFolderFiles("traffic", "*.trf"));
    UpdateData(false);
    m_pReread->setEnabled(!m_bNewNode);
    EnableSnmpFields();
}

// True reads the controls into the members, false shows the members. The MAC address, vendor,
// SNMPv3 text and icon are only shown and never read back, since the user cannot type into them;
// the icon member changes in OnChangeIcon.
void CNodeGenPage::UpdateData(bool bSave) {
    if (bSave) {
        m_strName = m_pName->text();
        m_strAddress = m_pAddress->text();
        m_nAddrMode = m_pAddrMode->currentIndex();
        m_strPanel = m_pPanel->currentText();
        m_strTraffic = m_pTraffic->currentText();
        m_strContact = m_pContact->text();
        m_strLocation = m_pLocation->text();
        m_strSysOid = m_pSysOid->text();
        m_strUrl = m_pUrl->text();
        m_strPollInt = m_pPollInt->currentText();
        m_strTimeout = m_pTimeout->currentText();
        m_strRetry = m_pRetry->currentText();
        // The index is -1 when nothing is selected; it is stored as 0, the default mode.
        m_nSnmpMode = m_pSnmpMode->currentIndex() < 0 ? 0 : m_pSnmpMode->currentIndex();
        m_strSnmpPort = m_pSnmpPort->currentText();
        m_strComOrUser = m_pComOrUser->text();
        m_strPasswd = m_pPasswd->text();
        m_bPollBh = m_pPollBh->isChecked() ? 1 : 0;
        m_bNotBh = m_pNotBh->isChecked() ? 1 : 0;
        m_bAutoAck = m_pAutoAck->isChecked() ? 1 : 0;
        return;
    }
    m_pName->setText(m_strName);
    m_pAddress->setText(m_strAddress);
    m_pMacAddr->setText(m_strMacAddr);
    m_pVendor->setText(m_strVendor);
    // An address mode outside 0 to 2 shows as the first entry. A stored 5 is thus shown as 0, and
    // becomes 0 in the node once the controls are read and OnOK runs.
    m_pAddrMode->setCurrentIndex(m_nAddrMode >= 0 && m_nAddrMode <= 2 ? m_nAddrMode : 0);
    // Setting the edit text, rather than selecting an entry, also shows a name for which the list
    // has no file.
    m_pPanel->setEditText(m_strPanel);
    m_pTraffic->setEditText(m_strTraffic);
    m_pSnmpv3->setText(m_strSnmpv3);
    m_pContact->setText(m_strContact);
    m_pLocation->setText(m_strLocation);
    m_pSysOid->setText(m_strSysOid);
    m_pUrl->setText(m_strUrl);
    SelectValue(m_pPollInt, m_strPollInt);
    SelectValue(m_pTimeout, m_strTimeout);
    SelectValue(m_pRetry, m_strRetry);
    // Modes 0 to 6 are taken as list indexes; any other value shows as entry 0.
    m_pSnmpMode->setCurrentIndex(m_nSnmpMode >= 0 && m_nSnmpMode <= 6 ? m_nSnmpMode : 0);
    m_pSnmpPort->setEditText(m_strSnmpPort);
    m_pComOrUser->setText(m_strComOrUser);
    m_pPasswd->setText(m_strPasswd);
    m_pPollBh->setChecked(m_bPollBh != 0);
    m_pNotBh->setChecked(m_bNotBh != 0);
    m_pAutoAck->setChecked(m_bAutoAck != 0);
    ShowIcon();
}

// Decides by m_nSnmpMode and not by the combo box, so the member must be up to date. Mode 0 locks
// both fields, modes 1 and 2 open the community or user field, and modes above 2 open the password
// as well. OnKillActive demands entries along the same limits, so change both together.
void CNodeGenPage::EnableSnmpFields() {
    m_pComOrUser->setEnabled(m_nSnmpMode != 0);
    m_pPasswd->setEnabled(m_nSnmpMode > 2);
}

void CNodeGenPage::OnSnmpModeChange() {
    UpdateData(true);
    EnableSnmpFields();
}

// Shows the image for m_strIcon. Without a screen host there is no image source, so the field is
// emptied.
void CNodeGenPage::ShowIcon() {
    CScreenHost* pApp = GetScreenHost();
    if (!pApp) {
        m_pIconField->clear();
        return;
    }
    const QPixmap image = pApp->GetLargeImage(pApp->GetIconIndex(Std(m_strIcon)));
    // A null image clears the field. Others are scaled to 32 by 32 so that they fit the fixed 36
    // pixel label.
    m_pIconField->setPixmap(image.isNull() ? QPixmap() : image.scaled(32, 32));
}

// An empty result keeps the current icon. A new choice changes only the member and the picture;
// the node gets it in OnOK.
void CNodeGenPage::OnChangeIcon() {
    const QString strChosen = settings::ChooseSymbol(this, "シンボル選択", m_strIcon);
    if (!strChosen.isEmpty() && strChosen != m_strIcon) {
        m_strIcon = strChosen;
        ShowIcon();
    }
}

// Asks the device with the settings now on the page, even when they are not saved in the node yet.
// It returns once the request is started; OnRereadTimer collects the answer.
bool CNodeGenPage::OnReread() {
    CScreenHost* pApp = GetScreenHost();
    if (!pApp)
        return false;
    // What the user typed last is what he wants asked.
    UpdateData(true);
    const tagNodeSnmp snmp = settings::PageSnmpSettings(
        pApp->GetDocument(), {m_strAddress, m_strSnmpPort, m_strRetry, m_strTimeout, m_strComOrUser,
                              m_strPasswd, m_nSnmpMode});
    // The names carry no instance. A GETNEXT on sysContact returns the next object, sysContact.0,
    // and that is the name under which OnRereadTimer looks the value up.
    if (!m_snmp.GetNext(snmp.nMode, snmp.strHost, snmp.strComOrUser, snmp.strPasswd,
                        "sysLocation\tsysContact\tsysObjectID", snmp.nTimeout, snmp.nRetry))
        return false;
    // Locked only after the request has started, so a failed start leaves the button usable. The
    // lock keeps a click from starting a second request on the same m_snmp.
    m_pReread->setEnabled(false);
    m_pTimer->start();
    return true;
}

// Returns at once on each tick until the request is finished, then handles the result a single
// time. A failed request leaves the contact, location and sysObjectID on the page as they were.
void CNodeGenPage::OnRereadTimer() {
    if (m_snmp.m_nState != CSnmpApi::kStateFinished)
        return;
    // Stopped before the message box below. The box runs its own event loop, in which further
    // ticks would find the request still finished and open more boxes.
    m_pTimer->stop();
    m_pReread->setEnabled(true);
    if (m_snmp.m_nError != CSnmpApi::kErrorNone) {
        VirelMessageBox(this, QStringLiteral("取得失敗しました。"));
    } else {
        const std::string strResult = m_snmp.GetResultText();
        m_strContact = Q(GetValueText(strResult, "sysContact.0"));
        m_strLocation = Q(GetValueText(strResult, "sysLocation.0"));
        m_strSysOid = Q(GetValueText(strResult, "sysObjectID.0"));
        UpdateData(false);
        if (CScreenHost* pApp = GetScreenHost())
            pApp->GetDocument().AddEventLog(0, 1, Std(m_strName), "再取得実施");
    }
    // Comes last because the error and the result text are read from m_snmp above. It leaves the
    // object ready for the next request.
    m_snmp.Reset();
}

// Reads the controls first, so that a sysObjectID just typed is the one passed on. A handler that
// has been set takes the place of the dialog and gets the same four values.
void CNodeGenPage::OnLearn() {
    UpdateData(true);
    if (Learner()) {
        Learner()(this, m_strSysOid, m_strIcon, m_strPanel, m_strTraffic);
        return;
    }
    // What the table editor saves is its own business; the page keeps its values.
    CDiscoverConfDlg dlg(this);
    dlg.m_strSysOid = m_strSysOid;
    dlg.m_strIcon = m_strIcon;
    dlg.m_strPanel = m_strPanel;
    dlg.m_strTraffic = m_strTraffic;
    dlg.DoModal();
}

// Reads the controls and checks them one rule at a time; the first failure shows its message and
// returns false. The members hold the new input even then, but the node is not touched.
bool CNodeGenPage::OnKillActive() {
    UpdateData(true);
    auto fail = [this](const char* text) {
        VirelMessageBox(this, QString::fromUtf8(text));
        return false;
    };
    // Blank, tab, newline, comma, colon and semicolon are refused anywhere in the name: "sw:1"
    // fails and "sw-1" passes. An empty name passes this loop and is caught further down.
    static const QString kBadChars = QStringLiteral(" \t\n,;:");
    for (QChar c : m_strName) {
        if (kBadChars.contains(c))
            return fail("名前に使用できない文字があります。(空白,:;)");
    }
    if (m_strAddress.isEmpty())
        return fail("IPアドレスを入力してください。");
    if (m_strName.isEmpty())
        return fail("ノード名を入力してください。");
    // An unchanged name is not looked up, because the lookup would find the node itself and refuse
    // every save.
    if (m_bNewNode || m_strName != m_strOldName) {
        CScreenHost* pApp = GetScreenHost();
        if (pApp && pApp->GetDocument().ObjectExists(Std(m_strName)))
            return fail("ノード名はすでに使われています。");
    }
    // Mode 0 skips these checks, as OnOK clears both texts in that case. Modes 1 and 2 need the
    // community or user, and from 3 on a password is needed too.
    if (m_nSnmpMode != 0) {
        if (m_strComOrUser.isEmpty())
            return fail("Commnity/User名が必要です。");
        if (m_nSnmpMode >= 3 && m_strPasswd.isEmpty())
            return fail("Passwdが必要です。");
        // The map keeps each as one word: a blank would cut it when the map is read again.
        if (!maptext::IsOneWord(Std(m_strComOrUser)) || !maptext::IsOneWord(Std(m_strPasswd)))
            return fail("Commnity/User名とPasswdに空白は使えません。");
    }
    return true;
}

// Writes the members into the node and does not validate or read the controls, so OnKillActive
// must have succeeded before. Without a node or a screen host nothing is written.
void CNodeGenPage::OnOK() {
    CScreenHost* pApp = GetScreenHost();
    if (!m_pNode || !pApp)
        return;
    CNodeNetwork& node = *m_pNode;
    CVIRELDoc& doc = pApp->GetDocument();
    bool bChanged = false;
    // Compared before the assignments below, after which old and new would be equal. Only the
    // address and the icon ask for a view update here; a new node leaves the flag false.
    if (!m_bNewNode)
        bChanged = node.m_strAddress != Std(m_strAddress) || node.m_strIcon != Std(m_strIcon);
    node.m_strAddress = Std(m_strAddress);
    node.m_strIcon = Std(m_strIcon);
    // The address index follows the node's address (also inside a rename).
    doc.InvalidateIndexes();
    // A new node simply takes its name. An existing one is renamed through the document, since
    // other records hold the node's name as well, for example m_strNodeName in a polling.
    if (m_bNewNode) {
        node.m_strName = Std(m_strName);
    } else if (node.m_strName != Std(m_strName)) {
        // The rename rebuilds the views itself.
        doc.RenameObject(node.m_strName, Std(m_strName));
        bChanged = false;
    }
    // OnKillActive does not check these texts in mode 0, and their fields are locked then.
    // Clearing them keeps old or unchecked text out of the node.
    if (m_nSnmpMode == 0) {
        m_strComOrUser.clear();
        m_strPasswd.clear();
    }
    node.m_strComOrUser = Std(m_strComOrUser);
    node.m_strPasswd = Std(m_strPasswd);
    node.m_nSnmpMode = m_nSnmpMode;
    node.m_nAddrMode = m_nAddrMode;
    node.m_strSnmpPort = Std(m_strSnmpPort);
    node.m_strUrl = Std(m_strUrl);
    // A blank field goes back to -1, the map default, while "5" is stored as 5.
    node.m_nTimeout = NumberValue(m_strTimeout);
    node.m_nRetry = NumberValue(m_strRetry);
    node.m_nPollInt = NumberValue(m_strPollInt);
    node.m_strPanel = Std(m_strPanel);
    node.m_strTraffic = Std(m_strTraffic);
    node.m_strSysContact = Std(m_strContact);
    node.m_strSysLocation = Std(m_strLocation);
    node.m_strSysOid = Std(m_strSysOid);
    node.m_bAutoAck = m_bAutoAck;
    node.m_bNotBh = m_bNotBh;
    node.m_bPollBh = m_bPollBh;
    if (bChanged)
        doc.UpdateAllViews(0);
}
