#include "manager/shell/CMapListView.h"

#include "manager/model/CVIRELDoc.h"

CMapListView::CMapListView(CVIRELDoc& doc, QWidget* pParent) : QWidget(pParent), m_doc(doc) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_doc.AddView(this);
}

CMapListView::~CMapListView() {
    m_timer.stop();
    m_doc.RemoveView(this);
}

void CMapListView::OnUpdate(int32_t /*nHint*/) {
    update();
}

void CMapListView::SelectMapObject(const std::string& strName, bool /*bFlag*/) {
    m_strSelected = strName;
}

void CMapListView::OnInitialUpdate() {
    m_strSelected.clear();
    m_timer.start(kFirstDelayMs);
}

bool CMapListView::OnCommand(int /*nId*/) {
    return false;
}

void CMapListView::OnTimer() {
    m_doc.MonitorTick();
    ++m_nTicks;
    m_timer.start(kNextDelayMs);
}
