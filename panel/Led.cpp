/*
 * Draws one LED item and repaints it on a state change, through a callback which the window sets
 * on the item and its destructor clears, since it captures the window.
 */
#include "panel/Led.h"

#include "panel/PanelItems.h"
#include "panel/PanelPainter.h"

#include <QPainter>

CLed::CLed(CLedItem& item, QWidget* pParent) : QWidget(pParent), m_item(item) {
    setWindowTitle(QStringLiteral("Led"));
    setObjectName(QString::number(item.m_nId));
    m_item.m_onStateChanged = [this] { update(); };
}

CLed::~CLed() {
    m_item.m_onStateChanged = nullptr;
}

void CLed::paintEvent(QPaintEvent*) {
    QPainter p(this);
    panelpaint::PaintLed(p, m_item.m_strKind, m_item.m_nState, width(), height());
}
