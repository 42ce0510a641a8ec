#include "manager/netsvc/CSyslogd.h"

#include "manager/netsvc/ReceivedText.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -value : value);
}

// Inbound datagrams taken per notification before the event loop gets its turn again.
constexpr int kBurst = 64;

} // namespace

CSyslogd::CSyslogd() = default;

CSyslogd::~CSyslogd() {
    CloseSocket();
}

void CSyslogd::CloseSocket() {
    m_notifier.reset();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_nPort = 0;
}

bool CSyslogd::Start(int port) {
    m_lineList.clear();
    CloseSocket();
    m_strError.clear();
    if (port < 0 || port > 65535) {
        m_strError = "syslog: invalid UDP port " + std::to_string(port);
        return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_strError = std::string("syslog: cannot create a UDP socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(uint16_t(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        m_strError =
            "syslog: cannot bind UDP port " + std::to_string(port) + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_fd = fd;
    m_nPort = ntohs(a.sin_port);
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { OnReceive(0); });
    return true;
}

void CSyslogd::Stop() {
    m_lineList.clear();
    CloseSocket();
}

void CSyslogd::OnReceive(int error) {
    if (error != 0 || m_fd < 0)
        return;
    char buf[kMaxDatagram + 1];
    for (int i = 0; i < kBurst; ++i) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        // MSG_TRUNC gives the datagram's real length, so one too long is known and dropped.
        const ssize_t n = recvfrom(m_fd, buf, sizeof buf, MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break; // EAGAIN, or an error the next datagram may not have
        }
        if (size_t(n) > kMaxDatagram)
            continue;
        char addr[INET_ADDRSTRLEN] = "0.0.0.0";
        if (from.sin_family == AF_INET)
            inet_ntop(AF_INET, &from.sin_addr, addr, sizeof addr);
        std::string line;
        if (MakeLine(std::string_view(buf, size_t(n)), addr, &line))
            m_lineList.push_back(std::move(line));
    }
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
    return kNames[pri & 7];
}

const char* CSyslogd::FacilityName(int pri) {
    static const char* const kLow[12] = {"カーネル", "ユーザ",   "メール",   "デーモン",
                                         "認証",     "syslog",   "プリンタ", "ニュース",
                                         "UUCP",     "定期処理", "認証",     "FTP"};
    static const char* const kLocal[8] = {"ローカル0", "ローカル1", "ローカル2", "ローカル3",
                                          "ローカル4", "ローカル5", "ローカル6", "ローカル7"};
    const int facility = (pri & 0x3F8) >> 3;
    if (facility < 12)
        return kLow[facility];
    if (facility >= 16 && facility <= 23)
        return kLocal[facility - 16];
    if (facility == 24)
        return "マーク";
    return "未定義";
}
