/*
 * Judges the status polls of one interface or tap and formats its map-file lines. SetLevel sets up
 * the state machine; after that each OnPollResult records the poll, has EvaluateResult compare the
 * answer with the expected values, and feeds the verdict to the machine. The clock and the tap id
 * counter are shared by all records in the process.
 */
#include "manager/model/CInterface.h"

#include <atomic>
#include <cstdlib>
#include <ctime>

#include "common/snmp/SnmpResultText.h"

namespace {

std::atomic<int32_t> g_nNextTapId{1};

int64_t SystemNow() {
    return static_cast<int64_t>(time(nullptr));
}
int64_t (*g_pfnNow)() = SystemNow;

// The part before the first ':' as a decimal number, 0 when it is none.
int ExpectedValue(const std::string& strValues) {
    // Without a ':' the whole text is used: "1:5" and "1" both give 1.
    std::string part = strValues.substr(0, strValues.find(':'));
    return static_cast<int>(strtol(part.c_str(), nullptr, 10));
}

} // namespace

CInterface::CInterface() : m_nTapId(g_nNextTapId++) {}

CInterface::~CInterface() = default;

void CInterface::SetClock(int64_t (*pfnNow)()) {
    // Null puts the system clock back.
    g_pfnNow = pfnNow ? pfnNow : SystemNow;
}

void CInterface::SetLevel(const std::string& strLevel) {
    m_strLevel = strLevel;
    // The comparison is case-sensitive, so "low" ends up as not watched.
    if (strLevel == "LOW") {
        m_state.Init(CVIRELState::LEVEL_LOW);
    } else if (strLevel == "HIGH") {
        m_state.Init(CVIRELState::LEVEL_HIGH);
    } else {
        m_state.Init(CVIRELState::LEVEL_OFF);
    }
}

int CInterface::EvaluateResult(const std::string& strResult) const {
    // "NONE": no administrative status is asked, so the operational status alone decides.
    if (m_strAdminObj != "NONE" &&
        GetValueInt(strResult, m_strAdminObj) != ExpectedValue(m_strAdminValues)) {
        return CVIRELState::EVENT_RESET;
    }
    return GetValueInt(strResult, m_strKey) == ExpectedValue(m_strOperValues)
               ? CVIRELState::EVENT_OK
               : CVIRELState::EVENT_FAULT;
}

int CInterface::OnPollResult(int nError, const std::string& strResult) {
    m_tLastPoll = g_pfnNow();
    ++m_nPollCount;
    // A failed poll is a fault without a look at the result text. It has already been counted, so
    // it raises m_nPollCount but not m_nOkCount.
    if (nError != 0) {
        return m_state.OnEvent(CVIRELState::EVENT_FAULT);
    }
    int nVerdict = EvaluateResult(strResult);
    if (nVerdict == CVIRELState::EVENT_OK) {
        ++m_nOkCount;
    }
    return m_state.OnEvent(nVerdict);
}

std::string CInterface::FormatInterfaceLine() const {
    return "INTERFACE  " + m_strKey + " " + m_strOperValues + " " + m_strAdminObj + " " +
           m_strAdminValues + " " + m_strAddress + " " + m_strLevel + " " +
           std::to_string(m_nInterval) + " \t" + m_strType + "\t" + m_strDescription + "\n";
}

std::string CInterface::FormatTapLine() const {
    return "TAP  " + m_strKey + " " + std::to_string(m_x) + " " + std::to_string(m_y) + "\n";
}
