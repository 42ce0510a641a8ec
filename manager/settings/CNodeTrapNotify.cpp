/*
 * Shows a node's trap rules and notification rules as two lists and lets the user add, change and
 * delete rows before the node is touched. Rule lines are parsed into cell texts when the page
 * opens, the editors work on those texts, and OK turns the rows back into lines. Between these two
 * points the rows are the single copy of the edits, so what is not in a cell is lost. Buttons,
 * context menu, Delete key and double click all end in the same handlers, and the two kinds of
 * rule share one template for the editing steps.
 */
#include "manager/settings/CNodeTrapNotify.h"

#include "common/text/TextUtil.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CRuleText.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/settings/CAddModAlarmList.h"
#include "manager/settings/CAddModTrapList.h"
#include "manager/settings/DialogControls.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using text::Q;
using text::Std;

namespace {

// Column numbers of the two lists. They must keep the order of the titles given to InitListView in
// OnInitDialog, since loading, editing and saving all address cells through them. The level has to
// stay at 0, where SetIcon puts the image.
enum TrapColumn { kTrapLevel, kTrapOid, kTrapAction, kTrapParams, kTrapRegex };
enum AlarmColumn { kAlarmLevel, kAlarmAction, kAlarmParams, kAlarmRegex };

// Without a screen host the row simply stays without an image; its texts do not depend on it.
void SetIcon(QTreeWidgetItem* pItem, const std::string& strName) {
    if (CScreenHost* pApp = GetScreenHost())
        pItem->setIcon(0, pApp->GetSmallIcon(strName));
}

// A notification row's image: the level without "_NOR"; "LOG" rules show "REPAIR".
void SetAlarmIcon(QTreeWidgetItem* pItem, const std::string& strStored) {
    // The suffix is dropped for the image alone, so HIGH and HIGH_NOR look alike in the icon while
    // the level cell still tells them apart.
    std::string strLevel = text::ReplaceAll(strStored, "_NOR", "");
    SetIcon(pItem, strLevel == "LOG" ? std::string("REPAIR") : strLevel);
}

// Used after the editor was confirmed. It rewrites all five cells and the image, so a changed
// level cannot leave the old icon behind.
void SetTrapRow(QTreeWidgetItem* pItem, const rules::CAddModTrapListFields& f) {
    pItem->setText(kTrapLevel, Q(f.m_strLevel));
    pItem->setText(kTrapOid, Q(f.m_strTrapOid));
    pItem->setText(kTrapAction, Q(f.m_strAction));
    pItem->setText(kTrapParams, Q(f.m_strParams));
    pItem->setText(kTrapRegex, Q(f.m_strRegex));
    SetIcon(pItem, f.m_strLevel);
}

// The reverse of SetTrapRow: the editor starts from the cell texts, not from the node's rule line,
// and so sees earlier edits that are not saved yet.
void FillTrapEditor(CAddModTrapList& dlg, const QTreeWidgetItem* pItem) {
    dlg.m_strLevel = Std(pItem->text(kTrapLevel));
    dlg.m_strTrapOid = Std(pItem->text(kTrapOid));
    dlg.m_strAction = Std(pItem->text(kTrapAction));
    dlg.m_strParams = Std(pItem->text(kTrapParams));
    dlg.m_strRegex = Std(pItem->text(kTrapRegex));
}

void SetAlarmRow(QTreeWidgetItem* pItem, const rules::CAddModAlarmListFields& f) {
    // The editor holds level and recovery flag apart, but the row has one cell for both. They are
    // joined here and split again in FillAlarmEditor, so both functions must agree on the form.
    const std::string strLevel = rules::JoinNorLevel(f.m_strLevel, f.m_bNotifyRecovery);
    pItem->setText(kAlarmLevel, Q(strLevel));
    pItem->setText(kAlarmAction, Q(f.m_strAction));
    pItem->setText(kAlarmParams, Q(f.m_strParams));
    pItem->setText(kAlarmRegex, Q(f.m_strRegex));
    SetAlarmIcon(pItem, strLevel);
}

void FillAlarmEditor(CAddModAlarmList& dlg, const QTreeWidgetItem* pItem) {
    rules::SplitNorLevel(Std(pItem->text(kAlarmLevel)), dlg.m_strLevel, dlg.m_bNotifyRecovery);
    dlg.m_strAction = Std(pItem->text(kAlarmAction));
    dlg.m_strParams = Std(pItem->text(kAlarmParams));
    dlg.m_strRegex = Std(pItem->text(kAlarmRegex));
}

// A rule row through its editor: a new one (prefilled from the row to edit, if any) goes to the
// top, as a new rule is tried first; an edit changes the row to edit.
template <class Editor, class Fill, class Set>
void EditRuleRow(QWidget* pParent, QTreeWidget* pList, bool bNew, Fill fill, Set set) {
    // With bNew the row only serves as a template and may be null; for an edit it is required, and
    // without it no dialog opens.
    QTreeWidgetItem* pRow = RowToEdit(*pList);
    if (!bNew && !pRow)
        return;
    Editor dlg(pParent);
    if (pRow)
        fill(dlg, pRow);
    // Cancel leaves here before anything is created or changed, so neither the list nor the row
    // needs restoring.
    if (dlg.DoModal() != IDOK)
        return;
    // The pointer is turned from the template row to a fresh one, so that set below fills the new
    // row and leaves the template as it was. The list owns the item once it is inserted.
    if (bNew) {
        pRow = new QTreeWidgetItem();
        pList->insertTopLevelItem(0, pRow);
    }
    set(pRow, dlg);
    AutoSizeColumns(*pList);
}

} // namespace

CNodeTrapNotify::CNodeTrapNotify(QWidget* pParent) : CNodePage(pParent) {}

// Creates the lists, buttons and layout. It has to run before other code uses m_pTrapList or
// m_pAlarmList, which are null until then. Both lists exist before the first event filter is
// installed, and eventFilter relies on that.
void CNodeTrapNotify::BuildControls() {
    m_pTrapList = new QTreeWidget(this);
    m_pAlarmList = new QTreeWidget(this);
    for (QTreeWidget* pList : {m_pTrapList, m_pAlarmList}) {
        pList->setRootIsDecorated(false);
        pList->setContextMenuPolicy(Qt::CustomContextMenu);
        // The list itself gets the key presses, so this filter serves the Delete key and the one
        // on the viewport serves the double click.
        pList->installEventFilter(this);
        // Mouse events arrive at the viewport, not at the list.
        pList->viewport()->installEventFilter(this);
        connect(pList, &QWidget::customContextMenuRequested, this,
                [this, pList](const QPoint& pos) { ShowContextMenu(pList, pos); });
    }
    auto button = [this](const char* text) {
        return new QPushButton(QString::fromUtf8(text), this);
    };
    QPushButton* pTrapNew = button("新規");
    QPushButton* pTrapEdit = button("編集");
    QPushButton* pTrapDelete = button("削除");
    QPushButton* pAlarmNew = button("新規");
    QPushButton* pAlarmEdit = button("編集");
    QPushButton* pAlarmDelete = button("削除");
    connect(pTrapNew, &QPushButton::clicked, this, [this] { OnNewTrap(); });
    connect(pTrapEdit, &QPushButton::clicked, this, [this] { OnEditTrap(); });
    connect(pTrapDelete, &QPushButton::clicked, this, [this] { OnDeleteTraps(); });
    connect(pAlarmNew, &QPushButton::clicked, this, [this] { OnNewAlarm(); });
    connect(pAlarmEdit, &QPushButton::clicked, this, [this] { OnEditAlarm(); });
    connect(pAlarmDelete, &QPushButton::clicked, this, [this] { OnDeleteAlarms(); });
    // This signal comes for a double click on a row; a double click on empty space sends none and
    // is handled in eventFilter.
    connect(m_pTrapList, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditTrap(); });
    connect(m_pAlarmList, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditAlarm(); });

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(settings::MakeListGroup(this, QStringLiteral("TRAP設定"), m_pTrapList,
                                               pTrapNew, pTrapEdit, pTrapDelete));
    pLayout->addWidget(settings::MakeListGroup(this, QStringLiteral("通知設定"), m_pAlarmList,
                                               pAlarmNew, pAlarmEdit, pAlarmDelete));
}

// Builds the controls first, then fills them from the node. Without a node both lists stay empty,
// and OnOK then writes nothing.
void CNodeTrapNotify::OnInitDialog() {
    BuildControls();
    if (CScreenHost* pApp = GetScreenHost()) {
        InitListView(*m_pTrapList, {"監視ﾚﾍﾞﾙ", "snmpTrapOID", "ｱｸｼｮﾝ種別      ",
                                    "ｱｸｼｮﾝ             ", "TRAP検索文字列    "});
        InitListView(*m_pAlarmList,
                     {"監視ﾚﾍﾞﾙ", "ｱｸｼｮﾝ種別      ", "ｱｸｼｮﾝ             ", "LOG検索文字列    "});
    }
    for (QTreeWidget* pList : {m_pTrapList, m_pAlarmList}) {
        pList->clear();
        // Several rows can be selected, which is what lets one delete command remove them
        // together.
        pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    if (m_pNode) {
        // Rows are appended in the order of the rule lines, so the row index equals the index in
        // m_trapRules until the user adds or deletes something.
        for (const std::string& strLine : m_pNode->m_trapRules) {
            const rules::tagRuleLine r = rules::ReadTrapLine(strLine);
            auto* pItem = new QTreeWidgetItem();
            pItem->setText(kTrapLevel, Q(r.strLevel));
            pItem->setText(kTrapOid, Q(r.strTrapOid));
            pItem->setText(kTrapAction, Q(r.strAction));
            pItem->setText(kTrapParams, Q(r.strParams));
            pItem->setText(kTrapRegex, Q(r.strRegex));
            SetIcon(pItem, r.strLevel);
            m_pTrapList->addTopLevelItem(pItem);
        }
        for (const std::string& strLine : m_pNode->m_alarmRules) {
            const rules::tagRuleLine r = rules::ReadAlarmLine(strLine);
            auto* pItem = new QTreeWidgetItem();
            // The level goes in as stored, with its suffix if it has one. It is taken apart only
            // when the row is edited, so an untouched row hands the same text to WriteAlarmLine.
            pItem->setText(kAlarmLevel, Q(r.strLevel));
            pItem->setText(kAlarmAction, Q(r.strAction));
            pItem->setText(kAlarmParams, Q(r.strParams));
            pItem->setText(kAlarmRegex, Q(r.strRegex));
            SetAlarmIcon(pItem, r.strLevel);
            m_pAlarmList->addTopLevelItem(pItem);
        }
    }
    AutoSizeColumns(*m_pTrapList);
    AutoSizeColumns(*m_pAlarmList);
}

// Returns true for the four commands of this page even if the handler changed nothing, as with an
// empty selection or a cancelled editor.
bool CNodeTrapNotify::OnCommand(int nCommand) {
    switch (nCommand) {
    case kCmdDeleteTrap:
        OnDeleteTraps();
        return true;
    case kCmdNewTrap:
        OnNewTrap();
        return true;
    case kCmdNewAlarm:
        OnNewAlarm();
        return true;
    case kCmdDeleteAlarm:
        OnDeleteAlarms();
        return true;
    default:
        return false;
    }
}

// One menu serves both lists: the list it was opened on decides which command numbers its two
// entries carry. The key name after the tab is display text; the key itself is caught in
// eventFilter.
void CNodeTrapNotify::ShowContextMenu(QTreeWidget* pList, const QPoint& pos) {
    const bool bTrap = pList == m_pTrapList;
    QMenu menu(this);
    QAction* pAdd = menu.addAction(QStringLiteral("追加(&A)"));
    QAction* pDelete = menu.addAction(QStringLiteral("削除(&D)\tDelete"));
    pAdd->setData(bTrap ? kCmdNewTrap : kCmdNewAlarm);
    pDelete->setData(bTrap ? kCmdDeleteTrap : kCmdDeleteAlarm);
    // The position is relative to the viewport, not to the list with its header, so it is mapped
    // from there. Dismissing the menu gives null and no command runs.
    if (QAction* pChosen = menu.exec(pList->viewport()->mapToGlobal(pos)))
        OnCommand(pChosen->data().toInt());
}

bool CNodeTrapNotify::eventFilter(QObject* pObject, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Delete) {
        if (pObject == m_pTrapList) {
            OnDeleteTraps();
            return true;
        }
        if (pObject == m_pAlarmList) {
            OnDeleteAlarms();
            return true;
        }
    }
    // Events can arrive while the lists are still null, so m_pTrapList is tested before a viewport
    // is asked for. For objects other than the two viewports the result is null and the event goes
    // on to the base class.
    QTreeWidget* pList = !m_pTrapList                          ? nullptr
                         : pObject == m_pTrapList->viewport()  ? m_pTrapList
                         : pObject == m_pAlarmList->viewport() ? m_pAlarmList
                                                               : nullptr;
    if (pEvent->type() == QEvent::MouseButtonDblClick && pList &&
        pList->selectedItems().isEmpty()) {
        // A double click with nothing selected adds a rule; on a selected row it edits.
        (pList == m_pTrapList) ? OnNewTrap() : OnNewAlarm();
        return true;
    }
    return CNodePage::eventFilter(pObject, pEvent);
}

void CNodeTrapNotify::OnNewTrap() {
    EditRuleRow<CAddModTrapList>(this, m_pTrapList, true, FillTrapEditor, SetTrapRow);
}

void CNodeTrapNotify::OnEditTrap() {
    EditRuleRow<CAddModTrapList>(this, m_pTrapList, false, FillTrapEditor, SetTrapRow);
}

void CNodeTrapNotify::OnDeleteTraps() {
    // selectedItems returns its own list of pointers, so the rows can be deleted while it is
    // walked. Deleting an item also takes it out of the tree. The node keeps its rules until OnOK.
    qDeleteAll(m_pTrapList->selectedItems());
}

void CNodeTrapNotify::OnNewAlarm() {
    EditRuleRow<CAddModAlarmList>(this, m_pAlarmList, true, FillAlarmEditor, SetAlarmRow);
}

void CNodeTrapNotify::OnEditAlarm() {
    EditRuleRow<CAddModAlarmList>(this, m_pAlarmList, false, FillAlarmEditor, SetAlarmRow);
}

void CNodeTrapNotify::OnDeleteAlarms() {
    qDeleteAll(m_pAlarmList->selectedItems());
}

// Replaces both rule vectors as a whole from the rows, top to bottom. A rule added last sits in
// row 0 and therefore becomes m_trapRules[0].
void CNodeTrapNotify::OnOK() {
    if (!m_pNode)
        return;
    m_pNode->m_trapRules.clear();
    for (int i = 0; i < m_pTrapList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* p = m_pTrapList->topLevelItem(i);
        m_pNode->m_trapRules.push_back(rules::WriteTrapLine(
            Std(p->text(kTrapLevel)), Std(p->text(kTrapOid)), Std(p->text(kTrapAction)),
            Std(p->text(kTrapParams)), Std(p->text(kTrapRegex))));
    }
    m_pNode->m_alarmRules.clear();
    for (int i = 0; i < m_pAlarmList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* p = m_pAlarmList->topLevelItem(i);
        m_pNode->m_alarmRules.push_back(
            rules::WriteAlarmLine(Std(p->text(kAlarmLevel)), Std(p->text(kAlarmAction)),
                                  Std(p->text(kAlarmParams)), Std(p->text(kAlarmRegex))));
    }
    // The document is marked as modified on each OK with a node, whether or not a row differs from
    // before.
    if (CScreenHost* pApp = GetScreenHost())
        pApp->GetDocument().SetModifiedFlag();
}
