/*
 * Makes one pass over the event log and gathers counts per level, type and node, level counts per
 * time slot, and the node availability samples. Collect clears all results first, so each call
 * stands alone. Slots are closed as soon as the time moves to another one, which relies on events
 * of one slot being adjacent.
 */
#include "manager/logs/logic/CLogStatistics.h"

#include "manager/model/CEventLog.h"

#include <cstdlib>

// Rounds down for negative times too, where C++ division rounds toward zero: t = -1 with step 300
// gives q = 0, then -1, hence -300. The step must be positive.
int64_t FloorTo(int64_t t, int64_t step) {
    int64_t q = t / step;
    if (t % step < 0)
        --q;
    return q * step;
}

// Shifts by nine hours (32400 s) to floor on Japanese days: t = 0 gives -32400, midnight of 1
// January 1970 in Japan.
int64_t JstMidnight(int64_t t) {
    return FloorTo(t + 32400, 86400) - 32400;
}

void CLogStatistics::Collect(const std::deque<std::unique_ptr<CEventLog>>& events) {
    m_levelCounts.fill(0);
    m_typeCounts.fill(0);
    m_nodeCounts.clear();
    m_buckets.clear();
    m_actLogs.clear();

    bool bOpen = false;
    tagLogBucket open;
    for (const auto& pEvent : events) {
        const CEventLog& e = *pEvent;
        const bool bLevel = e.m_nLevel >= 0 && e.m_nLevel <= 4;
        if (bLevel)
            ++m_levelCounts[static_cast<size_t>(e.m_nLevel)];
        if (e.m_nType >= 0 && e.m_nType <= 5)
            ++m_typeCounts[static_cast<size_t>(e.m_nType)];
        std::string& count = m_nodeCounts[e.m_strNode];
        // Counts are kept as text. A new node starts with an empty string, which atoi reads as 0,
        // so its first event gives "1".
        count = std::to_string(std::atoi(count.c_str()) + 1);

        const int64_t tStart = FloorTo(e.m_tTime, kBucketSeconds);
        // Slots without events get no bucket. An event whose level is out of range still opens
        // one, but adds to none of its counts.
        if (!bOpen || open.tStart != tStart) {
            if (bOpen)
                m_buckets.push_back(open);
            open = tagLogBucket{};
            open.tStart = tStart;
            bOpen = true;
        }
        if (bLevel)
            ++open.counts[static_cast<size_t>(e.m_nLevel)];

        if (e.m_nType == 0 && e.m_strText.find("ノード稼働率=") != std::string::npos) {
            const size_t eq = e.m_strText.find('=');
            tagActLog sample;
            sample.tTime = e.m_tTime;
            // Reads the number after the first '=' and stops at the first character that is not
            // part of it, so "ノード稼働率=98.5%" gives 98.5.
            sample.dValue = std::strtod(e.m_strText.c_str() + eq + 1, nullptr);
            m_actLogs.push_back(sample);
        }
    }
    // The last slot has no successor to close it, so it is stored here; an empty log stores none.
    if (bOpen)
        m_buckets.push_back(open);
}
