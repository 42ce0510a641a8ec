// What a mail server or the update script answers, over a real loopback connection: the SMTP
// client's reply steps (HELO, EHLO with AUTH LOGIN or CRAM-MD5), the POP3 replies of POP before
// SMTP, and the update check's HTTP reply. Byte 0 picks the client (0-3 SMTP by its
// authentication mode, 4 the update check); the rest is what the server sends, for POP before
// SMTP the POP3 session, NUL, the SMTP session.
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzLoopback.h"
#include "manager/netsvc/CSMTPC.h"
#include "manager/netsvc/CUpdateCheck.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The server side: one listening socket; each connection gets its part of the input.
class CFakeServer {
public:
    CFakeServer() {
        m_listen = FuzzLoopbackSocket(SOCK_STREAM | SOCK_NONBLOCK, m_nPort);
        if (listen(m_listen, 8) != 0)
            std::abort();
    }
    int Port() const { return m_nPort; }

    // Takes a waiting connection and sends it its part; false when none is waiting.
    bool Accept(std::string_view part) {
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK);
        if (fd < 0)
            return false;
        EndConnection();
        m_fd = fd;
        m_bHalfClosed = false;
        while (!part.empty()) {
            const ssize_t n = send(m_fd, part.data(), part.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break; // what the socket does not take is not sent
            part.remove_prefix(size_t(n));
        }
        return true;
    }
    // All sent has reached the client.
    bool Delivered() const {
        int unsent = 0;
        return m_fd < 0 || (ioctl(m_fd, SIOCOUTQ, &unsent) == 0 && unsent == 0);
    }
    // The end of the server's replies, for a client still waiting.
    void HalfClose() {
        if (m_fd >= 0 && !m_bHalfClosed)
            shutdown(m_fd, SHUT_WR);
        m_bHalfClosed = true;
    }
    bool HalfClosed() const { return m_fd < 0 || m_bHalfClosed; }
    // Connections of a client that ended before they were taken.
    void DropWaiting() {
        for (int fd; (fd = accept4(m_listen, nullptr, nullptr, 0)) >= 0;)
            close(fd);
    }
    // A client that closed first leaves nothing behind when we reset.
    void EndConnection() {
        if (m_fd < 0)
            return;
        linger l{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        close(m_fd);
        m_fd = -1;
    }

private:
    int m_listen = -1;
    int m_nPort = 0;
    int m_fd = -1;
    bool m_bHalfClosed = false;
};

QAbstractEventDispatcher& Dispatcher() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return *QCoreApplication::eventDispatcher();
}

// Runs the event loop until done, handing each new connection the next part; once the client
// has read everything and waits for more, the server ends its side.
template <typename Done>
void Serve(CFakeServer& server, std::string_view first, std::string_view second, Done done) {
    QAbstractEventDispatcher& dispatcher = Dispatcher();
    int connections = 0;
    int quiet = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (Clock::now() > deadline)
            std::abort(); // a client that neither finishes nor fails on a closed connection
        if (connections < 2 && server.Accept(connections == 0 ? first : second)) {
            ++connections;
            quiet = 0;
        }
        const bool any = dispatcher.processEvents(QEventLoop::AllEvents);
        quiet = any || !server.Delivered() ? 0 : quiet + 1;
        if (quiet > 3 && !server.HalfClosed()) {
            server.HalfClose();
            quiet = 0;
        }
        if (quiet > 50) // a client between connections
            std::this_thread::yield();
    }
    server.EndConnection();
    server.DropWaiting();
}

// Loopback connections leave TIME_WAIT entries behind; a bound on their rate keeps this
// process from filling the machine's table.
void Pace() {
    static auto next = Clock::now();
    std::this_thread::sleep_until(next);
    next = std::max(next, Clock::now() - std::chrono::seconds(1)) + std::chrono::milliseconds(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool unproxied = [] {
        for (const char* name : {"http_proxy", "HTTP_PROXY"})
            unsetenv(name);
        return true;
    }();
    (void)unproxied;
    Dispatcher(); // the application before the first socket notifier
    static CFakeServer server;
    if (size < 1)
        return 0;
    Pace();
    const int client = data[0] % 5;
    const std::string_view replies = FuzzView(data + 1, size - 1);
    if (client == 4) {
        CUpdateCheck check;
        check.SetTimeout(2000);
        bool finished = false;
        if (!check.Start("127.0.0.1:" + std::to_string(server.Port()),
                         [&](CUpdateCheck::Outcome, const std::string&) { finished = true; }))
            std::abort();
        Serve(server, replies, {}, [&] { return finished; });
        return 0;
    }
    std::string_view pop, smtp = replies;
    if (client == CSMTPC::kAuthPopBeforeSmtp) {
        const size_t nul = replies.find('\0');
        pop = replies.substr(0, nul);
        smtp = nul == std::string_view::npos ? std::string_view() : replies.substr(nul + 1);
    }
    CSMTPC mail;
    mail.SetServer("127.0.0.1", server.Port(), client, "user", "secret");
    mail.SetPopPort(server.Port());
    std::vector<std::string> parts = {"body line\r\n.leading dot"};
    if (!mail.SendMail("a@example.com, c@example.com", "b@example.com", "subject", parts))
        std::abort();
    if (client == CSMTPC::kAuthPopBeforeSmtp)
        Serve(server, pop, smtp, [&] { return mail.m_nState == CSMTPC::kIdle; });
    else
        Serve(server, smtp, {}, [&] { return mail.m_nState == CSMTPC::kIdle; });
    return 0;
}
