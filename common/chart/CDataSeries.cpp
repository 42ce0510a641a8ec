/*
 * Keeps a series' points in order of arrival and trims them to an optional limit after each append
 * or limit change.
 */
#include "common/chart/CDataSeries.h"

#include <utility>

CDataSeries::CDataSeries(std::string strCaption, COLORREF crColor)
    : m_strCaption(std::move(strCaption)), m_crColor(crColor) {}

const CDataPoint* CDataSeries::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return &m_points[static_cast<size_t>(nIndex)];
}

void CDataSeries::SetMaxNumDataPoints(std::uint16_t nMax) {
    m_nMax = nMax;
    Trim();
}

void CDataSeries::AddPoint(const CDataPoint& point) {
    m_points.push_back(point);
    Trim();
}

void CDataSeries::Trim() {
    // With a limit of 3 and five points, two go and the former index 2 becomes 0.
    while (m_nMax > 0 && m_points.size() > m_nMax)
        m_points.pop_front();
}
