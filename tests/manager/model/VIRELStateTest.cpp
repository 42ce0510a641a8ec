/*
 * Checks the state machine of CVIRELState, which takes an event number, moves to a new state and
 * returns flags for the caller. A table gives the next state and flags for single steps from a
 * forced state; a second part walks one object through a run of events, where each result depends
 * on the state left by the one before. The rest covers the starting values, what Init resets, the
 * key, name and level derived from each state, and the choice of the worse of two states.
 */
#include <gtest/gtest.h>

#include "manager/model/CVIRELState.h"

namespace {

// One step: the state and settings before it, the event, and what must come out. In the table the
// fault level also names the state that a fault leads to: event 0 in state 1 gives state 4 at
// level 4 and state 5 at level 5.
struct Transition {
    int32_t nState;
    int32_t nEvent;
    int32_t nLevel; // fault level given to Init
    int32_t bNotifyFirst;
    int32_t nNext;
    int32_t nFlags;
};

// Every state x event x fault level, with the notify-first flag where it matters.
const Transition kTable[] = {
    // level 7: nothing ever changes
    {0, 1, 7, 0, 0, 0},
    {0, 1, 7, 1, 0, 0},
    {0, 0, 7, 0, 0, 0},
    {0, 2, 7, 0, 0, 0},
    {0, 3, 7, 0, 0, 0},
    {1, 0, 7, 0, 1, 0},
    {4, 1, 7, 0, 4, 0},
    {5, 3, 7, 0, 5, 0},
    // state 0
    {0, 1, 4, 0, 1, 1},
    {0, 1, 4, 1, 1, 5},
    {0, 1, 5, 0, 1, 1},
    {0, 1, 5, 1, 1, 5},
    {0, 0, 4, 0, 4, 5},
    {0, 0, 5, 0, 5, 5},
    {0, 2, 4, 0, 0, 0},
    {0, 2, 5, 0, 0, 0},
    {0, 3, 4, 0, 0, 0},
    {0, 3, 5, 0, 0, 0},
    // state 1
    {1, 1, 4, 0, 1, 0},
    {1, 1, 5, 1, 1, 0},
    {1, 0, 4, 0, 4, 5},
    {1, 0, 5, 0, 5, 5},
    {1, 2, 4, 0, 1, 0},
    {1, 2, 5, 0, 1, 0},
    {1, 3, 4, 0, 0, 5},
    {1, 3, 5, 0, 0, 5},
    // state 2
    {2, 1, 4, 0, 2, 0},
    {2, 1, 5, 0, 2, 0},
    {2, 0, 4, 0, 4, 5},
    {2, 0, 5, 0, 5, 5},
    {2, 2, 4, 0, 1, 3},
    {2, 2, 5, 0, 1, 3},
    {2, 3, 4, 0, 0, 5},
    {2, 3, 5, 0, 0, 5},
    // state 3
    {3, 1, 4, 0, 2, 5},
    {3, 1, 5, 0, 2, 5},
    {3, 0, 4, 0, 3, 0},
    {3, 0, 5, 0, 3, 0},
    {3, 2, 4, 0, 3, 0},
    {3, 2, 5, 0, 3, 0},
    {3, 3, 4, 0, 0, 5},
    {3, 3, 5, 0, 0, 5},
    // state 4
    {4, 1, 4, 0, 2, 5},
    {4, 1, 5, 0, 2, 5},
    {4, 0, 4, 0, 4, 0},
    {4, 0, 5, 0, 4, 0},
    {4, 2, 4, 0, 3, 3},
    {4, 2, 5, 0, 3, 3},
    {4, 3, 4, 0, 0, 5},
    {4, 3, 5, 0, 0, 5},
    // state 5
    {5, 1, 4, 0, 2, 5},
    {5, 1, 5, 0, 2, 5},
    {5, 0, 4, 0, 5, 0},
    {5, 0, 5, 0, 5, 0},
    {5, 2, 4, 0, 3, 3},
    {5, 2, 5, 0, 3, 3},
    {5, 3, 4, 0, 0, 5},
    {5, 3, 5, 0, 0, 5},
    // unknown events
    {1, 4, 5, 0, 1, 0},
    {4, -1, 4, 0, 4, 0},
    {0, 9, 5, 1, 0, 0},
};

// The machine is forced into each state directly, so a row doesn't depend on the transitions that
// would normally lead there.
TEST(VIRELStateTest, TransitionTable) {
    for (const Transition& t : kTable) {
        CVIRELState s;
        s.Init(t.nLevel);
        s.m_bNotifyFirst = t.bNotifyFirst;
        // Set after Init, because Init puts the state back to 0.
        s.m_nState = t.nState;
        int32_t flags = s.OnEvent(t.nEvent);
        EXPECT_EQ(s.GetState(), t.nNext)
            << "state " << t.nState << " event " << t.nEvent << " level " << t.nLevel;
        EXPECT_EQ(flags, t.nFlags)
            << "state " << t.nState << " event " << t.nEvent << " level " << t.nLevel;
    }
}

// The starting level is 7, at which the table shows no event changing anything, so an object
// reacts only after Init has given it another level.
TEST(VIRELStateTest, ConstructionAndInit) {
    CVIRELState s;
    EXPECT_EQ(s.m_nState, 0);
    EXPECT_EQ(s.m_nLevel, 7);
    EXPECT_EQ(s.m_bNotifyFirst, 0);
    s.m_bNotifyFirst = 1;
    s.m_nState = 4;
    EXPECT_TRUE(s.Init(5));
    EXPECT_EQ(s.m_nState, 0);
    EXPECT_EQ(s.m_nLevel, 5);
    EXPECT_EQ(s.m_bNotifyFirst, 1); // Init keeps the flag
}

// The states passed are 0, 1, 5, 5, 3, 3, 2, 2, 1. A repeated event leaves the state alone and
// returns 0, so a lasting fault is reported once.
TEST(VIRELStateTest, SequencesOfTheLifeOfAnItem) {
    CVIRELState s;
    s.Init(5);
    EXPECT_EQ(s.OnEvent(1), 1); // first ok: log only
    EXPECT_EQ(s.OnEvent(0), 5);
    EXPECT_EQ(s.OnEvent(0), 0); // second fault in a row
    EXPECT_EQ(s.GetState(), 5);
    EXPECT_EQ(s.OnEvent(2), 3);
    EXPECT_EQ(s.OnEvent(0), 0); // acknowledged faults are ignored
    EXPECT_EQ(s.OnEvent(1), 5);
    EXPECT_EQ(s.GetState(), 2);
    EXPECT_EQ(s.OnEvent(1), 0); // stays REPAIR
    EXPECT_EQ(s.OnEvent(2), 3);
    EXPECT_EQ(s.GetState(), 1);
}

// The rows run one past both ends, -1 and 6, which must give the same texts and level as state 0.
TEST(VIRELStateTest, KeysNamesLevelsAndWorst) {
    struct Row {
        int32_t nState;
        const char* key;
        const char* name;
        int32_t nLevel;
    } rows[] = {
        {0, "UNKOWN", "不明", 1},          {1, "NORMAL", "正常", 2},  {2, "REPAIR", "復帰", 2},
        {3, "WARNING", "確認済み障害", 1}, {4, "LOW", "軽度障害", 3}, {5, "HIGH", "重度障害", 4},
        {6, "UNKOWN", "不明", 1},          {-1, "UNKOWN", "不明", 1},
    };
    for (const Row& r : rows) {
        CVIRELState s;
        s.m_nState = r.nState;
        EXPECT_STREQ(s.GetStateKey(), r.key) << r.nState;
        EXPECT_STREQ(s.GetStateName(), r.name) << r.nState;
        EXPECT_EQ(s.GetEventLevel(), r.nLevel) << r.nState;
    }
    // Worst doesn't simply take the larger event level: state 3 has level 1, below the 2 of state
    // 1, yet it wins against state 1 and loses only to the open fault 4.
    CVIRELState acked;
    acked.m_nState = 3;
    EXPECT_EQ(acked.Worst(4), 4);
    EXPECT_EQ(acked.Worst(1), 3);
}

} // namespace
