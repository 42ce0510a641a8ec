// Business hours at a given moment, in local time.
#include "manager/model/CBusinessHours.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "manager/model/CVIRELDoc.h"

bool IsBusinessHoursAt(const BusinessHoursGrid& grid,
                       const std::map<std::string, std::string>& specialDays, int64_t tTime) {
    const time_t t = static_cast<time_t>(tTime);
    struct tm local {};
    if (!localtime_r(&t, &local)) {
        return false;
    }
    char date[32];
    std::snprintf(date, sizeof(date), "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    long row = -1;
    // The key is zero-padded ("2024/01/05"), so an entry written without the zeros is not found.
    // strtol stops at the tab before the note: "8\tnote" gives 8.
    if (auto it = specialDays.find(date); it != specialDays.end()) {
        row = std::strtol(it->second.c_str(), nullptr, 10);
    }
    // No special day (-1) and a row outside the grid both end here, which keeps the index below
    // within the ten rows.
    if (row < 0 || row > 9) {
        row = local.tm_wday;
    }
    // 13:45 gives 13 * 2 + 1 = 27, and 23:59 gives 47, the last cell of a row.
    const int cell = local.tm_hour * 2 + (local.tm_min >= 30 ? 1 : 0);
    return grid[static_cast<size_t>(row)][static_cast<size_t>(cell)] == 1;
}

bool CVIRELDoc::IsBusinessHours() const {
    return IsBusinessHoursAt(m_businessHours, m_specialDays, Now());
}
