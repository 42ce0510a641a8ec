#pragma once
// The menu commands of a main frame by their resource id, so that the frame can enable and
// check them and tests can trigger them.
#include <map>
#include <utility>

class QAction;
class QObject;
class QWidget;

namespace viewergui {

class CCommandTable {
public:
    // A new action with this UTF-8 text, owned by pOwner and kept under nId.
    QAction* Add(QObject* pOwner, int nId, const char* text);
    // "New" and "Open" on Ctrl+N and Ctrl+O, added to pFrame and to no menu.
    std::pair<QAction*, QAction*> AddFileAccelerators(QWidget* pFrame, int nIdNew, int nIdOpen);
    void Add(int nId, QAction* pAction) { m_actions[nId] = pAction; }
    void Remove(int nId) { m_actions.erase(nId); }
    // The action kept under nId, or nullptr.
    QAction* Find(int nId) const;
    const std::map<int, QAction*>& All() const { return m_actions; }

private:
    std::map<int, QAction*> m_actions;
};

} // namespace viewergui
