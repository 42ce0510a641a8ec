#include "manager/model/CMonitorSchedule.h"

#include <algorithm>

#include "manager/model/CNodeNetwork.h"

void CMonitorSchedule::BeginWalk(bool bBusiness, size_t nObjects) {
    m_heap.clear();
    m_nOrder = 0;
    m_bBusiness = bBusiness;
    m_nObjects = nObjects;
}

void CMonitorSchedule::Lazy(CNodeNetwork& object, bool bWatched, int64_t& tNext) {
    CNodeNetwork::tagSchedule& s = object.m_schedule[m_nKind];
    // A watched object the passes left out would have been visited in every second since.
    if (m_bLazy && s.bWatched && tNext != 0 && tNext <= m_tLastPass) {
        tNext = m_tLastPass + 1;
    }
    s.bWatched = bWatched;
    s.tKey = kNothing;
    s.nOrder = m_nOrder;
    ++m_nOrder;
}

void CMonitorSchedule::Keep(CNodeNetwork& node, int64_t tKey) {
    CNodeNetwork::tagSchedule& s = node.m_schedule[m_nKind];
    s.tKey = tKey;
    if (tKey == kNothing) {
        return;
    }
    m_heap.push_back({tKey, &node});
    std::push_heap(m_heap.begin(), m_heap.end(), Later);
}

void CMonitorSchedule::EndPass(int64_t tNow, bool bLazy) {
    m_tLastPass = tNow;
    // A walk leaves every next-visit second exact; a pass over the due nodes only theirs.
    m_bLazy = bLazy;
    m_bValid = true;
}

const std::vector<CNodeNetwork*>& CMonitorSchedule::TakeDue(int64_t tNow) {
    m_due.clear();
    while (!m_heap.empty() && m_heap.front().t <= tNow) {
        const tagEntry e = m_heap.front();
        std::pop_heap(m_heap.begin(), m_heap.end(), Later);
        m_heap.pop_back();
        CNodeNetwork::tagSchedule& s = e.pNode->m_schedule[m_nKind];
        // Entries of a node filed again later are stale.
        if (s.tKey != e.t) {
            continue;
        }
        s.tKey = kNothing;
        m_due.push_back(e.pNode);
    }
    std::sort(m_due.begin(), m_due.end(), [this](const CNodeNetwork* a, const CNodeNetwork* b) {
        return a->m_schedule[m_nKind].nOrder < b->m_schedule[m_nKind].nOrder;
    });
    return m_due;
}
