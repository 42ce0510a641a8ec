/*
 * Shows one panel document as a widget: it paints the background and shapes itself, and a child
 * window stands for each port, LED and button. OnInitialUpdate builds the children from the
 * document's items and starts the timer, whose ticks then drive the document's polling. The
 * children must go before the items they were built from, so the document calls back into
 * DestroyItemWindows first. Painting and layout share Scale(), which keeps the children aligned
 * with the drawn shapes.
 */
#include "panel/TROVISView.h"

#include "panel/BtnWnd.h"
#include "panel/Led.h"
#include "panel/PanelPainter.h"
#include "panel/Port.h"
#include "panel/TROVISDoc.h"
#include "panel/res/TrovisResource.h"

#include <QPainter>

CTROVISView::CTROVISView(CTROVISDoc& doc, QWidget* pParent) : QWidget(pParent), m_doc(doc) {
    setAutoFillBackground(true);
    // Single shot, so no tick can arrive while PollCycle is still running; OnTimer starts the next
    // one.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CTROVISView::OnTimer);
    m_doc.m_onBeforeDeleteContents = [this] { DestroyItemWindows(); };
}

CTROVISView::~CTROVISView() {
    // The hook captures this, and the document is only referenced here and may outlive the view.
    m_doc.m_onBeforeDeleteContents = nullptr;
    DestroyItemWindows();
}

void CTROVISView::DestroyItemWindows() {
    for (CPort* w : m_ports)
        delete w;
    for (CLed* w : m_leds)
        delete w;
    for (CBtnWnd* w : m_buttons)
        delete w;
    // Emptied so that a repeated call, such as OnInitialUpdate after the document's hook, deletes
    // nothing twice.
    m_ports.clear();
    m_leds.clear();
    m_buttons.clear();
}

void CTROVISView::OnInitialUpdate() {
    DestroyItemWindows();
    for (const auto& port : m_doc.m_ports)
        m_ports.push_back(new CPort(*port, m_doc, this));
    for (const auto& led : m_doc.m_leds)
        m_leds.push_back(new CLed(*led, this));
    for (const auto& btn : m_doc.m_buttons)
        m_buttons.push_back(new CBtnWnd(*btn, m_doc.m_settings, this));
    // Children added to a view already on screen stay hidden until the layout calls show().
    LayoutItems();
    update();
    m_timer.start(trovisres::kViewTimerFirstMs);
}

int CTROVISView::Scale() const {
    return panelpaint::CalcScale(width(), height(), m_doc.m_nPanelWidth, m_doc.m_nPanelHeight);
}

void CTROVISView::LayoutItems() {
    const bool bSized = m_doc.m_nPanelWidth != 0 && m_doc.m_nPanelHeight != 0;
    const int s = Scale();
    auto place = [&](QWidget* w, const tagPanelRect& r) {
        if (!bSized) {
            w->hide();
            return;
        }
        w->setGeometry(panelpaint::ScaleRect(r, s));
        w->show();
        w->update();
    };
    for (CPort* w : m_ports)
        place(w, w->Item().m_rect);
    for (CLed* w : m_leds)
        place(w, w->Item().m_rect);
    // Buttons are matched to their items by index, which works because OnInitialUpdate creates
    // them in document order. The second bound guards against lists of different length.
    for (size_t i = 0; i < m_buttons.size() && i < m_doc.m_buttons.size(); ++i)
        place(m_buttons[i], m_doc.m_buttons[i]->m_rect);
}

void CTROVISView::resizeEvent(QResizeEvent*) {
    LayoutItems();
}

void CTROVISView::paintEvent(QPaintEvent*) {
    if (m_doc.m_nPanelWidth == 0 || m_doc.m_nPanelHeight == 0)
        return; // the default background
    QPainter p(this);
    p.fillRect(rect(), panelpaint::PaletteColor(m_doc.m_nBackColor));
    panelpaint::DrawShapes(p, m_doc, Scale());
}

void CTROVISView::OnTimer() {
    m_doc.PollCycle();
    m_timer.start(trovisres::kViewTimerMs);
}
