#pragma once
// A viewer's event list as its view shows it: the level's icon in the first column.
#include <QIcon>
#include <QIdentityProxyModel>

#include <functional>

namespace viewergui {

class CEventIconProxy : public QIdentityProxyModel {
public:
    // levelIcon: the icon of an event level (the list's LevelRole).
    CEventIconProxy(std::function<QIcon(int)> levelIcon, QObject* pParent);
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::function<QIcon(int)> m_levelIcon;
};

} // namespace viewergui
