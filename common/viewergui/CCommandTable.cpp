#include "common/viewergui/CCommandTable.h"

#include <QAction>

namespace viewergui {

QAction* CCommandTable::Add(QObject* pOwner, int nId, const char* text) {
    auto* a = new QAction(QString::fromUtf8(text), pOwner);
    a->setData(nId);
    m_actions[nId] = a;
    return a;
}

QAction* CCommandTable::Find(int nId) const {
    auto it = m_actions.find(nId);
    return it == m_actions.end() ? nullptr : it->second;
}

} // namespace viewergui
