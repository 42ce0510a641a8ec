#pragma once
// The calls every RMON report chart starts and ends with: chart type and colours, the axis
// styles of category, map and share charts, and the header, legend and redraw at the end.
#include <string>

class CChartCtrl;

enum class RmonChartFrame { Category, Map, Share };

// Purge, type, colours, style bit 0x1 and the frame's axis styles, then the value formats.
void BeginRmonChart(CChartCtrl& chart, int nType, RmonChartFrame frame,
                    const char* pszYFormat = "%.0f", const char* pszXFormat = "%.0f");
// Header and legend look, the Y axis text (none when null), then the redraw pair.
void FinishRmonChart(CChartCtrl& chart, const char* pszYText);
