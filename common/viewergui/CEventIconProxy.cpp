/*
 * Passes a source model's data through unchanged, except that the icon of the first column comes
 * from a function given by the caller, which must not be empty because calling an empty one
 * throws.
 */
#include "common/viewergui/CEventIconProxy.h"

#include "common/viewer/CViewerEventList.h"

#include <utility>

namespace viewergui {

CEventIconProxy::CEventIconProxy(std::function<QIcon(int)> levelIcon, QObject* pParent)
    : QIdentityProxyModel(pParent), m_levelIcon(std::move(levelIcon)) {}

QVariant CEventIconProxy::data(const QModelIndex& index, int role) const {
    // The level is asked of the source model through the base class; a missing value converts to
    // 0, the information level.
    if (role == Qt::DecorationRole && index.column() == 0)
        return m_levelIcon(
            QIdentityProxyModel::data(index, viewer::CViewerEventList::LevelRole).toInt());
    return QIdentityProxyModel::data(index, role);
}

} // namespace viewergui
