/*
 * Turns argument strings into settings, written straight into the CViewerSettings that the caller
 * passed by reference, which must therefore outlive this object. ParseCommandLine gives each
 * argument to ParseParam, which tries the key table first and hands an argument that is no switch
 * to ParseNotSwitch as the document path. The environment comes after the last argument, because
 * only then is it known whether a switch gave the community or the password.
 */
#include "common/viewer/MyCommandLineInfo.h"
#include "common/text/TextUtil.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace viewer {

namespace {

// Folders count as well. The result is also false when stat fails for another reason, such as a
// parent folder that may not be searched.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

CMyCommandLineInfo::CMyCommandLineInfo(CViewerSettings& settings, unsigned extraSwitches)
    : m_settings(settings), m_nExtra(extraSwitches) {}

// Reading stops at the first character that is no digit: " -12x" gives -12, "x" gives 0 and
// "99999999999" gives INT_MAX.
int CMyCommandLineInfo::ParseDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX so that the magnitude of INT_MIN survives: "-2147483648"
        // reaches 2147483648 here and is negated exactly below. Ten times the cap still fits a
        // long long, so the next digit cannot overflow.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // saturate instead of overflowing
    }
    if (negative)
        return static_cast<int>(-value < INT_MIN ? INT_MIN : -value);
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

bool CMyCommandLineInfo::ParseParam(std::string_view arg, bool bLast) {
    std::string_view body = arg;
    const bool bSwitch = !body.empty() && (body[0] == '/' || body[0] == '-');
    if (bSwitch)
        body.remove_prefix(1);

    struct Key {
        std::string_view key;
        unsigned needs; // 0 for the panel viewer's set
    };
    // Keys are compared as prefixes of the argument. Each ends in "=", so no key can be the start
    // of another and the order of the table does not matter.
    static constexpr Key kKeys[] = {
        {"IP=", 0},         {"ComOrUser=", 0},        {"Password=", 0},       {"Retry=", 0},
        {"SnmpMode=", 0},   {"PollInt=", 0},          {"Timeout=", 0},        {"Node=", 0},
        {"Index=", kIndex}, {"LogCount=", kLogCount}, {"LogFile=", kLogFile},
    };
    for (const Key& k : kKeys) {
        // A key outside this viewer's set is passed over, so its argument goes on to the path and
        // unknown switch handling below.
        if (k.needs != 0 && (m_nExtra & k.needs) == 0)
            continue;
        if (!text::StartsWith(body, k.key))
            continue;
        // The value is all that follows the key, further "=" signs included, and may be empty.
        // "/Password=" thus counts as given and keeps the environment from filling the password.
        const std::string value(body.substr(k.key.size()));
        if (k.key == "IP=") {
            m_settings.m_strAddress = value;
        } else if (k.key == "ComOrUser=") {
            m_settings.m_strComOrUser = value;
            m_bComOrUserGiven = true;
        } else if (k.key == "Password=") {
            m_settings.m_strPassword = value;
            m_bPasswordGiven = true;
        } else if (k.key == "Retry=") {
            m_settings.m_nRetry = ParseDecimal(value);
        } else if (k.key == "SnmpMode=") {
            m_settings.m_nSnmpMode = ParseDecimal(value);
        } else if (k.key == "PollInt=") {
            m_settings.m_nPollInt = ParseDecimal(value);
        } else if (k.key == "Timeout=") {
            m_settings.m_nTimeout = ParseDecimal(value);
        } else if (k.key == "Node=") {
            m_settings.m_strNode = value;
        } else if (k.key == "Index=") {
            m_settings.m_strIndex = value;
        } else if (k.key == "LogCount=") {
            m_settings.m_nLogCount = ParseDecimal(value);
        } else if (k.key == "LogFile=") {
            m_settings.m_strLogFile = value;
        }
        return true;
    }

    const std::string whole(arg);
    if (bSwitch) {
        // On this system "/" also starts an absolute path: an argument that names an existing
        // file, or a folder below the root whose first name holds no "=", is a path; anything
        // else (such as "/LogFile=/tmp/x" for a viewer without that switch) an unknown switch.
        const size_t slash = whole.find('/', 1);
        const size_t equals = whole.find('='); // npos, above any slash, when there is none
        // In "/tmp/a.trf" the second slash is at 4 and there is no "=", so it is a path. In
        // "/LogFile=/tmp/x" the "=" at 8 comes before the slash at 9, so it is one only if such a
        // file exists. An argument that starts with "-" never is.
        const bool bPath = whole[0] == '/' &&
                           (FileExists(whole) || (slash != std::string::npos && equals > slash));
        if (!bPath) {
            m_unknownSwitches.push_back(whole);
            // An unknown switch in last place still lets a path given earlier be opened, unlike a
            // switch that matched, which returned above.
            if (bLast && !m_strFileName.empty())
                m_bOpenFile = true;
            return false;
        }
    }
    ParseNotSwitch(whole, bLast);
    return false;
}

void CMyCommandLineInfo::ParseNotSwitch(const std::string& arg, bool bLast) {
    // The first path wins. With "a.trf b.trf" the second is ignored as a name, but being last it
    // still causes "a.trf" to be opened.
    if (m_strFileName.empty())
        m_strFileName = arg;
    if (bLast && !m_strFileName.empty())
        m_bOpenFile = true;
}

void CMyCommandLineInfo::ParseCommandLine(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i)
        ParseParam(args[i], i + 1 == args.size());
    ApplyEnvironment();
}

// Relies on the flags that ParseParam sets, so it must run after parsing. A variable that is set
// but empty replaces the setting with an empty text; one that is not set leaves the viewer's
// default.
void CMyCommandLineInfo::ApplyEnvironment() {
    if (!m_bComOrUserGiven) {
        if (const char* v = std::getenv("ORVALE_COMORUSER"))
            m_settings.m_strComOrUser = v;
    }
    if (!m_bPasswordGiven) {
        if (const char* v = std::getenv("ORVALE_PASSWORD"))
            m_settings.m_strPassword = v;
    }
}

} // namespace viewer
