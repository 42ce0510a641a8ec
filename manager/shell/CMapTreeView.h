#pragma once
// The left pane: the map's objects as a tree by kind ("MAP"), by state ("状態") or by address
// ("IP", with the free ranges between nodes). Object items carry the object's name as their
// text and select it on the map canvas. A state notice that names its objects moves just their
// items between the state groups.
#include "manager/model/CDocView.h"
#include "manager/shell/CShellView.h"

#include <QWidget>

#include <array>
#include <string>
#include <unordered_map>

class CVIRELDoc;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;

class CMapTreeView : public QWidget, public CDocView, public CShellView {
public:
    enum : int { TAB_MAP = 0, TAB_STATE = 1, TAB_IP = 2 };
    // Item roles: the data word (0 object item, else grouping) and the sort number of the
    // "IP" roots.
    static constexpr int kDataRole = Qt::UserRole;
    static constexpr int kNumberRole = Qt::UserRole + 1;

    CMapTreeView(CVIRELDoc& doc, QWidget* pParent = nullptr);
    ~CMapTreeView() override;

    void OnUpdate(int32_t nHint) override;
    void OnInitialUpdate() override;

    int GetCurrentTab() const { return m_nCurrentTab; }
    void SetCurrentTab(int nTab);
    QTreeWidget* Tree() const { return m_pTree; }
    QTabBar* Tabs() const { return m_pTabs; }
    // How often the tree was rebuilt (a state change leaves "MAP" and "IP" as they are).
    long GetRebuildCount() const { return m_nRebuilds; }

    // The tree's notifications; they act on the selected item.
    void OnClick();
    void OnDoubleClick();
    // Builds the node menu for the selected item (null when it shows none).
    QMenu* CreateContextMenu();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void Rebuild();
    void BuildMapTab();
    void BuildStateTab();
    void BuildIpTab();
    // The state group of a node state (index into m_stateGroups).
    static int StateGroup(int32_t nState);
    // Moves the items of the named objects to their groups; false when one has none.
    bool MoveStateItems();
    QTreeWidgetItem* AddItem(QTreeWidgetItem* pParent, const std::string& strText,
                             const std::string& strIcon, long nData);
    QTreeWidgetItem* SelectedObjectItem() const;
    void LayoutChildren();

    CVIRELDoc& m_doc;
    QTabBar* m_pTabs = nullptr;
    QTreeWidget* m_pTree = nullptr;
    int m_nCurrentTab = TAB_MAP;
    // The "状態" tab: its group items and each node's item.
    std::array<QTreeWidgetItem*, 7> m_stateGroups{};
    std::unordered_map<std::string, QTreeWidgetItem*> m_stateItems;
    long m_nRebuilds = 0;
};
