#pragma once
// The business-hours grid: 10 rows (0..6 Sunday..Saturday, 7..9 special-day kinds) of 48 half
// hours, and the special days that pick a row for a date.
#include <array>
#include <cstdint>
#include <map>
#include <string>

using BusinessHoursGrid = std::array<std::array<uint8_t, 48>, 10>;

// True when the local time of tTime (seconds since 1970) falls in a marked half hour. A special
// day ("%Y/%m/%d" -> "row\tnote") with a row 0..9 chooses the row, else the weekday does.
bool IsBusinessHoursAt(const BusinessHoursGrid& grid,
                       const std::map<std::string, std::string>& specialDays, int64_t tTime);
