/*
 * Turns syslog datagrams into text lines and queues them in m_lineList until the owner takes them.
 * Start opens the UDP receiver with OnDatagram as its handler; for each datagram that formats the
 * sender's address and lets MakeLine split off the priority and build the line. The priority
 * number carries two values, severity in its low three bits and facility above them, which the two
 * name functions look up.
 */
#include "manager/netsvc/CSyslogd.h"

#include "manager/netsvc/ReceivedText.h"

#include <arpa/inet.h>
#include <climits>

namespace {

// PRI as the text before ">" reads as a decimal number: leading blanks and a sign, digits up
// to the first other character, 0 without digits. Saturates instead of overflowing.
int ReadPri(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value never grows past about ten times INT_MAX, well within
        // a long long.
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -value : value);
}

} // namespace

CSyslogd::CSyslogd() : m_receiver("syslog", kMaxDatagram) {}

CSyslogd::~CSyslogd() = default;

bool CSyslogd::Start(int port) {
    // The queue and the count are reset even if the open then fails. The error text is copied
    // either way, so a good start clears an old one.
    m_lineList.clear();
    m_nQueueFull = 0;
    const bool bOpen = m_receiver.Open(
        port, false, [this](std::string_view d, const sockaddr_in& from) { OnDatagram(d, from); });
    m_strError = m_receiver.GetError();
    return bOpen;
}

void CSyslogd::Stop() {
    m_lineList.clear();
    m_receiver.Close();
}

void CSyslogd::OnReceive(int error) {
    if (error == 0)
        m_receiver.OnReceive();
}

void CSyslogd::OnDatagram(std::string_view datagram, const sockaddr_in& from) {
    // A full queue keeps its older lines and drops the new one, before any work is spent on it.
    if (m_lineList.size() >= kMaxQueued) {
        ++m_nQueueFull;
        return;
    }
    char addr[INET_ADDRSTRLEN] = "0.0.0.0";
    if (from.sin_family == AF_INET)
        inet_ntop(AF_INET, &from.sin_addr, addr, sizeof addr);
    std::string line;
    if (MakeLine(datagram, addr, &line))
        m_lineList.push_back(std::move(line));
}

bool CSyslogd::MakeLine(std::string_view datagram, const std::string& sender, std::string* line) {
    if (datagram.size() <= 2)
        return false;
    const size_t open = datagram.find('<');
    if (open == std::string_view::npos)
        return false;
    const std::string_view rest = datagram.substr(open + 1);
    const size_t close = rest.find('>');
    if (close == std::string_view::npos)
        return false;
    const int pri = ReadPri(rest.substr(0, close));
    const std::string message = netsvc::ReceivedTextToLine(rest.substr(close + 1));
    // With a null line the call only tells whether the datagram would be taken.
    if (line) {
        *line = sender;
        *line += '\t';
        *line += std::to_string(pri & 7);
        *line += '\t';
        *line += SeverityName(pri);
        *line += ' ';
        *line += FacilityName(pri);
        *line += ' ';
        *line += message;
    }
    return true;
}

const char* CSyslogd::SeverityName(int pri) {
    static const char* const kNames[8] = {"緊急", "警報", "致命的", "エラー",
                                          "注意", "通知", "情報",   "デバック"};
    // The mask keeps the index within 0 to 7 even for a negative number: -1 gives 7.
    return kNames[pri & 7];
}

const char* CSyslogd::FacilityName(int pri) {
    static const char* const kLow[12] = {"カーネル", "ユーザ",   "メール",   "デーモン",
                                         "認証",     "syslog",   "プリンタ", "ニュース",
                                         "UUCP",     "定期処理", "認証",     "FTP"};
    static const char* const kLocal[8] = {"ローカル0", "ローカル1", "ローカル2", "ローカル3",
                                          "ローカル4", "ローカル5", "ローカル6", "ローカル7"};
    // The mask leaves seven bits, so facility is 0 to 127 whatever the sender wrote. 165 gives 160
    // >> 3 = 20, the name "ローカル4". 12 to 15 and everything above 24 have no name here.
    const int facility = (pri & 0x3F8) >> 3;
    if (facility < 12)
        return kLow[facility];
    if (facility >= 16 && facility <= 23)
        return kLocal[facility - 16];
    if (facility == 24)
        return "マーク";
    return "未定義";
}
