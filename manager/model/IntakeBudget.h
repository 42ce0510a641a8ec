#pragma once
// How much of a receiver's queue one monitoring tick works off: a few milliseconds, so that a
// flood of messages cannot stretch the tick and its timers. What is left waits for the next
// tick; a queue that is full counts what it turns away.
#include <chrono>
#include <cstddef>

class CIntakeBudget {
public:
    static constexpr std::chrono::microseconds kSyslog{4000};
    static constexpr std::chrono::microseconds kDhcp{2000};
    static constexpr std::chrono::microseconds kTraps{4000};
    // Taken whatever the clock says, so a queue always moves.
    static constexpr size_t kAlways = 32;

    explicit CIntakeBudget(std::chrono::microseconds budget)
        : m_end(std::chrono::steady_clock::now() + budget) {}

    // Called before each item; false once the budget is spent.
    bool Next() {
        ++m_nDone;
        if (m_nDone <= kAlways || m_nDone % 8 != 0)
            return m_bOpen;
        m_bOpen = std::chrono::steady_clock::now() < m_end;
        return m_bOpen;
    }

private:
    std::chrono::steady_clock::time_point m_end;
    size_t m_nDone = 0;
    bool m_bOpen = true;
};
