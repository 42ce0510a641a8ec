#pragma once
// Drawing of the panel: the scale, the background shapes, the port and LED pictograms. Free
// functions over a QPainter, so that tests can paint into an image.
#include "panel/PanelItems.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <string>

class QPainter;
class CTROVISDoc;

namespace panelpaint {

QColor PaletteColor(int index);

// Tenths: min(client height * 10 / panel height, client width * 10 / panel width); 0 when the
// panel has no size.
int CalcScale(int nClientWidth, int nClientHeight, int nPanelWidth, int nPanelHeight);
// A panel coordinate at a scale, within +-1,000,000 pixels.
int ScaleCoord(int v, int nScale);
QRect ScaleRect(const tagPanelRect& rect, int nScale);
// The pixel size of a TEXT shape: the largest one from nHeight down (at most nMaxHeight) at
// which the text is no wider than nWidth; 0 when none is.
int FitTextHeight(const QString& text, int nHeight, int nWidth, int nMaxHeight);

void DrawShapes(QPainter& p, const CTROVISDoc& doc, int nScale);

// The pictogram of a port kind in the state's colour over a w x h area.
void PaintPort(QPainter& p, const std::string& kind, int nRotation, int nState, int w, int h);
// The pictogram of a LED kind; a CIRCLE leaves its corners alone (they show the panel).
void PaintLed(QPainter& p, const std::string& kind, int nState, int w, int h);

// The segments (0 top, 1 upper left, 2 upper right, 3 middle, 4 lower left, 5 lower right,
// 6 bottom) lit for a hexadecimal digit, as bits; 0 for states outside 0..15.
unsigned SevenSegmentBits(int nDigit);

} // namespace panelpaint
