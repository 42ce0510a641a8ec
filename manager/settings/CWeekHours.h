#pragma once
// The business-hours grid inside the business hours dialog: 10 day kinds x 48 half hours,
// 10 x 20 pixel cells from (85, 15); a left-button release inside a cell toggles it.
#include <QWidget>

#include <array>

class CWeekHours : public QWidget {
public:
    static constexpr int kRows = 10;
    static constexpr int kColumns = 48;
    static constexpr int kLeft = 85;
    static constexpr int kTop = 15;
    static constexpr int kCellWidth = 10;
    static constexpr int kCellHeight = 20;

    explicit CWeekHours(QWidget* pParent = nullptr);

    // Toggles the cell under a point of the control; false when the point is outside the grid
    // (its right and bottom edges included).
    bool ToggleAt(const QPoint& pt);

    std::array<std::array<int, kColumns>, kRows> m_nHours{};

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
};
