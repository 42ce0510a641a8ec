#pragma once
// The event list under the panel: time, kind and text of each event, newest first, with the
// level's icon. The rows live in a viewer::CViewerEventList.
#include "common/viewer/CViewerEventList.h"

#include <QTreeView>

class QIdentityProxyModel;

class CPanelEventView : public QTreeView {
    Q_OBJECT
public:
    explicit CPanelEventView(QWidget* pParent = nullptr);
    ~CPanelEventView() override;

    viewer::CViewerEventList& List() { return m_list; }
    void AddEvent(const std::string& kind, const std::string& text, int level);
    // Empties the list and sets the columns, as on every opened or new panel.
    void OnInitialUpdate();
    void OnUpdate();

private:
    viewer::CViewerEventList m_list;
    QIdentityProxyModel* m_pProxy;
};
