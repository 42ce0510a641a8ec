#pragma once
// The status watch of one interface of a node, or one tap of a BUS or RING.
#include <cstdint>
#include <string>

#include "common/snmp/CSnmpApi.h"
#include "manager/model/CVIRELState.h"

class CInterface {
public:
    CInterface();
    virtual ~CInterface();
    CInterface(const CInterface&) = delete;
    CInterface& operator=(const CInterface&) = delete;

    // "LOW" fault level 4, "HIGH" 5, any other text 7 (not watched); state 0.
    void SetLevel(const std::string& strLevel);
    // 1 normal, 0 fault, 3 no decision (administrative status not as expected).
    int EvaluateResult(const std::string& strResult) const;
    // One finished status poll; returns the state machine's flags.
    int OnPollResult(int nError, const std::string& strResult);

    // The map-file line inside a node's block (without the leading "INTERFACE").
    std::string FormatInterfaceLine() const;
    std::string FormatTapLine() const;

    // Seconds since 1970; tests replace the clock.
    static void SetClock(int64_t (*pfnNow)());

    std::string m_strKey;
    std::string m_strOperValues;
    std::string m_strAdminObj;
    std::string m_strAdminValues;
    std::string m_strAddress;
    std::string m_strLevel;
    CVIRELState m_state;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_nTapId; // unique among live records, fixed for the record's life
    int64_t m_tLastPoll = 0;
    int32_t m_nOkCount = 0;
    int32_t m_nPollCount = 0;
    int32_t m_nInterval = 0;
    CSnmpApi m_snmp;
    std::string m_strType;
    std::string m_strDescription;
};
