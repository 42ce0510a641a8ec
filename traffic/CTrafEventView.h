#pragma once
// The lower pane: the poll events the chart view reports, newest first, with the level's icon.
// Rows stay when another graph definition file is opened.
#include "common/viewer/CViewerEventList.h"

#include <QTableView>

class CTrafficDoc;
class QIdentityProxyModel;

class CTrafEventView : public QTableView {
    Q_OBJECT
public:
    CTrafEventView(CTrafficDoc& doc, QWidget* pParent = nullptr);
    ~CTrafEventView() override;

    // Columns sized to their padded titles, the last one taking the rest of the width.
    void OnInitialUpdate();
    void AddEvent(const std::string& strKind, const std::string& strText, int nLevel);

    viewer::CViewerEventList m_list;

private:
    CTrafficDoc& m_doc;
    QIdentityProxyModel* m_pProxy;
};
