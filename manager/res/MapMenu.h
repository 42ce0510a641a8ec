#pragma once
// The map canvas's popups of menu 125 besides "NODE": "MAP" (0), "TAP" (1), "WAN" (2),
// "SUBMAP" (3) and "NODE2" (7, the node menu of a locked map). Each item sends its command id.
// Also the main menu's "MAP" menu, which carries the canvas's commands for a locked map too.
#include "manager/res/MenuItems.h"

#include <functional>

class QMenu;

enum class MapMenu { Map = 0, Tap = 1, Wan = 2, SubMap = 3, Node2 = 7 };

// Fills the menu; returns the sub-menu at position 3 when the popup has one (none of these).
QMenu* BuildMapMenu(QMenu& menu, MapMenu kind, const std::function<void(int)>& send);

// Fills the main menu's "MAP" menu: new objects, map properties, discovery, the node, tap, WAN,
// subnet and line commands. Returns the node's sub-menu "接続ツール(&N)".
QMenu* BuildMainMapMenu(QMenu& menu, const MenuItemAdder& add);
