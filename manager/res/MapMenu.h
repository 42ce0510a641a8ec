#pragma once
// The map canvas's popups of menu 125 besides "NODE": "MAP" (0), "TAP" (1), "WAN" (2),
// "SUBMAP" (3) and "NODE2" (7, the node menu of a locked map). Each item sends its command id.
#include <functional>

class QMenu;

enum class MapMenu { Map = 0, Tap = 1, Wan = 2, SubMap = 3, Node2 = 7 };

// Fills the menu; returns the sub-menu at position 3 when the popup has one (none of these).
QMenu* BuildMapMenu(QMenu& menu, MapMenu kind, const std::function<void(int)>& send);
