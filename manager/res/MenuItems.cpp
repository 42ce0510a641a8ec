/*
 * Walks tables of ids and texts and hands each row to an adder, which decides what kind of action
 * enters the menu.
 */
#include "manager/res/MenuItems.h"

#include <QMenu>

void AddMenuItems(QMenu& menu, std::span<const tagMenuItem> items, const MenuItemAdder& add) {
    for (const tagMenuItem& item : items)
        add(menu, item.nId, item.pText);
}

QMenu* AddSubMenu(QMenu& menu, const char* pTitle, std::span<const tagMenuItem> items,
                  const MenuItemAdder& add) {
    QMenu* pSub = menu.addMenu(QString::fromUtf8(pTitle));
    AddMenuItems(*pSub, items, add);
    return pSub;
}

MenuItemAdder SendingAdder(const std::function<void(int)>& send) {
    return [send](QMenu& menu, int nId, const char* pText) {
        QAction* pAction = menu.addAction(QString::fromUtf8(pText));
        pAction->setData(nId);
        // send is copied into the connection; with the menu as context, the connection ends when
        // the menu is destroyed.
        QObject::connect(pAction, &QAction::triggered, &menu, [send, nId] { send(nId); });
    };
}
