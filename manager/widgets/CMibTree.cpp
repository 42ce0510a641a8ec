/*
 * Shows the MIB tree that Net-SNMP holds in memory and lets the user pick an object or a group of
 * objects. DoModal restores the saved filter and selection and builds the items, each of which
 * keeps a raw pointer to its library node, so the library's tree must stay loaded while the dialog
 * is in use. Selecting an item fills the name field, the description and two lists of child names.
 * OnOK adds the index and leaves the result in the members for the caller. UpdateData moves values
 * between widgets and members and has to run before and after each handler that changes them.
 */
#include "manager/widgets/CMibTree.h"

#include "common/snmp/SnmpResultText.h"
#include "common/viewergui/RunDialog.h"
#include "manager/widgets/MibToolsHost.h"
#include "platform/UserProfile.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr const char* kProgram = "VIREL";
constexpr const char* kSection = "ORVALE";
constexpr const char* kLastSelOid = "LASTSEL_OID";
constexpr const char* kLastSelFilter = "LASTSEL_FILTER";
constexpr int kNodeRole = Qt::UserRole;

// Type 0 is left out, so a node without a type is treated as a container.
bool IsLeafType(int nType) {
    return nType >= 1 && nType <= 16;
}
bool IsNotifyType(int nType) {
    return nType == 20 || nType == 21;
}
bool IsSettable(const tree* p) {
    return p->access == 19 || p->access == 48;
}
// Unlike IsLeafType this also accepts type 0, so only the access value can rule out an untyped
// node.
bool IsReadable(const tree* p) {
    return p->type <= 16 && p->access != 21 && p->access != 67;
}

// Tests the node itself and then everything below it, depth first, and stops at the first match.
template <typename Pred> bool SubtreeHas(const tree* p, Pred pred) {
    if (pred(p))
        return true;
    for (const tree* c = p->child_list; c; c = c->next_peer)
        if (SubtreeHas(c, pred))
            return true;
    return false;
}

// Decides whether a node gets an item. Leaves and notifications are judged by their own
// properties, containers by what lies beneath them, because InsertNode drops the whole subtree of
// a hidden node and a wanted leaf would vanish with its parent.
bool IsShown(const tree* p, int nFilter) {
    if (IsLeafType(p->type))
        return nFilter == CMibTree::kFilterAll || nFilter == p->modid ||
               (nFilter == CMibTree::kFilterSettable && IsSettable(p));
    if (IsNotifyType(p->type))
        return nFilter == CMibTree::kFilterAll || nFilter == CMibTree::kFilterTrap ||
               nFilter == p->modid;
    if (nFilter == CMibTree::kFilterTrap)
        return SubtreeHas(p, [](const tree* n) { return IsNotifyType(n->type); });
    // Values from 0 up are module ids, as FillFilterList stores them. The container stays if it or
    // something below it belongs to that module.
    if (nFilter >= 0)
        return SubtreeHas(p, [nFilter](const tree* n) { return n->modid == nFilter; });
    // For the remaining filters containers stay even when nothing below them matches.
    return true;
}

// Children by sub-identifier; among equal ones the later in the library's list comes first.
std::vector<tree*> SortedChildren(tree* p) {
    std::vector<tree*> children;
    for (tree* c = p->child_list; c; c = c->next_peer)
        children.push_back(c);
    // Reversing before a stable sort is what puts later equals first: A(2), B(1), C(2) becomes C,
    // B, A and then B, C, A.
    std::reverse(children.begin(), children.end());
    std::stable_sort(children.begin(), children.end(),
                     [](const tree* a, const tree* b) { return a->subid < b->subid; });
    return children;
}

// Makes the item text and picks the icon name. The format matters to other methods: OnSelChanged
// cuts the text at its first blank, and OnOK takes a "[" as the sign of a group, so brackets
// belong around containers only. An example is "sysDescr (1.3.6.1.2.1.1.1)" with its type behind,
// against "[system] (1.3.6.1.2.1.1)".
QString ItemText(const tree* p, const std::string& strOid, const char*& pIcon) {
    QString label = QString::fromUtf8(p->label ? p->label : "");
    QString oid = QString::fromStdString(strOid);
    QString type = QString::fromStdString(GetMibTypeName(p->type));
    if (IsLeafType(p->type)) {
        pIcon = IsSettable(p) ? "NORMAL" : "TAP";
        return QStringLiteral("%1 (%2) [%3]").arg(label, oid, type);
    }
    pIcon = IsNotifyType(p->type) ? "HIGH" : "CLOSE";
    if (IsNotifyType(p->type))
        return QStringLiteral("%1 (%2) [%3]").arg(label, oid, type);
    if (p->type != 0)
        return QStringLiteral("[%1] (%2) [%3]").arg(label, oid, type);
    return QStringLiteral("[%1] (%2)").arg(label, oid);
}

// Returns the bare label, without the brackets or the OID that the item text carries.
QString LabelOf(const QTreeWidgetItem* pItem) {
    const tree* p = CMibTree::NodeOf(pItem);
    return QString::fromUtf8(p && p->label ? p->label : "");
}

// Builds the items of one rebuild; icons are looked up once per name.
struct tagBuild {
    std::map<std::string, QIcon> icons;
    QString strLastSel;
    // The item whose text equals the remembered one, or null when none has matched.
    QTreeWidgetItem* pMarked = nullptr;
};

} // namespace

// Creates the widgets and connects them, but loads nothing; the filter list and the tree are
// filled by OnInitDialog.
CMibTree::CMibTree(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("MIBツリー"));
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTree->setUniformRowHeights(true);
    m_pAddIndex = new QCheckBox(QStringLiteral("インデックスを追加"), this);
    m_pIndex = new QComboBox(this);
    m_pIndex->setEditable(true);
    m_pIndex->addItems({QStringLiteral("$i"), QStringLiteral("0"), QStringLiteral("1"),
                        QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                        QStringLiteral("5")});
    // An editable combo box takes its first entry as soon as items are added, so the choice is
    // undone to start with an empty index.
    m_pIndex->setCurrentIndex(-1);
    m_pIndex->setEditText(QString());
    m_pOid = new QLineEdit(this);
    m_pDescr = new QPlainTextEdit(this);
    m_pDescr->setReadOnly(true);
    m_pFilter = new QComboBox(this);
    m_pExpandGroup = new QCheckBox(QStringLiteral("グループ展開"), this);
    m_pSearch = new QLineEdit(this);
    auto* pSearchButton = new QPushButton(QStringLiteral("検索"), this);
    auto* pOk = new QPushButton(QStringLiteral("選択"), this);
    auto* pCancel = new QPushButton(QStringLiteral("取消"), this);
    pOk->setDefault(true);

    auto* pGrid = new QGridLayout;
    pGrid->addWidget(new QLabel(QStringLiteral("フィルタ"), this), 0, 0);
    pGrid->addWidget(m_pFilter, 0, 1, 1, 2);
    pGrid->addWidget(new QLabel(QStringLiteral("検索"), this), 1, 0);
    pGrid->addWidget(m_pSearch, 1, 1);
    pGrid->addWidget(pSearchButton, 1, 2);
    pGrid->addWidget(new QLabel(QStringLiteral("オブジェクトID"), this), 2, 0);
    pGrid->addWidget(m_pOid, 2, 1, 1, 2);
    auto* pIndexRow = new QHBoxLayout;
    pIndexRow->addWidget(m_pAddIndex);
    pIndexRow->addWidget(m_pIndex);
    pIndexRow->addWidget(m_pExpandGroup);
    pIndexRow->addStretch();
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    auto* pMain = new QVBoxLayout(this);
    pMain->addWidget(m_pTree, 3);
    pMain->addLayout(pGrid);
    pMain->addLayout(pIndexRow);
    pMain->addWidget(m_pDescr, 1);
    pMain->addLayout(pButtons);
    resize(640, 600);

    connect(pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pSearchButton, &QPushButton::clicked, this, [this] { OnSearch(); });
    // This signal comes only from the user's own choice, so setting the filter in code does not
    // rebuild the tree.
    connect(m_pFilter, &QComboBox::activated, this, [this] { OnFilterChange(); });
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* pItem) {
        // Changes of the current item during a rebuild are ignored; otherwise they would overwrite
        // the name field and the saved selection. The item is null when the tree loses its current
        // item.
        if (!m_bBuilding && pItem)
            OnSelChanged(pItem);
    });
}

CMibTree::~CMibTree() = default;

// The caller sets its preset members first; they are copied into the widgets before the dialog
// appears.
int CMibTree::DoModal() {
    OnInitDialog();
    return RunDialog(*this);
}

tree* CMibTree::NodeOf(const QTreeWidgetItem* pItem) {
    // The node pointer is stored in the item as an integer. A null item gives a null node.
    return pItem ? reinterpret_cast<tree*>(pItem->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

// True reads the widgets into the members, false writes the members into the widgets. A handler
// that ends with false must begin with true, or it would undo what the user has typed since.
void CMibTree::UpdateData(bool bSave) {
    if (bSave) {
        m_bAddIndex = m_pAddIndex->isChecked() ? 1 : 0;
        m_strIndex = m_pIndex->currentText();
        m_strOid = m_pOid->text();
        m_bExpandGroup = m_pExpandGroup->isChecked() ? 1 : 0;
        m_strSearch = m_pSearch->text();
    } else {
        m_pAddIndex->setChecked(m_bAddIndex != 0);
        m_pIndex->setEditText(m_strIndex);
        m_pOid->setText(m_strOid);
        m_pExpandGroup->setChecked(m_bExpandGroup != 0);
        m_pSearch->setText(m_strSearch);
    }
}

void CMibTree::OnInitDialog() {
    UpdateData(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pTree->setUpdatesEnabled(false);
    m_pSelectAfterBuild = nullptr;
    platform::CUserProfile profile(kProgram);
    // Must be read before RebuildTree, which compares each item text with it and may then select
    // an item, and that writes the profile again.
    m_strLastSel = QString::fromStdString(profile.GetProfileString(kSection, kLastSelOid, ""));
    FillFilterList(QString::fromStdString(profile.GetProfileString(kSection, kLastSelFilter, "")));
    UpdateData(true);
    RebuildTree();
    m_pTree->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

void CMibTree::FillFilterList(const QString& strSaved) {
    QSignalBlocker block(m_pFilter);
    m_pFilter->clear();
    m_pFilter->addItem(QStringLiteral("全て表示"), kFilterAll);
    m_pFilter->addItem(QStringLiteral("TRAP識別子"), kFilterTrap);
    m_pFilter->addItem(QStringLiteral("SET可能のみ"), kFilterSettable);
    // For an id without a module Net-SNMP writes "#" and the number into the buffer, and such ids
    // are skipped.
    char name[256];
    for (int id = 0; id < 1000; ++id) {
        name[0] = 0;
        module_name(id, name);
        if (name[0] != '#')
            m_pFilter->addItem(QString::fromUtf8(name), id);
    }
    int nFound = 0;
    if (!strSaved.isEmpty()) {
        int n = m_pFilter->count();
        for (int k = 1; k <= n; ++k) {
            // With 5 entries the order is 1, 2, 3, 4, 0. The first entry that begins with the
            // saved text wins, and without a match entry 0 stays chosen.
            int i = k % n; // after the first entry, wrapping round to it
            if (m_pFilter->itemText(i).startsWith(strSaved, Qt::CaseInsensitive)) {
                nFound = i;
                break;
            }
        }
    }
    m_pFilter->setCurrentIndex(nFound);
}

// Discards all items and builds them anew for the chosen filter. Selection is held back until the
// end, so that OnSelChanged runs once, on a complete tree.
void CMibTree::RebuildTree() {
    int nFilter = m_pFilter->currentIndex() >= 0 ? m_pFilter->currentData().toInt() : kFilterAll;
    m_bBuilding = true;
    m_pTree->clear();
    // Clearing the tree deletes its items, so a pointer kept from the last build would dangle.
    m_pSelectAfterBuild = nullptr;
    if (tree* pHead = get_tree_head())
        InsertNode(pHead, nullptr, nFilter);
    QTreeWidgetItem* pRoot = m_pTree->topLevelItem(0);
    if (pRoot)
        ExpandItem(pRoot, nFilter);
    m_bBuilding = false;
    if (m_pSelectAfterBuild) {
        m_pTree->scrollToItem(m_pSelectAfterBuild);
        // The building flag is already off, so this runs OnSelChanged and the remembered object
        // replaces the name the caller preset.
        m_pTree->setCurrentItem(m_pSelectAfterBuild);
    } else if (pRoot) {
        // Without a remembered choice the view would make its first item current when it
        // gets the focus, and that would replace the caller's preset name with "[iso]".
        const QSignalBlocker block(m_pTree);
        // NoUpdate makes the root current without marking it as selected.
        m_pTree->setCurrentItem(pRoot, 0, QItemSelectionModel::NoUpdate);
        m_pTree->scrollToItem(pRoot);
    }
}

void CMibTree::InsertNode(tree* pRootNode, QTreeWidgetItem* pRootParent, int nFilter) {
    tagBuild build;
    build.strLastSel = m_strLastSel;
    // Pre-order on an explicit stack; the numeric OID is carried down from the parent rather
    // than resolved per label, which would search the whole tree for every node.
    struct tagStep {
        tree* pNode;
        QTreeWidgetItem* pParent;
        std::string strParentOid;
    };
    std::vector<tagStep> stack;
    stack.push_back({pRootNode, pRootParent, {}});
    while (!stack.empty()) {
        // The step is moved out first, because removing it from the stack destroys it.
        tagStep step = std::move(stack.back());
        stack.pop_back();
        tree* p = step.pNode;
        // Leaving here also skips the children, since they are pushed only further down.
        if (!IsShown(p, nFilter))
            continue;
        // Below "1.3" a sub-identifier 6 gives "1.3.6"; the top node has no parent OID and gives
        // just its own number.
        std::string strOid = step.strParentOid.empty()
                                 ? std::to_string(p->subid)
                                 : step.strParentOid + "." + std::to_string(p->subid);
        const char* pIcon = "CLOSE";
        QString text = ItemText(p, strOid, pIcon);
        auto* pItem =
            step.pParent ? new QTreeWidgetItem(step.pParent) : new QTreeWidgetItem(m_pTree);
        pItem->setText(0, text);
        pItem->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(p)));
        auto it = build.icons.find(pIcon);
        if (it == build.icons.end())
            it = build.icons.emplace(pIcon, MibToolsHost().GetSmallIcon(pIcon)).first;
        pItem->setIcon(0, it->second);
        pItem->setData(0, kMibIconNameRole, QString::fromLatin1(pIcon));
        // The whole item text is compared, OID and type included, which is why OnSelChanged saves
        // it before shortening it.
        if (!build.strLastSel.isEmpty() && text == build.strLastSel)
            build.pMarked = pItem;
        std::vector<tree*> children = SortedChildren(p);
        // The stack returns the last entry first, so children 1, 2, 3 are pushed as 3, 2, 1 and
        // their items are created in rising order.
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            stack.push_back({*c, pItem, strOid});
    }
    // Pre-order: a later item with the remembered text replaces an earlier one.
    if (build.pMarked)
        m_pSelectAfterBuild = build.pMarked;
}

void CMibTree::ExpandItem(QTreeWidgetItem* pItem, int nFilter) {
    std::vector<QTreeWidgetItem*> stack{pItem};
    while (!stack.empty()) {
        QTreeWidgetItem* p = stack.back();
        stack.pop_back();
        // This comes before the name test, so a stopping item such as "mib-2" is opened itself
        // while its children stay closed. With other filters the tree is opened completely, as it
        // is usually much smaller.
        if (p->childCount() > 0)
            p->setExpanded(true);
        if (nFilter == kFilterAll) {
            const QString text = p->text(0);
            if (text.contains(QLatin1String("mib-2")) || text.contains(QLatin1String("snmpV2")) ||
                text.contains(QLatin1String("enterp")))
                continue;
        }
        for (int i = p->childCount() - 1; i >= 0; --i)
            stack.push_back(p->child(i));
    }
}

// Takes over the chosen item: saves it for the next session, reduces the text to a name, shows its
// description and collects the names of its children for a group choice.
void CMibTree::OnSelChanged(QTreeWidgetItem* pItem) {
    UpdateData(true);
    m_strOid = pItem->text(0);
    platform::CUserProfile(kProgram).WriteProfileString(kSection, kLastSelOid,
                                                        m_strOid.toStdString());
    // "sysDescr (1.3.6.1.2.1.1.1) ..." becomes "sysDescr" and "[system] (...)" becomes "[system]";
    // the brackets are kept for OnOK.
    int nBlank = m_strOid.indexOf(QLatin1Char(' '));
    if (nBlank >= 0)
        m_strOid.truncate(nBlank);
    ShowDescription(NodeOf(pItem));

    m_SettableNames.clear();
    m_ReadableNames.clear();
    QTreeWidgetItem* pFirstFailed = nullptr;
    // Only children that have an item are seen, so the active filter also limits the two lists.
    for (int i = 0; i < pItem->childCount(); ++i) {
        QTreeWidgetItem* pChild = pItem->child(i);
        const tree* p = NodeOf(pChild);
        if (!p)
            continue;
        if (IsSettable(p))
            m_SettableNames.append(LabelOf(pChild));
        if (IsReadable(p))
            m_ReadableNames.append(LabelOf(pChild));
        else if (!pFirstFailed)
            pFirstFailed = pChild;
    }
    // An SNMP table has a single row object that cannot be read itself, so its columns are taken
    // from one level deeper: choosing ifTable gives the readable columns under ifEntry.
    if (m_ReadableNames.isEmpty() && pFirstFailed) {
        for (int i = 0; i < pFirstFailed->childCount(); ++i) {
            const tree* p = NodeOf(pFirstFailed->child(i));
            if (p && IsReadable(p))
                m_ReadableNames.append(LabelOf(pFirstFailed->child(i)));
        }
    }
    UpdateData(false);
}

void CMibTree::ShowDescription(tree* pNode) {
    if (!pNode || !pNode->label)
        return;
    oid name[255];
    // On input this is the room in the array, and get_node changes it to the length of the OID
    // found. If the label is not found, the previous description stays.
    size_t len = 255;
    if (!get_node(pNode->label, name, &len))
        return;
    m_pDescr->clear();
    std::vector<char> buf(8192);
    int n = snprint_description(buf.data(), buf.size(), name, len, 100);
    // Without a positive length the box stays empty, as it has already been cleared.
    if (n > 0)
        m_pDescr->setPlainText(QString::fromUtf8(buf.data()));
}

void CMibTree::OnFilterChange() {
    if (m_pFilter->currentIndex() < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pTree->setUpdatesEnabled(false);
    RebuildTree();
    m_pTree->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    // The displayed text is saved rather than the id, because FillFilterList looks the entry up by
    // its text.
    platform::CUserProfile(kProgram).WriteProfileString(kSection, kLastSelFilter,
                                                        m_pFilter->currentText().toStdString());
}

// Searches forward from the item after the current one to the end, without wrapping. A match
// becomes current, so pressing the button again finds the next one. The OID is part of the item
// text and can be searched too, and case matters.
void CMibTree::OnSearch() {
    UpdateData(true);
    if (m_strSearch.isEmpty())
        return;
    QTreeWidgetItem* pStart = m_pTree->currentItem();
    if (!pStart)
        pStart = m_pTree->topLevelItem(0);
    if (!pStart)
        return;
    QTreeWidgetItemIterator it(pStart);
    for (++it; *it; ++it) {
        if ((*it)->text(0).contains(m_strSearch)) {
            m_pTree->scrollToItem(*it);
            m_pTree->setCurrentItem(*it);
            return;
        }
    }
    MibToolsHost().MessageBox(this,
                              QStringLiteral("指定の文字列を含むオブジェクトが見つかりません。"));
}

// Checks the input and completes the result. Each failed check shows a message and returns before
// accept, so the dialog stays open.
void CMibTree::OnOK() {
    UpdateData(true);
    if (m_strOid.isEmpty()) {
        MibToolsHost().MessageBox(this, QStringLiteral("OIDが選択されていません。"));
        return;
    }
    const bool bGroup = m_strOid.contains(QLatin1Char('['));
    if (m_bAddIndex) {
        if (m_strIndex.isEmpty()) {
            MibToolsHost().MessageBox(this, QStringLiteral("Indexが設定されていません。"));
            return;
        }
        QString index = m_strIndex.trimmed();
        // Both "1" and ".1" end up as ".1", so "ifDescr" becomes "ifDescr.1".
        if (!index.startsWith(QLatin1Char('.')))
            index.prepend(QLatin1Char('.'));
        if (!bGroup) {
            m_strOid += index;
        } else {
            // A group's own name stays without an index; the index goes to each child name in the
            // two lists instead.
            for (auto& s : m_SettableNames)
                s += index;
            for (auto& s : m_ReadableNames)
                s += index;
        }
    }
    // The lists still hold the children of the last item selected. They are emptied for a single
    // object, so names are handed back only for a group.
    if (!bGroup) {
        m_SettableNames.clear();
        m_ReadableNames.clear();
    }
    UpdateData(false);
    accept();
}
