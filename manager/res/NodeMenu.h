#pragma once
// The "NODE" popup of the map's context menus (menu 125, popup 4). Each item sends its command
// id to the given target.
#include <functional>

class QMenu;

// Fills the menu and returns its fourth entry, the sub-menu "接続ツール(&N)", where the user
// tools are appended.
QMenu* BuildNodeMenu(QMenu& menu, const std::function<void(int)>& send);
