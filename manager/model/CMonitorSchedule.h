#pragma once
// Which nodes one kind of scheduler pass (pollings or interfaces) has to visit. Every watched
// node is visited once a second, but a visit that finds nothing finished and nothing due changes
// nothing beyond the node's next-visit second. So the index keeps, per node, the first second
// at which a visit may do something, in a min-heap, and a pass visits only the nodes whose
// second has come, in the order of the object map. The next-visit seconds of the nodes it leaves
// out are brought up to date lazily, when the map is walked as a whole again.
#include <cstddef>
#include <cstdint>
#include <vector>

class CNodeNetwork;

class CMonitorSchedule {
public:
    // The two passes; the index of the node members kept for each.
    enum : int { kPollings = 0, kInterfaces = 1 };
    static constexpr int64_t kNothing = -1;

    explicit CMonitorSchedule(int nKind) : m_nKind(nKind) {}

    // The next pass walks the whole map (objects, settings or the clock changed underneath).
    void Invalidate() { m_bValid = false; }
    bool NeedsWalk(int64_t tNow, bool bBusiness, size_t nObjects) const {
        return !m_bValid || tNow < m_tLastPass || bBusiness != m_bBusiness ||
               nObjects != m_nObjects;
    }

    // A walk of the whole map begins; Lazy gives each object's next-visit second as the passes
    // since the last walk left it, Keep files each watched node afterwards, in map order.
    void BeginWalk(bool bBusiness, size_t nObjects);
    void Lazy(CNodeNetwork& object, bool bWatched, int64_t& tNext);
    void Keep(CNodeNetwork& node, int64_t tKey);
    void EndPass(int64_t tNow, bool bLazy);

    // The nodes whose second has come, in map order; each leaves the index until kept again.
    const std::vector<CNodeNetwork*>& TakeDue(int64_t tNow);
    // Within the second of the last pass no node is due (each visited one waits a second).
    bool SameSecond(int64_t tNow) const { return tNow == m_tLastPass; }

    size_t Size() const { return m_heap.size(); }

private:
    struct tagEntry {
        int64_t t;
        CNodeNetwork* pNode;
    };
    static bool Later(const tagEntry& a, const tagEntry& b) { return a.t > b.t; }

    int m_nKind;
    bool m_bValid = false;
    bool m_bBusiness = false;
    bool m_bLazy = false; // passes since the last walk left next-visit seconds behind
    size_t m_nObjects = 0;
    int64_t m_tLastPass = 0;
    int32_t m_nOrder = 0;
    std::vector<tagEntry> m_heap;
    std::vector<CNodeNetwork*> m_due;
};
