#include "manager/res/NodeMenu.h"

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

} // namespace

QMenu* BuildNodeMenu(QMenu& menu, const std::function<void(int)>& send) {
    AddItems(menu, {{32789, "プロパティ(&P)"}, {32788, "状態表示(&S)"}, {32785, "PING(&P)"}}, send);
    QMenu* pTools = menu.addMenu(QString::fromUtf8("接続ツール(&N)"));
    AddItems(*pTools, {{32793, "TELNET(&E)"}, {32797, "Web接続(&W)"}, {32798, "FTP接続(&F)"}},
             send);
    QMenu* pSnmp = menu.addMenu(QString::fromUtf8("SNMP管理(&M)"));
    AddItems(*pSnmp,
             {{32786, "MIBブラウザ(&M)"},
              {33006, "I/F管理(&I)"},
              {32762, "MIB設定(&S)"},
              {32784, "グラフ表示(&T)"},
              {32783, "パネル表示(&V)"},
              {32809, "MIB取得(&G)"}},
             send);
    QMenu* pExt = pSnmp->addMenu(QString::fromUtf8("拡張MIB管理(&E)"));
    AddItems(*pExt,
             {{32810, "RMON管理(&R)"},
              {32831, "ホストリソース管理(&H)"},
              {32832, "プリンタ管理(&P)"},
              {32833, "UPS管理(&U)"},
              {32834, "SNMPv3管理(&S)"}},
             send);
    QMenu* pControl = menu.addMenu(QString::fromUtf8("監視制御(&C)"));
    AddItems(*pControl,
             {{32782, "確認(&A)"}, {32787, "再ポーリング(&R)"}, {32796, "監視一時停止(&P)"}}, send);
    QMenu* pEdit = menu.addMenu(QString::fromUtf8("編集(&E)"));
    AddItems(*pEdit,
             {{57635, "切り取り(&T)\tCtrl+X"},
              {57634, "コピー(&C)\tCtrl+C"},
              {57632, "削除(&D)\tDelete"}},
             send);
    QMenu* pLine = menu.addMenu(QString::fromUtf8("ライン(&L)"));
    AddItems(*pLine, {{32781, "接続(&C)"}, {32794, "切断(&D)"}}, send);
    return pTools;
}
