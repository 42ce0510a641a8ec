#pragma once
// The value log of one polling, oldest sample first. Most pollings never log a value, so the
// samples are held only once the first one arrives: an empty log costs one pointer.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>

// One value-log sample.
struct tagPollLog {
    std::int64_t tTime = 0; // seconds since 1970, UTC
    double dValue = 0.0;
};

class CPollLogList {
public:
    using Samples = std::deque<tagPollLog>;

    CPollLogList() = default;
    CPollLogList(std::initializer_list<tagPollLog> samples) {
        for (const tagPollLog& s : samples)
            push_back(s);
    }

    bool empty() const { return !m_samples || m_samples->empty(); }
    std::size_t size() const { return m_samples ? m_samples->size() : 0; }
    const tagPollLog& front() const { return m_samples->front(); }
    const tagPollLog& back() const { return m_samples->back(); }
    const tagPollLog& operator[](std::size_t i) const { return (*m_samples)[i]; }
    void push_back(const tagPollLog& sample) { Samples_().push_back(sample); }
    void pop_front() { m_samples->pop_front(); }
    void clear() { m_samples.reset(); }

    Samples::const_iterator begin() const { return Samples_const().begin(); }
    Samples::const_iterator end() const { return Samples_const().end(); }

private:
    Samples& Samples_() {
        if (!m_samples)
            m_samples = std::make_unique<Samples>();
        return *m_samples;
    }
    const Samples& Samples_const() const {
        static const Samples kEmpty;
        return m_samples ? *m_samples : kEmpty;
    }

    std::unique_ptr<Samples> m_samples;
};
