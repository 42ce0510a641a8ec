#pragma once
// One check of one node that the engine runs again and again: an ICMP echo, a TCP connect, an
// SNMP GET or walk judged by an expression, or a command whose exit code or printed value is
// judged. Holds the settings that the map file stores, the request objects, the statistics,
// the failure state machine and the value log.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "common/snmp/CSnmpApi.h"
#include "manager/model/CPollLogList.h"
#include "manager/model/CVIRELState.h"
#include "manager/netsvc/CAsyncPing.h"
#include "manager/netsvc/CCheckTCP.h"
#include "manager/netsvc/CExec.h"

// The parts of a "MIBGET:" definition as the evaluator takes it apart.
struct tagMibGetDefinition {
    std::string strExpression;
    char cOperator = 0; // one of < > = ! : # ?
    std::string strValue;
    std::string strMode; // as written; unknown texts are judged as "ABS"
};

// The parts of an "EXEC:" definition.
struct tagExecDefinition {
    std::string strLabel;
    std::string strCommand; // "<sp>" already turned into blanks
    char cOperator = 0;     // one of = < > !
    double dTarget = 0.0;
    bool bOut = false; // ":OUT": judge the printed "OUT=" value instead of the exit code
};

class CPolling {
public:
    // Result codes of EvaluateMibResult (also the events fed to the state machine).
    enum : int { RESULT_FAULT = 0, RESULT_OK = 1, RESULT_RESET = 3 };
    // Value-log sample limits by the "Setup" value "PLOG_LIMIT" 0, 1 and anything else.
    static constexpr int kLogLimitDay = 1440;
    static constexpr int kLogLimitTenDays = 14400;
    static constexpr int kLogLimitMonth = 44640;
    // m_dLastValue before anything was measured.
    static constexpr double kNoValue = -9999.99;

    CPolling();
    virtual ~CPolling();
    CPolling(const CPolling&) = delete;
    CPolling& operator=(const CPolling&) = delete;

    // "HIGH" fault level 5, "LOW" 4, anything else 7 (not watched); state 0.
    void SetLevel(const std::string& strLevel);

    // Judging results; each returns the state machine's flags.
    int OnMibResult(bool bError, const std::string& strResult);
    int EvaluateMibResult(const std::string& strResult);
    int OnPingResult(const tagPingEntry& entry);
    // A finished connect check of m_tcp (the engine calls it once m_tcp is no longer busy
    // and m_bTcpStarted is set).
    int OnTcpResult();
    // Response-time statistics after a finished MIBGET request without error.
    void UpdateMibResponseTime(std::uint32_t dwResponseTime);

    // EXEC. The command is split into arguments first and each value is substituted inside
    // its own argument, so a node name or password can never add arguments or commands.
    // substitutions: placeholder and value pairs, tried in order at each "$".
    std::vector<std::string>
    MakeExecArguments(const std::vector<std::pair<std::string, std::string>>& substitutions) const;
    bool StartExec(const std::vector<std::string>& args);
    bool CheckExec();
    int EvaluateExec();
    // Commands of pollings of the whole process that were started and not yet evaluated. A
    // polling deleted (or a map closed) while its command runs stops the command and no
    // longer counts, so the engine's command cap never fills with commands that are gone.
    static int GetRunningExecCount();

    // Next entry "address\tMAC\tcolumn" of a finished "AMAP" walk; empty when exhausted.
    std::string NextAddressMapEntry();
    // The entry a single result line gives; empty when it gives none.
    static std::string AddressMapEntryFromLine(const std::string& strLine,
                                               const std::string& strOctets);

    void AddLogValue(double dValue);

    // Polling due at now with the effective interval (own, node's, map default)?
    // A found PROC process is due at once.
    bool IsDue(std::int64_t tNow, int nInterval) const;
    // The engine started the polling at tNow.
    void MarkStarted(std::int64_t tNow);
    // The engine collected a result at tNow; keeps a pending immediate re-poll.
    void MarkCollected(std::int64_t tNow);

    // Expressions.
    static int ParseVariableNames(const std::string& strExpression, std::vector<std::string>& list);
    static std::string GetVariableList(const std::string& strExpression);
    // The first variable of a MIBGET expression that the answer does not hold (the library
    // may print it under another name: a numeric or a quoted string index), empty when all
    // are there.
    std::string MissingVariable(const std::string& strResult) const;
    static double EvalExpression(const std::string& strResult, const std::string& strExpression);
    static double EvalDeltaExpression(const std::string& strPrev, const std::string& strCur,
                                      const std::string& strExpression);
    static std::string CalcExpression(const std::string& strText);

    // Definitions; false when the text cannot be taken apart (the polling never starts).
    static bool ParseMibGetDefinition(const std::string& strDefinition, tagMibGetDefinition& def);
    static bool ParseExecDefinition(const std::string& strDefinition, tagExecDefinition& def);

    // Value-log files.
    void SavePollingLog(const std::string& strPrefix) const;
    void LoadPollingLog();
    std::string MakePollingLogCsv() const;
    // "log/<map title>" in the program folder for a map path; empty for an empty path.
    static std::string MakeLogPrefix(const std::string& strMapPath);
    // The limit for a "PLOG_LIMIT" value, and the one the user's settings give now.
    static int LogLimitFor(int nSetting);
    static int CurrentLogLimit();

    // Seconds since 1970; tests replace the clock.
    static std::int64_t Now();
    static void SetClock(std::int64_t (*pfnNow)());

    std::string m_strLevel;
    std::string m_strDefinition;
    CVIRELState m_state;
    std::string m_strId;
    bool m_bTcpStarted = false;
    std::int64_t m_tLastPoll = 0;
    std::uint32_t m_dwLastRtt = 0;
    std::uint32_t m_dwAvgRtt = 0;
    std::uint32_t m_nOkCount = 0;
    std::uint32_t m_nPollCount = 0;
    int m_nLogMode = 0;
    int m_nInterval = 0;
    CPollLogList m_logList;
    double m_dLastValue = kNoValue;
    int m_nLogLimit = kLogLimitMonth;
    CSnmpApi m_snmp;
    std::string m_strPrevResult;
    bool m_bMissingLogged = false;     // "not in the answer" is logged once per polling
    bool m_bUnknownNameLogged = false; // so is a name that cannot be parsed
    CCheckTCP m_tcp;
    std::string m_strDescription;
    CExec m_exec;
    std::string m_strProcVars;
    bool m_bExecRunning = false;
    std::string m_strNodeName;
    std::string m_strLogPrefix;
    // A PROC polling found its process: poll again at the next visit.
    bool m_bPollAgain = false;

private:
    int Feed(int nResult);
    void UpdateAverage(std::uint32_t dwRtt);
    int EvaluateProc(const std::string& strResult, const std::string& strValue);
    std::size_t m_nAmapNext = 0; // next line of the finished walk for NextAddressMapEntry
    void SetExecCounted(bool bCounted);
    bool m_bExecCounted = false; // counted in GetRunningExecCount
};
