/*
 * Moves a watched item between its failure states and counts real changes in one process-wide
 * counter. OnEvent lets Transition pick the new state and flags, then compares the state before
 * and after to decide whether to count. Init has to come first with a level other than LEVEL_OFF,
 * because the default level makes OnEvent ignore events.
 */
#include "manager/model/CVIRELState.h"

namespace {

uint64_t g_nChanges = 0;

} // namespace

uint64_t CVIRELState::GetChangeCount() {
    return g_nChanges;
}

bool CVIRELState::Init(int32_t nLevel) {
    m_nLevel = nLevel;
    // Initialising an item that is already unknown changes nothing visible, so it must not trigger
    // a recompute.
    if (m_nState != STATE_UNKNOWN) {
        ++g_nChanges;
    }
    m_nState = STATE_UNKNOWN;
    return true;
}

int32_t CVIRELState::OnEvent(int32_t nEvent) {
    const int32_t before = m_nState;
    const int32_t flags = Transition(nEvent);
    if (m_nState != before) {
        ++g_nChanges;
    }
    return flags;
}

// A full cycle at level 5: fault gives 5, acknowledge 3, OK 2, acknowledge 1.
int32_t CVIRELState::Transition(int32_t nEvent) {
    if (m_nLevel == LEVEL_OFF) {
        return 0;
    }
    const int32_t logNotify = FLAG_LOG | FLAG_NOTIFY;
    const int32_t logAck = FLAG_LOG | FLAG_ACK;
    switch (nEvent) {
    case EVENT_OK:
        if (m_nState == STATE_UNKNOWN) {
            m_nState = STATE_NORMAL;
            return m_bNotifyFirst ? logNotify : FLAG_LOG;
        }
        // Relies on WARNING, LOW and HIGH being the consecutive codes 3 to 5.
        if (m_nState >= STATE_WARNING && m_nState <= STATE_HIGH) {
            m_nState = STATE_REPAIR;
            return logNotify;
        }
        return 0;
    case EVENT_FAULT:
        if (m_nState >= STATE_UNKNOWN && m_nState <= STATE_REPAIR) {
            // The level serves directly as the state, so LEVEL_LOW and LEVEL_HIGH must keep the
            // values of STATE_LOW and STATE_HIGH. Faults in states 3 to 5 return 0, so an
            // acknowledged fault isn't notified again.
            m_nState = m_nLevel;
            return logNotify;
        }
        return 0;
    case EVENT_ACK:
        if (m_nState == STATE_REPAIR) {
            m_nState = STATE_NORMAL;
            return logAck;
        }
        if (m_nState == STATE_LOW || m_nState == STATE_HIGH) {
            m_nState = STATE_WARNING;
            return logAck;
        }
        return 0;
    case EVENT_RESET:
        if (m_nState != STATE_UNKNOWN) {
            m_nState = STATE_UNKNOWN;
            return logNotify;
        }
        return 0;
    default:
        return 0;
    }
}

const char* CVIRELState::GetStateKey(int32_t nState) {
    switch (nState) {
    case 1:
        return "NORMAL";
    case 2:
        return "REPAIR";
    case 3:
        return "WARNING";
    case 4:
        return "LOW";
    case 5:
        return "HIGH";
    default:
        return "UNKOWN"; // spelled as the state icons are named
    }
}

const char* CVIRELState::GetStateName(int32_t nState) {
    switch (nState) {
    case 1:
        return "正常";
    case 2:
        return "復帰";
    case 3:
        return "確認済み障害";
    case 4:
        return "軽度障害";
    case 5:
        return "重度障害";
    default:
        return "不明";
    }
}

int32_t CVIRELState::GetEventLevel(int32_t nState) {
    switch (nState) {
    case 1:
    case 2:
        return 2;
    case 4:
        return 3;
    case 5:
        return 4;
    // An acknowledged fault, state 3, lands here with the unknown state.
    default:
        return 1;
    }
}
