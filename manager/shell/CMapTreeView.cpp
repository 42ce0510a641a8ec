/*
 * Fills a tree with the document's objects in one of three arrangements, picked by a tab bar.
 * Document updates and tab changes both arrive in OnUpdate, which either moves single items
 * between the state groups or rebuilds the whole tree for m_nCurrentTab. Clicks and the context
 * menu go the other way: they read the current item and pass its text to the document's
 * SelectInMapView, but only when the item's data word is 0.
 */
#include "manager/shell/CMapTreeView.h"

#include "common/text/TextUtil.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/res/NodeMenu.h"
#include "manager/res/VirelResource.h"
#include "manager/shell/CMapListView.h"
#include "manager/shell/CVIRELApp.h"

#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

QIcon IconOf(const std::string& strName) {
    CVIRELApp* pApp = GetVirelApp();
    return pApp ? pApp->GetSmallIcon(strName) : QIcon();
}

} // namespace

CMapTreeView::CMapTreeView(CVIRELDoc& doc, QWidget* pParent) : QWidget(pParent), m_doc(doc) {
    m_pTabs = new QTabBar(this);
    m_pTabs->setObjectName(QString::number(IDC_MAP_TABS));
    m_pTabs->setExpanding(false);
    m_pTabs->setUsesScrollButtons(false);
    m_pTabs->setDrawBase(false);
    // Added in the order of TAB_MAP, TAB_STATE and TAB_IP, as the bar's index is stored in
    // m_nCurrentTab unchanged.
    m_pTabs->addTab(IconOf("MAP"), QStringLiteral("MAP"));
    m_pTabs->addTab(IconOf("INFO"), QString::fromUtf8("状態"));
    m_pTabs->addTab(IconOf("IP_NET"), QStringLiteral("IP"));
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QString::number(IDC_MAP_TREE));
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Connected after the tabs are added: the first addTab already makes tab 0 current and signals
    // it, and m_nCurrentTab starts at that value.
    QObject::connect(m_pTabs, &QTabBar::currentChanged, this, [this](int nTab) {
        if (nTab != m_nCurrentTab) {
            m_nCurrentTab = nTab;
            OnUpdate(HINT_ALL);
        }
    });
    QObject::connect(m_pTree, &QTreeWidget::itemClicked, this, [this] { OnClick(); });
    QObject::connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this] { OnDoubleClick(); });
    QObject::connect(m_pTree, &QWidget::customContextMenuRequested, this, [this] {
        if (QMenu* pMenu = CreateContextMenu()) {
            pMenu->exec(QCursor::pos());
            pMenu->deleteLater();
        }
    });
    m_doc.AddView(this);
}

// The document knows this view from the constructor on, so it must outlive the view and be told
// before the view goes.
CMapTreeView::~CMapTreeView() {
    m_doc.RemoveView(this);
}

// Goes through the tab bar, whose signal sets m_nCurrentTab and refills the tree; choosing the tab
// already shown does nothing.
void CMapTreeView::SetCurrentTab(int nTab) {
    m_pTabs->setCurrentIndex(nTab);
}

void CMapTreeView::OnInitialUpdate() {
    OnUpdate(HINT_ALL);
}

void CMapTreeView::OnUpdate(int32_t nHint) {
    // A pure state change leaves the arrangements by kind and by address as they are.
    if (nHint == HINT_STATE && m_nCurrentTab != TAB_STATE)
        return;
    if (nHint == HINT_STATE && MoveStateItems())
        return;
    Rebuild();
}

// The result indexes m_stateGroups, so it must follow the order in which BuildStateTab fills that
// array. State 5 gives 0 and state 7 gives 6; a value without a case, such as 0 or 6, gives 5, so
// the index stays within the seven groups.
int CMapTreeView::StateGroup(int32_t nState) {
    // High, low, repair, acknowledged, normal, unknown, unwatched.
    switch (nState) {
    case 5:
        return 0;
    case 4:
        return 1;
    case 2:
        return 2;
    case 3:
        return 3;
    case 1:
        return 4;
    case 7:
        return 6;
    default:
        return 5;
    }
}

// Works in two passes. The first only checks that each changed node has an item, so a false return
// leaves the tree untouched for Rebuild; the second moves the items whose group has changed.
bool CMapTreeView::MoveStateItems() {
    const std::vector<const CNodeNetwork*>* pChanges = m_doc.GetStateChanges();
    if (!pChanges || !m_stateGroups[0])
        return false;
    for (const CNodeNetwork* pObject : *pChanges)
        if (pObject->m_strKind == "NODE" && !m_stateItems.count(pObject->m_strName))
            return false;
    for (const CNodeNetwork* pObject : *pChanges) {
        if (pObject->m_strKind != "NODE")
            continue;
        QTreeWidgetItem* pItem = m_stateItems[pObject->m_strName];
        QTreeWidgetItem* pGroup = m_stateGroups[StateGroup(pObject->m_nState)];
        QTreeWidgetItem* pOld = pItem->parent();
        if (pOld == pGroup)
            continue;
        // Taking the current item out of the tree makes Qt choose another one, so it is noted here
        // and set again after the insert.
        const bool bCurrent = m_pTree->currentItem() == pItem;
        pOld->removeChild(pItem);
        // In name order within the group, as a rebuild puts them.
        int nLow = 0;
        int nHigh = pGroup->childCount();
        // Finds the first child not less than the name. With children A, C, E and the name D, the
        // range 0-3 shrinks to 2-3 after C and to 2-2 after E, so D goes in at 2.
        while (nLow < nHigh) {
            const int nMid = (nLow + nHigh) / 2;
            if (pGroup->child(nMid)->text(0).toStdString() < pObject->m_strName)
                nLow = nMid + 1;
            else
                nHigh = nMid;
        }
        pGroup->insertChild(nLow, pItem);
        if (bCurrent)
            m_pTree->setCurrentItem(pItem);
    }
    return true;
}

// Clearing the tree deletes its items, so the pointers to them are dropped first. The groups stay
// null unless the state tab is built, which is how MoveStateItems knows that it cannot move
// anything.
void CMapTreeView::Rebuild() {
    m_pTree->setUpdatesEnabled(false);
    m_stateGroups.fill(nullptr);
    m_stateItems.clear();
    m_pTree->clear();
    switch (m_nCurrentTab) {
    case TAB_STATE:
        BuildStateTab();
        break;
    case TAB_IP:
        BuildIpTab();
        break;
    default:
        BuildMapTab();
        break;
    }
    m_pTree->setUpdatesEnabled(true);
    ++m_nRebuilds;
}

// The tree takes ownership of the item, below pParent or, with null, at the top level. With nData
// 0 a click passes strText to the document as the name to select.
QTreeWidgetItem* CMapTreeView::AddItem(QTreeWidgetItem* pParent, const std::string& strText,
                                       const std::string& strIcon, long nData) {
    auto* pItem = new QTreeWidgetItem();
    pItem->setText(0, QString::fromStdString(strText));
    pItem->setIcon(0, IconOf(strIcon));
    pItem->setData(0, kDataRole, static_cast<qlonglong>(nData));
    if (pParent)
        pParent->addChild(pItem);
    else
        m_pTree->addTopLevelItem(pItem);
    return pItem;
}

// The group numbers 1 to 6 matter here only as nonzero values, which keep a click from selecting.
// Objects of a kind not tested below get no item.
void CMapTreeView::BuildMapTab() {
    QTreeWidgetItem* pNodes = AddItem(nullptr, "ﾉｰﾄﾞ", "NODE", 1);
    QTreeWidgetItem* pRings = AddItem(nullptr, "RING", "RING", 2);
    QTreeWidgetItem* pBuses = AddItem(nullptr, "BUS", "BUS", 3);
    QTreeWidgetItem* pSubnets = AddItem(nullptr, "ｻﾌﾞﾈｯﾄ", "MAP", 4);
    QTreeWidgetItem* pWans = AddItem(nullptr, "WAN", "WAN", 5);
    QTreeWidgetItem* pLines = AddItem(nullptr, "ﾗｲﾝ", "LINE", 6);
    for (const auto& [name, pObject] : m_doc.m_objectMap) {
        const CNodeNetwork& object = *pObject;
        if (object.m_strKind == "NODE") {
            QTreeWidgetItem* pItem = AddItem(pNodes, name, object.m_strIcon, 0);
            for (const auto& pIf : object.m_interfaces)
                AddItem(pItem, "IF:" + pIf->m_strKey + ":" + pIf->m_strAddress, "IF", 0);
        } else if (object.m_strKind == "RING" || object.m_strKind == "BUS") {
            // Rings and buses select their object like the other kinds; their taps name no
            // object of their own.
            QTreeWidgetItem* pItem =
                AddItem(object.m_strKind == "RING" ? pRings : pBuses, name, object.m_strKind, 0);
            for (const auto& pTap : object.m_interfaces)
                AddItem(pItem, "TAP:" + pTap->m_strKey, "TAP", 7);
        } else if (object.m_strKind == "WAN") {
            AddItem(pWans, name, "WAN", 0);
        } else if (object.m_strKind == "SUBNET") {
            AddItem(pSubnets, name, "SUBNET", 0);
        }
    }
    for (const auto& pLine : m_doc.m_lineList) {
        if (pLine->m_strObject1.empty() || pLine->m_strObject2.empty())
            continue;
        // Both ends carry 0, so a click on either one selects the object at that end.
        QTreeWidgetItem* pItem = AddItem(pLines, pLine->m_strObject1, "LINE", 0);
        AddItem(pItem, pLine->m_strObject2, "LINE", 0);
    }
}

void CMapTreeView::BuildStateTab() {
    QTreeWidgetItem* pHigh = AddItem(nullptr, "重度障害", "HIGH", 1);
    QTreeWidgetItem* pLow = AddItem(nullptr, "軽度障害", "LOW", 2);
    QTreeWidgetItem* pRepair = AddItem(nullptr, "復帰", "REPAIR", 3);
    QTreeWidgetItem* pWarning = AddItem(nullptr, "確認済", "WARNING", 4);
    QTreeWidgetItem* pNormal = AddItem(nullptr, "正常", "NORMAL", 5);
    QTreeWidgetItem* pUnknown = AddItem(nullptr, "不明", "UNKOWN", 6);
    QTreeWidgetItem* pOff = AddItem(nullptr, "非監視", "OFF", 7);
    // The order must match StateGroup: a node in state 5 gets index 0 and so pHigh, one in state 7
    // gets 6 and so pOff.
    m_stateGroups = {pHigh, pLow, pRepair, pWarning, pNormal, pUnknown, pOff};
    for (const auto& [name, pObject] : m_doc.m_objectMap) {
        if (pObject->m_strKind != "NODE")
            continue;
        QTreeWidgetItem* pGroup = m_stateGroups[StateGroup(pObject->m_nState)];
        m_stateItems[name] = AddItem(pGroup, name, pObject->m_strIcon, 0);
    }
    for (QTreeWidgetItem* pItem : {pHigh, pLow, pRepair, pWarning})
        pItem->setExpanded(true);
}

// Makes one root per node, with the address as its text and the node's name as its child. The
// roots enter the tree only after sorting, so that each gap item can be added between its two
// neighbours; nodes with equal numbers keep the order of m_objectMap.
void CMapTreeView::BuildIpTab() {
    std::vector<QTreeWidgetItem*> roots;
    for (const auto& [name, pObject] : m_doc.m_objectMap) {
        if (pObject->m_strKind != "NODE")
            continue;
        auto* pRoot = new QTreeWidgetItem();
        const uint32_t nNumber = text::Ipv4Number(pObject->m_strAddress);
        pRoot->setText(0, QString::fromStdString(pObject->m_strAddress));
        pRoot->setIcon(0, IconOf(pObject->m_strIcon));
        // An address item is a grouping item whatever its number.
        pRoot->setData(0, kDataRole, 1);
        pRoot->setData(0, kNumberRole, static_cast<qulonglong>(nNumber));
        auto* pChild = new QTreeWidgetItem();
        pChild->setText(0, QString::fromStdString(name));
        pChild->setIcon(0, IconOf(pObject->m_strIcon));
        pChild->setData(0, kDataRole, 0);
        pRoot->addChild(pChild);
        roots.push_back(pRoot);
    }
    auto number = [](const QTreeWidgetItem* p) {
        return static_cast<uint32_t>(p->data(0, kNumberRole).toULongLong());
    };
    std::stable_sort(roots.begin(), roots.end(),
                     [&](auto* a, auto* b) { return number(a) < number(b); });
    for (size_t i = 0; i < roots.size(); ++i) {
        m_pTree->addTopLevelItem(roots[i]);
        if (i + 1 == roots.size())
            break;
        const uint32_t a = number(roots[i]);
        const uint32_t b = number(roots[i + 1]);
        // Numbers 10 and 20 give 20 - 10 - 1 = 9 unused addresses. Equal or adjacent numbers leave
        // no gap, and none is counted from or to 0.
        if (a != 0 && b != 0 && a != b && b != a + 1) {
            char text[64];
            // Counted unsigned: a gap of more than 2^31 addresses is no negative number.
            std::snprintf(text, sizeof(text), "未使用空間(%u)", static_cast<unsigned>(b - a - 1));
            AddItem(nullptr, text, "WARNING", 2);
        }
    }
}

// Null without a current item and for grouping items; clicks and the menu rely on this one test.
QTreeWidgetItem* CMapTreeView::SelectedObjectItem() const {
    QTreeWidgetItem* pItem = m_pTree->currentItem();
    if (!pItem || pItem->data(0, kDataRole).toLongLong() != 0)
        return nullptr;
    return pItem;
}

void CMapTreeView::OnClick() {
    if (QTreeWidgetItem* pItem = SelectedObjectItem())
        m_doc.SelectInMapView(pItem->text(0).toStdString(), false);
}

void CMapTreeView::OnDoubleClick() {
    if (QTreeWidgetItem* pItem = SelectedObjectItem())
        m_doc.SelectInMapView(pItem->text(0).toStdString(), true);
}

// Selects the node on the canvas first, because the menu's commands go to the canvas view and not
// to this one. The caller disposes of the menu.
QMenu* CMapTreeView::CreateContextMenu() {
    QTreeWidgetItem* pItem = SelectedObjectItem();
    if (!pItem)
        return nullptr;
    const std::string strName = pItem->text(0).toStdString();
    if (m_doc.GetObjectKind(strName) != "NODE")
        return nullptr;
    m_doc.SelectInMapView(strName, false);
    CDocView* pCanvas = m_doc.GetMapListView();
    // Null without a canvas or when it is no CShellView; send then drops the command.
    auto* pCanvasView = dynamic_cast<CShellView*>(pCanvas);
    auto send = [pCanvasView](int nId) {
        if (pCanvasView)
            pCanvasView->OnCommand(nId);
    };
    auto* pMenu = new QMenu(this);
    QMenu* pTools = BuildNodeMenu(*pMenu, send);
    if (pTools) {
        if (CVIRELApp* pApp = GetVirelApp())
            pApp->AppendUserTools(*pTools, send);
    }
    if (auto* pMapView = dynamic_cast<CMapListView*>(pCanvas))
        pMapView->ApplyCommandStates(*pMenu);
    return pMenu;
}

void CMapTreeView::resizeEvent(QResizeEvent* pEvent) {
    QWidget::resizeEvent(pEvent);
    LayoutChildren();
}

// The tab bar takes its height first and the tree gets the rest. With a font height of 16 and a
// size hint of 30, the bar gets max(24, 30) = 30; a pane only 20 high leaves the tree 0, not -10.
void CMapTreeView::LayoutChildren() {
    const int nTabHeight = std::max(24, m_pTabs->fontMetrics().height() + 4);
    m_pTabs->setGeometry(0, 0, width(), std::max(nTabHeight, m_pTabs->sizeHint().height()));
    const int y = m_pTabs->height();
    m_pTree->setGeometry(0, y, width(), std::max(0, height() - y));
}
