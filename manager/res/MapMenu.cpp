/*
 * Fills the map's popups and the main menu's map menu from the shared item tables plus a few of
 * its own. BuildMapMenu makes its adder with SendingAdder, so its items call send with their id,
 * while BuildMainMapMenu leaves the making of actions to the adder it is given. Entries appear in
 * the order of the calls.
 */
#include "manager/res/MapMenu.h"

#include "manager/res/NodeMenu.h"

#include <QMenu>

namespace {

constexpr tagMenuItem kPaste[] = {{57637, "貼り付け(&P)\tCtrl+V"}};
constexpr tagMenuItem kTapProperties[] = {{32779, "プロパティ(&P)"}};
constexpr tagMenuItem kWanProperties[] = {{32780, "プロパティ(&P)"}};
constexpr tagMenuItem kSubnetProperties[] = {{32790, "プロパティ(&P)"}};
// The ids here and in kWanEdit match kLine and kEdit, and only texts or order differ, so an id
// changed in those tables has to change here too.
constexpr tagMenuItem kWanLine[] = {{32781, "接続"}, {32794, "切断"}};
constexpr tagMenuItem kWanEdit[] = {
    {57634, "コピー(&C)"}, {57635, "切取り(&T)"}, {57632, "削除(&D)"}};
constexpr tagMenuItem kNode2Head[] = {{32788, "状態表示(&S)"}, {32785, "PING(&P)"}};

} // namespace

QMenu* BuildMapMenu(QMenu& menu, MapMenu kind, const std::function<void(int)>& send) {
    using namespace menuitems;
    const MenuItemAdder add = SendingAdder(send);
    // There is no default case: a value outside the enum leaves the menu empty.
    switch (kind) {
    case MapMenu::Map:
        AddSubMenu(menu, "新設(&N)", kNewObjects, add);
        AddMenuItems(menu, kMapCommands, add);
        AddSubMenu(menu, "編集(&E)", kPaste, add);
        break;
    case MapMenu::Tap:
        AddMenuItems(menu, kTapProperties, add);
        AddSubMenu(menu, "ライン(&L)", kLine, add);
        AddSubMenu(menu, "TAP(&T)", kTap, add);
        break;
    case MapMenu::Wan:
        AddMenuItems(menu, kWanProperties, add);
        AddSubMenu(menu, "ライン(&L)", kWanLine, add);
        AddSubMenu(menu, "編集(&E)", kWanEdit, add);
        break;
    case MapMenu::SubMap:
        AddMenuItems(menu, kSubnetProperties, add);
        AddSubMenu(menu, "ライン(&L)", kLine, add);
        AddSubMenu(menu, "編集(&E)", kEdit, add);
        break;
    case MapMenu::Node2:
        AddMenuItems(menu, kNode2Head, add);
        AddSubMenu(menu, "接続ツール(&N)", kConnectTools, add);
        break;
    }
    return nullptr;
}

QMenu* BuildMainMapMenu(QMenu& menu, const MenuItemAdder& add) {
    using namespace menuitems;
    AddSubMenu(menu, "新設(&N)", kNewObjects, add);
    AddMenuItems(menu, kMapCommands, add);
    menu.addSeparator();
    QMenu* pTools = AddNodeCommands(*menu.addMenu(QString::fromUtf8("ノード(&O)")), add);
    // One sub-menu takes two tables: AddSubMenu puts in the properties item and the kTap items
    // follow below it.
    QMenu* pTap = AddSubMenu(menu, "TAP(&T)", kTapProperties, add);
    AddMenuItems(*pTap, kTap, add);
    AddSubMenu(menu, "WAN(&W)", kWanProperties, add);
    AddSubMenu(menu, "サブネット(&S)", kSubnetProperties, add);
    AddSubMenu(menu, "ライン(&L)", kLine, add);
    return pTools;
}
