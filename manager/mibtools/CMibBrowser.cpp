/*
 * Sends SNMP requests for a list of objects to one node and shows the answer while it is still
 * arriving. OnExecute copies the controls to the members and starts m_api through StartNormal or
 * StartWalk; from then on the progress timer drives the screen. Each tick looks at the state of
 * m_api, adds partial rows now and then, and at the end shows the whole result and calls Finish.
 * m_bRunning and m_nReqMode decide which buttons are enabled and how the result is laid out.
 * Result lines belong to m_api, so they are read before Reset is called.
 */
#include "manager/mibtools/CMibBrowser.h"

#include "common/charset/Charset.h"
#include "common/snmp/MibTree.h"
#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "common/viewergui/CSnmpFieldGroup.h"
#include "manager/widgets/CMibTree.h"
#include "manager/widgets/MibBrowserPictures.h"
#include "manager/widgets/MibToolsHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Pixel width for a column title, at 8 pixels per unit of its code page 932 length. Half-width
// katakana take one byte there and kanji two, so the object name title counts 8 + 2 = 10 and
// becomes 80 pixels wide.
int TitleWidth(const QString& s) {
    return 8 * static_cast<int>(charset::Cp932Length(text::Std(s)));
}

} // namespace

CMibBrowser::CMibBrowser() {
    // The bound is kept in m_api because RefreshStatus reads it back from there to word the notice
    // about a walk that was cut.
    m_api.m_nWalkBound = walkbound::kMibBrowser;
    setWindowTitle(QStringLiteral("ＭＩＢブラウザ"));
    m_strRetry = QStringLiteral("0");
    m_strTimeout = QStringLiteral("1");

    m_pNode = new QLineEdit(this);
    m_pNode->setReadOnly(true);
    CSnmpFieldGroup fields(this, CSnmpFieldGroup::ManagerCounts(),
                           CSnmpFieldGroup::ManagerCounts());
    m_pHost = fields.Address();
    m_pMode = fields.Mode();
    m_pCommunity = fields.ComOrUser();
    m_pRetry = fields.Retry();
    m_pPassword = fields.Password();
    m_pTimeout = fields.Timeout();
    m_pObjects = new QListWidget(this);

    // Auto-default is switched off so that a focused button does not take over the Enter key; it
    // stays with the Close button, which is made the default below.
    auto button = [this](const char* pText, void (CMibBrowser::*pHandler)()) {
        auto* p = new QPushButton(QString::fromUtf8(pText), this);
        p->setAutoDefault(false);
        connect(p, &QPushButton::clicked, this, [this, pHandler] { (this->*pHandler)(); });
        return p;
    };
    m_pExecute = button("実行(&G)", &CMibBrowser::OnExecute);
    m_pClose = button("閉じる(&C)", &CMibBrowser::OnOK);
    m_pClose->setDefault(true);
    m_pCopy = button("複写", &CMibBrowser::OnCopy);
    m_pSave = button("保存", &CMibBrowser::OnSave);
    m_pOrder = button("順序確認", &CMibBrowser::OnOrderCheck);
    m_pPolling = button("ポーリング登録", &CMibBrowser::OnRegisterPolling);
    m_pAdd = button("追加", &CMibBrowser::OnAdd);
    m_pDelete = button("削除", &CMibBrowser::OnDelete);

    auto* pModeBox = new QGroupBox(QStringLiteral("モード"), this);
    m_pReqGroup = new QButtonGroup(this);
    auto* pModeLayout = new QHBoxLayout(pModeBox);
    const char* modes[] = {"通常", "テーブル", "Walk"};
    // The button ids 0, 1 and 2 are the values of kReqNormal, kReqTable and kReqWalk. UpdateData
    // stores the checked id straight into m_nReqMode, so the captions must keep this order.
    for (int i = 0; i < 3; ++i) {
        auto* p = new QRadioButton(QString::fromUtf8(modes[i]), pModeBox);
        m_pReqGroup->addButton(p, i);
        pModeLayout->addWidget(p);
    }
    m_pBulk = new QCheckBox(QStringLiteral("Bulkモード"), pModeBox);
    pModeLayout->addWidget(m_pBulk);

    m_pImage = new QLabel(this);
    m_pImage->setFixedSize(128, 48);
    m_pImage->setScaledContents(true);
    m_pStatus = new QLabel(this);
    // The status texts are HTML with font and br tags. Foreign text put into this label therefore
    // has to be escaped first, as OnExecute does.
    m_pStatus->setTextFormat(Qt::RichText);
    m_pStatus->setMinimumHeight(48);
    m_pStatus->setStyleSheet(
        QStringLiteral("QLabel { background: black; color: white; border: 1px solid white;"
                       " border-radius: 10px; padding: 10px 5px; }"));

    m_pResult = new QTreeWidget(this);
    m_pResult->setRootIsDecorated(false);
    m_pResult->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pResult->header()->setSectionsClickable(true);
    m_pResult->setColumnCount(0);
    connect(m_pResult, &QTreeWidget::itemClicked, this, [this] { OnResultClicked(); });
    connect(m_pResult->header(), &QHeaderView::sectionClicked, this,
            [this](int n) { OnResultHeaderClicked(n); });

    m_animation.setInterval(200);
    connect(&m_animation, &QTimer::timeout, this, [this] { NextFrame(); });

    auto* pAccess = new QGridLayout;
    fields.PlaceWithNode(*pAccess, m_pNode);

    auto* pObjects = new QHBoxLayout;
    pObjects->addWidget(m_pObjects, 1);
    auto* pObjButtons = new QVBoxLayout;
    pObjButtons->addWidget(m_pAdd);
    pObjButtons->addWidget(m_pDelete);
    pObjButtons->addStretch();
    pObjects->addLayout(pObjButtons);

    auto* pPanes = new QHBoxLayout;
    pPanes->addWidget(m_pImage);
    pPanes->addWidget(m_pStatus, 1);

    auto* pButtons = new QHBoxLayout;
    for (QPushButton* p : {m_pExecute, m_pCopy, m_pSave, m_pOrder, m_pPolling})
        pButtons->addWidget(p);
    pButtons->addStretch();
    pButtons->addWidget(m_pClose);

    auto* pTop = new QVBoxLayout(this);
    pTop->addLayout(pButtons);
    pTop->addLayout(pPanes);
    pTop->addLayout(pAccess);
    pTop->addLayout(pObjects);
    pTop->addWidget(pModeBox);
    pTop->addWidget(m_pResult, 1);
    resize(640, 600);
}

CMibBrowser::~CMibBrowser() = default;

// Fills the controls from the members, so whatever the opener wants to show must be set before
// this runs.
void CMibBrowser::OnInitDialog() {
    UpdateData(false);
    m_pObjects->clear();
    UpdateButtons();
    m_bRunning = false;
    ShowPicture(kPicIdle);
    m_pStatus->clear();
}

// Moves all access settings and the request mode in one direction. Handlers read the members and
// not the controls, so they call this with true first; a call with false discards anything typed
// since the last save.
void CMibBrowser::UpdateData(bool bSave) {
    if (bSave) {
        m_strNode = m_pNode->text();
        m_strHost = m_pHost->text();
        // currentIndex() and checkedId() give -1 when nothing is chosen; max turns that into the
        // first entry.
        m_nSnmpMode = std::max(0, m_pMode->currentIndex());
        m_strCommunity = m_pCommunity->text();
        m_strRetry = m_pRetry->currentText();
        m_strPassword = m_pPassword->text();
        m_strTimeout = m_pTimeout->currentText();
        m_nReqMode = std::max(0, m_pReqGroup->checkedId());
        m_bBulk = m_pBulk->isChecked();
        return;
    }
    m_pNode->setText(m_strNode);
    m_pHost->setText(m_strHost);
    // An out-of-range mode is pulled to the nearest entry. The combo must hold at least one entry,
    // because std::clamp needs an upper bound that is not below the lower one.
    m_pMode->setCurrentIndex(std::clamp(m_nSnmpMode, 0, m_pMode->count() - 1));
    m_pCommunity->setText(m_strCommunity);
    m_pRetry->setCurrentText(m_strRetry);
    m_pPassword->setText(m_strPassword);
    m_pTimeout->setCurrentText(m_strTimeout);
    if (QAbstractButton* p = m_pReqGroup->button(std::clamp(m_nReqMode, 0, 2)))
        p->setChecked(true);
    m_pBulk->setChecked(m_bBulk);
}

void CMibBrowser::UpdateOrderButton() {
    // m_nReqMode is the mode last stored by UpdateData(true) or by the picker, not the radio
    // button as it stands at this moment.
    m_pOrder->setEnabled(m_pResult->topLevelItemCount() > 0 && m_nReqMode == kReqWalk);
}

void CMibBrowser::UpdateButtons() {
    // While a request runs the button stops it, whatever the object list holds.
    m_pExecute->setEnabled(m_bRunning || m_pObjects->count() > 0);
    UpdateOrderButton();
    // A polling is made from one name and value pair, so exactly one row must be selected. Table
    // rows are excluded because they hold an index and many values instead.
    m_pPolling->setEnabled(m_pResult->selectedItems().size() == 1 && m_nReqMode != kReqTable);
}

void CMibBrowser::OnResultClicked() {
    UpdateButtons();
}

// --- Objects

void CMibBrowser::OnAdd() {
    // Saves what the user has typed, since ApplyPickerResult ends by writing the members back to
    // the controls and would otherwise restore old values.
    UpdateData(true);
    CMibTree picker(this);
    if (picker.DoModal() != QDialog::Accepted)
        return;
    ApplyPickerResult(picker);
}

// Chooses the request mode from the text of the choice. Text containing "Table" (case-sensitive)
// gives table mode, other text with a '[' gives walk mode, and both replace the list. Anything
// else is appended in normal mode, so single objects can be collected; a bracketed entry left from
// before stays in the list and StartNormal converts it.
void CMibBrowser::ApplyPickerResult(const CMibTree& picker) {
    const QString& oid = picker.m_strOid;
    if (oid.isEmpty())
        return;
    const bool bTable = oid.contains(QStringLiteral("Table"));
    if (bTable || oid.contains(QLatin1Char('['))) {
        m_pObjects->clear();
        m_nReqMode = bTable ? kReqTable : kReqWalk;
        // An expanded group is listed name by name, which lets the user delete single names before
        // the request is sent.
        if (picker.m_bExpandGroup && !picker.m_ReadableNames.isEmpty())
            m_pObjects->addItems(picker.m_ReadableNames);
        else
            m_pObjects->addItem(oid);
    } else {
        m_nReqMode = kReqNormal;
        m_pObjects->addItem(oid);
    }
    UpdateData(false);
    UpdateButtons();
}

void CMibBrowser::OnDelete() {
    int n = m_pObjects->currentRow();
    // The current row can be unselected, for instance after a Ctrl+click, and then nothing is
    // deleted.
    if (n >= 0 && m_pObjects->currentItem() && m_pObjects->currentItem()->isSelected()) {
        // takeItem hands ownership to the caller, so the item has to be deleted here. Afterwards
        // the row above becomes current: deleting row 2 moves to row 1, while deleting row 0
        // leaves no current row.
        delete m_pObjects->takeItem(n);
        if (n > 0)
            m_pObjects->setCurrentRow(n - 1);
        else
            m_pObjects->setCurrentRow(-1);
    }
    UpdateButtons();
}

// --- Requests

void CMibBrowser::SetupResultColumns() {
    m_pResult->clear();
    m_pResult->setColumnCount(2);
    const QString name = QStringLiteral("ｵﾌﾞｼﾞｪｸﾄ名");
    const QString value = QStringLiteral("値          ");
    m_pResult->setHeaderLabels({name, value});
    m_pResult->setColumnWidth(0, TitleWidth(name));
    m_pResult->setColumnWidth(1, TitleWidth(value));
}

// Joins the list entries with tabs into one Get or GetNext request. False means nothing was sent;
// OnExecute then does the clean-up.
bool CMibBrowser::StartNormal(int nTimeout, int nRetry) {
    SetupResultColumns();
    std::string text;
    for (int i = 0; i < m_pObjects->count(); ++i) {
        std::string entry = text::Std(m_pObjects->item(i)->text());
        // An entry with a '[' is a group and not a single object, so its column names take its
        // place.
        if (!entry.empty() && entry.find('[') != std::string::npos)
            entry = GetTableColumnNames(entry);
        if (i)
            text += '\t';
        text += entry;
    }
    // Entries can be blank, so a filled list may still give nothing but tabs.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        MibToolsHost().MessageBox(this, QStringLiteral("取得するMIBがありません。"));
        return false;
    }
    const int nMode = m_nSnmpMode + 1;
    // A dot marks an instance. "sysDescr" and "sysUpTime" without any dot go out as GetNext, which
    // finds the instance that follows each name; one entry such as "sysDescr.0" is enough to make
    // the whole request a Get.
    if (text.find('.') == std::string::npos)
        return m_api.GetNext(nMode, text::Std(m_strHost), text::Std(m_strCommunity),
                             text::Std(m_strPassword), text, nTimeout, nRetry);
    return m_api.Get(nMode, text::Std(m_strHost), text::Std(m_strCommunity),
                     text::Std(m_strPassword), text, nTimeout, nRetry);
}

// Starts the request for both walk and table mode; the two differ only in how the finished result
// is shown. The list must not be empty, as item(0) is used unchecked; OnExecute makes sure of
// that.
bool CMibBrowser::StartWalk(int nTimeout, int nRetry) {
    SetupResultColumns();
    std::string text;
    const std::string first = text::Std(m_pObjects->item(0)->text());
    std::size_t nOpen = first.find('[');
    // A bracketed first entry supplies all the names by itself and later entries are ignored.
    // "ifEntry[ifIndex ifDescr]" has its brackets at 7 and 23, so 15 characters from position 8
    // are taken: "ifIndex ifDescr".
    if (nOpen != std::string::npos) {
        std::size_t nClose = first.find(']', nOpen);
        if (nClose == std::string::npos)
            return false;
        text = first.substr(nOpen + 1, nClose - nOpen - 1);
    } else {
        // Without brackets in the first entry, the names of all entries are joined with blanks;
        // empty and bracketed ones are left out.
        for (int i = 0; i < m_pObjects->count(); ++i) {
            std::string entry = text::Std(m_pObjects->item(i)->text().trimmed());
            if (!entry.empty() && entry.find_first_of("[]") == std::string::npos)
                text += entry + " ";
        }
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return false;
    return m_api.Walk(m_nSnmpMode + 1, text::Std(m_strHost), text::Std(m_strCommunity),
                      text::Std(m_strPassword), text, m_bBulk, nTimeout, nRetry);
}

// One button both starts and stops: during a request this call only ends it.
void CMibBrowser::OnExecute() {
    UpdateData(true);
    if (m_bRunning) {
        Stop();
        return;
    }
    if (m_pObjects->count() == 0)
        return;
    // The old result goes before the start is tried, so a failed start never leaves rows of an
    // earlier request on screen.
    m_pResult->clear();
    m_pResult->setColumnCount(0);
    const int nTimeout = DecimalValue(m_strTimeout);
    const int nRetry = DecimalValue(m_strRetry);
    const bool bStarted =
        m_nReqMode == kReqNormal ? StartNormal(nTimeout, nRetry) : StartWalk(nTimeout, nRetry);
    // Nothing is running yet on this path, so neither the progress timer nor the event log is
    // touched. The reason text is read before Reset, and UpdateButtons comes last because it
    // depends on m_bRunning.
    if (!bStarted) {
        MibToolsHost().MessageBox(this, QStringLiteral("リクエストを送信できません。"));
        // The library's reason, where it gave one, stays in the status line.
        if (!m_api.m_strErrorText.empty())
            m_pStatus->setText(
                QStringLiteral("<font face=Terminal size=10pt color=#ffffff>%1</font>")
                    .arg(QString::fromStdString(m_api.m_strErrorText).toHtmlEscaped()));
        m_bRunning = false;
        SetIdleControls("開始");
        m_api.Reset();
        ShowPicture(kPicIdle);
        UpdateButtons();
        return;
    }
    m_bRunning = true;
    // UpdateButtons does not handle Close and Delete. SetIdleControls is what enables them again,
    // so each way out of a request has to call it.
    m_pClose->setEnabled(false);
    m_pDelete->setEnabled(false);
    m_pExecute->setText(QStringLiteral("停止"));
    LogEvent("MIBアクセス実施");
    StartProgressTimer();
    m_nTick = 0;
    StartAnimation();
    m_start.start();
    UpdateButtons();
}

// Counterpart to the control changes at the start of a request, shared by a failed start, Finish
// and Stop.
void CMibBrowser::SetIdleControls(const char* pCaption) {
    m_animation.stop();
    m_pClose->setEnabled(true);
    m_pDelete->setEnabled(true);
    m_pExecute->setText(QString::fromUtf8(pCaption));
}

void CMibBrowser::OnProgressTimer() {
    if (!m_bRunning) {
        StopProgressTimer();
        return;
    }
    // The timer is stopped first because ShowResult may put up a message box, and a tick during it
    // would enter this branch again. Finish must come last, since it resets m_api.
    if (m_api.m_nState == CSnmpApi::kStateFinished) {
        StopProgressTimer();
        RefreshStatus();
        ShowResult();
        Finish();
        return;
    }
    // The counter starts at 0 and must exceed 20, so the first partial refresh comes on the 22nd
    // tick. It is then set to 0 and raised to 1 in the same tick, so later refreshes follow every
    // 21 ticks.
    if (m_nTick > kRefreshTicks) {
        // Partial results appear as name and value rows even in table mode; BuildTable replaces
        // them at the end.
        FillNameValue(false);
        m_nTick = 0;
        RefreshStatus();
    }
    ++m_nTick;
}

void CMibBrowser::RefreshStatus() {
    const unsigned n = static_cast<unsigned>(m_api.GetResultLines().size());
    // A finished request counts its own time, not the progress timer's tick that noticed it.
    const double t = m_api.m_nState == CSnmpApi::kStateFinished
                         ? static_cast<double>(m_api.m_dwResponseTime) / 1000.0
                     : m_start.isValid() ? static_cast<double>(m_start.elapsed()) / 1000.0
                                         : 0.0;
    // Guards against division by zero when no time has been measured. 120 lines in 2500 ms give
    // 2.500 seconds and 48.0 per second. The count is of result lines, which can exceed the rows
    // shown.
    const double r = t > 0.0 ? n / t : 0.0;
    const std::string cut = m_api.m_nState == CSnmpApi::kStateFinished && m_api.WalkWasCut()
                                ? "<br>" + walkbound::CutText(m_api.m_nWalkBound)
                                : std::string();
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "<font face=Terminal size=10pt color=#ffffff>取得数=%5u件<br>時間=%.3f秒<br>"
                  "速度=%3.1f件/秒%s</font>",
                  n, t, r, cut.c_str());
    m_pStatus->setText(QString::fromUtf8(buf));
}

QString CMibBrowser::StatusText() const {
    // The text comes back with its HTML tags, as it was set.
    return m_pStatus->text();
}

void CMibBrowser::ShowResult() {
    // Lines take precedence over the error code: a request that failed after delivering some lines
    // shows them without a message.
    if (!m_api.GetResultLines().empty()) {
        if (m_nReqMode == kReqTable)
            BuildTable();
        else
            FillNameValue(true);
        return;
    }
    QString text;
    if (m_api.m_nError == CSnmpApi::kErrorNone)
        text = QStringLiteral("指定のMIBが実装されていません。");
    else if (m_api.m_nError == CSnmpApi::kErrorNoAnswer)
        text = QStringLiteral("タイムアウトです。");
    else
        text = QStringLiteral("エラーが発生しました。コード=%1").arg(m_api.m_nError);
    MibToolsHost().MessageBox(this, text);
}

// Builds the name and value rows, either all anew or only those missing. The partial form relies
// on m_api adding new lines at the end: with 30 rows shown and 50 named lines, the first 30 are
// skipped and 20 rows are added.
void CMibBrowser::FillNameValue(bool bComplete) {
    m_pResult->setUpdatesEnabled(false);
    if (bComplete)
        m_pResult->clear();
    int nSkip = bComplete ? 0 : m_pResult->topLevelItemCount();
    QList<QTreeWidgetItem*> rows;
    for (const std::string& line : m_api.GetResultLines()) {
        std::string name = GetShortName(line);
        // Lines without a name never become rows, so they must be passed over before the skip
        // count is lowered; otherwise the count and the rows would drift apart.
        if (name.empty())
            continue;
        if (nSkip > 0) {
            --nSkip;
            continue;
        }
        auto* pRow = new QTreeWidgetItem;
        pRow->setText(0, text::Q(name));
        pRow->setText(1, text::Q(GetValueText(line, name)));
        rows.push_back(pRow);
    }
    m_pResult->addTopLevelItems(rows);
    MibToolsHost().AutoSizeColumns(*m_pResult);
    m_pResult->setUpdatesEnabled(true);
}

// Turns lines named column.index into a grid with one row per index. ifIndex.1, ifIndex.2,
// ifDescr.1 and ifDescr.2 become two rows under the titles Index, ifIndex and ifDescr. It works
// whether the lines come column by column or row by row.
void CMibBrowser::BuildTable() {
    m_pResult->setUpdatesEnabled(false);
    m_pResult->clear();
    const QFontMetrics fm = m_pResult->fontMetrics();
    auto addColumn = [&](const QString& strTitle) {
        const int n = m_pResult->columnCount();
        m_pResult->setColumnCount(n + 1);
        m_pResult->headerItem()->setText(n, strTitle);
        m_pResult->setColumnWidth(n, fm.horizontalAdvance(strTitle));
    };
    // Drops the two name and value columns left from the partial display.
    m_pResult->setColumnCount(0);
    addColumn(QStringLiteral("Index"));
    std::map<std::string, int> columns; // column name -> column number
    std::map<std::string, QTreeWidgetItem*> rowOfIndex;
    std::string strFirstIndex;
    bool bHaveFirst = false;
    for (const std::string& line : m_api.GetResultLines()) {
        const std::string name = GetShortName(line);
        const std::size_t nDot = name.find('.');
        if (nDot == std::string::npos)
            continue;
        const std::string strColumn = name.substr(0, nDot);
        // The key keeps its leading dot, and everything after the first dot belongs to it, so an
        // index of several parts such as ".3.7" stays whole.
        const std::string strIndex = name.substr(nDot);
        if (!bHaveFirst) {
            strFirstIndex = strIndex;
            bHaveFirst = true;
        }
        // Columns are discovered only on lines carrying the very first index. A second line for a
        // known column at that index is a repeat and is ignored.
        if (strIndex == strFirstIndex) {
            if (columns.count(strColumn))
                continue;
            const int nNumber = static_cast<int>(columns.size());
            columns[strColumn] = nNumber;
            addColumn(text::Q(strColumn));
        }
        // A column not yet seen with the first index has no place in the grid, so its line is
        // dropped.
        auto it = columns.find(strColumn);
        if (it == columns.end())
            continue;
        const QString value = text::Q(GetValueText(line, name));
        // Column 0 creates the rows and the others only fill them in, so a value whose index is
        // missing from column 0 is not shown. Tree column 0 holds the index, which is why value
        // column n is written to n + 1.
        if (it->second == 0) {
            auto* pRow = new QTreeWidgetItem(m_pResult);
            pRow->setText(0, text::Q(strIndex.substr(1)));
            pRow->setText(1, value);
            rowOfIndex[strIndex] = pRow;
        } else if (auto row = rowOfIndex.find(strIndex); row != rowOfIndex.end()) {
            row->second->setText(it->second + 1, value);
        }
    }
    MibToolsHost().AutoSizeColumns(*m_pResult);
    m_pResult->setUpdatesEnabled(true);
}

// Ends a request that ran to completion. ShowResult must have run before, because the picture is
// chosen by whether it left any rows.
void CMibBrowser::Finish() {
    StopProgressTimer();
    m_bRunning = false;
    m_api.Reset();
    SetIdleControls("実行");
    LogEvent("MIBアクセス終了");
    ShowPicture(m_pResult->topLevelItemCount() == 0 ? kPicEmpty : kPicResult);
    UpdateButtons();
}

// Ends a request at the user's wish. Rows from the last partial refresh stay, but lines received
// after it are not added. With no rows the idle picture returns instead of the empty one, as an
// aborted request does not show that the node had nothing to give.
void CMibBrowser::Stop() {
    StopProgressTimer();
    m_bRunning = false;
    SetIdleControls("開始");
    m_api.Reset();
    ShowPicture(m_pResult->topLevelItemCount() == 0 ? kPicIdle : kPicResult);
    UpdateButtons();
}

// --- Order check

void CMibBrowser::OnOrderCheck() {
    bool bFailed = false;
    bool bSkipped = false;
    std::string strReference;
    bool bHaveReference = false;
    for (int i = 0; i < m_pResult->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pRow = m_pResult->topLevelItem(i);
        const std::string name = text::Std(pRow->text(0));
        // A quote marks an index written as a string, which is not compared as numbers. Such rows
        // are mentioned in the closing message only when no other row failed.
        if (name.find('"') != std::string::npos) {
            bSkipped = true;
            continue;
        }
        if (!bHaveReference) {
            strReference = name;
            bHaveReference = true;
            continue;
        }
        // Only -1 passes, so an equal name is selected and reported as well. Passing rows are
        // deselected, which removes marks left by the user or an earlier check.
        if (CompareOid(strReference, name) == -1) {
            pRow->setSelected(false);
        } else {
            pRow->setSelected(true);
            m_pResult->scrollToItem(pRow);
            bFailed = true;
        }
    }
    QString text;
    if (bFailed)
        text = QStringLiteral("OIDの順序に問題があります。");
    else if (bSkipped)
        text = QStringLiteral("OIDの順序に問題がありません。\r\n"
                              "但し、OCTET STRING型のインデックスをスキップしました。");
    else
        text = QStringLiteral("OIDの順序に問題はありません。");
    MibToolsHost().MessageBox(this, text);
}

// --- Pictures

void CMibBrowser::ShowPicture(int nPicture) {
    // Any picture other than the running one also stops the animation, as its next tick would
    // paint over the new picture.
    m_nPicture = nPicture;
    if (nPicture != kPicRunning)
        m_animation.stop();
    m_pImage->setPixmap(MibBrowserPicture(nPicture, m_nFrame));
}

void CMibBrowser::StartAnimation() {
    // The frame is reset first because ShowPicture draws the frame held in m_nFrame.
    m_nFrame = 0;
    ShowPicture(kPicRunning);
    m_animation.start();
}

void CMibBrowser::NextFrame() {
    // The remainder brings the frame back to 0 after the last one, so the animation loops until
    // another picture is shown or the timer is stopped.
    m_nFrame = (m_nFrame + 1) % kMibBrowserFrames;
    m_pImage->setPixmap(MibBrowserPicture(kPicRunning, m_nFrame));
}
