#pragma once
// One series of a chart: a caption, a colour and its points, the oldest at index 0.
#include "common/chart/CDataPoint.h"

#include <cstdint>
#include <deque>
#include <string>

class CDataSeries {
public:
    CDataSeries(std::string strCaption, COLORREF crColor);

    int GetCount() const { return static_cast<int>(m_points.size()); }
    // The point or nullptr.
    const CDataPoint* GetAt(int nIndex) const;
    // Keeps the newest nMax points (0: no limit); older points are dropped now and later.
    void SetMaxNumDataPoints(std::uint16_t nMax);
    std::uint16_t GetMaxNumDataPoints() const { return m_nMax; }
    void AddPoint(const CDataPoint& point);

    const std::string& GetCaption() const { return m_strCaption; }
    COLORREF GetColor() const { return m_crColor; }

private:
    void Trim();

    std::string m_strCaption;
    COLORREF m_crColor;
    std::uint16_t m_nMax = 0;
    std::deque<CDataPoint> m_points;
};
