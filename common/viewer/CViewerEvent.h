#pragma once
// One event of a viewer's event list (panel and traffic graph viewers): what happened, its
// details and its level. Passed by value; the list stamps the time when it receives it.
#include <cstdint>
#include <string>

namespace viewer {

struct CViewerEvent {
    enum : int {
        kInfo = 0,    // green icon
        kChange = 1,  // yellow icon
        kFailure = 2, // red icon
    };

    std::string m_strKind;    // second column
    std::string m_strText;    // third column
    int m_nLevel = kInfo;     // 0, 1 or 2: also the index of the level's icon
    std::int64_t m_tTime = 0; // seconds since 1970, set by the list when the event arrives
};

} // namespace viewer
