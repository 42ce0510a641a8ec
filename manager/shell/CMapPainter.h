#pragma once
// Everything of the map that is not an icon: background colour and bitmap, the segments that
// join the taps of a BUS or RING, the lines coloured by their ends' states and the state squares
// behind the icons. All passes read the document afresh on every paint.
#include "manager/shell/CMapItem.h"

#include <QColor>
#include <QPoint>

#include <string>
#include <vector>

class CDib;
class CVIRELDoc;
class QPainter;
class QRect;

namespace mappaint {

// "r,g,b" as the map stores it; white unless three numbers are read; each value's low byte.
QColor ParseBackColor(const std::string& strText);
// 0x00BBGGRR of the state table; invalid for -1.
QColor StateColor(int32_t nCode);
// The rectangle of the state square: narrowed to about its height when wider than high.
QRect StateMarkRect(const QRect& rcIcon);

// The background pass in its order. origin is the scroll origin (map point at the client's
// top-left). The bitmap is loaded into dib when the map's path differs from strDibPath (the
// path dib was loaded from); a path that does not load is emptied. Squares outside rcDirty
// (client coordinates) are left out.
void PaintBackground(QPainter& painter, const QRect& rcClient, CVIRELDoc& doc, CDib& dib,
                     std::string& strDibPath, const QPoint& origin,
                     const std::vector<tagMapItem>& items, const QRect& rcDirty);
void DrawTapSegments(QPainter& painter, const CVIRELDoc& doc, const QPoint& origin);
void DrawLines(QPainter& painter, const CVIRELDoc& doc, const QPoint& origin, int nDefaultWidth);
void DrawStateMarks(QPainter& painter, const CVIRELDoc& doc, const QPoint& origin,
                    const std::vector<tagMapItem>& items, const QRect& rcDirty);

} // namespace mappaint
