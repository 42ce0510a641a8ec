/*
 * Assembles the node's commands once for the popup and the main menu, with sub-menus in the order
 * of the calls.
 */
#include "manager/res/NodeMenu.h"

#include <QMenu>

QMenu* AddNodeCommands(QMenu& menu, const MenuItemAdder& add) {
    using namespace menuitems;
    // These three items make the tools sub-menu the fourth entry; another item here would shift
    // it.
    AddMenuItems(menu, kNodeHead, add);
    QMenu* pTools = AddSubMenu(menu, "接続ツール(&N)", kConnectTools, add);
    QMenu* pSnmp = AddSubMenu(menu, "SNMP管理(&M)", kSnmp, add);
    AddSubMenu(*pSnmp, "拡張MIB管理(&E)", kExtMib, add);
    AddSubMenu(menu, "監視制御(&C)", kControl, add);
    return pTools;
}

QMenu* BuildNodeMenu(QMenu& menu, const std::function<void(int)>& send) {
    const MenuItemAdder add = SendingAdder(send);
    QMenu* pTools = AddNodeCommands(menu, add);
    AddSubMenu(menu, "編集(&E)", menuitems::kEdit, add);
    AddSubMenu(menu, "ライン(&L)", menuitems::kLine, add);
    return pTools;
}
