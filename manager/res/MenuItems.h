#pragma once
// Command items of the map's menus. The canvas's context menus and the main menu's "MAP" menu
// are filled from these tables, so both carry the same ids and texts.
#include <functional>
#include <span>

class QMenu;

struct tagMenuItem {
    int nId;
    const char* pText;
};

// Puts one command into a menu: the context menus make an action that sends the id, the main
// frame adds its own action of that id.
using MenuItemAdder = std::function<void(QMenu& menu, int nId, const char* pText)>;

void AddMenuItems(QMenu& menu, std::span<const tagMenuItem> items, const MenuItemAdder& add);
QMenu* AddSubMenu(QMenu& menu, const char* pTitle, std::span<const tagMenuItem> items,
                  const MenuItemAdder& add);
// The adder of the context menus: each action sends its id.
MenuItemAdder SendingAdder(const std::function<void(int)>& send);

namespace menuitems {

inline constexpr tagMenuItem kNewObjects[] = {{32774, "ノード(&N)"},
                                              {32775, "WAN(&W)"},
                                              {32776, "BUS(&B)"},
                                              {32777, "RING(&R)"},
                                              {32778, "サブネット(&S)"}};
inline constexpr tagMenuItem kMapCommands[] = {{32773, "MAPプロパティ"}, {32792, "自動発見(&D)"}};
inline constexpr tagMenuItem kLine[] = {{32781, "接続(&C)"}, {32794, "切断(&D)"}};
inline constexpr tagMenuItem kTap[] = {{32771, "追加(&A)"}, {32772, "削除(&D)"}};
inline constexpr tagMenuItem kEdit[] = {
    {57635, "切り取り(&T)\tCtrl+X"}, {57634, "コピー(&C)\tCtrl+C"}, {57632, "削除(&D)\tDelete"}};
inline constexpr tagMenuItem kNodeHead[] = {
    {32789, "プロパティ(&P)"}, {32788, "状態表示(&S)"}, {32785, "PING(&P)"}};
inline constexpr tagMenuItem kConnectTools[] = {
    {32793, "TELNET(&E)"}, {32797, "Web接続(&W)"}, {32798, "FTP接続(&F)"}};
inline constexpr tagMenuItem kSnmp[] = {{32786, "MIBブラウザ(&M)"}, {33006, "I/F管理(&I)"},
                                        {32762, "MIB設定(&S)"},     {32784, "グラフ表示(&T)"},
                                        {32783, "パネル表示(&V)"},  {32809, "MIB取得(&G)"}};
inline constexpr tagMenuItem kExtMib[] = {{32810, "RMON管理(&R)"},
                                          {32831, "ホストリソース管理(&H)"},
                                          {32832, "プリンタ管理(&P)"},
                                          {32833, "UPS管理(&U)"},
                                          {32834, "SNMPv3管理(&S)"}};
inline constexpr tagMenuItem kControl[] = {
    {32782, "確認(&A)"}, {32787, "再ポーリング(&R)"}, {32796, "監視一時停止(&P)"}};

} // namespace menuitems
