// The polling record and the rules by which a result becomes an event of its state machine.
#include "manager/model/CPolling.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "common/snmp/SnmpResultText.h"
#include "common/text/TextUtil.h"
#include "manager/model/PollingNumber.h"

namespace {

std::int64_t SystemNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// The clock that the pollings share. SetClock can put another function here, and passing null
// brings the system clock back.
std::int64_t (*g_pfnNow)() = &SystemNow;

// '<' and '>' include the limit: with a target of 90, the value 90 meets both.
bool NumericOk(char op, double value, double target) {
    switch (op) {
    case '=':
        return value == target;
    case '!':
        return value != target;
    case '<':
        return value <= target;
    case '>':
        return value >= target;
    default:
        return false; // '#', '?' and ':' never hold for numbers
    }
}

// Compares by character codes and not by number, so "10" counts as less than "9". '#' asks for the
// target somewhere in the text and '?' for its absence.
bool StringOk(char op, const std::string& text, const std::string& target) {
    switch (op) {
    case '=':
        return text == target;
    case '!':
        return text != target;
    case '<':
        return text.compare(target) <= 0;
    case '>':
        return text.compare(target) >= 0;
    case '#':
        return text.find(target) != std::string::npos;
    case '?':
        return text.find(target) == std::string::npos;
    default:
        return false;
    }
}

// Average response time: 64-bit intermediate so long-running pollings do not overflow.
std::uint32_t RunningAverage(std::uint32_t avg, std::uint32_t last, std::uint32_t count) {
    // count includes the new sample. With an average of 10, a new time of 20 and count 4 the
    // result is (3 * 10 + 20) / 4 = 12, the fraction being cut off. Count 0 would divide by zero,
    // so the new time is returned as it is.
    if (count == 0) {
        return last;
    }
    const std::uint64_t sum = static_cast<std::uint64_t>(count - 1) * avg + last;
    return static_cast<std::uint32_t>(sum / count);
}

// Empty parts are kept, so "a..b" gives three. The result holds at least one part even for an
// empty name, which lets AddressMapEntryFromLine read parts[0] without a check.
std::vector<std::string> SplitDots(const std::string& name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto dot = name.find('.', start);
        parts.push_back(name.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

// Joins the parts from "from" up to but not including "to". A range past the end is cut short, and
// one that starts there gives an empty string.
std::string JoinDots(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < parts.size(); ++i) {
        if (!out.empty()) {
            out += '.';
        }
        out += parts[i];
    }
    return out;
}

std::string HexMac(const std::string& bytes) {
    std::string out;
    char group[4];
    // The byte must be unsigned: a negative char would print as eight digits and not fit into
    // group.
    for (unsigned char c : bytes) {
        std::snprintf(group, sizeof group, "%02X", c);
        if (!out.empty()) {
            out += ':';
        }
        out += group;
    }
    return out;
}

} // namespace

std::int64_t CPolling::Now() {
    return g_pfnNow();
}

void CPolling::SetClock(std::int64_t (*pfnNow)()) {
    g_pfnNow = pfnNow ? pfnNow : &SystemNow;
}

CPolling::CPolling() : m_nLogLimit(CurrentLogLimit()) {}

// The members' own destructors close the SNMP session and terminate a running command.
namespace {
// Number of running commands over all CPolling objects. It is changed in SetExecCounted alone, and
// as a plain int it has no lock of its own.
int g_nRunningExecs = 0;
} // namespace

CPolling::~CPolling() {
    // Gives the place in the count back if the polling is destroyed while its command still runs.
    SetExecCounted(false);
}

int CPolling::GetRunningExecCount() {
    return g_nRunningExecs;
}

// m_bExecCounted remembers whether this object is in the count, so repeated calls with the same
// value change nothing. StartExec, EvaluateExec and the destructor can thus call it without
// knowing the state.
void CPolling::SetExecCounted(bool bCounted) {
    if (bCounted != m_bExecCounted) {
        m_bExecCounted = bCounted;
        g_nRunningExecs += bCounted ? 1 : -1;
    }
}

// A text other than LOW or HIGH switches the state machine to OFF. The text itself is kept as
// given, because the node writes it back to its property block.
void CPolling::SetLevel(const std::string& strLevel) {
    m_strLevel = strLevel;
    int level = CVIRELState::LEVEL_OFF;
    if (strLevel == "LOW") {
        level = CVIRELState::LEVEL_LOW;
    } else if (strLevel == "HIGH") {
        level = CVIRELState::LEVEL_HIGH;
    }
    m_state.Init(level);
}

int CPolling::Feed(int nResult) {
    return m_state.OnEvent(nResult);
}

// An average of 0 means there is none yet. The caller must have raised m_nOkCount for this sample
// already, since RunningAverage expects the new sample in the count.
void CPolling::UpdateAverage(std::uint32_t dwRtt) {
    m_dwAvgRtt = m_dwAvgRtt == 0 ? dwRtt : RunningAverage(m_dwAvgRtt, dwRtt, m_nOkCount);
}

// Time and count are set before the evaluation, because EvaluateMibResult may take the count back
// and EvaluateProc may move the time into the past. Setting them afterwards would undo both.
int CPolling::OnMibResult(bool bError, const std::string& strResult) {
    m_tLastPoll = Now();
    ++m_nPollCount;
    if (bError) {
        if (m_strDefinition.find(":PROC") != std::string::npos) {
            // The remembered process index is dropped on an error, so the next result is treated
            // as a new search.
            m_strProcVars.clear();
            m_bPollAgain = false;
            AddLogValue(0.0);
        }
        return Feed(RESULT_FAULT);
    }
    const int code = EvaluateMibResult(strResult);
    if (code == RESULT_OK) {
        ++m_nOkCount;
    }
    return Feed(code);
}

// Picks the evaluation by the mode of the definition; a mode not named here compares the plain
// value. RESULT_RESET is returned where no verdict is possible, such as for a definition that
// cannot be parsed or a first sample.
int CPolling::EvaluateMibResult(const std::string& strResult) {
    tagMibGetDefinition def;
    if (!ParseMibGetDefinition(m_strDefinition, def)) {
        return RESULT_RESET;
    }
    const std::string& mode = def.strMode;
    const std::string& expr = def.strExpression;
    const double target = polling::ReadLeadingNumber(def.strValue);
    // Takes back the poll that OnMibResult has just counted, for samples that only serve as a
    // reference.
    auto uncounted = [this]() {
        if (m_nPollCount > 0) {
            --m_nPollCount;
        }
    };

    if (mode == "PS" || mode == "APS") {
        if (m_strPrevResult.empty()) {
            uncounted(); // the first sample only sets the reference
            m_strPrevResult = strResult;
            return RESULT_RESET;
        }
        const auto t0 = static_cast<std::uint32_t>(GetValueInt(m_strPrevResult, "sysUpTime.0"));
        const auto t1 = static_cast<std::uint32_t>(GetValueInt(strResult, "sysUpTime.0"));
        double before = 0.0;
        double now = 0.0;
        if (mode == "APS") {
            now = EvalDeltaExpression(m_strPrevResult, strResult, expr);
        } else {
            before = EvalExpression(m_strPrevResult, expr);
            now = EvalExpression(strResult, expr);
            // A Counter32 that fell between the samples is taken as wrapped. The difference then
            // comes from EvalDeltaExpression, and before is set to 0 so that the subtraction below
            // leaves it unchanged.
            if (strResult.find("Counter32") != std::string::npos && before > now) {
                before = 0.0;
                now = EvalDeltaExpression(m_strPrevResult, strResult, expr);
            }
        }
        // Stored before the elapsed time is checked, so after an agent restart the next poll
        // compares with this sample and not with one from before the restart.
        m_strPrevResult = strResult;
        // Subtracted as doubles, so an uptime that went back gives a negative number and not a
        // huge unsigned one.
        const double elapsed = static_cast<double>(t1) - static_cast<double>(t0);
        if (elapsed <= 0.0) {
            return RESULT_RESET; // the agent restarted or its clock wrapped
        }
        // sysUpTime counts hundredths of a second. A counter going from 5000 to 8000 while the
        // uptime goes from 1000 to 7000 gives 3000 / 60 = 50 per second.
        const double rate = (now - before) / (elapsed / 100.0);
        AddLogValue(rate);
        return NumericOk(def.cOperator, rate, target) ? RESULT_OK : RESULT_FAULT;
    }
    if (mode == "STRCMP") {
        // The value may hold blanks, line ends and TABs as escapes: "not\sready" is compared as
        // "not ready".
        std::string wanted = text::ReplaceAll(def.strValue, "\\s", " ");
        wanted = text::ReplaceAll(wanted, "\\n", "\n");
        wanted = text::ReplaceAll(wanted, "\\t", "\t");
        const std::string text = GetValueText(strResult, expr);
        m_strPrevResult = strResult;
        return StringOk(def.cOperator, text, wanted) ? RESULT_OK : RESULT_FAULT;
    }
    if (mode == "EXIST") {
        m_strPrevResult = strResult;
        // Searches the whole result text for the expression; operator and value of the definition
        // play no part.
        return strResult.find(expr) != std::string::npos ? RESULT_OK : RESULT_FAULT;
    }
    if (mode == "DEL" || mode == "ADEL") {
        if (m_strPrevResult.empty()) {
            m_strPrevResult = strResult;
            uncounted();
            return RESULT_RESET;
        }
        // The change since the last sample, not divided by time. DEL evaluates the expression on
        // both samples and subtracts, so it can be negative, while ADEL leaves the difference to
        // EvalDeltaExpression.
        const double diff =
            mode == "DEL" ? EvalExpression(strResult, expr) - EvalExpression(m_strPrevResult, expr)
                          : EvalDeltaExpression(m_strPrevResult, strResult, expr);
        AddLogValue(diff);
        m_strPrevResult = strResult;
        return NumericOk(def.cOperator, diff, target) ? RESULT_OK : RESULT_FAULT;
    }
    if (mode == "PROC") {
        return EvaluateProc(strResult, text::Trim(def.strValue, text::kWhiteSpace));
    }
    m_strPrevResult = strResult;
    const double value = EvalExpression(strResult, expr);
    AddLogValue(value);
    return NumericOk(def.cOperator, value, target) ? RESULT_OK : RESULT_FAULT;
}

// Works in two phases, told apart by m_strProcVars. While it is empty the result is searched for
// the process name, and a hit stores the name and status variables of that index. From then on
// results are expected to hold those two variables, until the name no longer fits.
int CPolling::EvaluateProc(const std::string& strResult, const std::string& strValue) {
    if (m_strProcVars.empty()) {
        std::vector<std::string> indexes;
        GetIndexList(strResult, "hrSWRunName", indexes);
        for (const std::string& index : indexes) {
            if (text::Trim(GetValueText(strResult, "hrSWRunName." + index), text::kWhiteSpace) !=
                strValue) {
                continue;
            }
            m_strProcVars = "hrSWRunName." + index + "\thrSWRunStatus." + index;
            // Watch the process from the next visit on, whatever the effective interval.
            const std::int64_t now = Now();
            // With an interval of 60 and now at 1000 the last poll becomes 890, so 110 seconds
            // seem to have passed. Without an own interval the shift is just 50, which may be too
            // little; m_bPollAgain makes IsDue true in that case as well.
            m_tLastPoll = now - (m_nInterval > 0 ? m_nInterval : 0) - 50;
            m_bPollAgain = true;
            return RESULT_RESET;
        }
        AddLogValue(0.0);
        return RESULT_FAULT;
    }
    m_strPrevResult = strResult;
    const auto statusAt = m_strProcVars.find("hrSWRunStatus");
    if (statusAt == std::string::npos) {
        m_strProcVars.clear();
        return RESULT_RESET;
    }
    const std::string namePart = text::Trim(m_strProcVars.substr(0, statusAt), text::kWhiteSpace);
    const std::string statusPart = text::Trim(m_strProcVars.substr(statusAt), text::kWhiteSpace);
    // Compared trimmed, as the search compared it, so a name with blanks around it that was
    // found is also recognised while it is watched.
    if (text::Trim(GetValueText(strResult, namePart), text::kWhiteSpace) != strValue) {
        // The index now belongs to another process or to none. Clearing the variables leads back
        // to the search.
        m_strProcVars.clear();
        AddLogValue(0.0);
        return RESULT_FAULT;
    }
    const int status = GetValueInt(strResult, statusPart);
    AddLogValue(status);
    // In the host resources MIB 1 is running and 2 is runnable; both mean that the process is
    // alive.
    return status == 1 || status == 2 ? RESULT_OK : RESULT_FAULT;
}

int CPolling::OnPingResult(const tagPingEntry& entry) {
    m_tLastPoll = Now();
    ++m_nPollCount;
    if (entry.m_nResult != 0) {
        // A failed ping adds no log value and leaves the last and average times alone.
        return Feed(RESULT_FAULT);
    }
    const int flags = Feed(RESULT_OK);
    // A negative time would turn into a huge unsigned number, so it becomes 0.
    m_dwLastRtt = entry.m_nRoundTrip > 0 ? static_cast<std::uint32_t>(entry.m_nRoundTrip) : 0;
    AddLogValue(m_dwLastRtt / 1000.0);
    ++m_nOkCount;
    UpdateAverage(m_dwLastRtt);
    return flags;
}

// Can be called repeatedly while a connect is under way: it returns 0 until the connect has ended.
// Clearing m_bTcpStarted makes sure that one connect is evaluated once.
int CPolling::OnTcpResult() {
    if (m_tcp.m_bBusy || !m_bTcpStarted) {
        return 0;
    }
    m_bTcpStarted = false;
    m_tLastPoll = Now();
    ++m_nPollCount;
    int flags = 0;
    if (m_tcp.m_nResult != 0) {
        flags = Feed(RESULT_FAULT);
    } else {
        m_dwLastRtt = m_tcp.m_dwTime;
        ++m_nOkCount;
        UpdateAverage(m_dwLastRtt);
        flags = Feed(RESULT_OK);
    }
    // A failed connect logs the previous response time again.
    AddLogValue(m_dwLastRtt / 1000.0);
    m_tLastPoll = Now();
    return flags;
}

void CPolling::UpdateMibResponseTime(std::uint32_t dwResponseTime) {
    m_dwLastRtt = dwResponseTime;
    if (m_dwAvgRtt == 0 || m_nPollCount <= 1) {
        m_dwAvgRtt = dwResponseTime;
    } else {
        // The weight is the number of counted polls, not of successful ones. An average of 10, a
        // new time of 22 and a poll count of 3 give (2 * 10 + 22) / 3 = 14.
        m_dwAvgRtt = RunningAverage(m_dwAvgRtt, dwResponseTime, m_nPollCount);
    }
}

// Ends a command that may still run and clears its output first, so an old OUT= value cannot be
// evaluated for the new command. If the start fails the polling stays uncounted and false is
// returned.
bool CPolling::StartExec(const std::vector<std::string>& args) {
    m_exec.Stop();
    m_bExecRunning = false;
    SetExecCounted(false);
    m_strPrevResult.clear();
    if (args.empty() || !m_exec.Run(args)) {
        return false;
    }
    m_bExecRunning = true;
    SetExecCounted(true);
    return true;
}

// True means that the command has ended and EvaluateExec can follow; false means still running or
// not started.
bool CPolling::CheckExec() {
    if (!m_bExecRunning) {
        return false;
    }
    std::string output;
    const bool running = m_exec.Poll(output);
    // Keeps the first output that holds OUT=. This is done before returning, so output that
    // arrives together with the end of the command is still seen.
    if (m_strPrevResult.empty() && output.find("OUT=") != std::string::npos) {
        m_strPrevResult = output;
    }
    return !running;
}

int CPolling::EvaluateExec() {
    m_tLastPoll = Now();
    ++m_nPollCount;
    tagExecDefinition def;
    ParseExecDefinition(m_strDefinition, def);
    m_exec.Stop(); // an ended child keeps its own exit code
    double value = 0.0;
    if (!def.bOut) {
        value = m_exec.m_dwExitCode;
    } else if (const auto at = m_strPrevResult.find("OUT="); at != std::string::npos) {
        // Skips the four characters of the marker, so "OUT=12" is read as 12. Without a marker the
        // value stays 0 and is compared like that.
        value = polling::ReadLeadingNumber(std::string_view(m_strPrevResult).substr(at + 4));
    }
    AddLogValue(value);
    const bool ok = def.cOperator != 0 && NumericOk(def.cOperator, value, def.dTarget);
    if (ok) {
        ++m_nOkCount;
    }
    const int flags = Feed(ok ? RESULT_OK : RESULT_FAULT);
    m_bExecRunning = false;
    SetExecCounted(false);
    return flags;
}

// Turns one result line into address, MAC and column name parted by TABs, or an empty string if
// the line is of no use. strOctets holds the raw bytes if there are any and is preferred to the
// text value.
std::string CPolling::AddressMapEntryFromLine(const std::string& strLine,
                                              const std::string& strOctets) {
    const auto eq = strLine.find('=');
    if (eq == std::string::npos) {
        return {};
    }
    const std::string name = text::Trim(strLine.substr(0, eq), text::kWhiteSpace);
    const std::string value = GetValueText(strLine, name);
    const std::vector<std::string> parts = SplitDots(name);
    const std::string& column = parts[0];

    std::string address;
    if (column == "ipNetToMediaPhysAddress") {
        // The columns differ in what stands before the address. Here it is the interface index;
        // atPhysAddress has one more number, and addressMapPhysicalAddress has a time mark, a
        // protocol index and the address length, which must be 4.
        address = JoinDots(parts, 2, parts.size());
    } else if (column == "atPhysAddress") {
        address = JoinDots(parts, 3, parts.size());
    } else if (column == "addressMapPhysicalAddress") {
        if (parts.size() > 3 && parts[3] == "4") {
            address = JoinDots(parts, 4, 8);
        }
    } else {
        return {};
    }

    std::string mac;
    if (strOctets.size() == 6) {
        mac = HexMac(strOctets);
    } else if (value.size() == 6) {
        mac = HexMac(value);
    } else {
        std::string t = text::Trim(value, text::kWhiteSpace);
        for (char& c : t) {
            // Blanks become colons, and the loop below pads single digits, so "0 1b c" ends as
            // "00:1B:0C". One spelling lets equal MACs compare as equal.
            c = c == ' ' ? ':' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        std::string grouped;
        std::size_t start = 0;
        while (!t.empty()) {
            const auto colon = t.find(':', start);
            std::string group = t.substr(start, colon == std::string::npos ? colon : colon - start);
            if (group.size() == 1) {
                group.insert(group.begin(), '0');
            }
            grouped += group;
            if (colon == std::string::npos) {
                break;
            }
            grouped += ':';
            start = colon + 1;
        }
        mac = grouped;
    }
    if (address.empty() || mac.empty() || mac == "FF:FF:FF:FF:FF:FF") {
        return {};
    }
    const int firstNumber = static_cast<int>(polling::ReadLeadingNumber(address));
    // Drops addresses that do not belong to a single host on the network: those starting with 0,
    // loopback at 127, and multicast and above from 224.
    if (firstNumber == 0 || firstNumber == 127 || firstNumber >= 224) {
        return {};
    }
    return address + "\t" + mac + "\t" + column;
}

// Called repeatedly, it returns one entry at a time and an empty string at the end. m_nAmapNext
// holds the place between calls and moves on before a line is judged, so a rejected line is not
// read again.
std::string CPolling::NextAddressMapEntry() {
    const auto& lines = m_snmp.GetResultLines();
    const auto& values = m_snmp.GetResultValues();
    while (m_nAmapNext < lines.size()) {
        const std::size_t i = m_nAmapNext++;
        // Raw bytes of an octet string: a 6-byte MAC is never mangled by text decoding.
        const std::string octets =
            i < values.size() && values[i].nType == 4 ? values[i].strOctets : std::string();
        std::string entry = AddressMapEntryFromLine(lines[i], octets);
        if (!entry.empty()) {
            return entry;
        }
    }
    m_nAmapNext = 0; // ready for the next walk
    return {};
}

// m_bPollAgain overrides the interval, which is how EvaluateProc gets its early second visit.
bool CPolling::IsDue(std::int64_t tNow, int nInterval) const {
    if (m_bPollAgain) {
        return true;
    }
    // Unsigned 32-bit difference: a last-poll time in the future counts as due.
    const auto elapsed = static_cast<std::uint32_t>(tNow - m_tLastPoll);
    // With now at 100 and the last poll at 105 the difference wraps to 4294967291, so a clock set
    // back does not hold up polling. A negative interval counts as 0 and is due at once.
    return elapsed >= static_cast<std::uint32_t>(nInterval < 0 ? 0 : nInterval);
}

void CPolling::MarkStarted(std::int64_t tNow) {
    // Uses up the request for an early visit, so it leads to one extra poll and not to a constant
    // run.
    m_bPollAgain = false;
    m_tLastPoll = tNow;
}

void CPolling::MarkCollected(std::int64_t tNow) {
    // If the evaluation has asked for an early visit, the time that EvaluateProc moved back must
    // stay as it is.
    if (!m_bPollAgain) {
        m_tLastPoll = tNow;
    }
}
