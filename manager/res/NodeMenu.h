#pragma once
// The "NODE" popup of the map's context menus (menu 125, popup 4). Each item sends its command
// id to the given target.
#include "manager/res/MenuItems.h"

#include <functional>

class QMenu;

// Fills the menu and returns its fourth entry, the sub-menu "接続ツール(&N)", where the user
// tools are appended.
QMenu* BuildNodeMenu(QMenu& menu, const std::function<void(int)>& send);
// The node's own commands of that popup (properties to monitoring control, without the editing
// and line sub-menus); returns the sub-menu "接続ツール(&N)".
QMenu* AddNodeCommands(QMenu& menu, const MenuItemAdder& add);
