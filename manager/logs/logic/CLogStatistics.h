#pragma once
// The counts the log statistics chart shows, taken once from the map's event log: events per
// level, per type and per node, per level in 5-minute buckets, and the node availability the
// engine logs as system events.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CEventLog;

struct tagLogBucket {
    int64_t tStart = 0;          // a multiple of 300 seconds
    std::array<int, 5> counts{}; // per level 0..4
};

// One availability sample.
struct tagActLog {
    int64_t tTime = 0;
    double dValue = 0; // percent
};

class CLogStatistics {
public:
    static constexpr int64_t kBucketSeconds = 300;

    void Collect(const std::deque<std::unique_ptr<CEventLog>>& events);

    std::array<int, 5> m_levelCounts{};
    std::array<int, 6> m_typeCounts{};
    std::map<std::string, std::string> m_nodeCounts; // node name -> count as "%d"
    std::vector<tagLogBucket> m_buckets;             // oldest first
    std::vector<tagActLog> m_actLogs;
};

// t rounded down to a multiple of step (also for times before 1970).
int64_t FloorTo(int64_t t, int64_t step);
// The UTC+9 midnight on or before t.
int64_t JstMidnight(int64_t t);
