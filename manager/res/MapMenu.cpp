#include "manager/res/MapMenu.h"

#include <QMenu>

#include <initializer_list>
#include <utility>

namespace {

using Items = std::initializer_list<std::pair<int, const char*>>;

void AddItems(QMenu& menu, Items items, const std::function<void(int)>& send) {
    for (const auto& [nId, pText] : items) {
        QAction* pAction = menu.addAction(QString::fromUtf8(pText));
        pAction->setData(nId);
        const int id = nId;
        QObject::connect(pAction, &QAction::triggered, &menu, [send, id] { send(id); });
    }
}

QMenu* Sub(QMenu& menu, const char* pTitle, Items items, const std::function<void(int)>& send) {
    QMenu* pSub = menu.addMenu(QString::fromUtf8(pTitle));
    AddItems(*pSub, items, send);
    return pSub;
}

} // namespace

QMenu* BuildMapMenu(QMenu& menu, MapMenu kind, const std::function<void(int)>& send) {
    switch (kind) {
    case MapMenu::Map:
        Sub(menu, "新設(&N)",
            {{32774, "ノード(&N)"},
             {32775, "WAN(&W)"},
             {32776, "BUS(&B)"},
             {32777, "RING(&R)"},
             {32778, "サブネット(&S)"}},
            send);
        AddItems(menu, {{32773, "MAPプロパティ"}, {32792, "自動発見(&D)"}}, send);
        Sub(menu, "編集(&E)", {{57637, "貼り付け(&P)\tCtrl+V"}}, send);
        break;
    case MapMenu::Tap:
        AddItems(menu, {{32779, "プロパティ(&P)"}}, send);
        Sub(menu, "ライン(&L)", {{32781, "接続(&C)"}, {32794, "切断(&D)"}}, send);
        Sub(menu, "TAP(&T)", {{32771, "追加(&A)"}, {32772, "削除(&D)"}}, send);
        break;
    case MapMenu::Wan:
        AddItems(menu, {{32780, "プロパティ(&P)"}}, send);
        Sub(menu, "ライン(&L)", {{32781, "接続"}, {32794, "切断"}}, send);
        Sub(menu, "編集(&E)", {{57634, "コピー(&C)"}, {57635, "切取り(&T)"}, {57632, "削除(&D)"}},
            send);
        break;
    case MapMenu::SubMap:
        AddItems(menu, {{32790, "プロパティ(&P)"}}, send);
        Sub(menu, "ライン(&L)", {{32781, "接続(&C)"}, {32794, "切断(&D)"}}, send);
        Sub(menu, "編集(&E)",
            {{57635, "切り取り(&T)\tCtrl+X"},
             {57634, "コピー(&C)\tCtrl+C"},
             {57632, "削除(&D)\tDelete"}},
            send);
        break;
    case MapMenu::Node2:
        AddItems(menu, {{32788, "状態表示(&S)"}, {32785, "PING(&P)"}}, send);
        Sub(menu, "接続ツール(&N)",
            {{32793, "TELNET(&E)"}, {32797, "Web接続(&W)"}, {32798, "FTP接続(&F)"}}, send);
        break;
    }
    return nullptr;
}
