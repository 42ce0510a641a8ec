/*
 * Builds and runs a settings page with two ordered rule lists, one for traps and one for alarms,
 * above fields for log size, report delivery, mail and the Windows event log. OnInitDialog creates
 * the widgets and fills them from the page's members and the two rule vectors. From then on the
 * list rows hold the rules as text cells, and edits and deletions touch only those rows until OnOK
 * joins them back into lines. The rule editors and the report log viewer are callbacks shared by
 * all pages, and they should be installed before a page is built because its buttons take their
 * enabled state from them at that moment. The test buttons copy one field into the document and
 * use it at once, without waiting for OnOK.
 */
#include "manager/shell/CMapLogNotfyProperty.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/shell/CFolderDialog.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using text::Q;

namespace {

// Shared by every page of this class and empty until the static setters are called. An empty
// runner or editor means the function is not available, and each use tests for that before
// calling.
CMapLogNotfyProperty::ReportLogRunner g_reportLogRunner;
CMapLogNotfyProperty::RuleEditor g_trapEditor;
CMapLogNotfyProperty::RuleEditor g_alarmEditor;

// The order of the titles must match the cell order in SetTrapRow and TrapLineOf, which address
// the columns by number. The padding blanks are part of the titles and count towards the first
// column widths.
const char* const kTrapColumns[] = {"監視ﾚﾍﾞﾙ", "TRAP識別子", "ｱｸｼｮﾝ種別     ",
                                    "ｱｸｼｮﾝ定義         ", "TRAP検索文字列   "};
const char* const kAlarmColumns[] = {"監視ﾚﾍﾞﾙ", "ｱｸｼｮﾝ種別     ", "ｱｸｼｮﾝ定義           ",
                                     "LOG検索文字列   "};

// The rule text before "\t:" and the search text after it.
void CutSearch(const std::string& strLine, std::string& strHead, std::string& strSearch) {
    // The first marker decides, so a later "\t:" stays inside the search text. A line without a
    // marker is all rule text with an empty search: "A:B\t:x:y" gives "A:B" and "x:y", while "A:B"
    // gives "A:B" and "".
    const size_t pos = strLine.find("\t:");
    if (pos == std::string::npos) {
        strHead = strLine;
        strSearch.clear();
    } else {
        strHead = strLine.substr(0, pos);
        strSearch = strLine.substr(pos + 2);
    }
}

// The first n fields cut at ":", the rest (colons included) as the last one.
std::vector<std::string> CutFields(const std::string& s, int n) {
    // Returns exactly n + 1 fields, so callers can index the result without checking its size.
    // With n = 2, "A:B:C:D" gives "A", "B" and "C:D", and "A" gives "A", "" and "".
    std::vector<std::string> out;
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const size_t colon = s.find(':', start);
        if (colon == std::string::npos) {
            out.push_back(s.substr(start));
            // Moves start past the end to show that the text is used up. Otherwise the push after
            // the loop would add this last field a second time.
            start = s.size() + 1;
            break;
        }
        out.push_back(s.substr(start, colon - start));
        start = colon + 1;
    }
    // A start equal to the size is still valid and yields an empty field, as for a text that ends
    // in a colon. Only the value set on the early exit lies beyond it.
    out.push_back(start <= s.size() ? s.substr(start) : std::string());
    // Fills up with empty fields when the text had fewer colons than n.
    out.resize(n + 1);
    return out;
}

QTreeWidget* MakeRuleList(QWidget* pParent, const char* pszId, const char* const* titles,
                          int nColumns) {
    auto* p = new QTreeWidget(pParent);
    p->setObjectName(QString::fromLatin1(pszId));
    p->setRootIsDecorated(false);
    // Several rows can be selected at once, and the delete handlers remove all of them.
    p->setSelectionMode(QAbstractItemView::ExtendedSelection);
    p->setSelectionBehavior(QAbstractItemView::SelectRows);
    p->setAllColumnsShowFocus(true);
    p->setIconSize(QSize(16, 16));
    QStringList labels;
    for (int i = 0; i < nColumns; ++i)
        labels << QString::fromUtf8(titles[i]);
    p->setColumnCount(nColumns);
    p->setHeaderLabels(labels);
    // The starting width is 8 pixels for each unit of the title's CP932 length, so a title of
    // length 10 gets 80 pixels. AutoSizeColumns runs after the rows have been filled in.
    for (int i = 0; i < nColumns; ++i)
        p->setColumnWidth(i, 8 * static_cast<int>(charset::Cp932Length(titles[i])));
    // The list emits customContextMenuRequested only under this policy, and the popups built in
    // OnInitDialog depend on that signal.
    p->setContextMenuPolicy(Qt::CustomContextMenu);
    p->setMinimumHeight(100);
    return p;
}

// Without an application object the row simply gets an empty icon, so the page can be built on its
// own.
QIcon LevelIcon(const std::string& strLevel) {
    CVIRELApp* pApp = GetVirelApp();
    return pApp ? pApp->GetSmallIcon(strLevel) : QIcon();
}

QPushButton* Button(QWidget* pParent, const char* pszId, const char* pszText) {
    auto* p = new QPushButton(QString::fromUtf8(pszText), pParent);
    // The object name is the control's number as text, which lets code look a widget up by it.
    p->setObjectName(QString::fromLatin1(pszId));
    return p;
}

// Without the rule editors their buttons stay disabled.
QPushButton* EditorButton(QWidget* pParent, const char* pszId, const char* pszText,
                          const CMapLogNotfyProperty::RuleEditor& editor) {
    QPushButton* p = Button(pParent, pszId, pszText);
    p->setEnabled(static_cast<bool>(editor));
    return p;
}

} // namespace

// Takes effect on the report buttons of pages built afterwards. Buttons that already exist keep
// their enabled state, although their click handlers use the new runner.
void CMapLogNotfyProperty::SetReportLogRunner(ReportLogRunner runner) {
    g_reportLogRunner = std::move(runner);
}

void CMapLogNotfyProperty::SetRuleEditors(RuleEditor trapEditor, RuleEditor alarmEditor) {
    g_trapEditor = std::move(trapEditor);
    g_alarmEditor = std::move(alarmEditor);
}

// The search text is cut off first, so the colon of its marker is not taken for a field separator
// in a short rule. "L:T:A:d:e\t:s" becomes level "L", trap id "T", action "A", definition "d:e"
// and search "s".
CMapLogNotfyProperty::tagTrapRule CMapLogNotfyProperty::SplitTrapRule(const std::string& strLine) {
    std::string strHead, strSearch;
    CutSearch(strLine, strHead, strSearch);
    const auto f = CutFields(strHead, 3);
    return {f[0], f[1], f[2], f[3], strSearch};
}

// Same scheme as the trap rule but without the trap id, so two cuts suffice: "L:A:d:e\t:s" gives
// "L", "A", "d:e" and "s".
CMapLogNotfyProperty::tagAlarmRule
CMapLogNotfyProperty::SplitAlarmRule(const std::string& strLine) {
    std::string strHead, strSearch;
    CutSearch(strLine, strHead, strSearch);
    const auto f = CutFields(strHead, 2);
    return {f[0], f[1], f[2], strSearch};
}

// Inverse of SplitTrapRule as long as level, trap id and action hold no colon and no field before
// the search holds the marker; the definition may contain colons. The separators are written even
// for empty fields, so a short line "L" comes back as "L:::\t:".
std::string CMapLogNotfyProperty::JoinTrapRule(const tagTrapRule& r) {
    return r.strLevel + ":" + r.strTrapId + ":" + r.strAction + ":" + r.strDefinition +
           "\t:" + r.strSearch;
}

std::string CMapLogNotfyProperty::JoinAlarmRule(const tagAlarmRule& r) {
    return r.strLevel + ":" + r.strAction + ":" + r.strDefinition + "\t:" + r.strSearch;
}

CMapLogNotfyProperty::CMapLogNotfyProperty(CVIRELDoc& doc, QWidget* pParent)
    : QWidget(pParent), m_doc(doc) {}

// Constructing the item with the list as parent appends it and gives the list ownership, so rows
// added one by one keep the order of the rule vector.
void CMapLogNotfyProperty::AddTrapRow(const std::string& strLine) {
    SetTrapRow(*new QTreeWidgetItem(m_pTrapList), strLine);
}

void CMapLogNotfyProperty::AddAlarmRow(const std::string& strLine) {
    SetAlarmRow(*new QTreeWidgetItem(m_pAlarmList), strLine);
}

// Fills an existing row in place, which lets EditRule use it both for a fresh item and for one
// already in the list. The level cell keeps the text and the icon is derived from it.
void CMapLogNotfyProperty::SetTrapRow(QTreeWidgetItem& item, const std::string& strLine) {
    const tagTrapRule r = SplitTrapRule(strLine);
    item.setIcon(0, LevelIcon(r.strLevel));
    const std::string cells[] = {r.strLevel, r.strTrapId, r.strAction, r.strDefinition,
                                 r.strSearch};
    for (int i = 0; i < 5; ++i)
        item.setText(i, Q(cells[i]));
}

// Rebuilds the line purely from the cell texts, so column order and JoinTrapRule's field order
// must stay in step. The icon carries no information that is not in the first cell.
std::string CMapLogNotfyProperty::TrapLineOf(const QTreeWidgetItem& item) {
    return JoinTrapRule({item.text(0).toStdString(), item.text(1).toStdString(),
                         item.text(2).toStdString(), item.text(3).toStdString(),
                         item.text(4).toStdString()});
}

std::string CMapLogNotfyProperty::AlarmLineOf(const QTreeWidgetItem& item) {
    return JoinAlarmRule({item.text(0).toStdString(), item.text(1).toStdString(),
                          item.text(2).toStdString(), item.text(3).toStdString()});
}

void CMapLogNotfyProperty::SetAlarmRow(QTreeWidgetItem& item, const std::string& strLine) {
    const tagAlarmRule r = SplitAlarmRule(strLine);
    QTreeWidgetItem* pItem = &item;
    std::string strIconLevel = r.strLevel;
    // The length test has to come first: for a level such as "LOG", size minus 4 would wrap around
    // and compare would throw. The suffix is dropped for the icon lookup only, and the cell still
    // shows the full level.
    if (strIconLevel.size() >= 4 && strIconLevel.compare(strIconLevel.size() - 4, 4, "_NOR") == 0)
        strIconLevel.resize(strIconLevel.size() - 4);
    // Runs after the suffix has been removed, so "LOG" and "LOG_NOR" both end up with the REPAIR
    // icon.
    if (strIconLevel == "LOG")
        strIconLevel = "REPAIR";
    pItem->setIcon(0, LevelIcon(strIconLevel));
    const std::string cells[] = {r.strLevel, r.strAction, r.strDefinition, r.strSearch};
    for (int i = 0; i < 4; ++i)
        pItem->setText(i, Q(cells[i]));
}

// Builds the page once, in this order: widgets, signal connections, then the stored values. A
// second call returns at once, which avoids a second layout and duplicate rows.
void CMapLogNotfyProperty::OnInitDialog() {
    if (m_bBuilt)
        return;
    m_bBuilt = true;
    auto* pLayout = new QVBoxLayout(this);

    m_pTrapList = MakeRuleList(this, "1040", kTrapColumns, 5);
    pLayout->addWidget(new QLabel(QStringLiteral("TRAP"), this));
    pLayout->addWidget(m_pTrapList);
    auto* pTrapButtons = new QHBoxLayout;
    pTrapButtons->addStretch();
    QPushButton* pTrapNew = EditorButton(this, "1167", "新規", g_trapEditor);
    QPushButton* pTrapEdit = EditorButton(this, "1168", "編集", g_trapEditor);
    pTrapButtons->addWidget(pTrapNew);
    pTrapButtons->addWidget(pTrapEdit);
    QPushButton* pTrapDelete = Button(this, "1169", "削除");
    pTrapButtons->addWidget(pTrapDelete);
    pLayout->addLayout(pTrapButtons);

    m_pAlarmList = MakeRuleList(this, "1042", kAlarmColumns, 4);
    pLayout->addWidget(new QLabel(QStringLiteral("通知"), this));
    pLayout->addWidget(m_pAlarmList);
    auto* pAlarmButtons = new QHBoxLayout;
    pAlarmButtons->addStretch();
    QPushButton* pAlarmNew = EditorButton(this, "1170", "新規", g_alarmEditor);
    QPushButton* pAlarmEdit = EditorButton(this, "1172", "編集", g_alarmEditor);
    pAlarmButtons->addWidget(pAlarmNew);
    pAlarmButtons->addWidget(pAlarmEdit);
    QPushButton* pAlarmDelete = Button(this, "1174", "削除");
    pAlarmButtons->addWidget(pAlarmDelete);
    pLayout->addLayout(pAlarmButtons);

    auto* pGrid = new QGridLayout;
    auto edit = [this](const char* pszId) {
        auto* p = new QLineEdit(this);
        p->setObjectName(QString::fromLatin1(pszId));
        return p;
    };
    m_pLogSize = new QComboBox(this);
    m_pLogSize->setObjectName(QStringLiteral("1046"));
    // Editable so that a size outside the presets can be typed. With NoInsert the typed text does
    // not join the drop-down list, and ReadFields takes it from the edit text.
    m_pLogSize->setEditable(true);
    m_pLogSize->setInsertPolicy(QComboBox::NoInsert);
    for (const char* p : {"1000", "2000", "3000", "5000", "10000", "20000", "50000", "100000",
                          "200000", "500000", "1000000"})
        m_pLogSize->addItem(QString::fromLatin1(p));
    m_pLogSend = edit("1045");
    m_pLogSaveDir = edit("1048");
    m_pSmtpServer = edit("1043");
    m_pMailFrom = edit("1044");
    m_pMailUser = edit("1049");
    m_pMailPasswd = edit("1051");
    m_pMailPasswd->setEchoMode(QLineEdit::Password);
    m_pWinELogTemplate = edit("1055");
    m_pMailAuth = new QComboBox(this);
    m_pMailAuth->setObjectName(QStringLiteral("1197"));
    // The position in this list is the stored value of m_nMailAuth, so the entries must not be
    // reordered. Index 0 means no authentication, which OnAuthModeChanged relies on.
    m_pMailAuth->addItems({QStringLiteral("認証なし"), QStringLiteral("POP Before SMTP"),
                           QStringLiteral("LOGIN"), QStringLiteral("CRAM-MD5")});
    m_pWinELog = new QComboBox(this);
    m_pWinELog->setObjectName(QStringLiteral("1053"));
    // Here too the index itself is stored, as m_nWinELog, from 0 for no output to 3 for
    // everything.
    m_pWinELog->addItems({QStringLiteral("出力しない"), QStringLiteral("重度以上"),
                          QStringLiteral("軽度以上"), QStringLiteral("すべて")});
    m_pTestSend = Button(this, "1231", "試験送信");
    QPushButton* pTestSave = Button(this, "1233", "試験保存");
    QPushButton* pBrowse = Button(this, "1321", "<<");
    QPushButton* pSaved = Button(this, "1383", "保存ログ");
    QPushButton* pAttached = Button(this, "1384", "添付ログ");
    // The state is fixed when the page is built, so a runner installed later does not enable these
    // two buttons.
    pSaved->setEnabled(static_cast<bool>(g_reportLogRunner));
    pAttached->setEnabled(static_cast<bool>(g_reportLogRunner));
    // row++ in the last widget of each line moves on to the next one, so a widget added to a line
    // must go before that call.
    int row = 0;
    auto label = [&](const char* pszText) { return new QLabel(QString::fromUtf8(pszText), this); };
    pGrid->addWidget(label("保存件数"), row, 0);
    pGrid->addWidget(m_pLogSize, row, 1);
    pGrid->addWidget(label("件"), row++, 2);
    pGrid->addWidget(label("定期レポート\n送信先"), row, 0);
    pGrid->addWidget(m_pLogSend, row, 1);
    pGrid->addWidget(m_pTestSend, row, 2);
    pGrid->addWidget(pAttached, row++, 3);
    pGrid->addWidget(label("定期レポート\n保存先"), row, 0);
    pGrid->addWidget(m_pLogSaveDir, row, 1);
    pGrid->addWidget(pBrowse, row, 2);
    pGrid->addWidget(pTestSave, row, 3);
    pGrid->addWidget(pSaved, row++, 4);
    pGrid->addWidget(label("メールサーバ"), row, 0);
    pGrid->addWidget(m_pSmtpServer, row++, 1);
    pGrid->addWidget(label("差し出し人"), row, 0);
    pGrid->addWidget(m_pMailFrom, row++, 1);
    pGrid->addWidget(label("認証モード"), row, 0);
    pGrid->addWidget(m_pMailAuth, row++, 1);
    pGrid->addWidget(label("ユーザ名"), row, 0);
    pGrid->addWidget(m_pMailUser, row++, 1);
    pGrid->addWidget(label("パスワード"), row, 0);
    pGrid->addWidget(m_pMailPasswd, row++, 1);
    pGrid->addWidget(label("Windows\nイベントログ"), row, 0);
    pGrid->addWidget(m_pWinELog, row++, 1);
    pGrid->addWidget(label("フォーマット"), row, 0);
    pGrid->addWidget(m_pWinELogTemplate, row++, 1);
    pLayout->addLayout(pGrid);

    connect(pTrapNew, &QPushButton::clicked, this, &CMapLogNotfyProperty::OnNewTrapRule);
    connect(pTrapEdit, &QPushButton::clicked, this, &CMapLogNotfyProperty::OnEditTrapRule);
    connect(pAlarmNew, &QPushButton::clicked, this, &CMapLogNotfyProperty::OnNewAlarmRule);
    connect(pAlarmEdit, &QPushButton::clicked, this, &CMapLogNotfyProperty::OnEditAlarmRule);
    // A double click edits the selected row, or adds a rule when none is selected.
    connect(m_pTrapList, &QTreeWidget::itemDoubleClicked, this, [this] {
        // Tested here because a double click, unlike a click on a disabled button, still arrives
        // when no editor is installed.
        if (g_trapEditor)
            m_pTrapList->selectedItems().isEmpty() ? OnNewTrapRule() : OnEditTrapRule();
    });
    connect(m_pAlarmList, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (g_alarmEditor)
            m_pAlarmList->selectedItems().isEmpty() ? OnNewAlarmRule() : OnEditAlarmRule();
    });
    connect(pTrapDelete, &QPushButton::clicked, this, &CMapLogNotfyProperty::OnDeleteTrapRules);
    connect(pAlarmDelete, &QPushButton::clicked, this, &CMapLogNotfyProperty::OnDeleteAlarmRules);
    connect(m_pTestSend, &QPushButton::clicked, this, &CMapLogNotfyProperty::OnTestSend);
    connect(pTestSave, &QPushButton::clicked, this, &CMapLogNotfyProperty::OnTestSave);
    connect(pBrowse, &QPushButton::clicked, this, &CMapLogNotfyProperty::OnBrowseFolder);
    // The argument selects the kind of log: 1 for this button and 0 for the one connected next.
    connect(pSaved, &QPushButton::clicked, this, [] {
        if (g_reportLogRunner)
            g_reportLogRunner(1);
    });
    connect(pAttached, &QPushButton::clicked, this, [] {
        if (g_reportLogRunner)
            g_reportLogRunner(0);
    });
    connect(m_pMailAuth, &QComboBox::currentIndexChanged, this,
            &CMapLogNotfyProperty::OnAuthModeChanged);
    // The lists get the key events themselves, so the page watches them through eventFilter to
    // catch the Delete key.
    m_pTrapList->installEventFilter(this);
    m_pAlarmList->installEventFilter(this);
    // One popup setup serves both lists. It holds a pointer to the global editor rather than a
    // copy, so the add entry reflects the editor installed when the popup opens, not the one
    // present when the page was built.
    auto menu = [this](QTreeWidget* pList, int nAddId, int nDeleteId, const RuleEditor* pEditor,
                       void (CMapLogNotfyProperty::*pfnAdd)(),
                       void (CMapLogNotfyProperty::*pfnDelete)()) {
        connect(pList, &QWidget::customContextMenuRequested, this,
                [this, pList, nAddId, nDeleteId, pEditor, pfnAdd, pfnDelete](const QPoint& pos) {
                    QMenu popup(this);
                    QAction* pAdd = popup.addAction(QStringLiteral("追加(&A)"));
                    pAdd->setData(nAddId);
                    pAdd->setEnabled(static_cast<bool>(*pEditor));
                    QAction* pDelete = popup.addAction(QStringLiteral("削除(&D)\tDelete"));
                    pDelete->setData(nDeleteId);
                    QAction* pChosen = popup.exec(pList->viewport()->mapToGlobal(pos));
                    // exec returns null when the popup is dismissed, which matches neither action,
                    // so nothing happens.
                    if (pChosen == pAdd)
                        (this->*pfnAdd)();
                    else if (pChosen == pDelete)
                        (this->*pfnDelete)();
                });
    };
    menu(m_pTrapList, 32801, 32800, &g_trapEditor, &CMapLogNotfyProperty::OnNewTrapRule,
         &CMapLogNotfyProperty::OnDeleteTrapRules);
    menu(m_pAlarmList, 32802, 32803, &g_alarmEditor, &CMapLogNotfyProperty::OnNewAlarmRule,
         &CMapLogNotfyProperty::OnDeleteAlarmRules);

    // Sets the edit text rather than an index, so a stored size that is not among the presets is
    // shown as it is.
    m_pLogSize->setEditText(Q(m_strLogSize));
    m_pLogSend->setText(Q(m_strLogSend));
    m_pLogSaveDir->setText(Q(m_strLogSaveDir));
    m_pSmtpServer->setText(Q(m_strSmtpServer));
    m_pMailFrom->setText(Q(m_strMailFrom));
    // A stored value outside 0 to 3 falls back to the first entry instead of leaving the box
    // without a selection, since Qt treats an invalid index as none.
    m_pMailAuth->setCurrentIndex(m_nMailAuth >= 0 && m_nMailAuth < 4 ? m_nMailAuth : 0);
    m_pMailUser->setText(Q(m_strMailUser));
    m_pMailPasswd->setText(Q(m_strMailPasswd));
    m_pWinELog->setCurrentIndex(m_nWinELog >= 0 && m_nWinELog < 4 ? m_nWinELog : 0);
    m_pWinELogTemplate->setText(Q(m_strWinELogTemplate));
    // A null vector means the caller supplied no rules of that kind: the list starts empty and
    // OnOK writes nothing back for it.
    if (m_pTrapRules)
        for (const std::string& line : *m_pTrapRules)
            AddTrapRow(line);
    if (m_pAlarmRules)
        for (const std::string& line : *m_pAlarmRules)
            AddAlarmRow(line);
    AutoSizeColumns(*m_pTrapList);
    AutoSizeColumns(*m_pAlarmList);
    // Called directly because setting index 0 on a box that already stands at 0 emits no signal,
    // and the user name and password fields would then stay enabled.
    OnAuthModeChanged();
}

// Returning true consumes the key, so the list does not process it as well. Keys other than
// Delete, and events from other objects, go on to the base class.
bool CMapLogNotfyProperty::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Delete) {
        if (pWatched == m_pTrapList) {
            OnDeleteTrapRules();
            return true;
        }
        if (pWatched == m_pAlarmList) {
            OnDeleteAlarmRules();
            return true;
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

// Shared by all four new and edit handlers; lineOf and setRow supply the rule format, so this
// method knows nothing about columns. The editor receives the line by reference and returns true
// when its result is to be used.
void CMapLogNotfyProperty::EditRule(QTreeWidget& list, const RuleEditor& editor, bool bNew,
                                    std::string (*lineOf)(const QTreeWidgetItem&),
                                    void (*setRow)(QTreeWidgetItem&, const std::string&)) {
    if (!editor)
        return;
    // Null has two meanings from here on: for a new rule it is expected, while for an edit it
    // means there is no row to work on and the method stops.
    QTreeWidgetItem* pItem = bNew ? nullptr : RowToEdit(list);
    if (!bNew && !pItem)
        return;
    std::string strLine = pItem ? lineOf(*pItem) : std::string();
    // The row is created only after the editor has agreed, so cancelling a new rule leaves no
    // empty row behind.
    if (!editor(this, strLine))
        return;
    if (!pItem) {
        // Created without a parent, since passing the list would append it at the end; the insert
        // then hands ownership to the list.
        pItem = new QTreeWidgetItem();
        list.insertTopLevelItem(0, pItem); // at the top: a new rule is tried first
    }
    setRow(*pItem, strLine);
    AutoSizeColumns(list);
}

// The editor starts with an empty line here, while the edit handlers pass the line of an existing
// row.
void CMapLogNotfyProperty::OnNewTrapRule() {
    EditRule(*m_pTrapList, g_trapEditor, true, &TrapLineOf, &SetTrapRow);
}

void CMapLogNotfyProperty::OnEditTrapRule() {
    EditRule(*m_pTrapList, g_trapEditor, false, &TrapLineOf, &SetTrapRow);
}

void CMapLogNotfyProperty::OnNewAlarmRule() {
    EditRule(*m_pAlarmList, g_alarmEditor, true, &AlarmLineOf, &SetAlarmRow);
}

void CMapLogNotfyProperty::OnEditAlarmRule() {
    EditRule(*m_pAlarmList, g_alarmEditor, false, &AlarmLineOf, &SetAlarmRow);
}

void CMapLogNotfyProperty::OnDeleteTrapRules() {
    // Deleting an item also takes it out of the tree. selectedItems returns a separate list, so
    // the shrinking selection does not disturb the loop. The rule vector keeps its entries until
    // OnOK.
    qDeleteAll(m_pTrapList->selectedItems());
}

void CMapLogNotfyProperty::OnDeleteAlarmRules() {
    qDeleteAll(m_pAlarmList->selectedItems());
}

// Disabling leaves the texts in place, so they return when a mode is chosen again, and ReadFields
// still stores them.
void CMapLogNotfyProperty::OnAuthModeChanged() {
    const bool bAuth = m_pMailAuth->currentIndex() > 0;
    m_pMailUser->setEnabled(bAuth);
    m_pMailPasswd->setEnabled(bAuth);
}

// Copies the controls into the page's members without checking them, so callers do their own
// tests. It uses the widgets directly and therefore needs a page that OnInitDialog has built.
void CMapLogNotfyProperty::ReadFields() {
    m_strLogSize = m_pLogSize->currentText().toStdString();
    m_strLogSend = m_pLogSend->text().toStdString();
    m_strLogSaveDir = m_pLogSaveDir->text().toStdString();
    m_strSmtpServer = m_pSmtpServer->text().toStdString();
    m_strMailFrom = m_pMailFrom->text().toStdString();
    m_nMailAuth = m_pMailAuth->currentIndex();
    m_strMailUser = m_pMailUser->text().toStdString();
    m_strMailPasswd = m_pMailPasswd->text().toStdString();
    m_nWinELog = m_pWinELog->currentIndex();
    m_strWinELogTemplate = m_pWinELogTemplate->text().toStdString();
}

// A page that was never built has no widgets, and returning early keeps the loaded settings and
// both rule vectors as they were.
void CMapLogNotfyProperty::OnOK() {
    if (!m_bBuilt)
        return;
    // The vector is refilled from top to bottom, so the order on screen becomes the order of the
    // rules. It belongs to the caller and must still exist at this point.
    if (m_pTrapRules) {
        m_pTrapRules->clear();
        for (int i = 0; i < m_pTrapList->topLevelItemCount(); ++i)
            m_pTrapRules->push_back(TrapLineOf(*m_pTrapList->topLevelItem(i)));
    }
    if (m_pAlarmRules) {
        m_pAlarmRules->clear();
        for (int i = 0; i < m_pAlarmList->topLevelItemCount(); ++i)
            m_pAlarmRules->push_back(AlarmLineOf(*m_pAlarmList->topLevelItem(i)));
    }
    ReadFields();
}

// Reads the controls first, so the checks see what is typed now rather than what was loaded.
void CMapLogNotfyProperty::OnTestSend() {
    ReadFields();
    if (m_strLogSend.empty()) {
        VirelMessageBox(this, QStringLiteral("レポートの送信先を指定してください。"));
        return;
    }
    if (m_strSmtpServer.empty() || m_strMailFrom.empty()) {
        VirelMessageBox(this,
                        QStringLiteral("電子メール設定が無効です。設定を一度保存してください。"));
        return;
    }
    // Must come before the call below, which takes no arguments and so gets the destination
    // through the document. The server, sender and authentication fields stay in the page's
    // members.
    m_doc.m_strLogSend = m_strLogSend;
    m_doc.QueueReportMail();
    // Prevents another test from being queued by a repeated click. The failed checks above return
    // earlier and leave the button usable for a new attempt.
    m_pTestSend->setEnabled(false);
    VirelMessageBox(this, QStringLiteral("定期レポートを送信を開始しました。"));
}

void CMapLogNotfyProperty::OnTestSave() {
    ReadFields();
    if (m_strLogSaveDir.empty()) {
        VirelMessageBox(this, QStringLiteral("レポートの保存先を指定してください。"));
        return;
    }
    // SaveReportFiles takes no path, so the folder is placed in the document before the call.
    m_doc.m_strLogSaveDir = m_strLogSaveDir;
    // An empty string means success; otherwise the text is shown to the user as the second line of
    // the message.
    const std::string failure = m_doc.SaveReportFiles();
    if (!failure.empty()) {
        VirelMessageBox(this, QStringLiteral("定期レポートを保存できませんでした。\n%1")
                                  .arg(QString::fromStdString(failure)));
        return;
    }
    VirelMessageBox(this, QStringLiteral("定期レポートを保存しました。"));
}

void CMapLogNotfyProperty::OnBrowseFolder() {
    // Lets the folder dialog start from the path now in the field, even if it was typed and not
    // yet saved.
    ReadFields();
    CFolderDialog dlg("ログ保存フォルダ", m_strLogSaveDir, this);
    if (dlg.DoModal() != IDOK)
        return;
    std::string strPath = dlg.GetPathName();
    // An accepted dialog with an empty path clears the setting. This case comes first because
    // back() below needs at least one character.
    if (strPath.empty()) {
        m_strLogSaveDir.clear();
    } else {
        // A path that is not an existing folder is dropped silently and the field keeps its text.
        if (!QFileInfo(Q(strPath)).isDir())
            return;
        // The stored folder ends in a slash: "/var/log" becomes "/var/log/", while "/var/log/"
        // stays unchanged.
        if (strPath.back() != '/')
            strPath += '/';
        m_strLogSaveDir = strPath;
    }
    m_pLogSaveDir->setText(Q(m_strLogSaveDir));
}
