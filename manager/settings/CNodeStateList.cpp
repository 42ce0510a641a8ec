/*
 * Shows one node's state in a modal dialog and carries out the user's actions on it. The caller
 * sets m_pNode before DoModal, which prepares the lists and then runs the dialog. UpdateStateView
 * turns the node's records into list rows, folds their states into worst values and passes those
 * to MakeDiagnosis for the text. Rows carry a key instead of a pointer, so handlers look the
 * interface or polling up again by that key before they use it. Actions that change states, levels
 * or properties end in a refresh, and UpdateButtons then sets the buttons from the rows and the
 * selection. The sort direction and the event viewer are shared by all instances of the dialog.
 */
#include "manager/settings/CNodeStateList.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/netsvc/CWolSock.h"
#include "manager/settings/CNodePropertySheet.h"
#include "manager/settings/DialogControls.h"
#include "manager/settings/SaveFileName.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/settings/logic/FormatText.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/VirelMessageBox.h"
#include "platform/AtomicFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using text::Q;

namespace {

using settings::Format;

// Formats a time in the local zone. strftime returns 0 when the result does not fit the 128 bytes,
// and the buffer contents are then unspecified, so an empty string is returned instead of the
// buffer.
std::string FormatLocal(int64_t tTime, const char* pszFormat) {
    const std::time_t t = static_cast<std::time_t>(tTime);
    std::tm tmLocal{};
    localtime_r(&t, &tmLocal);
    char buf[128];
    if (std::strftime(buf, sizeof buf, pszFormat, &tmLocal) == 0)
        return {};
    return buf;
}

// The states that enable the acknowledge button. State 2 counts although MakeDiagnosis describes
// it as working again after a failure, while state 3 is a fault there but does not enable the
// button by itself.
bool IsAckState(int nState) {
    return nState == 2 || nState == 4 || nState == 5;
}
// States 3 to 5 are the ones the diagnosis words as a present fault. The value -1, used for "not
// watched", falls outside the range.
bool IsFault(int nState) {
    return nState >= 3 && nState <= 5;
}

// One switch for both lists: the first click sorts descending.
bool g_bStateSortAscending = false;

// Three-way comparison that needs just operator<. It gives -1, 0 or 1, so SortRows can turn the
// direction round by testing the sign.
template <class T> int Cmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The order of these titles is the column numbering used by the setText calls in UpdateStateView
// and by the switch in OnIfHeader. Moving a title means changing both.
const std::vector<std::string> kIfTitles = {"状態",   "監視ﾚﾍﾞﾙ", "I/F説明", "IPｱﾄﾞﾚｽ", "回数",
                                            "稼働率", "確認時刻", "I/F種別", "ｲﾝﾃﾞｯｸｽ"};
// The same coupling holds here with UpdateStateView and OnPollHeader. In addition UpdateButtons
// reads column 8, the number of logged values, as a number.
const std::vector<std::string> kPollTitles = {"状態",         "監視ﾚﾍﾞﾙ", "監視項目",
                                              "回数",         "稼働率",   "確認時刻",
                                              "平均応答時間", "最終値",   "ログ保存数"};
const std::vector<std::string> kLogTitles = {"状態", "発生日時", "種別", "イベント"};

// Prepares a list's columns and its row behaviour. Without a screen host just the header labels
// are set, so the dialog can still be built and filled.
void SetupList(QTreeWidget* pList, const std::vector<std::string>& titles) {
    if (CScreenHost* pApp = GetScreenHost()) {
        InitListView(*pList, titles);
    } else {
        QStringList labels;
        for (const std::string& t : titles)
            labels.append(Q(t));
        pList->setHeaderLabels(labels);
    }
    pList->setRootIsDecorated(false);
    pList->setAllColumnsShowFocus(true);
    pList->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Gives a null icon when there is no screen host. Qt accepts that and the row simply shows no
// picture.
QIcon SmallIcon(const std::string& strKey) {
    CScreenHost* pApp = GetScreenHost();
    return pApp ? pApp->GetSmallIcon(strKey) : QIcon();
}

// The columns every interface and polling row starts with: state (with its icon) and level.
QTreeWidgetItem* NewStateRow(const std::string& strKey, const CVIRELState& state,
                             const std::string& strLevel) {
    // The item has no parent yet. The caller must add it to a list, which then owns it.
    auto* pItem = new QTreeWidgetItem();
    pItem->setData(0, CNodeStateList::kKeyRole, Q(strKey));
    pItem->setIcon(0, SmallIcon(state.GetStateKey()));
    pItem->setText(0, Q(state.GetStateName()));
    pItem->setText(1, Q(strLevel));
    return pItem;
}

// Share of good answers among the polls made; 0 before the first poll.
QString SuccessRate(double dOk, double dPolls) {
    // With 3 good answers out of 4 polls this gives "75.00%". The test on dPolls avoids a division
    // by zero for a record that was never polled.
    return Q(Format("%.2f%%", dPolls > 0 ? dOk * 100.0 / dPolls : 0.0));
}

// Sorts the rows of a list by a comparison of their keys.
void SortRows(QTreeWidget& list, const std::function<int(const QString&, const QString&)>& cmp,
              bool bAscending) {
    // takeTopLevelItem detaches a row without deleting it, so this function owns the rows until
    // addTopLevelItems hands them back. An early return in between would leak them and leave the
    // list empty.
    QList<QTreeWidgetItem*> rows;
    while (list.topLevelItemCount() > 0)
        rows.append(list.takeTopLevelItem(0));
    // Both directions use a strict comparison, so equal rows count as equivalent and the stable
    // sort keeps their previous order. Using the negation of "less" for descending would break the
    // ordering that std::stable_sort requires.
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c = cmp(a->data(0, CNodeStateList::kKeyRole).toString(),
                          b->data(0, CNodeStateList::kKeyRole).toString());
        return bAscending ? c < 0 : c > 0;
    });
    list.addTopLevelItems(rows);
}

// Linear search by id. The result still belongs to the node's list, so it must not be deleted or
// kept once that list may have changed. It is null for a null node or an unknown id.
CPolling* FindPolling(const CNodeNetwork* pNode, const std::string& strId) {
    if (!pNode)
        return nullptr;
    for (const auto& p : pNode->m_pollings)
        if (p->m_strId == strId)
            return p.get();
    return nullptr;
}

} // namespace

CNodeStateList::CNodeStateList(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("ノード現在状態"));
    setWindowModality(Qt::ApplicationModal);
    auto makeField = [this] {
        auto* p = new QLineEdit(this);
        p->setReadOnly(true);
        return p;
    };
    m_pName = makeField();
    m_pAddress = makeField();
    m_pMac = makeField();
    m_pContact = makeField();
    m_pLocation = makeField();
    m_pV3 = makeField();
    m_pStateIcon = new QLabel(this);
    m_pDiag = new QPlainTextEdit(this);
    m_pDiag->setReadOnly(true);
    m_pReason = new QComboBox(this);
    m_pReason->setEditable(true);
    m_pReason->setInsertPolicy(QComboBox::InsertAlphabetically);
    QStringList reasons = {"再起動の実施",     "実機の状況調査の実施",       "電源断を確認",
                           "管理担当者へ連絡", "原因不明のまま復旧",         "工事による影響",
                           "ハードウェア故障", "通信回線、通信経路上の問題", "ソフトウェア故障"};
    // Sorted before adding, because the insert policy concerns entries the user types, not the
    // ones given to addItems. Index -1 then leaves the field blank instead of preselecting the
    // first reason.
    reasons.sort();
    m_pReason->addItems(reasons);
    m_pReason->setCurrentIndex(-1);
    m_pAck = new QPushButton(QStringLiteral("確認"), this);
    m_pIfLevel = settings::MakeLevelList(this);
    settings::SelectText(m_pIfLevel, QStringLiteral("OFF"));
    m_pIfChange = new QPushButton(QStringLiteral("変更"), this);
    m_pPollLevel = settings::MakeLevelList(this);
    settings::SelectText(m_pPollLevel, QStringLiteral("OFF"));
    m_pPollChange = new QPushButton(QStringLiteral("変更"), this);
    m_pLogShow = new QPushButton(QStringLiteral("LOG表示"), this);
    m_pLogClear = new QPushButton(QStringLiteral("LOG消去"), this);
    m_pLogSave = new QPushButton(QStringLiteral("LOG保存"), this);
    m_pProperty = new QPushButton(QStringLiteral("プロパティ"), this);
    m_pWol = new QPushButton(QStringLiteral("WakeOnLan"), this);
    m_pRefresh = new QPushButton(QStringLiteral("更新"), this);
    auto* pClose = new QPushButton(QStringLiteral("閉じる"), this);
    m_pIfList = new QTreeWidget(this);
    m_pPollList = new QTreeWidget(this);
    m_pLogList = new QTreeWidget(this);
    // Several interfaces or pollings can be changed in one step, so these two lists allow multiple
    // selection. The event list works on one entry at a time.
    for (QTreeWidget* p : {m_pIfList, m_pPollList})
        p->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pLogList->setSelectionMode(QAbstractItemView::SingleSelection);

    connect(m_pRefresh, &QPushButton::clicked, this, [this] { UpdateStateView(); });
    connect(m_pAck, &QPushButton::clicked, this, [this] { OnAcknowledge(); });
    connect(m_pIfChange, &QPushButton::clicked, this, [this] { OnIfLevel(); });
    connect(m_pPollChange, &QPushButton::clicked, this, [this] { OnPollLevel(); });
    connect(m_pLogShow, &QPushButton::clicked, this, [this] { OnLogShow(); });
    connect(m_pLogClear, &QPushButton::clicked, this, [this] { OnLogClear(); });
    connect(m_pLogSave, &QPushButton::clicked, this, [this] { OnLogSave(); });
    connect(m_pProperty, &QPushButton::clicked, this, [this] { OnProperty(); });
    connect(m_pWol, &QPushButton::clicked, this, [this] { OnWakeOnLan(); });
    connect(pClose, &QPushButton::clicked, this, &QDialog::accept);
    // The buttons depend on what is selected in the interface and polling lists, so each selection
    // change works them out again. No button depends on the event list's selection.
    connect(m_pIfList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_pPollList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_pLogList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* pItem, int) { OnLogDoubleClick(pItem); });
    connect(m_pIfList->header(), &QHeaderView::sectionClicked, this,
            [this](int n) { OnIfHeader(n); });
    connect(m_pPollList->header(), &QHeaderView::sectionClicked, this,
            [this](int n) { OnPollHeader(n); });
    connect(m_pLogList->header(), &QHeaderView::sectionClicked, this,
            [this](int n) { SortListColumn(*m_pLogList, n, 0); });

    auto* pInfo = new QGroupBox(QStringLiteral("ノード情報"), this);
    auto* pForm = new QFormLayout();
    pForm->addRow(QStringLiteral("ノード名"), m_pName);
    pForm->addRow(QStringLiteral("ＩＰアドレス"), m_pAddress);
    pForm->addRow(QStringLiteral("MACアドレス"), m_pMac);
    pForm->addRow(QStringLiteral("管理担当者"), m_pContact);
    pForm->addRow(QStringLiteral("設置場所"), m_pLocation);
    pForm->addRow(QStringLiteral("SNMPv3情報"), m_pV3);
    auto* pInfoLayout = new QHBoxLayout(pInfo);
    pInfoLayout->addWidget(m_pStateIcon);
    pInfoLayout->addLayout(pForm, 1);
    pInfoLayout->addWidget(m_pDiag, 2);

    auto* pAckRow = new QHBoxLayout();
    pAckRow->addWidget(new QLabel(QStringLiteral("確認内容"), this));
    pAckRow->addWidget(m_pReason, 1);
    pAckRow->addWidget(m_pAck);
    pAckRow->addWidget(m_pWol);
    pAckRow->addWidget(m_pProperty);

    auto* pIfRow = new QHBoxLayout();
    pIfRow->addWidget(new QLabel(QStringLiteral("インターフェイス"), this));
    pIfRow->addStretch();
    pIfRow->addWidget(m_pIfLevel);
    pIfRow->addWidget(m_pIfChange);
    auto* pPollRow = new QHBoxLayout();
    pPollRow->addWidget(new QLabel(QStringLiteral("ポーリング項目"), this));
    pPollRow->addStretch();
    // The casts give the braced list one element type. The members are buttons and a combo box,
    // and without a common type the loop would not compile.
    for (QWidget* p : {static_cast<QWidget*>(m_pLogShow), static_cast<QWidget*>(m_pLogClear),
                       static_cast<QWidget*>(m_pLogSave), static_cast<QWidget*>(m_pPollLevel),
                       static_cast<QWidget*>(m_pPollChange)})
        pPollRow->addWidget(p);
    auto* pBottom = new QHBoxLayout();
    pBottom->addWidget(new QLabel(QStringLiteral("関連ログ"), this));
    pBottom->addStretch();
    pBottom->addWidget(m_pRefresh);
    pBottom->addWidget(pClose);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pInfo);
    pLayout->addLayout(pAckRow);
    pLayout->addLayout(pIfRow);
    pLayout->addWidget(m_pIfList);
    pLayout->addLayout(pPollRow);
    pLayout->addWidget(m_pPollList);
    pLayout->addWidget(m_pLogList);
    pLayout->addLayout(pBottom);
    resize(820, 720);
}

// A document set in m_pDoc takes precedence over the application's. The result is null when
// neither exists, so callers have to test it.
CVIRELDoc* CNodeStateList::Doc() const {
    if (m_pDoc)
        return m_pDoc;
    CScreenHost* pApp = GetScreenHost();
    return pApp ? &pApp->GetDocument() : nullptr;
}

// A function-local static is created on first use, so SetEventViewer may be called at any point of
// program start without depending on the order in which globals are initialised.
CNodeStateList::EventViewer& CNodeStateList::Viewer() {
    static EventViewer viewer;
    return viewer;
}

void CNodeStateList::SetEventViewer(EventViewer viewer) {
    Viewer() = std::move(viewer);
}

void CNodeStateList::ResetSortDirection() {
    g_bStateSortAscending = false;
}

// The lists are filled before the modal loop starts. m_pNode, and m_pDoc if it is used, must
// therefore be set before this call.
int CNodeStateList::DoModal() {
    OnInitDialog();
    return settings::RunModal(*this);
}

void CNodeStateList::OnInitDialog() {
    SetupList(m_pIfList, kIfTitles);
    SetupList(m_pPollList, kPollTitles);
    SetupList(m_pLogList, kLogTitles);
    if (!m_pNode) {
        // Without a node UpdateStateView is not run, and that is where the acknowledge, reason and
        // WakeOnLan controls get their state. UpdateButtons does not touch those three, so they
        // are switched off here.
        UpdateButtons();
        for (QWidget* p : {static_cast<QWidget*>(m_pAck), static_cast<QWidget*>(m_pReason),
                           static_cast<QWidget*>(m_pWol), static_cast<QWidget*>(m_pProperty)})
            p->setEnabled(false);
        return;
    }
    m_pName->setText(Q(m_pNode->m_strName));
    m_pAddress->setText(Q(m_pNode->m_strAddress));
    m_pContact->setText(Q(m_pNode->m_strSysContact));
    m_pLocation->setText(Q(m_pNode->m_strSysLocation));
    if (!m_pNode->m_strEngineId.empty())
        m_pV3->setText(Q(Format("EngID=%s Boots=%u Time=%d", m_pNode->m_strEngineId.c_str(),
                                m_pNode->m_nEngineBoots, m_pNode->m_nEngineTime)));
    UpdateStateView();
    // The widths are fitted once, after the first fill. Later refreshes do not call this again, so
    // a width the user has dragged stays as it is.
    for (QTreeWidget* p : {m_pIfList, m_pPollList, m_pLogList})
        AutoSizeColumns(*p);
    // Caps the description column at a quarter of the list width less 32 pixels: a list 800 wide
    // allows 168. At a width of 128 or less the limit is not positive and the column is left
    // alone.
    const int nLimit = m_pIfList->width() / 4 - 32;
    if (nLimit > 0 && m_pIfList->columnWidth(2) > nLimit)
        m_pIfList->setColumnWidth(2, nLimit);
}

// The polling's own description wins. After it comes the name the screen host gives for the
// definition, and without a host the raw definition text.
std::string CNodeStateList::PollingTitle(const CPolling& polling) const {
    if (!polling.m_strDescription.empty())
        return polling.m_strDescription;
    CScreenHost* pApp = GetScreenHost();
    return pApp ? pApp->GetPollingName(polling.m_strDefinition) : polling.m_strDefinition;
}

// Rebuilds the three lists, the diagnosis and the state controls from the current records. All
// earlier row items are deleted by the clearing, so a caller must not use an item pointer it
// obtained before this call.
void CNodeStateList::UpdateStateView() {
    m_pIfList->clear();
    m_pPollList->clear();
    m_pLogList->clear();
    // Cleared together with the event list, because each event row holds an index into this
    // vector.
    m_logRows.clear();
    CVIRELDoc* pDoc = Doc();
    if (!m_pNode || !pDoc) {
        UpdateButtons();
        return;
    }
    CNodeNetwork& node = *m_pNode;
    bool bAck = false;
    // -1 stands for "nothing seen". If it is still there after the loop, MakeDiagnosis writes that
    // interfaces are not monitored.
    int nWorstIf = -1;
    for (const auto& pIf : node.m_interfaces) {
        const CInterface& i = *pIf;
        const bool bOff = i.m_strLevel == "OFF";
        QTreeWidgetItem* pItem = NewStateRow(i.m_strKey, i.m_state, i.m_strLevel);
        pItem->setText(2, Q(i.m_strDescription));
        pItem->setText(3, Q(i.m_strAddress));
        // An interface at level OFF keeps its poll count, rate and time cells blank, so old
        // figures are not taken for current ones.
        if (!bOff) {
            pItem->setText(4, Q(Format("%d", i.m_nPollCount)));
            pItem->setText(5, SuccessRate(i.m_nOkCount, i.m_nPollCount));
            pItem->setText(6, Q(FormatLocal(i.m_tLastPoll, "%H:%M:%S")));
        }
        pItem->setText(7, Q(i.m_strType));
        // Shows the part of the key after its first dot: "a.b.c" becomes "b.c". A key without a
        // dot is shown whole.
        const size_t nDot = i.m_strKey.find('.');
        pItem->setText(8, Q(nDot == std::string::npos ? i.m_strKey : i.m_strKey.substr(nDot + 1)));
        m_pIfList->addTopLevelItem(pItem);
        nWorstIf = i.m_state.Worst(nWorstIf);
        if (IsAckState(i.m_state.GetState()))
            bAck = true;
    }

    int nWorstPoll = -1;
    int nPingState = -1;
    for (const auto& pPoll : node.m_pollings) {
        const CPolling& p = *pPoll;
        const bool bOff = p.m_strLevel == "OFF";
        QTreeWidgetItem* pItem = NewStateRow(p.m_strId, p.m_state, p.m_strLevel);
        pItem->setText(2, Q(PollingTitle(p)));
        if (!bOff) {
            pItem->setText(3, Q(Format("%d", static_cast<int>(p.m_nPollCount))));
            pItem->setText(4, SuccessRate(p.m_nOkCount, p.m_nPollCount));
            pItem->setText(5, Q(FormatLocal(p.m_tLastPoll, "%H:%M:%S")));
            pItem->setText(6, Q(Format("%dms", static_cast<int>(p.m_dwAvgRtt))));
            pItem->setText(7, Q(Format("%.04f", p.m_dLastValue)));
            pItem->setText(8, Q(Format("%d", static_cast<int>(p.m_logList.size()))));
        }
        m_pPollList->addTopLevelItem(pItem);
        // This test stands outside the OFF check below, so a polling that is switched off but
        // still in an acknowledgeable state enables the acknowledge button.
        if (IsAckState(p.m_state.GetState()))
            bAck = true;
        // Pollings at level OFF do not take part in the diagnosis. The rfind call with position 0
        // is a prefix test, so any definition starting with "PING" counts, and with several of
        // them the last in the node's list decides.
        if (!bOff) {
            nWorstPoll = p.m_state.Worst(nWorstPoll);
            if (p.m_strDefinition.rfind("PING", 0) == 0)
                nPingState = p.m_state.GetState();
        }
    }
    // Puts the highest state number on top after each refresh, whatever column was clicked before.
    // Equal states keep the node's own order. The shared click direction is neither read nor
    // changed here, so the next header click behaves as if no refresh had happened.
    SortRows(
        *m_pPollList,
        [this](const QString& a, const QString& b) {
            const CPolling* pa = FindPolling(m_pNode, a.toStdString());
            const CPolling* pb = FindPolling(m_pNode, b.toStdString());
            return Cmp(pa ? pa->m_state.GetState() : -1, pb ? pb->m_state.GetState() : -1);
        },
        false);
    if (node.m_nAlarmCount > 0)
        bAck = true;

    int nRows = 0;
    // Walks the event list from its back and counts just the entries of this node, so up to
    // kMaxLogRows matching rows appear however many events of other nodes lie between them.
    for (auto it = pDoc->m_eventList.rbegin();
         it != pDoc->m_eventList.rend() && nRows < kMaxLogRows; ++it) {
        const CEventLog& e = **it;
        if (e.m_strNode != node.m_strName)
            continue;
        auto* pItem = new QTreeWidgetItem();
        // Here the key is the index into m_logRows, not a record name. OnLogDoubleClick relies on
        // it instead of the visible row number, which a column sort can change.
        pItem->setData(0, kKeyRole, nRows);
        pItem->setIcon(0, SmallIcon(e.GetLevelKey()));
        pItem->setText(0, Q(e.GetLevelName()));
        pItem->setText(1, Q(FormatLocal(e.m_tTime, "%y/%m/%d %H:%M:%S")));
        pItem->setText(2, Q(e.GetTypeName()));
        pItem->setText(3, Q(e.m_strText));
        m_pLogList->addTopLevelItem(pItem);
        // A copy is kept so that a double click still has the entry after the document has dropped
        // it from its list.
        m_logRows.push_back(e);
        ++nRows;
    }

    // Needs the states gathered by the loops above, so it has to follow them. The member keeps
    // plain "\n" line ends, and the replacement below affects just the text handed to the edit
    // box.
    m_strDiagnosis = MakeDiagnosis(node, *pDoc, nPingState, nWorstIf, nWorstPoll);
    QString strShown = Q(m_strDiagnosis);
    strShown.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    m_pDiag->setPlainText(strShown);

    m_pAck->setEnabled(bAck);
    m_pReason->setEnabled(bAck);
    CScreenHost* pApp = GetScreenHost();
    // The MAC address comes from the ARP table by the node's address. The field filled here is
    // also what OnWakeOnLan sends to, so its button is enabled just when an address was found.
    const std::string strMac =
        pApp ? pApp->GetArpTable().GetMacAddress(node.m_strAddress) : std::string();
    m_pMac->setText(Q(strMac));
    m_pWol->setEnabled(!strMac.empty());
    if (pApp)
        m_pStateIcon->setPixmap(pApp->GetLargeImage(pApp->GetIconIndex(node.GetStateKey())));
    // Comes last because the rebuilt rows start out unselected. The buttons that need a selection
    // go off here until the user selects again.
    UpdateButtons();
}

// Builds the text from top to bottom: node state, reachability, interfaces, pollings, uptime and
// DHCP role. In the three state arguments 1 means fine, 2 fine now but failed earlier, 3 to 5 a
// fault, and other values not monitored.
std::string CNodeStateList::MakeDiagnosis(const CNodeNetwork& node, CVIRELDoc& doc, int nPingState,
                                          int nWorstIf, int nWorstPoll) {
    std::string text = Format("現在の状態：%s\n", node.GetStateName());
    if (nPingState == 1)
        text += "監視対象とのIPレベルでの通信は可能です。\n";
    else if (nPingState == 2)
        text +=
            "監視対象とのIPレベルでの通信は可能です。しかし、通信不可になったことがあります。\n";
    else if (IsFault(nPingState))
        text += "監視対象とのIPレベルでの通信ができません。\n"
                "監視対象の電源が入っていないか、回線､接続機器障害が考えられます。\n"
                "他のすべての障害検出は、IPレベルでの通信障害が原因です。\n";
    else
        text += "PING監視を行っていません。\n";
    // When PING has failed, the text above already blames the other failures on it, so the
    // interface and polling paragraphs are left out. If PING is not monitored they still appear.
    if (!IsFault(nPingState)) {
        if (nWorstIf == 1)
            text += "監視対象のインターフェイスに問題はありません。\n";
        else if (nWorstIf == 2)
            text += "監視対象のインターフェイスに問題はありません。しかし、障害が発生したことがあり"
                    "ます。\n";
        else if (IsFault(nWorstIf))
            text += "監視対象のインターフェイスに障害があります。\n"
                    "ケーブルが接続されていないか、接続先の回線､接続機器障害が考えられます。\n";
        else
            text += "インターフェイス監視を行っていません。\n";
        if (nWorstPoll == 1)
            text += "監視対象へのポーリングに問題はありません。\n";
        else if (nWorstPoll == 2)
            text += "監視対象へのポーリングに問題はありません。\nしかし、障害が発生したことがありま"
                    "す。\n";
        else if (IsFault(nWorstPoll))
            text += "監視対象のポーリングで障害を検出しました。\n"
                    "ケーブルが接続されていないか、ポーリング対象機能が停止していることが考えられま"
                    "す。\n";
        else
            text += "ポーリング監視を行っていません。\n";
    }
    // A read time of 0 means no uptime was obtained, and the paragraph is skipped. The value
    // counts hundredths of a second, so a day is 8640000. For 12345678 the steps give 1 day, 10
    // hours, 17 minutes and 36 seconds. The 32-bit cast limits the result to 497 days.
    if (node.m_tSysUpTimeRead != 0) {
        const uint32_t t = static_cast<uint32_t>(node.m_nSysUpTime);
        const unsigned nDays = t / 8640000u;
        const unsigned nHours = (t % 8640000u) / 360000u;
        const unsigned nMinutes = (t % 360000u) / 6000u;
        const unsigned nSeconds = (t % 6000u) / 100u;
        text += Format("%s時点での稼動時間は、%u日 %u時間 %u分 %u秒です｡\n",
                       FormatLocal(node.m_tSysUpTimeRead, "%y/%m/%d %H:%M:%S").c_str(), nDays,
                       nHours, nMinutes, nSeconds);
        // Subtracts the uptime in whole seconds from the moment it was read, not from now, so the
        // start time does not drift as the dialog stays open. The example above subtracts 123456
        // seconds. The int64_t operand makes the whole sum 64 bits wide.
        const int64_t tBoot = node.m_tSysUpTimeRead -
                              (int64_t{nDays} * 86400 + nHours * 3600 + nMinutes * 60 + nSeconds);
        text += Format("%sに（再）起動された可能性があります。\n",
                       FormatLocal(tBoot, "%y/%m/%d %H:%M:%S").c_str());
    }
    // The application owns the DHCP address maps; without it there is nothing to tell.
    static const CScreenHost::StringMap kNoAddresses;
    CScreenHost* pHost = GetScreenHost();
    const auto& clients = pHost ? pHost->GetDhcpClientMap() : kNoAddresses;
    if (auto it = clients.find(node.m_strAddress); it != clients.end()) {
        char szWord[256] = {};
        unsigned nTime = 0;
        int nCount = 0;
        // The entry must hold a word, a time in seconds and a count; with fewer fields nothing is
        // written. The word is read just to step over it, and the width 255 leaves room for the
        // terminator in szWord.
        if (std::sscanf(it->second.c_str(), "%255s %u %d", szWord, &nTime, &nCount) == 3)
            text += Format("DHCPクライアントです。\n%sに%d回目のリクエストを送信しました。\n",
                           FormatLocal(nTime, "%Y/%m/%d %H:%M:%S").c_str(), nCount);
    }
    const auto& servers = pHost ? pHost->GetDhcpServerMap() : kNoAddresses;
    if (auto it = servers.find(node.m_strAddress); it != servers.end()) {
        unsigned nTime = 0;
        int nCount = 0;
        // Server entries have no leading word, so two converted fields are expected here instead
        // of three.
        if (std::sscanf(it->second.c_str(), "%u %d", &nTime, &nCount) == 2)
            text += Format("DHCPサーバです。\n%sに%d回目の応答を送信しました。\n",
                           FormatLocal(nTime, "%Y/%m/%d %H:%M:%S").c_str(), nCount);
    }
    return text;
}

// Turns a row back into its record through the id stored in it. The result is null when the row is
// null or the node no longer has that polling.
CPolling* CNodeStateList::PollingOfRow(QTreeWidgetItem* pItem) const {
    return pItem ? FindPolling(m_pNode, pItem->data(0, kKeyRole).toString().toStdString())
                 : nullptr;
}

// Returns the selected pollings in the order the rows are shown and drops rows whose record is
// gone. The pointers are meant for immediate use; OnLogSave shows how to carry on after a dialog
// has run.
std::vector<CPolling*> CNodeStateList::SelectedPollings() const {
    std::vector<CPolling*> result;
    for (int r = 0; r < m_pPollList->topLevelItemCount(); ++r) {
        QTreeWidgetItem* pItem = m_pPollList->topLevelItem(r);
        if (!pItem->isSelected())
            continue;
        if (CPolling* p = PollingOfRow(pItem))
            result.push_back(p);
    }
    return result;
}

// Works from the rows, not from the live records, so the buttons match what the user sees.
// Changing values needs a node and a document that is not marked m_bNoEdit, whereas showing and
// saving a log stay possible without edit rights.
void CNodeStateList::UpdateButtons() {
    CVIRELDoc* pDoc = Doc();
    const bool bEdit = m_pNode && pDoc && !pDoc->m_bNoEdit;
    bool bLog = false;
    int nSelected = 0;
    for (int r = 0; r < m_pPollList->topLevelItemCount(); ++r) {
        QTreeWidgetItem* pItem = m_pPollList->topLevelItem(r);
        if (!pItem->isSelected())
            continue;
        ++nSelected;
        // A blank cell converts to 0, so a polling at level OFF does not enable the log buttons
        // even if it still holds values.
        if (pItem->text(8).toInt() > 0)
            bLog = true;
    }
    const bool bIfSelected = !m_pIfList->selectedItems().isEmpty();
    m_pLogShow->setEnabled(bLog);
    // Saving writes one polling to one file, so exactly one row must be selected. Showing and
    // clearing accept several.
    m_pLogSave->setEnabled(bLog && nSelected == 1);
    m_pLogClear->setEnabled(bLog && bEdit);
    m_pPollChange->setEnabled(nSelected > 0 && bEdit);
    m_pIfChange->setEnabled(bIfSelected && bEdit);
    m_pProperty->setEnabled(bEdit);
}

void CNodeStateList::OnAcknowledge() {
    CVIRELDoc* pDoc = Doc();
    if (!m_pNode || !pDoc)
        return;
    m_pNode->Acknowledge(*pDoc, m_pReason->currentText().toStdString());
    // The node's own state (its picture here and on the map) follows at once, not at the
    // engine's next pass.
    pDoc->UpdateMapState();
    UpdateStateView();
}

void CNodeStateList::OnIfLevel() {
    if (!m_pNode)
        return;
    // The level is read once and applied to each selected row; keys the node no longer knows are
    // skipped. The refresh must come after the loop because it deletes the selected items.
    const std::string strLevel = settings::SelectedText(m_pIfLevel).toStdString();
    for (QTreeWidgetItem* pItem : m_pIfList->selectedItems())
        if (CInterface* pIf =
                m_pNode->FindInterface(pItem->data(0, kKeyRole).toString().toStdString()))
            pIf->SetLevel(strLevel);
    UpdateStateView();
}

void CNodeStateList::OnPollLevel() {
    const std::string strLevel = settings::SelectedText(m_pPollLevel).toStdString();
    for (CPolling* p : SelectedPollings())
        p->SetLevel(strLevel);
    UpdateStateView();
}

void CNodeStateList::OnLogShow() {
    // Collects ids instead of pointers, so the graph is not tied to the lifetime of these records.
    // Pollings without logged values are left out, and nothing opens when none remain.
    std::vector<std::string> ids;
    for (CPolling* p : SelectedPollings())
        if (!p->m_logList.empty())
            ids.push_back(p->m_strId);
    if (ids.empty())
        return;
    m_graph.Open(this, Doc(), std::move(ids));
}

void CNodeStateList::OnLogClear() {
    for (int r = 0; r < m_pPollList->topLevelItemCount(); ++r) {
        QTreeWidgetItem* pItem = m_pPollList->topLevelItem(r);
        if (!pItem->isSelected())
            continue;
        CPolling* p = PollingOfRow(pItem);
        if (!p || p->m_logList.empty())
            continue;
        // Clears the values and corrects the count cell in place. A full refresh would lose the
        // selection, while UpdateButtons below needs the new "0" to switch the log buttons off.
        p->m_logList.clear();
        pItem->setText(8, QStringLiteral("0"));
    }
    UpdateButtons();
}

// Writes the title as the first line and then one line of time and value per sample. The text is
// put together in UTF-8 and converted once at the end, so CsvCell works on the same encoding
// throughout.
std::string CNodeStateList::MakeValueLogCsv(const std::string& strTitle, const CPolling& polling) {
    std::string text = text::CsvCell(strTitle) + "\r\n";
    for (const tagPollLog& s : polling.m_logList)
        text += text::CsvCell(FormatLocal(s.tTime, "%c")) + "," +
                text::CsvCell(Format("%.04f", s.dValue)) + "\r\n";
    return charset::Utf8ToCp932(text);
}

void CNodeStateList::OnLogSave() {
    const std::vector<CPolling*> selected = SelectedPollings();
    if (selected.empty() || selected.front()->m_logList.empty())
        return;
    // The title is copied as well, since it is needed after the file dialog when this pointer may
    // no longer be valid.
    const std::string strTitle = PollingTitle(*selected.front());
    // The dialog may run the event loop; the polling is looked up again afterwards.
    const std::string strId = selected.front()->m_strId;
    const QString strPath =
        settings::SaveFileName(this, QStringLiteral("PollingLog.csv"), QStringLiteral("csv"),
                               QStringLiteral("CSV File (*.csv)"));
    if (strPath.isEmpty())
        return;
    // If the polling disappeared while the dialog was open, no file is written. Otherwise the
    // values are those present now, including samples added in the meantime.
    const CPolling* p = FindPolling(m_pNode, strId);
    if (!p)
        return;
    platform::WriteFileAtomic(strPath.toStdString(), MakeValueLogCsv(strTitle, *p));
}

void CNodeStateList::OnProperty() {
    CVIRELDoc* pDoc = Doc();
    if (!m_pNode || !pDoc)
        return;
    // Copied before the sheet opens, because the sheet can change the name inside the node. The
    // old name and the old pointer are the two ways FindAfterEdit has to locate the node.
    const std::string strName = m_pNode->m_strName;
    CNodeNetwork* pBefore = m_pNode;
    const int nResult = CNodePropertySheet::EditNode(this, *m_pNode, false);
    // Look the node up again: the sheet may have renamed it.
    m_pNode = CNodePropertySheet::FindAfterEdit(*pDoc, strName, pBefore);
    // Runs after m_pNode has been replaced, so the event entry and the new poll use the name the
    // node has now. After a cancel, or when the node is gone, the document is left unmarked.
    if (nResult == IDOK && m_pNode) {
        pDoc->AddEventLog(0, 1, m_pNode->m_strName, "ノード属性変更");
        pDoc->SetModifiedFlag(true);
        pDoc->RePoll(m_pNode->m_strName);
    }
    // UpdateStateView does not fill the name and address fields, so they are set here. With a null
    // node it clears the lists and returns.
    if (m_pNode) {
        m_pName->setText(Q(m_pNode->m_strName));
        m_pAddress->setText(Q(m_pNode->m_strAddress));
    }
    UpdateStateView();
}

// Uses the MAC address shown since the last refresh and sends to the limited broadcast address,
// because a sleeping machine cannot answer ARP for its own address.
void CNodeStateList::OnWakeOnLan() {
    const std::string strMac = m_pMac->text().toStdString();
    if (strMac.empty())
        return;
    CWolSock wol;
    wol.SendMagicPacket(strMac, "255.255.255.255");
}

void CNodeStateList::OnLogDoubleClick(QTreeWidgetItem* pItem) {
    CVIRELDoc* pDoc = Doc();
    if (!pItem || !pDoc)
        return;
    const int n = pItem->data(0, kKeyRole).toInt();
    if (n < 0 || n >= static_cast<int>(m_logRows.size()))
        return;
    // The live entry when it is still in the list (so the steps work), else the copy.
    const CEventLog entry = m_logRows[static_cast<size_t>(n)];
    // Starts with the local copy, which stays valid even if a refresh empties m_logRows while the
    // viewer is open. The search below runs from the back, so among equal entries the one nearest
    // the end is taken.
    const CEventLog* pEntry = &entry;
    for (auto it = pDoc->m_eventList.rbegin(); it != pDoc->m_eventList.rend(); ++it)
        if (**it == entry) {
            pEntry = it->get();
            break;
        }
    if (Viewer())
        Viewer()(this, *pDoc, *pEntry);
}

// Sorts by the clicked column. The direction is read before it is flipped, so clicks alternate
// between descending and ascending. The switch is shared with the polling list and ignores the
// column: a click there also turns the direction of the next click here.
void CNodeStateList::OnIfHeader(int nColumn) {
    if (!m_pNode)
        return;
    const bool bAscending = g_bStateSortAscending;
    g_bStateSortAscending = !g_bStateSortAscending;
    CNodeNetwork* pNode = m_pNode;
    SortRows(
        *m_pIfList,
        [pNode, nColumn](const QString& ka, const QString& kb) {
            const CInterface* a = pNode->FindInterface(ka.toStdString());
            const CInterface* b = pNode->FindInterface(kb.toStdString());
            // A row whose interface is gone ranks below those that still exist, and two such rows
            // are equal. This keeps the ordering consistent and avoids using a null pointer.
            if (!a || !b)
                return Cmp(a != nullptr, b != nullptr);
            // The cases follow the column order of kIfTitles and compare the records, not the cell
            // text, so a count of 10 ranks above 9. The last column falls to default, which
            // compares the whole key including the part before the dot.
            switch (nColumn) {
            case 0:
                return Cmp(a->m_state.GetState(), b->m_state.GetState());
            case 1:
                return Cmp(a->m_state.m_nLevel, b->m_state.m_nLevel);
            case 2:
                return Cmp(a->m_strDescription, b->m_strDescription);
            case 3:
                return Cmp(a->m_strAddress, b->m_strAddress);
            case 4:
                return Cmp(a->m_nPollCount, b->m_nPollCount);
            case 5:
                return Cmp(a->m_nOkCount, b->m_nOkCount);
            case 6:
                return Cmp(a->m_tLastPoll, b->m_tLastPoll);
            case 7:
                return Cmp(a->m_strType, b->m_strType);
            default:
                return Cmp(a->m_strKey, b->m_strKey);
            }
        },
        bAscending);
}

// Works as OnIfHeader does, with the same shared direction, but finds its records by polling id.
// The order chosen here lasts until the next refresh, which sorts by state again.
void CNodeStateList::OnPollHeader(int nColumn) {
    if (!m_pNode)
        return;
    const bool bAscending = g_bStateSortAscending;
    g_bStateSortAscending = !g_bStateSortAscending;
    CNodeNetwork* pNode = m_pNode;
    SortRows(
        *m_pPollList,
        [this, pNode, nColumn](const QString& ka, const QString& kb) {
            const CPolling* a = FindPolling(pNode, ka.toStdString());
            const CPolling* b = FindPolling(pNode, kb.toStdString());
            if (!a || !b)
                return Cmp(a != nullptr, b != nullptr);
            // The cases follow kPollTitles, and default is the last column, the number of logged
            // values. Case 2 compares the title as displayed, which is why the lambda also
            // captures this.
            switch (nColumn) {
            case 0:
                return Cmp(a->m_state.GetState(), b->m_state.GetState());
            case 1:
                return Cmp(a->m_state.m_nLevel, b->m_state.m_nLevel);
            case 2:
                return Cmp(PollingTitle(*a), PollingTitle(*b));
            case 3:
                return Cmp(a->m_nPollCount, b->m_nPollCount);
            case 4:
                return Cmp(a->m_nOkCount, b->m_nOkCount);
            case 5:
                return Cmp(a->m_tLastPoll, b->m_tLastPoll);
            case 6:
                return Cmp(a->m_dwAvgRtt, b->m_dwAvgRtt);
            case 7:
                return Cmp(a->m_dLastValue, b->m_dLastValue);
            default:
                return Cmp(a->m_logList.size(), b->m_logList.size());
            }
        },
        bAscending);
}
