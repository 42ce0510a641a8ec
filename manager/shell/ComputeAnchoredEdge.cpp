/*
 * Turns a recorded anchor into an edge coordinate; with a client extent of 400 and a value of 10,
 * the client-edge anchor gives 390.
 */
#include "manager/shell/ComputeAnchoredEdge.h"

#include <QWidget>

int ComputeAnchoredEdge(const QWidget* pDialog, bool bVertical, int nStart, int nAnchor, int nValue,
                        int nClientExtent) {
    if (nAnchor == kAnchorClientEdge)
        return nClientExtent - nValue;
    if (nAnchor == kAnchorOwnSize)
        return nStart + nValue;
    const QWidget* pOther =
        pDialog ? pDialog->findChild<QWidget*>(QString::number(nAnchor)) : nullptr;
    if (!pOther)
        return nStart + nValue; // an anchor that is gone keeps the control as it is
    // mapTo yields dialog coordinates even for a control nested inside another widget.
    const QPoint pos = pOther->mapTo(pDialog, QPoint(0, 0));
    return (bVertical ? pos.y() : pos.x()) - nValue;
}
