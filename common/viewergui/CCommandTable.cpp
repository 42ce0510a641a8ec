/*
 * Maps command ids to Qt actions. The table holds plain pointers and owns nothing: an action lives
 * as long as its Qt owner, so its entry must not be used after that owner is gone.
 */
#include "common/viewergui/CCommandTable.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace viewergui {

QAction* CCommandTable::Add(QObject* pOwner, int nId, const char* text) {
    auto* a = new QAction(QString::fromUtf8(text), pOwner);
    // The id travels with the action too, so code that receives only the action can read it back.
    a->setData(nId);
    // A second action under the same id replaces the entry, while the first lives on with its
    // owner.
    m_actions[nId] = a;
    return a;
}

std::pair<QAction*, QAction*> CCommandTable::AddFileAccelerators(QWidget* pFrame, int nIdNew,
                                                                 int nIdOpen) {
    QAction* fileNew = Add(pFrame, nIdNew, "New");
    fileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* fileOpen = Add(pFrame, nIdOpen, "Open");
    fileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // A shortcut works only while its action belongs to a widget; with no menu to hold these two,
    // the frame must.
    pFrame->addAction(fileNew);
    pFrame->addAction(fileOpen);
    return {fileNew, fileOpen};
}

QAction* CCommandTable::Find(int nId) const {
    auto it = m_actions.find(nId);
    return it == m_actions.end() ? nullptr : it->second;
}

} // namespace viewergui
