/*
 * Edits one list cell in place and reports the result once through a callback. Each way of ending
 * passes through focusOutEvent: Enter and Escape only move the focus away, Escape after setting
 * the cancel flag. The box then hides and deletes itself, so its creator must not keep using the
 * pointer.
 */
#include "manager/mibtools/CLCEdit.h"

#include <QKeyEvent>

#include <algorithm>

CLCEdit::CLCEdit(int nRow, int nColumn, const QString& strInitial, QWidget* pViewport,
                 QWidget* pList, EndHandler onEnd)
    : QLineEdit(pViewport), m_nRow(nRow), m_nColumn(nColumn), m_strInitial(strInitial),
      m_pList(pList), m_onEnd(std::move(onEnd)) {
    setObjectName(QStringLiteral("CLCEdit"));
    setFont(pList->font());
    setText(strInitial);
    // textEdited fires for the user's typing only, not for setText.
    connect(this, &QLineEdit::textEdited, this, [this] { GrowToText(); });
}

bool CLCEdit::event(QEvent* pEvent) {
    // Enter, Escape, Delete and Ctrl combinations belong to the edit, not to the dialog's
    // default button, cancel or shortcuts.
    if (pEvent->type() == QEvent::ShortcutOverride) {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        int k = pKey->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape ||
            k == Qt::Key_Delete || (pKey->modifiers() & Qt::ControlModifier)) {
            pEvent->accept();
            return true;
        }
    }
    return QLineEdit::event(pEvent);
}

void CLCEdit::keyPressEvent(QKeyEvent* pEvent) {
    switch (pEvent->key()) {
    case Qt::Key_Escape:
        m_bCancelled = true;
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pEvent->accept();
        m_pList->setFocus();
        if (hasFocus()) // focus could not move (no active window): end here
            clearFocus();
        return;
    default:
        QLineEdit::keyPressEvent(pEvent);
        pEvent->accept();
    }
}

void CLCEdit::focusOutEvent(QFocusEvent* pEvent) {
    QLineEdit::focusOutEvent(pEvent);
    if (m_bEnded)
        return;
    // Set before the handler runs, because the handler or hide() may cause another focus loss.
    m_bEnded = true;
    if (m_onEnd)
        m_onEnd(m_nRow, m_nColumn, text(), m_bCancelled);
    hide();
    deleteLater();
}

// Only widens, up to the parent's right edge: at x 100 in a parent 300 wide, text needing 250 gets
// 200.
void CLCEdit::GrowToText() {
    int nNeeded = fontMetrics().horizontalAdvance(text()) + 5;
    if (nNeeded <= width())
        return;
    int nRight = parentWidget() ? parentWidget()->width() : x() + nNeeded;
    int nWidth = std::min(nNeeded, nRight - x());
    if (nWidth > width())
        resize(nWidth, height());
}
