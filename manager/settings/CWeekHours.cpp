/*
 * Draws a grid of half-hour cells and flips a cell when the left button is released over it. The
 * state is the public m_nHours array, where nonzero means a filled cell; ToggleAt changes it and
 * asks for a repaint, and paintEvent draws from it. Code that writes the array directly has to
 * call update() itself.
 */
#include "manager/settings/CWeekHours.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const char* const kRowNames[CWeekHours::kRows] = {"日曜日",   "月曜日",  "火曜日", "水曜日",
                                                  "木曜日",   "金曜日",  "土曜日", "特定日１",
                                                  "特定日２", "特定日３"};
} // namespace

CWeekHours::CWeekHours(QWidget* pParent) : QWidget(pParent) {
    // 85 + 480 + 10 = 575 wide and 15 + 200 + 5 = 220 high. The 10 extra pixels on the right hold
    // the second half of the "24" label, which is centred on the last line.
    setMinimumSize(kLeft + kCellWidth * kColumns + 10, kTop + kCellHeight * kRows + 5);
}

bool CWeekHours::ToggleAt(const QPoint& pt) {
    const int x = pt.x() - kLeft;
    const int y = pt.y() - kTop;
    // Negative offsets must be refused before the division: -5 / 10 is 0 in C++ and would hit the
    // first column.
    if (x < 0 || y < 0 || x >= kCellWidth * kColumns || y >= kCellHeight * kRows)
        return false;
    // Point (100, 40) gives x = 15 and y = 25, so row 1, column 1: Monday, 0:30 to 1:00.
    int& cell = m_nHours[y / kCellHeight][x / kCellWidth];
    cell = cell ? 0 : 1;
    update();
    return true;
}

void CWeekHours::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton)
        ToggleAt(pEvent->position().toPoint());
    QWidget::mouseReleaseEvent(pEvent);
}

void CWeekHours::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor grey(192, 192, 192);
    const int right = kLeft + kCellWidth * kColumns;
    const int bottom = kTop + kCellHeight * kRows;
    for (int row = 0; row < kRows; ++row) {
        const int y = kTop + kCellHeight * row;
        for (int j = 0; j < kColumns; ++j)
            p.fillRect(kLeft + kCellWidth * j, y, kCellWidth, kCellHeight,
                       m_nHours[row][j] ? QColor(0, 0, 255) : QColor(255, 255, 255));
        p.setPen(grey);
        p.drawLine(kLeft, y, right, y);
        QColor text = palette().color(QPalette::WindowText);
        // Sunday and the three special days are red, Saturday is blue.
        if (row == 0 || row >= 7)
            text = Qt::red;
        else if (row == 6)
            text = Qt::blue;
        p.setPen(text);
        p.drawText(QRect(0, y, kLeft, kCellHeight), Qt::AlignCenter,
                   QString::fromUtf8(kRowNames[row]));
    }
    // Drawn after all rows so that the cell fills don't cover the vertical lines. The loop runs to
    // kColumns inclusive, as 48 cells need 49 lines.
    for (int j = 0; j <= kColumns; ++j) {
        const int x = kLeft + kCellWidth * j;
        QColor line = (j % 2) ? grey : QColor(0, 0, 0);
        if (j == 0 || j == 24 || j == 48)
            line = QColor(192, 0, 0);
        p.setPen(line);
        p.drawLine(x, kTop, x, bottom);
        if (j % 2 == 0) {
            p.setPen(palette().color(QPalette::WindowText));
            // A 20 pixel box starting 10 left of the line at 85 + 10 * j centres the hour on that
            // line; j = 18 gives "9".
            p.drawText(QRect(75 + kCellWidth * j, 0, 20, kTop), Qt::AlignCenter,
                       QString::number(j / 2));
        }
    }
}
