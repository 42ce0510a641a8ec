/*
 * Shows a node's interfaces and pollings in two lists, lets the user add, edit and delete rows,
 * and merges the rows into the node on OK. OnInitDialog copies the records into rows; from then on
 * the cell texts are the working copy, which the edit dialogs are filled from and written back to.
 * OnOK stops the automatic work first, then WriteInterfaces matches rows to records by the
 * operation variable and WritePollings by the definition. Matched records are updated in place,
 * new rows become new records, and records without a row are removed.
 */
#include "manager/settings/CNodeIFPoll.h"

#include "common/text/TextUtil.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/settings/CAddModIFList.h"
#include "manager/settings/CAddModPollList.h"
#include "manager/settings/CPollingSetupDlg.h"
#include "manager/settings/DialogControls.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

using text::Q;
using text::Std;

namespace {

// Column numbers of the interface list under short names for the helpers below. They must agree
// with the order of the column titles given to InitListView in OnInitDialog.
constexpr int kIfLevel = CNodeIFPoll::kIfLevel, kIfAddress = CNodeIFPoll::kIfAddress,
              kIfType = CNodeIFPoll::kIfType, kIfDescr = CNodeIFPoll::kIfDescr,
              kIfOperVar = CNodeIFPoll::kIfOperVar, kIfOperValues = CNodeIFPoll::kIfOperValues,
              kIfAdminVar = CNodeIFPoll::kIfAdminVar, kIfAdminValues = CNodeIFPoll::kIfAdminValues,
              kIfInterval = CNodeIFPoll::kIfInterval;
constexpr int kPollLevel = CNodeIFPoll::kPollLevel, kPollName = CNodeIFPoll::kPollName,
              kPollDefinition = CNodeIFPoll::kPollDefinition,
              kPollLogMode = CNodeIFPoll::kPollLogMode, kPollInterval = CNodeIFPoll::kPollInterval;

// "a:b" to its two values; the second is empty without ":".
void SplitPair(const QString& strPair, QString& strFirst, QString& strSecond) {
    // Only the first colon splits: "1:2" gives "1" and "2", while "1:2:3" gives "1" and "2:3".
    const qsizetype colon = strPair.indexOf(QLatin1Char(':'));
    strFirst = colon < 0 ? strPair : strPair.left(colon);
    strSecond = colon < 0 ? QString() : strPair.mid(colon + 1);
}

int NumberOf(const QString& s) {
    return s.trimmed().toInt();
} // 0 for a non-number

// The icon is derived from the level text, so it has to be set again whenever the level cell
// changes. Without a screen host the row keeps the icon it has.
void SetIcon(QTreeWidgetItem* pItem, const QString& strLevel) {
    if (CScreenHost* pApp = GetScreenHost())
        pItem->setIcon(0, pApp->GetSmallIcon(Std(strLevel)));
}

// Writes the dialog's values into a row, the reverse of FillFromRow. Normal and abnormal values
// share one cell: "1" and "2" become "1:2", and two empty values still leave ":".
void SetInterfaceRow(QTreeWidgetItem* pItem, const CAddModIFList& dlg) {
    pItem->setText(kIfLevel, dlg.m_strLevel);
    pItem->setText(kIfAddress, dlg.m_strAddress);
    pItem->setText(kIfType, dlg.m_strType);
    pItem->setText(kIfDescr, dlg.m_strDescription);
    pItem->setText(kIfOperVar, dlg.m_strOperVar);
    pItem->setText(kIfOperValues, dlg.m_strOperNormal + ":" + dlg.m_strOperAbnormal);
    pItem->setText(kIfAdminVar, dlg.m_strAdminVar);
    pItem->setText(kIfAdminValues, dlg.m_strAdminNormal + ":" + dlg.m_strAdminAbnormal);
    pItem->setText(kIfInterval, QString::number(dlg.m_nInterval));
    SetIcon(pItem, dlg.m_strLevel);
}

// Presets the dialog from the cell texts, not from the node's record, so earlier edits that are
// not saved yet are kept.
void FillFromRow(CAddModIFList& dlg, const QTreeWidgetItem* pItem) {
    dlg.m_strLevel = pItem->text(kIfLevel);
    dlg.m_strAddress = pItem->text(kIfAddress);
    dlg.m_strType = pItem->text(kIfType);
    dlg.m_strDescription = pItem->text(kIfDescr);
    dlg.m_strOperVar = pItem->text(kIfOperVar);
    SplitPair(pItem->text(kIfOperValues), dlg.m_strOperNormal, dlg.m_strOperAbnormal);
    dlg.m_strAdminVar = pItem->text(kIfAdminVar);
    SplitPair(pItem->text(kIfAdminValues), dlg.m_strAdminNormal, dlg.m_strAdminAbnormal);
    dlg.m_nInterval = NumberOf(pItem->text(kIfInterval));
}

// Copies a row into a record. The operation variable becomes m_strKey, by which WriteInterfaces
// finds the record again, and the value pairs are stored joined as they stand in the cells.
void WriteInterface(CInterface& rec, const QTreeWidgetItem* pItem) {
    rec.SetLevel(Std(pItem->text(kIfLevel)));
    rec.m_strAddress = Std(pItem->text(kIfAddress));
    rec.m_strType = Std(pItem->text(kIfType));
    rec.m_strDescription = Std(pItem->text(kIfDescr));
    rec.m_strKey = Std(pItem->text(kIfOperVar));
    rec.m_strOperValues = Std(pItem->text(kIfOperValues));
    rec.m_strAdminObj = Std(pItem->text(kIfAdminVar));
    rec.m_strAdminValues = Std(pItem->text(kIfAdminValues));
    rec.m_nInterval = NumberOf(pItem->text(kIfInterval));
}

} // namespace

CNodeIFPoll::CNodeIFPoll(QWidget* pParent) : CNodePage(pParent) {}

// The scan and the tests add rows to the lists, so they have to end before the base class
// destructor deletes the child widgets.
CNodeIFPoll::~CNodeIFPoll() {
    StopAutomatic();
}

// Any number other than 1 or 2 shows as the "do not log" text. As the row keeps only this text,
// such a number comes back as 0 from LogModeFromText.
QString CNodeIFPoll::LogModeText(int nLogMode) {
    switch (nLogMode) {
    case 1:
        return QStringLiteral("全て");
    case 2:
        return QStringLiteral("変化時");
    default:
        return QStringLiteral("しない");
    }
}

// Reads the mode back from the cell text by searching for the words. The second test wins if both
// words are present, and text with neither gives 0.
int CNodeIFPoll::LogModeFromText(const QString& strText) {
    int n = 0;
    if (strText.contains(QStringLiteral("全て")))
        n = 1;
    if (strText.contains(QStringLiteral("変化時")))
        n = 2;
    return n;
}

void CNodeIFPoll::BuildControls() {
    m_pIfList = new QTreeWidget(this);
    m_pPollList = new QTreeWidget(this);
    for (QTreeWidget* pList : {m_pIfList, m_pPollList}) {
        pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        pList->installEventFilter(this);
        // Mouse events arrive at the viewport, not at the list.
        pList->viewport()->installEventFilter(this);
    }
    auto button = [this](const char* text) {
        return new QPushButton(QString::fromUtf8(text), this);
    };
    QPushButton* pIfNew = button("新規");
    QPushButton* pIfEdit = button("編集");
    QPushButton* pIfDelete = button("削除");
    QPushButton* pPollNew = button("新規");
    QPushButton* pPollEdit = button("編集");
    QPushButton* pPollDelete = button("削除");
    connect(pIfNew, &QPushButton::clicked, this, [this] { OnNewInterface(); });
    connect(pIfEdit, &QPushButton::clicked, this, [this] { OnEditInterface(); });
    connect(pIfDelete, &QPushButton::clicked, this, [this] { OnDeleteInterfaces(); });
    connect(pPollNew, &QPushButton::clicked, this, [this] { OnNewPolling(); });
    connect(pPollEdit, &QPushButton::clicked, this, [this] { OnEditPolling(); });
    connect(pPollDelete, &QPushButton::clicked, this, [this] { OnDeletePollings(); });
    connect(m_pIfList, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditInterface(); });
    connect(m_pPollList, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditPolling(); });
    connect(m_pIfList->header(), &QHeaderView::sectionClicked, this,
            [this](int n) { SortListColumn(*m_pIfList, n, 0); });
    connect(m_pPollList->header(), &QHeaderView::sectionClicked, this,
            [this](int n) { SortListColumn(*m_pPollList, n, 0); });

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(settings::MakeListGroup(this, QStringLiteral("インターフェイス"), m_pIfList,
                                               pIfNew, pIfEdit, pIfDelete));
    pLayout->addWidget(settings::MakeListGroup(this, QStringLiteral("ポーリング項目"), m_pPollList,
                                               pPollNew, pPollEdit, pPollDelete));
    BuildAutoControls(pLayout);
}

// Builds the controls first, so they exist even without a screen host. In that case the lists get
// no columns and no rows; OnOK checks for the host too, and without one does not merge the empty
// lists into the node.
void CNodeIFPoll::OnInitDialog() {
    BuildControls();
    CScreenHost* pApp = GetScreenHost();
    if (!pApp)
        return;
    InitListView(*m_pIfList,
                 {"監視ﾚﾍﾞﾙ", "IPｱﾄﾞﾚｽ", "I/F種別", "I/F説明", "動作状態監視MIB", "正常値：異常値",
                  "運用状態監視MIB", "ｲﾈｰﾌﾞﾙ値:ﾃﾞｨｽｴｰﾌﾞﾙ値", "ポーリング間隔(秒）"});
    InitListView(*m_pPollList, {"監視ﾚﾍﾞﾙ", "ポーリング", "ポーリング定義          ", "LOG保存",
                                "ポーリング間隔(秒）"});
    m_pIfList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pPollList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (m_pNode) {
        for (const auto& pIf : m_pNode->m_interfaces) {
            auto* pItem = new QTreeWidgetItem();
            pItem->setText(kIfLevel, Q(pIf->m_strLevel));
            pItem->setText(kIfAddress, Q(pIf->m_strAddress));
            pItem->setText(kIfType, Q(pIf->m_strType));
            pItem->setText(kIfDescr, Q(pIf->m_strDescription));
            // The key is shown in the operation variable column, so that cell carries the identity
            // of the row. Editing it makes OnOK treat the row as another interface.
            pItem->setText(kIfOperVar, Q(pIf->m_strKey));
            pItem->setText(kIfOperValues, Q(pIf->m_strOperValues));
            pItem->setText(kIfAdminVar, Q(pIf->m_strAdminObj));
            pItem->setText(kIfAdminValues, Q(pIf->m_strAdminValues));
            pItem->setText(kIfInterval, QString::number(pIf->m_nInterval));
            SetIcon(pItem, Q(pIf->m_strLevel));
            m_pIfList->addTopLevelItem(pItem);
        }
        for (const auto& pPolling : m_pNode->m_pollings) {
            auto* pItem = new QTreeWidgetItem();
            // A polling without its own description shows the name known for its definition. The
            // cell text is what OnOK saves, so that name then becomes the polling's description.
            const std::string strName = pPolling->m_strDescription.empty()
                                            ? pApp->GetPollingName(pPolling->m_strDefinition)
                                            : pPolling->m_strDescription;
            SetPollingRow(pItem, Q(pPolling->m_strLevel), Q(strName), Q(pPolling->m_strDefinition),
                          pPolling->m_nLogMode, pPolling->m_nInterval);
            m_pPollList->addTopLevelItem(pItem);
        }
    }
    // Done after the rows are added, so that their texts count for the column widths.
    AutoSizeColumns(*m_pIfList);
    AutoSizeColumns(*m_pPollList);
}

// Handles the Delete key and a double click on an empty selection for both lists. Returning true
// ends the event there; all other events go on to the base class.
bool CNodeIFPoll::eventFilter(QObject* pObject, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Delete) {
        if (pObject == m_pIfList) {
            OnDeleteInterfaces();
            return true;
        }
        if (pObject == m_pPollList) {
            OnDeletePollings();
            return true;
        }
    }
    // Key events carry the list as their object but mouse events its viewport, hence this second
    // lookup. Both lists were created before the first filter was installed, so neither pointer is
    // null here.
    QTreeWidget* pList = pObject == m_pIfList->viewport()     ? m_pIfList
                         : pObject == m_pPollList->viewport() ? m_pPollList
                                                              : nullptr;
    // With a selected row the event is passed on, and the list then emits itemDoubleClicked, which
    // opens the edit dialog.
    if (pEvent->type() == QEvent::MouseButtonDblClick && pList) {
        // A double click with nothing selected adds a row; on a selected row it edits.
        if (pList->selectedItems().isEmpty()) {
            (pList == m_pIfList) ? OnNewInterface() : OnNewPolling();
            return true;
        }
    }
    return CNodePage::eventFilter(pObject, pEvent);
}

// Used for loaded, new and edited pollings alike, so their cells have the same form. The log mode
// is kept only as its text, and WritePollings turns it back into a number.
void CNodeIFPoll::SetPollingRow(QTreeWidgetItem* pItem, const QString& strLevel,
                                const QString& strName, const QString& strDefinition, int nLogMode,
                                int nInterval) {
    pItem->setText(kPollLevel, strLevel);
    pItem->setText(kPollName, strName);
    pItem->setText(kPollDefinition, strDefinition);
    pItem->setText(kPollLogMode, LogModeText(nLogMode));
    pItem->setText(kPollInterval, QString::number(nInterval));
    SetIcon(pItem, strLevel);
}

// The row from RowToEdit, if there is one, serves as a template: the dialog starts with its
// values, except that the interval starts at 0. The result becomes a new row and the template is
// not changed.
void CNodeIFPoll::OnNewInterface() {
    CAddModIFList dlg(this);
    if (QTreeWidgetItem* pItem = RowToEdit(*m_pIfList)) {
        FillFromRow(dlg, pItem);
        dlg.m_nInterval = 0;
    }
    if (dlg.DoModal() != IDOK)
        return;
    auto* pItem = new QTreeWidgetItem();
    SetInterfaceRow(pItem, dlg);
    m_pIfList->addTopLevelItem(pItem);
}

// The dialog works on copies of the cell texts, so cancelling leaves the row as it was. The node's
// record changes only in OnOK.
void CNodeIFPoll::OnEditInterface() {
    QTreeWidgetItem* pItem = RowToEdit(*m_pIfList);
    if (!pItem)
        return;
    CAddModIFList dlg(this);
    FillFromRow(dlg, pItem);
    if (dlg.DoModal() != IDOK)
        return;
    SetInterfaceRow(pItem, dlg);
}

// Deleting an item also takes it out of its list. The node's records stay until WriteInterfaces
// finds that their rows are gone. The call to selectedItems returns a separate list, so the
// deletions do not disturb the loop over it.
void CNodeIFPoll::OnDeleteInterfaces() {
    qDeleteAll(m_pIfList->selectedItems());
}

// Takes over only the level of an existing row, or "OFF" without one; interval and log mode start
// at 0. OK with an empty definition adds nothing, because the definition identifies the polling.
void CNodeIFPoll::OnNewPolling() {
    CAddModPollList dlg(this);
    QTreeWidgetItem* pSelected = RowToEdit(*m_pPollList);
    dlg.m_strLevel = pSelected ? pSelected->text(kPollLevel) : QStringLiteral("OFF");
    dlg.m_nInterval = 0;
    dlg.m_nLogMode = 0;
    if (dlg.DoModal() != IDOK || dlg.m_strDefinition.isEmpty())
        return;
    // A definition may stand in only one row added here. WritePollings would merge two such rows
    // into one record, with the later row overwriting the earlier.
    for (int i = 0; i < m_pPollList->topLevelItemCount(); ++i) {
        if (m_pPollList->topLevelItem(i)->text(kPollDefinition) == dlg.m_strDefinition) {
            VirelMessageBox(this, QStringLiteral("既に、存在するポーリングです。追加できません。"));
            return;
        }
    }
    auto* pItem = new QTreeWidgetItem();
    SetPollingRow(pItem, dlg.m_strLevel, dlg.m_strName, dlg.m_strDefinition, dlg.m_nLogMode,
                  dlg.m_nInterval);
    m_pPollList->addTopLevelItem(pItem);
}

// An empty definition is treated like a cancel and leaves the row unchanged. If the definition is
// changed, the row no longer matches its old record, so WritePollings looks for another or creates
// one with a new ID.
void CNodeIFPoll::OnEditPolling() {
    QTreeWidgetItem* pItem = RowToEdit(*m_pPollList);
    if (!pItem)
        return;
    CPollingSetupDlg dlg(this);
    dlg.m_strLevel = pItem->text(kPollLevel);
    dlg.m_strDefinition = pItem->text(kPollDefinition);
    dlg.m_strDescription = pItem->text(kPollName);
    dlg.m_nLogMode = LogModeFromText(pItem->text(kPollLogMode));
    dlg.m_nInterval = NumberOf(pItem->text(kPollInterval));
    if (dlg.DoModal() != IDOK || dlg.m_strDefinition.isEmpty())
        return;
    SetPollingRow(pItem, dlg.m_strLevel, dlg.m_strDescription, dlg.m_strDefinition, dlg.m_nLogMode,
                  dlg.m_nInterval);
}

// Removes rows only; the matching records are dropped in WritePollings.
void CNodeIFPoll::OnDeletePollings() {
    qDeleteAll(m_pPollList->selectedItems());
}

void CNodeIFPoll::OnOK() {
    CScreenHost* pApp = GetScreenHost();
    // The rows are final only once the scan and the tests stop adding to them.
    StopAutomatic();
    if (!m_pNode || !pApp)
        return;
    WriteInterfaces();
    WritePollings();
    CVIRELDoc& doc = pApp->GetDocument();
    // Comes after both merges, since records may have been added, removed or given another key by
    // them.
    doc.InvalidateIndexes();
    doc.SetModifiedFlag();
}

// Uses the node and the screen host without a check, so OnOK has to test both before the call. For
// example, records A and B with rows B and C end as B updated in place, C added and A removed.
void CNodeIFPoll::WriteInterfaces() {
    CVIRELDoc& doc = GetScreenHost()->GetDocument();
    CNodeNetwork& node = *m_pNode;
    // Collects the key of every row, so that the second loop can tell which records have lost
    // theirs.
    std::set<std::string> keys;
    for (int i = 0; i < m_pIfList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pItem = m_pIfList->topLevelItem(i);
        const std::string strKey = Std(pItem->text(kIfOperVar));
        keys.insert(strKey);
        if (CInterface* pRec = node.FindInterface(strKey)) {
            WriteInterface(*pRec, pItem);
            continue;
        }
        auto pRec = std::make_unique<CInterface>();
        WriteInterface(*pRec, pItem);
        // Set only for a new record, from the document's current m_bUnalarm. An interface that was
        // found above has already left through continue.
        pRec->m_state.m_bNotifyFirst = doc.m_bUnalarm;
        node.m_interfaces.push_back(std::move(pRec));
    }
    for (auto it = node.m_interfaces.begin(); it != node.m_interfaces.end();) {
        if (keys.count((*it)->m_strKey)) {
            ++it;
            continue;
        }
        // The lines go first, because the call needs the key that is destroyed with the record.
        // After that, erase returns the next position, so the iterator is not advanced as well.
        doc.DeleteLinesAt(node.m_strName, (*it)->m_strKey);
        it = node.m_interfaces.erase(it);
    }
}

// Merges as WriteInterfaces does, with the definition as the key, and likewise needs a node and a
// screen host. In addition each new polling is given an ID.
void CNodeIFPoll::WritePollings() {
    CVIRELDoc& doc = GetScreenHost()->GetDocument();
    CNodeNetwork& node = *m_pNode;
    std::set<std::string> definitions;
    for (int i = 0; i < m_pPollList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pItem = m_pPollList->topLevelItem(i);
        const std::string strDef = Std(pItem->text(kPollDefinition));
        definitions.insert(strDef);
        // Shared by found and new records, so both get the same fields. It leaves m_strId alone,
        // so an existing polling keeps its ID when its level, name, log mode or interval is
        // edited.
        auto write = [&](CPolling& rec) {
            rec.SetLevel(Std(pItem->text(kPollLevel)));
            rec.m_strDefinition = strDef;
            rec.m_strDescription = Std(pItem->text(kPollName));
            rec.m_nLogMode = LogModeFromText(pItem->text(kPollLogMode));
            rec.m_nInterval = NumberOf(pItem->text(kPollInterval));
        };
        auto found = std::find_if(node.m_pollings.begin(), node.m_pollings.end(),
                                  [&](const auto& p) { return p->m_strDefinition == strDef; });
        if (found != node.m_pollings.end()) {
            write(**found);
            continue;
        }
        auto pRec = std::make_unique<CPolling>();
        write(*pRec);
        // Unique over the map and over this node, which may not be in the map yet.
        const std::string strBase = node.MakePollingId(strDef);
        // Also sees the pollings added for earlier rows, because each new record is in the node
        // before the next row is handled.
        auto usedHere = [&](const std::string& id) {
            return std::any_of(node.m_pollings.begin(), node.m_pollings.end(),
                               [&](const auto& p) { return p->m_strId == id; });
        };
        std::string strId = doc.MakeUniquePollingId(strBase);
        // Repeats while the node itself already holds the ID. With the base "ping" taken, the
        // document is asked for "ping-1", then "ping-2", until the node has no polling with the
        // result.
        for (uint32_t n = 1; usedHere(strId); ++n)
            strId = doc.MakeUniquePollingId(strBase + "-" + std::to_string(n));
        pRec->m_strId = strId;
        pRec->m_strNodeName = node.m_strName;
        pRec->m_state.m_bNotifyFirst = doc.m_bUnalarm;
        node.m_pollings.push_back(std::move(pRec));
    }
    // Drops the pollings whose definition is in no row any more. The iterator moves on by ++ for a
    // kept record and by the result of erase for a removed one.
    for (auto it = node.m_pollings.begin(); it != node.m_pollings.end();) {
        if (definitions.count((*it)->m_strDefinition))
            ++it;
        else
            it = node.m_pollings.erase(it);
    }
}
