/*
 * Sends one mail as a state machine stepped by server replies. SendMail builds the text, picks the
 * first state and calls Connect, which looks the name up if needed and opens a non-blocking
 * socket. OnReadable collects bytes, TakeReply cuts out one whole reply, and RunStep checks it
 * against m_nState and queues the next command through SendLine and Flush. States 8 to 10 are the
 * POP3 login, 0 to 7 the SMTP dialogue. Any error ends in Fail, which makes the object idle with
 * result -1.
 */
#include "manager/netsvc/CSMTPC.h"

#include "common/charset/Charset.h"
#include "common/text/TextUtil.h"
#include "manager/netsvc/CBase64.h"
#include "manager/netsvc/SmtpMessage.h"
#include "manager/netsvc/TcpConnect.h"
#include "platform/ServicePort.h"

#include <QSocketNotifier>

#include <cerrno>
#include <ctime>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string LocalHostName() {
    char name[256] = {};
    // One byte is held back and the buffer starts zeroed, so a name cut short by gethostname still
    // ends in a null.
    if (gethostname(name, sizeof name - 1) != 0 || !name[0])
        return "localhost";
    return name;
}

void Wipe(std::string& s) {
    // explicit_bzero is not optimised away as a plain memset before clear() could be.
    explicit_bzero(s.data(), s.size());
    s.clear();
}

} // namespace

CSMTPC::CSMTPC()
    : m_nSmtpPort(platform::GetServicePort("smtp", "tcp", 25)),
      m_nPopPort(platform::GetServicePort("pop3", "tcp", 110)) {}

CSMTPC::~CSMTPC() {
    CloseSocket();
    Wipe(m_strPassword);
}

void CSMTPC::SetServer(const std::string& server, int port, int authMode, const std::string& user,
                       const std::string& password) {
    m_strServer = server;
    if (port != -1)
        m_nSmtpPort = port;
    m_nAuthMode = authMode;
    m_strUser = user;
    // The old password is overwritten before the assignment, which might otherwise move to a new
    // block and leave the old text in freed memory.
    Wipe(m_strPassword);
    m_strPassword = password;
}

bool CSMTPC::SendMail(const std::string& to, const std::string& from, const std::string& subject,
                      std::vector<std::string>& parts) {
    // The parts are taken before the checks, so the caller's vector is empty even when the mail is
    // refused.
    std::vector<std::string> body = std::move(parts);
    parts.clear();
    if (m_strServer.empty() || to.empty() || from.empty() || subject.empty())
        return false;
    // A line break would end the command line and start another one of the sender's choice.
    if (to.find_first_of("\r\n") != std::string::npos ||
        from.find_first_of("\r\n") != std::string::npos)
        return false;
    std::vector<std::string> recipients = smtpmsg::ParseRecipients(to);
    if (recipients.empty())
        return false;

    // Drops a mail still under way; the checks above leave it untouched when they refuse the new
    // one.
    CloseSocket();
    m_strServerAddress.clear(); // looked up again for every mail
    m_recipients = std::move(recipients);
    m_strSender = from;
    std::time_t now = std::time(nullptr);
    m_strMailText = charset::Utf8ToCp932(smtpmsg::BuildMailText(to, from, subject, body, now));
    m_nResult = -1;
    m_nAuthStep = 0;

    // A POP login counts for 60 seconds: one made 45 seconds ago lets the mail go straight to
    // SMTP, one made 61 seconds ago is repeated first.
    bool pop = m_nAuthMode == kAuthPopBeforeSmtp && now - m_tLastPop > 60;
    m_nState = pop ? 8 : 0;
    if (!Connect(pop ? m_nPopPort : m_nSmtpPort)) {
        Fail();
        return false;
    }
    m_tStart = now;
    return true;
}

// True means only that a lookup or a connect is under way; later failures show in m_nState and
// m_nResult. On false the caller has to call Fail itself.
bool CSMTPC::Connect(int port) {
    CloseSocket();
    // A reply still being handled belongs to the connection that is going.
    ++m_nSocketSerial;
    if (port <= 0 || port > 65535)
        return false;
    // Set when the SMTP connect follows a POP login, so both connections of one mail go to the
    // same address.
    if (!m_strServerAddress.empty())
        return ConnectTo(m_strServerAddress, port);
    if (CNameLookup::IsNumeric(m_strServer)) {
        m_strServerAddress = m_strServer;
        return ConnectTo(m_strServerAddress, port);
    }
    // A name: resolved in a child, the state stays where it is meanwhile. The owner's time
    // limit on the mail counts this wait too.
    return m_lookup.Start(
        m_strServer, CNameLookup::kDefaultTimeoutMs,
        [this, port](CNameLookup::Status status, const std::vector<std::string>& addresses) {
            if (status != CNameLookup::Status::Found) {
                Fail();
                return;
            }
            // Found implies at least one address. The first is used and the others are not tried.
            m_strServerAddress = addresses.front();
            if (!ConnectTo(m_strServerAddress, port))
                Fail();
        });
}

bool CSMTPC::ConnectTo(const std::string& address, int port) {
    int err = 0;
    m_fd = tcpconnect::Start(address, port, err);
    if (m_fd < 0)
        return false;
    m_bConnecting = true;
    // Reading stays off until the connect has ended. The write notifier is on from the start
    // because a non-blocking connect reports its end, good or bad, by making the socket writable.
    m_readNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    m_readNotifier->setEnabled(false);
    QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
    QObject::connect(m_writeNotifier.get(), &QSocketNotifier::activated, [this] { OnWritable(); });
    return true;
}

// Leaves m_nState and m_nResult alone, so callers set them. Harmless when nothing is open, which
// lets SendMail and Connect call it first.
void CSMTPC::CloseSocket() {
    m_lookup.Cancel();
    // The notifiers go before the descriptor, whose number the system may hand out again as soon
    // as it is closed.
    m_readNotifier.reset();
    m_writeNotifier.reset();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_bConnecting = false;
    m_reply.Clear();
    // Unsent output may hold the password of a PASS or AUTH LOGIN step.
    Wipe(m_strOut);
}

void CSMTPC::Fail() {
    m_nState = kIdle;
    m_nResult = -1;
    CloseSocket();
}

void CSMTPC::Abort() {
    Fail();
}

void CSMTPC::OnConnect(int error) {
    if (error != 0) {
        Fail();
        return;
    }
    m_bConnecting = false;
    if (m_readNotifier)
        m_readNotifier->setEnabled(true);
    // A connected socket is nearly always writable, so with an empty queue the notifier would fire
    // without end.
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_strOut.empty());
}

// The result is kept: after step 7 it is already 0 and must stay so.
void CSMTPC::OnClose(int error) {
    (void)error;
    CloseSocket();
    m_nState = kIdle;
}

void CSMTPC::OnWritable() {
    if (m_bConnecting) {
        int err = 0;
        socklen_t len = sizeof err;
        // Writability alone does not tell success from failure; SO_ERROR holds the outcome of the
        // connect, 0 if it worked.
        if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
        OnConnect(err);
        return;
    }
    if (!Flush())
        Fail();
}

void CSMTPC::OnReadable() {
    unsigned serial = m_nSocketSerial;
    const CLineReader::Status status = m_reply.ReadFrom(m_fd);
    // A server that sends no line end fills the cap: it is not one we can talk to.
    if (status == CLineReader::Status::Error || status == CLineReader::Status::Overflow) {
        Fail();
        return;
    }
    const bool closed = status == CLineReader::Status::Closed;
    // Runs even when the server has closed, since its last reply can arrive together with the
    // close, as the answer to QUIT often does.
    OnReceive(0);
    // A step may have replaced the socket (POP3 done, SMTP connect started).
    if (closed && serial == m_nSocketSerial) {
        if (m_nState != kIdle)
            Fail(); // closed before the reply the step waits for
        else
            OnClose(0);
    }
}

void CSMTPC::OnReceive(int error) {
    if (error != 0) {
        Fail();
        return;
    }
    std::string code, argument;
    unsigned serial = m_nSocketSerial;
    // One read may bring several replies or only part of one. The loop stops at an incomplete
    // reply, when the dialogue ends, or when a step has changed the connection, since the old
    // replies no longer apply.
    while (m_nState != kIdle && serial == m_nSocketSerial && TakeReply(code, argument))
        RunStep(code, argument);
}

// One complete reply: a POP3 reply is one line; an SMTP reply runs to the first line without
// "-" after its code, so a multi-line EHLO answer that arrives in pieces stays one reply.
bool CSMTPC::TakeReply(std::string& code, std::string& argument) {
    bool pop = m_nState >= 8 && m_nState <= 10;
    size_t start = 0;
    std::string line;
    for (size_t next = 0;; start = next) {
        if (!m_reply.FindLine(start, line, next))
            return false;
        // With "250-mail" and "250 AUTH LOGIN" waiting, the first line is passed over and the
        // second gives code "250" and argument "AUTH LOGIN".
        if (!pop && line.size() >= 4 && line[3] == '-')
            continue;
        // Nothing is consumed until the last line is there, so an incomplete reply is scanned
        // again from its start. next lies behind that last line, so the continuation lines go with
        // it.
        m_reply.Consume(next);
        line = text::Trim(line, text::kBlankLine);
        size_t blank = line.find(' ');
        if (blank == std::string::npos) {
            code = argument = line;
        } else {
            code = text::Trim(line.substr(0, blank), text::kBlankLine);
            argument = text::Trim(line.substr(blank + 1), text::kBlankLine);
        }
        return true;
    }
}

// m_nState names the reply being waited for, not the command to send. It moves on only after a
// successful send: a failed one has already run Fail, and setting a state then would overwrite
// kIdle.
void CSMTPC::RunStep(const std::string& code, const std::string& argument) {
    // Compares a prefix, so "2" accepts 220, 250 and 235 alike. On a mismatch the mail has already
    // been failed and the step just returns.
    auto expect = [&](const char* prefix) {
        if (text::StartsWith(code, prefix))
            return true;
        Fail();
        return false;
    };
    switch (m_nState) {
    case 0:
        if (!expect("2"))
            return;
        if (m_nAuthMode == kAuthNone || m_nAuthMode == kAuthPopBeforeSmtp) {
            if (SendLine("HELO " + LocalHostName()))
                m_nState = 1;
        } else {
            // The two logins share state 2 and differ in the sub-step: 0 to 2 for AUTH LOGIN, 10
            // and 11 for CRAM-MD5.
            m_nAuthStep = m_nAuthMode == kAuthLogin ? 0 : 10;
            if (SendLine("EHLO " + LocalHostName()))
                m_nState = 2;
        }
        return;
    case 1:
        if (expect("2") && SendLine("MAIL FROM:" + m_strSender))
            m_nState = 3;
        return;
    case 2:
        switch (m_nAuthStep) {
        case 0:
            if (expect("2") && SendLine("AUTH LOGIN"))
                m_nAuthStep = 1;
            return;
        case 1:
            if (expect("334") && SendLine(CBase64::Encode(m_strUser)))
                m_nAuthStep = 2;
            return;
        case 2:
            // State 1 takes the reply to the login just as it takes the one to HELO: any 2xx leads
            // to MAIL FROM.
            if (expect("334") && SendLine(CBase64::Encode(m_strPassword))) {
                m_nAuthStep = 0;
                m_nState = 1;
            }
            return;
        case 10:
            if (expect("2") && SendLine("AUTH CRAM-MD5"))
                m_nAuthStep = 11;
            return;
        case 11: {
            if (!expect("334"))
                return;
            // The text after 334 is the server's challenge. An empty response ends the mail.
            std::string response = smtpmsg::CramMd5Response(argument, m_strUser, m_strPassword);
            if (response.empty()) {
                Fail();
                return;
            }
            if (SendLine(response)) {
                m_nAuthStep = 0;
                m_nState = 1;
            }
            return;
        }
        default:
            Fail();
            return;
        }
    case 3: {
        if (!expect("2"))
            return;
        if (m_recipients.empty()) {
            Fail();
            return;
        }
        std::string rcpt = m_recipients.front();
        m_recipients.erase(m_recipients.begin());
        // State 3 takes the reply to MAIL FROM and to every RCPT but the last. With two recipients
        // the states run 3, 3, 4. One refused recipient fails the whole mail.
        if (SendLine("RCPT TO:" + rcpt))
            m_nState = m_recipients.empty() ? 4 : 3;
        return;
    }
    case 4:
        if (expect("2") && SendLine("DATA"))
            m_nState = 5;
        return;
    case 5:
        if (expect("3") && SendMailText())
            m_nState = 6;
        return;
    case 6:
        // The server has accepted the text here, but m_nResult turns 0 only once QUIT is answered
        // too.
        if (expect("2") && SendLine("QUIT"))
            m_nState = 7;
        return;
    case 7:
        if (!expect("2"))
            return;
        m_nResult = 0;
        m_nState = kIdle;
        CloseSocket();
        return;
    case 8:
        if (expect("+OK") && SendLine("USER " + m_strUser))
            m_nState = 9;
        return;
    case 9:
        if (expect("+OK") && SendLine("PASS " + m_strPassword))
            m_nState = 10;
        return;
    case 10:
        if (!expect("+OK"))
            return;
        m_tLastPop = std::time(nullptr);
        // Set before Connect, as the greeting of the SMTP server is the next reply. Connect closes
        // the POP3 socket and raises the serial, which ends the loop in OnReceive.
        m_nState = 0;
        if (!Connect(m_nSmtpPort))
            Fail();
        return;
    default:
        Fail();
        return;
    }
}

// False means Fail has already run, so callers need no clean-up.
bool CSMTPC::SendLine(const std::string& line) {
    m_strOut += text::Trim(line, text::kBlankLine);
    m_strOut += "\r\n";
    if (Flush())
        return true;
    Fail();
    return false;
}

// Body lines keep their leading blanks; only the CR of a CR LF line end goes, since CR LF is
// put back on every line.
bool CSMTPC::SendMailText() {
    size_t pos = 0;
    const std::string& text = m_strMailText;
    while (pos < text.size()) {
        // Searching bytes works for CP932: the second byte of a double-byte character is 0x40 or
        // above, so it is never a line feed, CR or dot.
        size_t eol = text.find('\n', pos);
        size_t end = eol == std::string::npos ? text.size() : eol;
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line holding just "." ends the mail, so a leading dot is doubled, ".sig" going out as
        // "..sig"; the server removes the extra one.
        if (!line.empty() && line[0] == '.')
            m_strOut += '.';
        m_strOut += line;
        m_strOut += "\r\n";
        // A final line feed adds no empty line: "a\nb\n" and "a\nb" both send two lines.
        pos = eol == std::string::npos ? text.size() : eol + 1;
    }
    return SendLine(".");
}

// Sends what is queued; what the socket does not take now goes when it becomes writable,
// so a slow server never holds the thread. The owner's time limit ends a server that never
// takes it.
bool CSMTPC::Flush() {
    if (m_fd < 0)
        return false;
    // Output queued during the connect counts as accepted; OnConnect turns the write notifier on
    // for it.
    if (m_bConnecting)
        return true;
    while (!m_strOut.empty()) {
        // MSG_NOSIGNAL turns a connection closed by the server into an EPIPE error instead of a
        // SIGPIPE that would end the process.
        ssize_t n = send(m_fd, m_strOut.data(), m_strOut.size(), MSG_NOSIGNAL);
        if (n > 0) {
            explicit_bzero(m_strOut.data(), size_t(n));
            m_strOut.erase(0, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        return false;
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_strOut.empty());
    return true;
}
