#pragma once

#include <cstdint>

// Failure state of one watched item (a polling or an interface watch).
// Poll verdicts and user actions move it between six states; OnEvent tells
// the caller by flags whether to log the change and whether to notify.
class CVIRELState {
public:
    // States.
    enum : int32_t {
        STATE_UNKNOWN = 0,
        STATE_NORMAL = 1,
        STATE_REPAIR = 2,
        STATE_WARNING = 3,
        STATE_LOW = 4,
        STATE_HIGH = 5,
    };
    // Display-only codes (never produced by OnEvent).
    enum : int32_t {
        STATE_NOTCOMPUTED = -1,
        STATE_OFF = 7,
        STATE_PAIR = 8,
        STATE_ALARM = 9,
    };
    // Fault levels given to Init.
    enum : int32_t { LEVEL_LOW = 4, LEVEL_HIGH = 5, LEVEL_OFF = 7 };
    // Events given to OnEvent.
    enum : int32_t { EVENT_FAULT = 0, EVENT_OK = 1, EVENT_ACK = 2, EVENT_RESET = 3 };
    // Returned flags.
    enum : int32_t { FLAG_LOG = 1, FLAG_ACK = 2, FLAG_NOTIFY = 4 };

    CVIRELState() = default;
    virtual ~CVIRELState() = default;
    CVIRELState(const CVIRELState&) = default;
    CVIRELState& operator=(const CVIRELState&) = default;

    // Sets the fault level (4, 5 or 7) and the state 0; the notify-first flag stays.
    bool Init(int32_t nLevel);
    // Applies an event and returns the flags.
    int32_t OnEvent(int32_t nEvent);
    int32_t GetState() const { return m_nState; }
    // The greater of the own state and the given code.
    int32_t Worst(int32_t nOther) const { return m_nState > nOther ? m_nState : nOther; }

    const char* GetStateKey() const { return GetStateKey(m_nState); }
    const char* GetStateName() const { return GetStateName(m_nState); }
    int32_t GetEventLevel() const { return GetEventLevel(m_nState); }

    static const char* GetStateKey(int32_t nState);
    // UTF-8.
    static const char* GetStateName(int32_t nState);
    static int32_t GetEventLevel(int32_t nState);

    bool operator==(const CVIRELState&) const = default;

    // Changes of state made by Init and OnEvent in the whole process: the map state is
    // recomputed only when this moved.
    static uint64_t GetChangeCount();

    int32_t m_nState = 0;
    int32_t m_nLevel = 7;
    int32_t m_bNotifyFirst = 0;

private:
    int32_t Transition(int32_t nEvent);
};
