/*
 * Asks a server over one HTTP GET whether this version is current and hands the answer to a
 * callback. Start chooses the peer, server or proxy, builds the request and arms the timer; name
 * lookup, Connect, OnWritable and OnReadable carry it on from the event loop. A judged reply and a
 * failure both end in Finish, which tears everything down before the callback runs. The one
 * single-shot timer limits lookup plus connect, then the waits for the reply, and also delivers
 * failures met inside Start.
 */
#include "manager/netsvc/CUpdateCheck.h"

#include "common/text/TextUtil.h"
#include "manager/netsvc/TcpConnect.h"
#include "platform/UserProfile.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Changes ASCII letters only, whatever the locale; other bytes pass through and the length stays
// the same.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// "host", "host:port" or "[v6]:port"; false when malformed.
bool SplitServer(const std::string& text, std::string& host, int& port) {
    std::string s = text::Trim(text, text::kBlankLine);
    port = 80;
    std::string portText;
    // "[::1]:8080" has its bracket at 4, so the host is "::1" and the port text starts at 6.
    if (!s.empty() && s[0] == '[') {
        size_t close = s.find(']');
        if (close == std::string::npos)
            return false;
        host = s.substr(1, close - 1);
        if (close + 1 < s.size()) {
            if (s[close + 1] != ':')
                return false;
            portText = s.substr(close + 2);
        }
    } else {
        // An IPv6 address without brackets is refused: "fe80::1" splits into host "fe80" and port
        // text ":1", which is no number.
        size_t colon = s.find(':');
        host = s.substr(0, colon);
        if (colon != std::string::npos)
            portText = s.substr(colon + 1);
    }
    if (host.empty() || host.find_first_of(" \t\r\n/") != std::string::npos)
        return false;
    // The search for a colon catches "host:", whose empty port text is refused instead of falling
    // back to 80.
    if (!portText.empty() || s.find(':') != std::string::npos) {
        char* end = nullptr;
        long v = std::strtol(portText.c_str(), &end, 10);
        if (portText.empty() || *end || v <= 0 || v > 65535)
            return false;
        port = int(v);
    }
    return true;
}

// The system's proxy: http_proxy unless no_proxy names the host.
bool ProxyFor(const std::string& host, std::string& proxyHost, int& proxyPort) {
    // The lower-case name wins, and a variable set to nothing counts as unset.
    const char* env = std::getenv("http_proxy");
    if (!env || !*env)
        env = std::getenv("HTTP_PROXY");
    if (!env || !*env)
        return false;
    const char* no = std::getenv("no_proxy");
    if (!no || !*no)
        no = std::getenv("NO_PROXY");
    if (no) {
        std::string list = no, h = Lower(host);
        size_t pos = 0;
        while (pos <= list.size()) {
            size_t comma = list.find(',', pos);
            std::string item =
                Lower(text::Trim(list.substr(pos, comma == std::string::npos ? comma : comma - pos),
                                 text::kBlankLine));
            if (!item.empty() && item[0] == '.')
                item.erase(0, 1);
            if (item == "*" ||
                (!item.empty() &&
                 (h == item || (h.size() > item.size() &&
                                h.compare(h.size() - item.size(), item.size(), item) == 0 &&
                                h[h.size() - item.size() - 1] == '.'))))
                return false;
            if (comma == std::string::npos)
                break;
            pos = comma + 1;
        }
    }
    std::string url = env;
    size_t scheme = url.find("://");
    if (scheme != std::string::npos)
        url.erase(0, scheme + 3);
    url = url.substr(0, url.find('/'));
    size_t at = url.rfind('@');
    if (at != std::string::npos)
        url.erase(0, at + 1);
    return SplitServer(url, proxyHost, proxyPort);
}

} // namespace

CUpdateCheck::CUpdateCheck() = default;

// Goes past Finish, so a check still under way ends without its callback.
CUpdateCheck::~CUpdateCheck() {
    CloseSocket();
}

std::string CUpdateCheck::ConfiguredServer(const platform::CUserProfile& profile) {
    return text::Trim(profile.GetProfileString("Setup", kSettingKey, ""), text::kBlankLine);
}

// Without the marker every text is Outdated, the "ERROR:" texts of ResultText and an empty body
// among them.
CUpdateCheck::Outcome CUpdateCheck::Judge(const std::string& resultText) {
    return resultText.find(kMarker) != std::string::npos ? Outcome::Current : Outcome::Outdated;
}

bool CUpdateCheck::Start(const std::string& server, Done done) {
    if (IsBusy())
        return false;
    std::string host;
    int port = 80;
    if (!SplitServer(server, host, port))
        return false;

    // SplitServer took the brackets off; they return here so that the colons of the address stay
    // apart from the port's, as in "[::1]:8080".
    std::string hostHeader = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != 80)
        hostHeader += ":" + std::to_string(port);
    std::string target = "/" + std::string(kObject);
    std::string connectHost = host;
    int connectPort = port;
    std::string proxyHost;
    int proxyPort = 80;
    // A proxy needs the absolute URL to know where to go. The Host header still names the server;
    // only the connection goes elsewhere.
    if (ProxyFor(host, proxyHost, proxyPort)) {
        target = "http://" + hostHeader + target;
        connectHost = proxyHost;
        connectPort = proxyPort;
    }
    // HTTP/1.0: the body ends where the connection does, never in chunks.
    m_strRequest = "GET " + target + " HTTP/1.0\r\nHost: " + hostHeader +
                   "\r\nUser-Agent: " + kAgent + "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    m_reply.Clear();
    m_done = std::move(done);

    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        // A wait that ran out, or a failure found while starting and handed over here.
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Unreachable(); });
    }
    // Set before the lookup, when there is no descriptor yet, so that IsBusy already refuses a
    // second Start.
    m_bPending = true;
    // One time-out covers the name lookup and the connect.
    m_timer->start(m_nTimeoutMs);
    // A failure here restarts the timer at 0 instead of calling Unreachable, so the callback never
    // runs inside Start.
    if (CNameLookup::IsNumeric(connectHost)) {
        if (!Connect(connectHost, connectPort))
            m_timer->start(0);
        return true;
    }
    const bool looking = m_lookup.Start(
        connectHost, m_nTimeoutMs,
        [this, connectPort](CNameLookup::Status status, const std::vector<std::string>& addresses) {
            // Only the first address is tried; if it fails, the check ends as Unreachable.
            if (status != CNameLookup::Status::Found || !Connect(addresses.front(), connectPort))
                Unreachable();
        });
    if (!looking)
        m_timer->start(0);
    return true;
}

bool CUpdateCheck::Connect(const std::string& address, int port) {
    int err = 0;
    m_fd = tcpconnect::Start(address, port, err);
    if (m_fd < 0)
        return false;
    m_bConnecting = true;
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
    QObject::connect(m_writeNotifier.get(), &QSocketNotifier::activated, [this] { OnWritable(); });
    m_readNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    // Stays off until OnWritable has seen the connect succeed, so OnReadable cannot run on a
    // socket still connecting.
    m_readNotifier->setEnabled(false);
    QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    return true;
}

void CUpdateCheck::Cancel() {
    CloseSocket();
    m_bPending = false;
    m_done = nullptr;
}

void CUpdateCheck::CloseSocket() {
    m_lookup.Cancel();
    // The notifiers go before the descriptor is closed, because they watch its number, which the
    // system may hand out again.
    m_readNotifier.reset();
    m_writeNotifier.reset();
    if (m_timer)
        m_timer->stop();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_bConnecting = false;
}

void CUpdateCheck::OnWritable() {
    // The first writable event only says the connect has ended, well or badly; SO_ERROR tells
    // which.
    if (m_bConnecting) {
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
        if (err != 0) {
            Unreachable();
            return;
        }
        m_bConnecting = false;
        m_readNotifier->setEnabled(true);
        // The connect's limit ends here; a fresh one covers sending and the wait for the first
        // bytes.
        m_timer->start(m_nTimeoutMs);
    }
    while (!m_strRequest.empty()) {
        ssize_t n = send(m_fd, m_strRequest.data(), m_strRequest.size(), MSG_NOSIGNAL);
        if (n > 0) {
            // m_strRequest keeps only the unsent rest, so after EAGAIN the next writable event
            // resumes where this one stopped.
            m_strRequest.erase(0, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        Unreachable();
        return;
    }
    // A socket with room to send stays writable, so a notifier left on would fire without pause.
    m_writeNotifier->setEnabled(false);
}

void CUpdateCheck::OnReadable() {
    // The script answers a few bytes; a server that never stops is not one.
    switch (m_reply.ReadFrom(m_fd)) {
    case CLineReader::Status::Open:
        if (ReplyComplete())
            break;
        // Each arrival of data restarts the limit, which bounds a silence and not the whole reply.
        m_timer->start(m_nTimeoutMs);
        return;
    case CLineReader::Status::Closed:
        break;
    case CLineReader::Status::Error: // reset by the peer
    case CLineReader::Status::Overflow:
        Unreachable();
        return;
    }
    // The peer closed without sending a byte, which is no answer to judge.
    if (m_reply.Buffer().empty()) {
        Unreachable();
        return;
    }
    std::string text = ResultText();
    Finish(Judge(text), text);
}

// Done early when the head gave a length and the body has it.
bool CUpdateCheck::ReplyComplete() const {
    const std::string& reply = m_reply.Buffer();
    size_t head = reply.find("\r\n\r\n");
    if (head == std::string::npos)
        return false;
    std::string lower = Lower(reply.substr(0, head));
    // The leading line break ties the match to the start of a header line, and counts in the 17
    // characters skipped below.
    size_t p = lower.find("\r\ncontent-length:");
    if (p == std::string::npos)
        return false;
    unsigned long len = std::strtoul(lower.c_str() + p + 17, nullptr, 10);
    // With the blank line at 80 and a length of 13, the reply is complete from 97 bytes on.
    return reply.size() - (head + 4) >= len;
}

std::string CUpdateCheck::ResultText() const {
    const std::string& reply = m_reply.Buffer();
    size_t headEnd = reply.find("\r\n\r\n");
    size_t sep = 4;
    // Also accepts heads with bare LF line ends; ReplyComplete does not, so such a reply is read
    // until the peer closes.
    if (headEnd == std::string::npos) {
        headEnd = reply.find("\n\n");
        sep = 2;
    }
    std::string statusLine = reply.substr(0, reply.find_first_of("\r\n"));
    int major = 0, minor = 0, status = 0;
    if (std::sscanf(statusLine.c_str(), "HTTP/%d.%d %d", &major, &minor, &status) != 3)
        return "ERROR:QueryInfoStatusCode()";
    if (status != 200)
        return "ERROR:StatusCode：" + std::to_string(status);
    std::string body = headEnd == std::string::npos ? std::string() : reply.substr(headEnd + sep);
    std::string text;
    // Joins the lines, so a marker broken by a line end is still found.
    for (char c : body)
        if (c != '\r' && c != '\n')
            text += c;
    return text;
}

void CUpdateCheck::Finish(Outcome outcome, const std::string& text) {
    CloseSocket();
    m_bPending = false;
    // The callback is moved out and the busy state cleared first, so that it may call Start again
    // at once.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(outcome, text);
}
