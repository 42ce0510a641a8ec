/*
 * Shows the RMON tables of one probe, fetched over SNMP on two channels: one works through a queue
 * of requests while the other walks the history samples. The entry at the queue's front is the
 * request under way, and its text later tells OnRequestDone where the answer belongs. The first
 * answer names the probe's groups and may add further walks. In a good run the channel that
 * finishes last calls EndRun, which fills the report choices; a failure can end the run early and
 * drop its results. Clock, report window and row dialogs sit behind replaceable hooks.
 */
#include "manager/rmon/CRmonDlg.h"

#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "common/viewergui/CSnmpFieldGroup.h"
#include "common/viewergui/RunDialog.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/rmon/logic/RmonFormat.h"
#include "manager/widgets/MibBrowserPictures.h"
#include "manager/widgets/MibToolsHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <unordered_map>

namespace {

std::int64_t SystemNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// The three hooks are shared by the whole program, not kept per window. g_pfnNow is never null,
// since SetClock puts SystemNow back when it is given null, so Now() calls it unchecked.
std::int64_t (*g_pfnNow)() = &SystemNow;
CRmonDlg::ReportRunner g_reportRunner;
CRmonDlg::RowDialogRunner g_rowDialogRunner;

// The running picture steps this often.
constexpr int kAnimationMs = 200;

// These columns go out as a single walk, so the answer holds lines of several columns and several
// control rows together. OnHistoryReport sorts out the lines of one control row by the index that
// follows the column name.
const char* const kHistoryColumns =
    "etherHistoryIntervalStart etherHistoryDropEvents etherHistoryOctets etherHistoryPkts "
    "etherHistoryBroadcastPkts etherHistoryMulticastPkts etherHistoryCRCAlignErrors "
    "etherHistoryUndersizePkts etherHistoryOversizePkts etherHistoryFragments "
    "etherHistoryJabbers etherHistoryCollisions etherHistoryUtilization";

// The lines of a table text by object name, so that a table of thousands of rows is filled
// without searching the whole text for every cell.
class CTableLookup {
public:
    // Cuts the text at its line breaks and files each line under what stands before its first '='.
    // For "etherStatsOctets.1=500" the key is "etherStatsOctets.1" and the value is the whole
    // line. Lines without '=' are left out, and of two lines with the same name the first is kept.
    explicit CTableLookup(const std::string& text) {
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            // The last line may lack its line break; it then reaches to the end of the text.
            if (end == std::string::npos)
                end = text.size();
            const std::string_view line(text.data() + at, end - at);
            const size_t eq = line.find('=');
            if (eq != std::string_view::npos)
                m_lines.emplace(line.substr(0, eq), line);
            at = end + 1;
        }
    }
    // Gives GetValueText the one matching line instead of the whole table, which is where the time
    // is saved. A cell the probe did not send comes back as an empty string.
    std::string Text(const char* column, const std::string& index) const {
        const std::string name = std::string(column) + "." + index;
        const auto it = m_lines.find(name);
        return it == m_lines.end() ? std::string() : GetValueText(std::string(it->second), name);
    }
    unsigned UInt(const char* column, const std::string& index) const {
        return static_cast<unsigned>(ParseIntValue(Text(column, index)));
    }
    double Number(const char* column, const std::string& index) const {
        return ParseDoubleValue(Text(column, index));
    }

private:
    // Keys and values are views into the text given to the constructor, not copies. That string
    // has to outlive the lookup and must not be changed while it is in use.
    std::unordered_map<std::string_view, std::string_view> m_lines;
};

using text::Q;
QString Q(unsigned n) {
    return QString::number(n);
}
// Prints without decimals or exponent. Sums of 32-bit counters can pass the range of unsigned: six
// full ones make 25769803770, which a double still holds exactly.
QString Q(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", d);
    return QString::fromLatin1(buf);
}

// What the activity of the status line names for the head entry.
struct tagActivity {
    const char* pszName;
    const char* pszText;
};
// Searched from the top for the first name contained in a queue entry. The search is
// case-sensitive, which keeps "hostTable" from being found in "W:nlHostTable"; a new name that is
// part of another one has to stand after it.
const tagActivity kActivities[] = {
    {"probeCapabilities", "構成情報"},
    {"etherStatsTable", "統計情報"},
    {"historyControlTable", "履歴制御"},
    {"alarmTable", "アラーム制御"},
    {"eventTable", "イベント制御"},
    {"logTable", "ログ"},
    {"ifIndex", "データソース"},
    {"hostControlDataSource", "ホストモニタ制御"},
    {"hostTable", "ホストリスト"},
    {"matrixControlDataSource", "マトリックスモニタ制御"},
    {"matrixSDTable", "マトリックスリスト"},
    {"protocolDirLocalIndex\tprotocolDirDescr", "プロトコルディレクトリ"},
    {"protocolDistControlDataSource", "プロトコル分布モニタ制御"},
    {"protocolDistStatsTable", "プロトコル分布リスト"},
    {"addressMapControlDataSource", "アドレスマップモニタ制御"},
    {"addressMapTable", "アドレスマップ"},
    {"hlHostControlDataSource", "ＩＰホストモニタ制御"},
    {"nlHostTable", "ＩＰホストリスト"},
    {"hlMatrixControlDataSource", "ＩＰマトリックスモニタ制御"},
    {"nlMatrixSDTable", "ＩＰマトリックスリスト"},
    {"alHostTable", "ＡＰホストリスト"},
    {"alMatrixSDTable", "ＡＰマトリックスリスト"},
};

// Capability markers of probeCapabilities, their bits and the walks they add.
struct tagCapability {
    const char* pszMarker;
    std::uint32_t dwBit;
    // Decides which check box must be ticked before the walks are queued. With 0 there is nothing
    // to add, because OnGet queues the tables of those groups itself.
    int nOption; // 0 none, 1 hosts and matrix, 2 RMON2
    std::vector<const char*> walks;
};
// The parentheses belong to the markers: "(1)" is not found in "(18)" or "(21)", where a bare 1
// would be. The walks of (23) and (24) bring no control table of their own; the AP report choices
// are built from the control rows fetched for (21) and (22).
const tagCapability kCapabilities[] = {
    {"(0)", CRmonDlg::kCapStats, 0, {}},
    {"(1)", CRmonDlg::kCapHistory, 0, {}},
    {"(3)", CRmonDlg::kCapAlarm, 0, {}},
    {"(9)", CRmonDlg::kCapEvent, 0, {}},
    {"(4)", CRmonDlg::kCapHosts, 1, {"W:hostControlDataSource", "W:hostTable"}},
    {"(6)", CRmonDlg::kCapMatrix, 1, {"W:matrixControlDataSource", "W:matrixSDTable"}},
    {"(18)", CRmonDlg::kCapProtocolDir, 2, {"W:protocolDirLocalIndex\tprotocolDirDescr"}},
    {"(19)",
     CRmonDlg::kCapProtocolDist,
     2,
     {"W:protocolDistControlDataSource", "W:protocolDistStatsTable"}},
    {"(20)", CRmonDlg::kCapAddressMap, 2, {"W:addressMapTable"}},
    {"(21)", CRmonDlg::kCapNlHost, 2, {"W:hlHostControlDataSource", "W:nlHostTable"}},
    {"(22)", CRmonDlg::kCapNlMatrix, 2, {"W:hlMatrixControlDataSource", "W:nlMatrixSDTable"}},
    {"(23)", CRmonDlg::kCapAlHost, 2, {"W:alHostTable"}},
    {"(24)", CRmonDlg::kCapAlMatrix, 2, {"W:alMatrixSDTable"}},
};

QTreeWidget* MakeList(QWidget* pParent, const QStringList& titles) {
    auto* p = new QTreeWidget(pParent);
    p->setRootIsDecorated(false);
    p->setUniformRowHeights(true);
    // Several rows can be selected, yet deleting and the history report need exactly one;
    // UpdateButtons switches those buttons off for other selections.
    p->setSelectionMode(QAbstractItemView::ExtendedSelection);
    p->setAllColumnsShowFocus(true);
    p->setHeaderLabels(titles);
    MibToolsHost().AutoSizeColumns(*p);
    return p;
}

// One row: the index in column 0 with the state icon, then the cells.
void AddRow(QTreeWidget& list, const std::string& index, bool bValid, const QStringList& cells) {
    // Creating the item with the list as its parent appends it, so rows keep the order in which
    // the indexes were handed in.
    auto* pItem = new QTreeWidgetItem(&list);
    pItem->setText(0, Q(index));
    SetItemIcon(*pItem, 0, bValid ? "NORMAL" : "UNKNOWN");
    for (int i = 0; i < cells.size(); ++i)
        pItem->setText(i + 1, cells[i]);
}

// Returns null when nothing is selected.
const QTreeWidgetItem* FirstSelected(const QTreeWidget& list) {
    const QList<QTreeWidgetItem*> sel = list.selectedItems();
    if (sel.isEmpty())
        return nullptr;
    // The first in list order, as the platform's list returns them.
    return *std::min_element(sel.begin(), sel.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return list.indexOfTopLevelItem(a) < list.indexOfTopLevelItem(b);
    });
}

} // namespace

// ---- Clock and hooks

std::int64_t CRmonDlg::Now() {
    return g_pfnNow();
}

void CRmonDlg::SetClock(std::int64_t (*pfnNow)()) {
    g_pfnNow = pfnNow ? pfnNow : &SystemNow;
}

// An empty runner is allowed and means that there is no report to open. Open windows notice a
// change at their next UpdateButtons, not at once.
void CRmonDlg::SetReportRunner(ReportRunner runner) {
    g_reportRunner = std::move(runner);
}

bool CRmonDlg::HasReportRunner() {
    return static_cast<bool>(g_reportRunner);
}

void CRmonDlg::SetRowDialogRunner(RowDialogRunner runner) {
    g_rowDialogRunner = std::move(runner);
}

int CRmonDlg::RunRowDialog(QDialog& dlg) {
    // An installed runner takes the place of showing the dialog, and its return value is used as
    // the dialog's result.
    if (g_rowDialogRunner)
        return g_rowDialogRunner(dlg);
    return RunDialog(dlg);
}

// ---- Window

CRmonDlg* CRmonDlg::OpenForNode(CVIRELDoc& doc, const CNodeNetwork& node) {
    // Anything on the map that is not a node has no window here: the caller gets null, just as
    // when Create() fails.
    if (!node.IsNode())
        return nullptr;
    const tagNodeSnmp s = node.GetSnmpSettings(doc);
    auto* pDlg = new CRmonDlg; // deletes itself when its window is closed
    pDlg->m_pDoc = &doc;
    pDlg->m_strNode = QString::fromStdString(node.m_strName);
    // With the port when it is not 161: the probe answers where the node's agent does.
    pDlg->m_strHost = QString::fromStdString(s.strHost);
    pDlg->m_strRetry = QString::number(static_cast<unsigned>(s.nRetry));
    pDlg->m_strTimeout = QString::number(static_cast<unsigned>(s.nTimeout));
    // The settings count modes from 1 and the combo from 0. A stored 2 becomes index 1, and
    // StartNextRequest adds the 1 again before sending. A stored 0 stays 0 and is therefore sent
    // as 1.
    pDlg->m_nSnmpMode = s.nMode > 0 ? s.nMode - 1 : s.nMode;
    pDlg->m_strCommunity = QString::fromStdString(s.strComOrUser);
    pDlg->m_strPassword = QString::fromStdString(s.strPasswd);
    // The window deletes itself on closing, so a failed Create() is cleaned up by close() and the
    // pointer must not be used afterwards.
    if (!pDlg->Create()) {
        pDlg->close();
        return nullptr;
    }
    return pDlg;
}

CRmonDlg::CRmonDlg() {
    setWindowTitle(QStringLiteral("RMON管理"));
    BuildControls();
    m_pAnimation = new QTimer(this);
    m_pAnimation->setInterval(kAnimationMs);
    connect(m_pAnimation, &QTimer::timeout, this, [this] {
        m_nFrame = (m_nFrame + 1) % kMibBrowserFrames;
        m_pPicture->setPixmap(MibBrowserPicture(kPicRunning, m_nFrame));
    });
    // A finished request is taken at once, not at the next 500 ms tick.
    const auto onFinished = [this] {
        // The delay of 0 leaves the channel's own callback before OnRequestDone resets that
        // channel and starts it again. With this window as context, Qt drops the call if the
        // window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // The run may have been aborted between the callback and this call. If the progress
            // timer took the answer first, the two methods find no finished channel and return.
            if (!m_bBusy)
                return;
            OnRequestDone();
            OnHistoryWalkDone();
        });
    };
    m_api.m_onFinished = onFinished;
    m_apiHistory.m_onFinished = onFinished;
    // Both channels get the same bound because UpdateStatusText words the cut notice from m_api's
    // bound, whichever of the two was cut.
    m_api.m_nWalkBound = walkbound::kRmon;
    m_apiHistory.m_nWalkBound = walkbound::kRmon;
}

CRmonDlg::~CRmonDlg() {
    // The channels go with the screen; nothing may complete into a half-destroyed window.
    m_api.Reset();
    m_apiHistory.Reset();
}

void CRmonDlg::BuildControls() {
    // Registers the control under its id. Control() finds only what went through here, and its
    // callers in this code use the result unchecked, so an id without an add() would end in a null
    // pointer.
    auto add = [this](int nId, QWidget* p) {
        m_controls[nId] = p;
        return p;
    };
    auto* pNode = new QLineEdit(this);
    pNode->setReadOnly(true);
    CSnmpFieldGroup fields(this, CSnmpFieldGroup::ManagerCounts(),
                           CSnmpFieldGroup::ManagerCounts());
    auto* pHost = fields.Address(true);
    auto* pMode = fields.Mode();
    auto* pCommunity = fields.ComOrUser();
    auto* pPassword = fields.Password();
    auto* pRetry = fields.Retry();
    auto* pTimeout = fields.Timeout();
    add(IDC_NODE, pNode);
    add(IDC_HOST, pHost);
    add(IDC_MODE, pMode);
    add(IDC_COMMUNITY, pCommunity);
    add(IDC_PASSWORD, pPassword);
    add(IDC_RETRY, pRetry);
    add(IDC_TIMEOUT, pTimeout);

    auto label = [this](const char* p) { return new QLabel(QString::fromUtf8(p), this); };
    auto* pGrid = new QGridLayout;
    fields.PlaceWithNode(*pGrid, pNode);

    auto* pGet = new QPushButton(QStringLiteral("取得"), this);
    // Push buttons in a Qt dialog are automatic default buttons, and Enter in a field would press
    // one. This is switched off for the buttons created in this method.
    pGet->setAutoDefault(false);
    add(IDC_GET, pGet);
    connect(pGet, &QPushButton::clicked, this, [this] { OnGet(); });
    auto* pSkip = new QCheckBox(QStringLiteral("取得しない。"), this);
    auto* pHostMatrix = new QCheckBox(QStringLiteral("ホスト/マトリックスを取得"), this);
    auto* pRmon2 = new QCheckBox(QStringLiteral("RMON2情報を取得"), this);
    add(IDC_SKIP_HISTORY, pSkip);
    add(IDC_HOST_MATRIX, pHostMatrix);
    add(IDC_RMON2, pRmon2);
    m_pPicture = new QLabel(this);
    m_pPicture->setFixedSize(128, 48);
    add(IDC_STATUS_PICTURE, m_pPicture);
    m_pStatus = new QLabel(this);
    // UpdateStatusText delivers HTML, so the format is fixed here instead of being left for the
    // label to guess from the text.
    m_pStatus->setTextFormat(Qt::RichText);
    m_pStatus->setMinimumHeight(48);
    add(IDC_STATUS_LINE, m_pStatus);

    auto* pOptions = new QHBoxLayout;
    auto* pHistoryBox = new QGroupBox(QStringLiteral("履歴データ"), this);
    auto* pHistoryBoxLayout = new QHBoxLayout(pHistoryBox);
    pHistoryBoxLayout->addWidget(pSkip);
    pOptions->addWidget(pHistoryBox);
    pOptions->addWidget(pHostMatrix);
    pOptions->addWidget(pRmon2);
    pOptions->addStretch(1);
    auto* pRun = new QHBoxLayout;
    pRun->addWidget(pGet);
    pRun->addWidget(m_pPicture);
    pRun->addWidget(m_pStatus, 1);

    // The four tables, each with its buttons.
    auto button = [&](int nId, const char* pszText, void (CRmonDlg::*pfn)()) {
        auto* p = new QPushButton(QString::fromUtf8(pszText), this);
        p->setAutoDefault(false);
        add(nId, p);
        connect(p, &QPushButton::clicked, this, [this, pfn] { (this->*pfn)(); });
        return p;
    };
    auto table = [&](const char* pszTitle, QTreeWidget* pList, std::vector<QPushButton*> buttons) {
        auto* pBox = new QGroupBox(QString::fromUtf8(pszTitle), this);
        auto* pLayout = new QVBoxLayout(pBox);
        pLayout->addWidget(pList, 1);
        auto* pRow = new QHBoxLayout;
        pRow->addStretch(1);
        for (QPushButton* p : buttons)
            pRow->addWidget(p);
        pLayout->addLayout(pRow);
        // The delete buttons and the history report depend on the selected row, so a change of
        // selection has to refresh the buttons.
        connect(pList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
        return pBox;
    };
    // Column titles and the cells passed to AddRow are matched by position alone: a column added
    // here needs its cell at the same place in the matching Fill method. OnHistoryReport also
    // relies on columns 0 and 1 of the history list being index and data source.
    m_pStatsList = MakeList(this, {QStringLiteral("インデックス"), QStringLiteral("データソース"),
                                   QStringLiteral("バイト数"), QStringLiteral("パケット数"),
                                   QStringLiteral("エラー数"), QStringLiteral("オーナー"),
                                   QStringLiteral("状態")});
    m_pHistoryList = MakeList(this, {QStringLiteral("インデックス"), QStringLiteral("データソース"),
                                     QStringLiteral("保存回数"), QStringLiteral("間隔（秒）"),
                                     QStringLiteral("オーナー"), QStringLiteral("状態")});
    m_pAlarmList = MakeList(this, {QStringLiteral("インデックス"), QStringLiteral("オブジェクト"),
                                   QStringLiteral("データ種別"), QStringLiteral("間隔（秒）"),
                                   QStringLiteral("初回アラーム"), QStringLiteral("上限閾値"),
                                   QStringLiteral("上限イベント"), QStringLiteral("下限閾値"),
                                   QStringLiteral("下限イベント"), QStringLiteral("オーナー"),
                                   QStringLiteral("状態")});
    m_pEventList = MakeList(this, {QStringLiteral("インデックス"), QStringLiteral("説明"),
                                   QStringLiteral("種別"), QStringLiteral("TRAP Commnuity"),
                                   QStringLiteral("オーナー"), QStringLiteral("状態")});
    add(IDC_STATS_LIST, m_pStatsList);
    add(IDC_HISTORY_LIST, m_pHistoryList);
    add(IDC_ALARM_LIST, m_pAlarmList);
    add(IDC_EVENT_LIST, m_pEventList);
    auto* pTables = new QGridLayout;
    pTables->addWidget(table("統計情報", m_pStatsList,
                             {button(IDC_STATS_ADD, "追加", &CRmonDlg::OnAddStats),
                              button(IDC_STATS_DEL, "削除", &CRmonDlg::OnDeleteStats),
                              button(IDC_STATS_REPORT, "レポート", &CRmonDlg::OnStatsReport)}),
                       0, 0);
    pTables->addWidget(table("履歴制御", m_pHistoryList,
                             {button(IDC_HISTORY_ADD, "追加", &CRmonDlg::OnAddHistory),
                              button(IDC_HISTORY_DEL, "削除", &CRmonDlg::OnDeleteHistory),
                              button(IDC_HISTORY_REPORT, "レポート", &CRmonDlg::OnHistoryReport)}),
                       0, 1);
    pTables->addWidget(table("アラーム", m_pAlarmList,
                             {button(IDC_ALARM_ADD, "追加", &CRmonDlg::OnAddAlarm),
                              button(IDC_ALARM_DEL, "削除", &CRmonDlg::OnDeleteAlarm)}),
                       1, 0);
    pTables->addWidget(table("イベント", m_pEventList,
                             {button(IDC_EVENT_ADD, "追加", &CRmonDlg::OnAddEvent),
                              button(IDC_EVENT_DEL, "削除", &CRmonDlg::OnDeleteEvent),
                              button(IDC_EVENT_REPORT, "レポート", &CRmonDlg::OnEventReport)}),
                       1, 1);

    auto* pChoice = new QComboBox(this);
    pChoice->setMinimumContentsLength(24);
    add(IDC_REPORT_CHOICE, pChoice);
    auto* pBottom = new QHBoxLayout;
    pBottom->addWidget(label("レポート"));
    pBottom->addWidget(pChoice);
    pBottom->addWidget(button(IDC_SHOW_REPORT, "表示", &CRmonDlg::OnShowReport));
    pBottom->addStretch(1);
    auto* pClose = new QPushButton(QStringLiteral("閉じる"), this);
    pClose->setAutoDefault(false);
    add(IDC_CLOSE, pClose);
    connect(pClose, &QPushButton::clicked, this, [this] { OnOK(); });
    pBottom->addWidget(pClose);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    pLayout->addLayout(pOptions);
    pLayout->addLayout(pRun);
    pLayout->addLayout(pTables, 1);
    pLayout->addLayout(pBottom);
    resize(960, 640);
}

// Gives null for an id that was not registered in BuildControls.
QWidget* CRmonDlg::Control(int nId) const {
    const auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : it->second;
}

QString CRmonDlg::StatusText() const {
    return m_pStatus->text();
}

QStringList CRmonDlg::ReportChoices() const {
    QStringList out;
    const auto* p = Control<QComboBox>(IDC_REPORT_CHOICE);
    for (int i = 0; i < p->count(); ++i)
        out << p->itemText(i);
    return out;
}

void CRmonDlg::OnInitDialog() {
    m_dwCapabilities = 0;
    m_pStatus->setStyleSheet(
        QStringLiteral("QLabel { background: black; color: white; border: 1px solid white;"
                       " border-radius: 10px; padding: 5px 10px; }"));
    m_pStatus->clear();
    ShowPicture(kPicIdle);
    // Brings the fields that OpenForNode set into the controls. The status text afterwards shows
    // the groups as OFF, since the capabilities were reset above.
    UpdateData(false);
    UpdateButtons();
    UpdateStatusText();
}

void CRmonDlg::UpdateData(bool bSave) {
    auto* pNode = Control<QLineEdit>(IDC_NODE);
    auto* pHost = Control<QLineEdit>(IDC_HOST);
    auto* pMode = Control<QComboBox>(IDC_MODE);
    auto* pCommunity = Control<QLineEdit>(IDC_COMMUNITY);
    auto* pPassword = Control<QLineEdit>(IDC_PASSWORD);
    auto* pRetry = Control<QComboBox>(IDC_RETRY);
    auto* pTimeout = Control<QComboBox>(IDC_TIMEOUT);
    auto* pSkip = Control<QCheckBox>(IDC_SKIP_HISTORY);
    auto* pHostMatrix = Control<QCheckBox>(IDC_HOST_MATRIX);
    auto* pRmon2 = Control<QCheckBox>(IDC_RMON2);
    auto* pChoice = Control<QComboBox>(IDC_REPORT_CHOICE);
    if (bSave) {
        m_strNode = pNode->text();
        m_strHost = pHost->text();
        // Without a selection the combo reports -1; it is taken as the first mode.
        m_nSnmpMode = std::max(0, pMode->currentIndex());
        m_strCommunity = pCommunity->text();
        m_strPassword = pPassword->text();
        m_strRetry = pRetry->currentText();
        m_strTimeout = pTimeout->currentText();
        m_bSkipHistoryData = pSkip->isChecked();
        m_bHostMatrix = pHostMatrix->isChecked();
        m_bRmon2 = pRmon2->isChecked();
        m_strReportChoice = pChoice->currentText();
        return;
    }
    pNode->setText(m_strNode);
    pHost->setText(m_strHost);
    pMode->setCurrentIndex(std::clamp(m_nSnmpMode, 0, pMode->count() - 1));
    pCommunity->setText(m_strCommunity);
    pPassword->setText(m_strPassword);
    pRetry->setCurrentText(m_strRetry);
    pTimeout->setCurrentText(m_strTimeout);
    pSkip->setChecked(m_bSkipHistoryData);
    pHostMatrix->setChecked(m_bHostMatrix);
    pRmon2->setChecked(m_bRmon2);
    // A choice that is no longer in the list leaves the combo's present selection alone.
    const int n = pChoice->findText(m_strReportChoice);
    if (n >= 0)
        pChoice->setCurrentIndex(n);
}

void CRmonDlg::ShowPicture(int nPicture) {
    m_nPicture = nPicture;
    if (nPicture == kPicRunning) {
        // Each run starts at the first frame, and the timer then moves the picture on. For the
        // other pictures the timer is stopped so that it cannot paint a running frame over them.
        m_nFrame = 0;
        m_pAnimation->start();
    } else {
        m_pAnimation->stop();
    }
    m_pPicture->setPixmap(MibBrowserPicture(nPicture, m_nFrame));
}

// ---- Request queue

bool CRmonDlg::StartNextRequest() {
    // Needs an idle channel, which is why OnRequestDone resets the channel before it calls this.
    // An empty queue also gives false, so callers check for the end of the queue first.
    if (m_api.m_nState != CSnmpApi::kStateIdle || m_RequestQueue.empty())
        return false;
    // The entry is only read here and stays at the front while its request runs. The status line
    // shows it as the current activity, and OnRequestDone removes it with the answer in hand.
    const std::string entry = m_RequestQueue.front();
    // Splits at the first colon, so the argument may hold more of them: "S:x.1=a:b" gives the kind
    // "S" and the argument "x.1=a:b".
    const size_t colon = entry.find(':');
    if (colon == std::string::npos) {
        m_RequestQueue.pop_front();
        return true;
    }
    const std::string kind = text::Trim(entry.substr(0, colon), text::kBlankLine);
    const std::string arg = text::Trim(entry.substr(colon + 1), text::kBlankLine);
    const int nMode = m_nSnmpMode + 1;
    const int nTimeout = DecimalValue(m_strTimeout);
    const int nRetry = DecimalValue(m_strRetry);
    const std::string host = m_strHost.toStdString();
    const std::string user = m_strCommunity.toStdString();
    const std::string password = m_strPassword.toStdString();
    bool bStarted = false;
    if (kind == "N")
        bStarted = m_api.GetNext(nMode, host, user, password, arg, nTimeout, nRetry);
    else if (kind == "S")
        bStarted = m_api.Set(nMode, host, user, password, arg, nTimeout, nRetry);
    else
        bStarted = m_api.Walk(nMode, host, user, password, arg, false, nTimeout, nRetry);
    return bStarted;
}

bool CRmonDlg::StartHistoryWalk() {
    // Skipping counts as success, or OnGet would take it for a failed start. The history channel
    // simply stays idle, and OnRequestDone then ends the run by itself.
    if (m_bSkipHistoryData)
        return true;
    if (m_apiHistory.m_nState != CSnmpApi::kStateIdle)
        return false;
    return m_apiHistory.Walk(m_nSnmpMode + 1, m_strHost.toStdString(), m_strCommunity.toStdString(),
                             m_strPassword.toStdString(), kHistoryColumns, false,
                             DecimalValue(m_strTimeout), DecimalValue(m_strRetry));
}

// Called once the requests are on their way. It restarts the clock for the elapsed seconds and
// sets m_bBusy, without which finished requests are not taken early. A failed Set from before
// stays marked; OnGet clears that mark itself.
void CRmonDlg::BeginRun() {
    StartProgressTimer();
    ShowPicture(kPicRunning);
    m_tFetchStart = Now();
    m_bBusy = true;
    m_strFailure.clear();
}

// Drops the four tables, the history samples and the pending requests. The walks of the optional
// groups are not touched: they keep their last answer until StoreGroupWalk or ClearOnFailure
// replaces it.
void CRmonDlg::ClearFetchResults() {
    m_strCapabilities.clear();
    m_strEtherStatsTable.clear();
    m_strHistoryControlTable.clear();
    m_strAlarmTable.clear();
    m_strEventTable.clear();
    m_HistoryDataLines.clear();
    m_RequestQueue.clear();
}

void CRmonDlg::OnGet() {
    UpdateData(true);
    // The same button starts and aborts. During a run, m_bBusy goes first so that a call already
    // waiting from onFinished does nothing.
    if (m_bBusy) {
        // Abort: what was stored stays.
        m_bBusy = false;
        m_api.Reset();
        m_apiHistory.Reset();
        ShowPicture(kPicIdle);
        // Has to be empty before UpdateButtons, which takes a non-empty queue as work still under
        // way and would keep the add buttons disabled.
        m_RequestQueue.clear();
        UpdateButtons();
        UpdateStatusText();
        return;
    }
    ClearFetchResults();
    // The capabilities come first because their answer decides which optional walks are appended
    // behind these seven entries.
    for (const char* p :
         {"N:probeCapabilities hcRMONCapabilities sysUpTime", "W:etherStatsTable",
          "W:historyControlTable", "W:alarmTable", "W:eventTable", "W:logTable", "W:ifIndex"})
        m_RequestQueue.emplace_back(p);
    m_dwCapabilities = 0;
    m_bWalkCut = false;
    m_bRowsOld = false;
    m_dwFilledNow = 0;
    // The order counts: the history walk is tried only when the first request has started. If the
    // walk then fails to start, that first request is already running, so the other branch resets
    // both channels.
    if (StartNextRequest() && StartHistoryWalk()) {
        BeginRun();
        m_bSetFailed = false;
    } else {
        m_bBusy = false;
        m_api.Reset();
        m_apiHistory.Reset();
        ShowPicture(kPicIdle);
        ClearFetchResults();
        m_strFailure = CannotStartText();
    }
    UpdateButtons();
    UpdateStatusText();
}

QString CRmonDlg::CannotStartText() const {
    const QString text = QString::fromUtf8(kCannotStart);
    return m_api.m_strErrorText.empty()
               ? text
               : text + QStringLiteral("（%1）").arg(QString::fromStdString(m_api.m_strErrorText));
}

// Polls both channels, so a run also moves on without the finish callback. EndRun does not stop
// this timer; the first tick that finds m_bBusy false does.
void CRmonDlg::OnProgressTimer() {
    OnRequestDone();
    OnHistoryWalkDone();
    if (!m_bBusy) {
        StopProgressTimer();
    }
    // Refreshes the elapsed seconds during a long request. With the last refresh at second 100,
    // second 105 does nothing and 106 redraws; a refresh made elsewhere starts the wait anew.
    if (Now() - m_tLastStatus > 5) {
        UpdateStatusText();
        UpdateButtons();
    }
}

// Takes the answer of the request at the queue's front, stores it by the names in the entry and
// starts the next one. It does nothing unless the channel has finished, so the timer and the
// finish callback may both call it.
void CRmonDlg::OnRequestDone() {
    if (m_api.m_nState != CSnmpApi::kStateFinished || m_RequestQueue.empty())
        return;
    const std::string entry = m_RequestQueue.front();
    m_RequestQueue.pop_front();
    const int nError = m_api.m_nError;
    if (nError != 0) {
        // A refused Set does not end the run: the failure is noted for the status line and the
        // queue goes on, so tables queued behind it are still read.
        if (text::StartsWith(entry, "S:")) {
            m_bSetFailed = true;
            // A row whose activation the probe refused stays underCreation there: take it
            // away again before the table is read back.
            const size_t dot = entry.rfind('.');
            // Applies to a single status variable being set to 1. "S:alarmStatus.5=1" has its last
            // dot right after "Status" and ends in "=1", so "S:alarmStatus.5=4" goes to the front;
            // 4 is invalid in RMON and removes the row. Since that entry ends in "=4", its own
            // failure cannot queue another. The test dot >= 6 keeps the comparison inside the
            // string.
            if (entry.find('\t') == std::string::npos && dot != std::string::npos && dot >= 6 &&
                entry.compare(entry.size() - 2, 2, "=1") == 0 &&
                entry.compare(dot - 6, 6, "Status") == 0)
                m_RequestQueue.push_front(entry.substr(0, entry.size() - 1) + "4");
        } else if (!(text::StartsWith(entry, "W:") && nError == 2)) {
            // Error 2 on a walk does not come here: whatever text arrived is stored as a normal
            // answer. Other errors on a read end the run, named after the first activity found in
            // the entry, or with no name when none fits.
            const char* pszWhat = "";
            for (const tagActivity& a : kActivities)
                if (entry.find(a.pszName) != std::string::npos) {
                    pszWhat = a.pszText;
                    break;
                }
            m_strFailure = QString::fromUtf8(
                nError == CSnmpApi::kErrorNoAnswer
                    ? RmonFormat("%s取得失敗（応答なし）", pszWhat).c_str()
                    : RmonFormat("%s取得失敗（エラー=%d）", pszWhat, nError).c_str());
            // The run ends here: nothing from this answer is stored over earlier results.
            EndRun(true);
            return;
        }
    }

    // Collects the cut mark of both channels over the whole run; OnGet clears it when the next
    // fetch starts.
    m_bWalkCut = m_bWalkCut || m_api.WalkWasCut();
    const std::string text = m_api.GetResultText();
    // A reference into the channel's own result, so the lines must be copied to their place before
    // m_api.Reset() below.
    const std::vector<std::string>& lines = m_api.GetResultLines();
    auto has = [&entry](const char* p) { return entry.find(p) != std::string::npos; };
    if (has("probeCapabilities")) {
        m_strCapabilities = text;
        m_dwSysUpTime = static_cast<std::uint32_t>(GetValueInt(text, "sysUpTime.0"));
        // sysUpTime counts hundredths of a second. An uptime of 360000 is 3600 seconds, so at time
        // 10000 the probe started at 6400. Reports get this start to turn the probe's tick counts
        // into times of day.
        m_tProbeStart = Now() - static_cast<std::int64_t>(m_dwSysUpTime / 100);
        const std::string value = GetValueText(text, "probeCapabilities.0");
        for (const tagCapability& c : kCapabilities) {
            if (value.find(c.pszMarker) == std::string::npos) {
                // A group the probe no longer has offers no report from an earlier fetch.
                for (const char* w : c.walks)
                    StoreGroupWalk(w, {}, {});
                continue;
            }
            m_dwCapabilities |= c.dwBit;
            // The walks go to the end of the queue, behind the basic tables. A group the probe has
            // but whose box is not ticked keeps the lines of an earlier fetch.
            if ((c.nOption == 1 && m_bHostMatrix) || (c.nOption == 2 && m_bRmon2))
                for (const char* w : c.walks)
                    m_RequestQueue.emplace_back(w);
        }
    } else if (has("etherStatsTable")) {
        // Rows in the answer prove that the group exists, so its bit is set even if
        // probeCapabilities did not name it. The same goes for the three tables that follow.
        m_strEtherStatsTable = text;
        if (!text.empty())
            m_dwCapabilities |= kCapStats;
        FillStatsList();
        // The bit number is the list's place in the array of EndRun: 0 statistics, 1 history, 2
        // alarms, 3 events. The two have to stay in step.
        m_dwFilledNow |= 1u << 0;
    } else if (has("historyControlTable")) {
        m_strHistoryControlTable = text;
        if (!text.empty())
            m_dwCapabilities |= kCapHistory;
        FillHistoryList();
        m_dwFilledNow |= 1u << 1;
    } else if (has("alarmTable")) {
        m_strAlarmTable = text;
        if (!text.empty())
            m_dwCapabilities |= kCapAlarm;
        FillAlarmList();
        m_dwFilledNow |= 1u << 2;
    } else if (has("eventTable")) {
        m_strEventTable = text;
        if (!text.empty())
            m_dwCapabilities |= kCapEvent;
        FillEventList();
        m_dwFilledNow |= 1u << 3;
    } else if (has("logTable")) {
        m_strLogTable = text;
    } else if (StoreGroupWalk(entry, text, lines)) {
    } else if (has("ifIndex") && has("W:")) {
        // Reached only when StoreGroupWalk, called as the condition before it, found no place for
        // the entry; that call already does the storing.
        m_strInterface = text;
    }
    // Brings the channel back to idle, which StartNextRequest below requires. From here on, lines
    // must not be used.
    m_api.Reset();

    if (m_RequestQueue.empty()) {
        // If the history walk is still running or its answer has not been taken yet, the run goes
        // on and OnHistoryWalkDone ends it. That way EndRun is called once even when both channels
        // finish together.
        if (m_apiHistory.m_nState == CSnmpApi::kStateIdle)
            EndRun(false);
    } else if (!StartNextRequest()) {
        // Set before EndRun, which draws the status line with this text.
        m_strFailure = CannotStartText();
        EndRun(true);
    } else {
        UpdateButtons();
        UpdateStatusText();
    }
}

// Files the answer of an optional group and returns false if the entry belongs to none. Control
// tables are kept as one text for index lookups, the large data tables as lines. OnRequestDone
// also calls it with an empty answer, to clear a group through the same name matching.
bool CRmonDlg::StoreGroupWalk(const std::string& entry, const std::string& text,
                              const std::vector<std::string>& lines) {
    auto has = [&entry](const char* p) { return entry.find(p) != std::string::npos; };
    if (has("hostControlDataSource")) {
        m_strHostControl = text;
    } else if (has("hostTable")) {
        m_HostTableLines = lines;
    } else if (has("matrixControlDataSource")) {
        m_strMatrixControl = text;
    } else if (has("matrixSDTable")) {
        m_MatrixSDTableLines = lines;
    } else if (has("protocolDirLocalIndex\tprotocolDirDescr")) {
        // One walk of two columns: local indexes and descriptions arrive in the same answer, and
        // BuildProtocolNames pairs them.
        m_ProtocolDirLines = lines;
    } else if (has("protocolDistControlDataSource")) {
        m_strProtocolDistControl = text;
    } else if (has("protocolDistStatsTable")) {
        m_ProtocolDistStatsTableLines = lines;
    } else if (has("addressMapTable")) {
        m_AddressMapTableLines = lines;
    } else if (has("hlHostControlDataSource")) {
        m_strHlHostControl = text;
    } else if (has("nlHostTable")) {
        m_NlHostTableLines = lines;
    } else if (has("hlMatrixControlDataSource")) {
        m_strHlMatrixControl = text;
    } else if (has("nlMatrixSDTable")) {
        m_NlMatrixSDTableLines = lines;
    } else if (has("alHostTable")) {
        m_AlHostTableLines = lines;
    } else if (has("alMatrixSDTable")) {
        m_AlMatrixSDTableLines = lines;
    } else {
        return false;
    }
    return true;
}

void CRmonDlg::OnHistoryWalkDone() {
    if (m_apiHistory.m_nState != CSnmpApi::kStateFinished)
        return;
    m_bWalkCut = m_bWalkCut || m_apiHistory.WalkWasCut();
    const std::vector<std::string>& lines = m_apiHistory.GetResultLines();
    // Copied out before Reset(), as lines refers to the channel's result. Appending is enough
    // because ClearFetchResults emptied the samples when the fetch began.
    m_HistoryDataLines.insert(m_HistoryDataLines.end(), lines.begin(), lines.end());
    m_apiHistory.Reset();
    // The counterpart of the test in OnRequestDone: the run ends here only if the queue channel
    // has nothing running and nothing left to send.
    if (m_api.m_nState == CSnmpApi::kStateIdle && m_RequestQueue.empty()) {
        EndRun(false);
    } else {
        UpdateButtons();
        UpdateStatusText();
    }
}

// Goes further than ClearFetchResults by also dropping the optional groups, including those an
// earlier fetch had filled, so old and new results are not mixed.
void CRmonDlg::ClearOnFailure() {
    ClearFetchResults();
    for (auto* p : {&m_HostTableLines, &m_MatrixSDTableLines, &m_ProtocolDirLines,
                    &m_ProtocolDistStatsTableLines, &m_AddressMapTableLines, &m_NlHostTableLines,
                    &m_NlMatrixSDTableLines, &m_AlHostTableLines, &m_AlMatrixSDTableLines})
        p->clear();
    for (auto* p : {&m_strHostControl, &m_strMatrixControl, &m_strProtocolDistControl,
                    &m_strHlHostControl, &m_strHlMatrixControl})
        p->clear();
}

// Ends a run on both channels, whichever of them brought the end. After a failure the results are
// dropped but the rows in the lists stay visible; after success the names and report choices are
// built from the stored answers.
void CRmonDlg::EndRun(bool bFailed) {
    m_bBusy = false;
    m_api.Reset();
    m_apiHistory.Reset();
    if (bFailed) {
        ShowPicture(kPicFailure);
        ClearOnFailure();
        // The lists this run did not reach still show the previous fetch's rows.
        const QTreeWidget* lists[] = {m_pStatsList, m_pHistoryList, m_pAlarmList, m_pEventList};
        // A list counts as old when its bit is missing and it has rows. If the run fails on the
        // history table after the statistics came in, m_dwFilledNow is 1, and rows in any of the
        // other three lists set the notice.
        for (unsigned i = 0; i < std::size(lists); ++i)
            if (!(m_dwFilledNow & (1u << i)) && lists[i]->topLevelItemCount() > 0)
                m_bRowsOld = true;
    } else {
        BuildProtocolNames();
        FillReportChoices();
        ShowPicture(kPicSuccess);
    }
    UpdateButtons();
    UpdateStatusText();
}

// ---- Protocol names and report choices

void CRmonDlg::BuildProtocolNames() {
    m_ProtocolNames.clear();
    std::map<std::string, std::string> rows;
    for (const std::string& line : m_ProtocolDirLines) {
        const size_t dot = line.find('.');
        if (dot == std::string::npos)
            continue;
        // The search starts at the dot, so the key lies between the two positions and its length
        // cannot turn negative.
        const size_t eq = line.find('=', dot);
        if (eq == std::string::npos)
            continue;
        const std::string key = text::Trim(line.substr(dot + 1, eq - dot - 1), text::kBlankLine);
        if (key.empty())
            continue;
        std::string& row = rows[key];
        if (!row.empty())
            row += "\n";
        row += line;
    }
    for (const auto& [key, row] : rows) {
        // Looks in the few lines of this key instead of the whole directory. A key without a local
        // index gives no name, and if two keys share an index the later one in key order stays.
        const std::string index =
            text::Trim(GetValueText(row, "protocolDirLocalIndex." + key), text::kBlankLine);
        if (!index.empty())
            m_ProtocolNames[index] =
                text::Trim(GetValueText(row, "protocolDirDescr." + key), text::kBlankLine);
    }
}

void CRmonDlg::FillReportChoices() {
    auto* pChoice = Control<QComboBox>(IDC_REPORT_CHOICE);
    pChoice->clear();
    // Adds one entry per control row and format. Row 3 with source ifIndex.1 becomes
    // "ホストリスト(3:ifIndex.1)". OnShowReport takes this text apart again at the parenthesis and the
    // colon, so the wording here and its table of labels must be changed together.
    auto rows = [&](const std::string& text, const char* column,
                    std::initializer_list<const char*> formats) {
        std::vector<std::string> indexes;
        GetIndexList(text, column, indexes);
        for (const std::string& index : indexes) {
            const std::string source = GetValueText(text, std::string(column) + "." + index);
            for (const char* f : formats)
                pChoice->addItem(Q(RmonFormat(f, index.c_str(), source.c_str())));
        }
    };
    rows(m_strHostControl, "hostControlDataSource", {"ホストリスト(%s:%s)"});
    rows(m_strMatrixControl, "matrixControlDataSource", {"マトリックス(%s:%s)"});
    rows(m_strProtocolDistControl, "protocolDistControlDataSource", {"プロトコル分布(%s:%s)"});
    if (!m_AddressMapTableLines.empty())
        pChoice->addItem(QStringLiteral("アドレスマップ"));
    // One control row serves both the IP and the AP tables, hence two entries from each row.
    rows(m_strHlHostControl, "hlHostControlDataSource",
         {"IPホストリスト(%s:%s)", "APホストリスト(%s:%s)"});
    rows(m_strHlMatrixControl, "hlMatrixControlDataSource",
         {"IPマトリックス(%s:%s)", "APマトリックス(%s:%s)"});
    if (pChoice->count() > 0)
        pChoice->setCurrentIndex(0);
}

// ---- Lists

void CRmonDlg::FillStatsList() {
    std::vector<std::string> indexes;
    const std::string& text = m_strEtherStatsTable;
    // The lookup points into m_strEtherStatsTable, so that text must stay unchanged until the rows
    // are built. The other three Fill methods depend on their own table text in the same way.
    const CTableLookup t(text);
    // The indexes of this column decide which rows appear; a row that has other columns but no
    // data source is not listed.
    GetIndexList(text, "etherStatsDataSource", indexes);
    m_pStatsList->clear();
    for (const std::string& i : indexes) {
        // The error column is the sum of six counters, kept as a double because it can pass 32
        // bits. Dropped events are not part of it.
        double dErrors = 0;
        for (const char* c :
             {"etherStatsCRCAlignErrors", "etherStatsUndersizePkts", "etherStatsOversizePkts",
              "etherStatsFragments", "etherStatsJabbers", "etherStatsCollisions"})
            dErrors += t.Number(c, i);
        // Status 1 is valid in RMON and gives the normal icon; another or a missing status gives
        // the unknown one.
        AddRow(*m_pStatsList, i, t.UInt("etherStatsStatus", i) == 1,
               {Q(t.Text("etherStatsDataSource", i)), Q(t.Number("etherStatsOctets", i)),
                Q(t.Number("etherStatsPkts", i)), Q(dErrors), Q(t.Text("etherStatsOwner", i)),
                Q(t.Text("etherStatsStatus", i))});
    }
    MibToolsHost().AutoSizeColumns(*m_pStatsList);
}

void CRmonDlg::FillHistoryList() {
    std::vector<std::string> indexes;
    const std::string& text = m_strHistoryControlTable;
    const CTableLookup t(text);
    GetIndexList(text, "historyControlDataSource", indexes);
    // Clearing also drops the selection, so delete and report stay disabled after a refill until a
    // row is picked again.
    m_pHistoryList->clear();
    for (const std::string& i : indexes)
        AddRow(*m_pHistoryList, i, t.UInt("historyControlStatus", i) == 1,
               {Q(t.Text("historyControlDataSource", i)),
                Q(t.UInt("historyControlBucketsGranted", i)),
                Q(t.UInt("historyControlInterval", i)), Q(t.Text("historyControlOwner", i)),
                Q(t.Text("historyControlStatus", i))});
    MibToolsHost().AutoSizeColumns(*m_pHistoryList);
}

void CRmonDlg::FillAlarmList() {
    std::vector<std::string> indexes;
    const std::string& text = m_strAlarmTable;
    const CTableLookup t(text);
    // Rows follow the alarmVariable column: an alarm without it does not appear.
    GetIndexList(text, "alarmVariable", indexes);
    m_pAlarmList->clear();
    for (const std::string& i : indexes)
        AddRow(*m_pAlarmList, i, t.UInt("alarmStatus", i) == 1,
               {Q(t.Text("alarmVariable", i)), Q(t.Text("alarmSampleType", i)),
                Q(t.UInt("alarmInterval", i)), Q(t.Text("alarmStartupAlarm", i)),
                Q(t.UInt("alarmRisingThreshold", i)), Q(t.UInt("alarmRisingEventIndex", i)),
                Q(t.UInt("alarmFallingThreshold", i)), Q(t.UInt("alarmFallingEventIndex", i)),
                Q(t.Text("alarmOwner", i)), Q(t.Text("alarmStatus", i))});
    MibToolsHost().AutoSizeColumns(*m_pAlarmList);
}

void CRmonDlg::FillEventList() {
    std::vector<std::string> indexes;
    const std::string& text = m_strEventTable;
    const CTableLookup t(text);
    // Rows follow the eventType column, since a description may well be empty text.
    GetIndexList(text, "eventType", indexes);
    m_pEventList->clear();
    for (const std::string& i : indexes)
        AddRow(*m_pEventList, i, t.UInt("eventStatus", i) == 1,
               {Q(t.Text("eventDescription", i)), Q(t.Text("eventType", i)),
                Q(t.Text("eventCommunity", i)), Q(t.Text("eventOwner", i)),
                Q(t.Text("eventStatus", i))});
    MibToolsHost().AutoSizeColumns(*m_pEventList);
}

// ---- Buttons and status line

void CRmonDlg::UpdateButtons() {
    auto enable = [this](int nId, bool b) { Control(nId)->setEnabled(b); };
    Control<QPushButton>(IDC_GET)->setText(m_bBusy ? QStringLiteral("中止")
                                                   : QStringLiteral("取得"));
    enable(IDC_CLOSE, !m_bBusy);
    // The queue is part of the test because the channel is idle for a moment between two requests.
    // Adding and deleting thus stay disabled until the last request has been answered.
    const bool bIdle = m_api.m_nState == CSnmpApi::kStateIdle && m_RequestQueue.empty();
    auto one = [](const QTreeWidget* p) { return p->selectedItems().size() == 1; };
    const struct {
        int nAdd, nDelete;
        std::uint32_t dwBit;
        const QTreeWidget* pList;
    } tables[] = {{IDC_STATS_ADD, IDC_STATS_DEL, kCapStats, m_pStatsList},
                  {IDC_HISTORY_ADD, IDC_HISTORY_DEL, kCapHistory, m_pHistoryList},
                  {IDC_ALARM_ADD, IDC_ALARM_DEL, kCapAlarm, m_pAlarmList},
                  {IDC_EVENT_ADD, IDC_EVENT_DEL, kCapEvent, m_pEventList}};
    for (const auto& t : tables) {
        // The capability bits are 0 before the first fetch, so rows can be added only once the
        // group is known to exist on the probe.
        const bool bAdd = bIdle && (m_dwCapabilities & t.dwBit) != 0;
        enable(t.nAdd, bAdd);
        enable(t.nDelete, bAdd && one(t.pList));
    }
    // The report dialog is opened only once there is one to open.
    const bool bReports = HasReportRunner();
    // The statistics and the log report need just their stored text, so they can be opened while a
    // run still goes on.
    enable(IDC_STATS_REPORT, bReports && !m_strEtherStatsTable.empty());
    // Exactly one row, because the samples are filtered by the index of a single control row.
    enable(IDC_HISTORY_REPORT, bReports && !m_HistoryDataLines.empty() && one(m_pHistoryList));
    enable(IDC_EVENT_REPORT, bReports && !m_strLogTable.empty());
    // Refreshes the field along with the button, since refilling the combo changes the current
    // text without passing through UpdateData.
    m_strReportChoice = Control<QComboBox>(IDC_REPORT_CHOICE)->currentText();
    enable(IDC_SHOW_REPORT, bReports && !m_strReportChoice.isEmpty() && !m_bBusy);
}

namespace {

// Qt's rich text knows neither the kit's tab stops nor a point size in <font>: the capability
// segments stand in the cells of one table row, and the size is given as a style. The names are
// padded with ideographic spaces, which HTML would otherwise collapse.
constexpr const char* kStatusGreen = "#00ff00";
constexpr const char* kStatusRed = "#ff0000";
constexpr const char* kStatusYellow = "#ffff00";

// The text goes into the HTML as it is, so a caller with text from outside has to escape it first,
// as is done for m_strFailure.
std::string StatusSpan(const std::string& strText, const char* pszColor) {
    return std::string(
               "<span style=\"white-space:pre; font-family:monospace; font-size:10pt; color:") +
           pszColor + "\">" + strText + "</span>";
}

} // namespace

void CRmonDlg::UpdateStatusText() {
    static const struct {
        std::uint32_t dwBits;
        const char* pszName;
    } kSegments[] = {
        {kCapStats, "統計　　"},
        {kCapHistory, "履歴　　"},
        {kCapAlarm, "アラーム"},
        {kCapEvent, "イベント"},
        {kCapHosts | kCapMatrix, "ホスト　"},
        {kCapProtocolDir | kCapProtocolDist | kCapAddressMap | kCapNlHost, "RMON2　"},
    };
    std::string s = "<table cellspacing=0 cellpadding=0><tr>";
    for (const auto& seg : kSegments) {
        // A segment with several bits shows ON as soon as one of them is set.
        const bool bOn = (m_dwCapabilities & seg.dwBits) != 0;
        s += "<td style=\"padding-right:12px\">" +
             StatusSpan(std::string(seg.pszName) + (bOn ? ":ON" : ":OFF"),
                        bOn ? kStatusGreen : kStatusRed) +
             "</td>";
    }
    s += "</tr></table>";
    std::string activity;
    // The front entry is the running request. An entry without a known name adds no activity, and
    // the elapsed time is then shown only if the history channel is at work.
    if (!m_RequestQueue.empty()) {
        const std::string& head = m_RequestQueue.front();
        if (text::StartsWith(head, "S:")) {
            activity = "設定中";
        } else {
            for (const tagActivity& a : kActivities)
                if (head.find(a.pszName) != std::string::npos) {
                    activity = a.pszText;
                    break;
                }
        }
    }
    // The history walk runs beside the queue, so its name is joined to the other activity with a
    // comma or stands alone once the queue is empty.
    if (m_apiHistory.m_nState != CSnmpApi::kStateIdle) {
        if (!activity.empty())
            activity += ",";
        activity += "履歴情報";
    }
    if (!activity.empty())
        s += StatusSpan(activity + RmonFormat("　取得中 %u秒経過",
                                              static_cast<unsigned>(Now() - m_tFetchStart)),
                        kStatusGreen);
    if (m_bSetFailed)
        s += "<br>" + StatusSpan("設定失敗", kStatusRed);
    if (m_bWalkCut)
        s += "<br>" + StatusSpan(walkbound::CutText(m_api.m_nWalkBound), kStatusYellow);
    if (!m_strFailure.isEmpty())
        s += "<br>" + StatusSpan(m_strFailure.toHtmlEscaped().toStdString(), kStatusRed);
    if (m_bRowsOld)
        s += "<br>" + StatusSpan("一覧は前回取得時のものです", kStatusYellow);
    m_pStatus->setText(Q(s));
    m_tLastStatus = Now();
}

// ---- Reports

void CRmonDlg::OpenReport(const tagRmonReportRequest& req) {
    // Without a runner the request is dropped. The report buttons are disabled in that case, but
    // this method does not rely on it.
    if (g_reportRunner)
        g_reportRunner(*this, req);
}

void CRmonDlg::OnStatsReport() {
    tagRmonReportRequest req;
    req.nKind = 0;
    req.strResult = m_strEtherStatsTable;
    OpenReport(req);
}

void CRmonDlg::OnHistoryReport() {
    const QTreeWidgetItem* pRow = FirstSelected(*m_pHistoryList);
    if (!pRow)
        return;
    // The dots on both sides make the index match as a whole. For row 2, ".2." is found in
    // "etherHistoryOctets.2.15=" but not in "etherHistoryOctets.12.2=", where the last 2 is a
    // sample number followed by '='.
    const std::string pattern = "." + pRow->text(0).toStdString() + ".";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string collected;
    for (const std::string& line : m_HistoryDataLines) {
        const size_t at = line.find(pattern);
        // A match behind the '=' lies in the value, not in the name, and does not count.
        if (at != std::string::npos && at <= line.find('='))
            collected += line + "\n";
    }
    // Restored before the check for an empty result, so that the early return cannot leave the
    // wait cursor on.
    QApplication::restoreOverrideCursor();
    if (collected.empty())
        return;
    tagRmonReportRequest req;
    req.nKind = 1;
    req.strResult = std::move(collected);
    req.strSource = pRow->text(1).toStdString();
    // The start time of a sample is given as the probe's uptime, so the report needs the probe's
    // start to show it as a clock time.
    req.tProbeStart = m_tProbeStart;
    OpenReport(req);
}

void CRmonDlg::OnEventReport() {
    tagRmonReportRequest req;
    req.nKind = 2;
    req.strResult = m_strLogTable;
    // Log times are uptimes of the probe too and need the same starting point.
    req.tProbeStart = m_tProbeStart;
    OpenReport(req);
}

void CRmonDlg::OnShowReport() {
    UpdateData(true);
    if (m_strReportChoice.isEmpty())
        return;
    QString label = m_strReportChoice;
    tagRmonReportRequest req;
    // Takes apart the text FillReportChoices made. "マトリックス(2:ifIndex.1)" gives the label "マトリックス"
    // and the source "2."; the dot closes the index, so that "2." is no beginning of "21.". The
    // address map has no parenthesis and leaves the source empty.
    const int nParen = m_strReportChoice.indexOf(QLatin1Char('('));
    if (nParen >= 0) {
        label = m_strReportChoice.left(nParen);
        const QString rest = m_strReportChoice.mid(nParen + 1);
        const int nColon = rest.indexOf(QLatin1Char(':'));
        if (nColon < 0)
            return;
        req.strSource = rest.left(nColon).toStdString() + ".";
    }
    static const struct {
        const char* pszLabel;
        int nKind;
    } kKinds[] = {{"ホストリスト", 3},   {"マトリックス", 4},   {"プロトコル分布", 5},
                  {"アドレスマップ", 6}, {"IPホストリスト", 7}, {"IPマトリックス", 8},
                  {"APホストリスト", 9}, {"APマトリックス", 10}};
    label = label.trimmed();
    // Labels are compared as a whole, so a label missing from the table opens nothing. The request
    // carries this window instead of a result text, because the group tables are held here.
    for (const auto& k : kKinds)
        if (label == QString::fromUtf8(k.pszLabel)) {
            req.nKind = k.nKind;
            req.tProbeStart = m_tProbeStart;
            req.pProbeDlg = this;
            OpenReport(req);
            return;
        }
}
