// The update check against a local HTTP peer; nothing leaves the machine.
#include "manager/netsvc/CUpdateCheck.h"
#include "platform/UserProfile.h"
#include "tests/manager/netsvc/ServiceTestUtil.h"
#include "tests/manager/netsvc/StubResolver.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Outcome = CUpdateCheck::Outcome;

// Runs whole update requests against local servers and compares the outcome and text that the
// check hands to its callback. The fixture clears the proxy variables before each test, and
// StartPeer launches a scripted HTTP server that leaves its port number and a copy of the request
// as files in the temporary folder. Run starts a check and turns the event loop until the callback
// has filled a Result, so a test reads like a blocking call. Servers that refuse, stay silent or
// cannot be looked up are made from plain sockets and a stub resolver.
struct Result {
    Outcome outcome;
    std::string text;
};

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        svctest::EnsureApp();
        // The check honours these variables, so one inherited from the shell or left by the proxy
        // test would send the loopback requests elsewhere.
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
    }

    // Starts the peer answering status and body; returns "127.0.0.1:<port>".
    std::string StartPeer(int status, const std::string& body) {
        testsupport::WriteFileBytes(m_dir.File("body"), body);
        EXPECT_TRUE(
            m_peer.Start({svctest::Python(),
                          testsupport::SourceDir() + "tests/manager/netsvc/peers/http_peer.py",
                          m_dir.Path(), std::to_string(status), m_dir.File("body")}));
        // The port file doubles as the ready signal. A file left by an earlier peer in the same
        // folder would be taken at once, so a test that starts two peers removes it in between.
        std::string port = svctest::WaitForFile(m_dir.File("port"), 15000);
        EXPECT_FALSE(port.empty());
        return "127.0.0.1:" + std::to_string(std::atoi(port.c_str()));
    }

    // Empty when Start refuses the server, or when no callback came within 10 s, which is also
    // recorded as a failure. Once the callback has run, the check must be idle again.
    std::optional<Result> Run(CUpdateCheck& check, const std::string& server) {
        std::optional<Result> result;
        if (!check.Start(server, [&](Outcome o, const std::string& t) { result = Result{o, t}; }))
            return std::nullopt;
        EXPECT_TRUE(svctest::RunUntil([&] { return result.has_value(); }, 10000));
        EXPECT_FALSE(check.IsBusy());
        return result;
    }

    testsupport::TempDir m_dir;
    // Declared after m_dir and so destroyed before it: the peer goes before the folder it works
    // in.
    svctest::CPeerProcess m_peer;
};

TEST_F(UpdateCheckTest, AsksWithTheAgentAndFindsTheMarker) {
    // The marker is broken by a CR LF and later lines end in a bare LF, so both kinds of line end
    // must vanish before #ORVALEVEROK# can be found.
    std::string server = StartPeer(200, "<html>\r\n<p>#ORVALE\r\nVEROK#</p>\n</html>\n");
    CUpdateCheck check;
    auto result = Run(check, server);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Current); // the body's lines are joined first
    EXPECT_EQ(result->text, "<html><p>#ORVALEVEROK#</p></html>");

    std::string request = svctest::WaitForFile(m_dir.File("request-1.txt"), 5000);
    EXPECT_EQ(request.substr(0, request.find('\n')),
              "GET /cgi-bin/orvale/orvale.cgi?orvver=041107 HTTP/1.0");
    // The closing line feed in the searched text pins the end of the header, so a longer value
    // would not match.
    EXPECT_NE(request.find("User-Agent: ORVALECheckUpdate\n"), std::string::npos) << request;
    EXPECT_NE(request.find("Host: " + server + "\n"), std::string::npos) << request;
}

TEST_F(UpdateCheckTest, AnyOtherReplyAnnouncesAnUpdate) {
    {
        // By name: looked up first.
        std::string server = StartPeer(200, "version 4.7 is out\n");
        server.replace(0, server.find(':'), "localhost");
        CUpdateCheck check;
        auto result = Run(check, server);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, Outcome::Outdated);
        m_peer.Stop();
        // Without this the next StartPeer would read the stopped peer's port and address a server
        // that is gone.
        std::remove(m_dir.File("port").c_str());
    }
    std::string server = StartPeer(404, "#ORVALEVEROK#"); // the marker of an error page counts not
    CUpdateCheck check;
    auto result = Run(check, server);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Outdated);
    // The colon before the code is the full-width character; an ASCII one would not compare equal.
    EXPECT_EQ(result->text, "ERROR:StatusCode：404");
    // Judge gets the error text directly, because the peer has no way to provoke this one.
    EXPECT_EQ(CUpdateCheck::Judge("ERROR:QueryInfoStatusCode()"), Outcome::Outdated);
}

TEST_F(UpdateCheckTest, AServerThatCannotBeAskedChangesNothing) {
    // Refused: a port bound and not listening. Silent: a listener that never answers.
    int refused = socket(AF_INET, SOCK_STREAM, 0);
    int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int ports[2];
    int fds[2] = {refused, silent};
    for (int i = 0; i < 2; ++i) {
        // The copy still has port 0, so the system picks a free port and getsockname tells which.
        // Both sockets stay open through the loop, which keeps the refused port from being given
        // to another process.
        sockaddr_in b = a;
        ASSERT_EQ(bind(fds[i], reinterpret_cast<sockaddr*>(&b), sizeof b), 0);
        socklen_t len = sizeof b;
        getsockname(fds[i], reinterpret_cast<sockaddr*>(&b), &len);
        ports[i] = ntohs(b.sin_port);
    }
    // The kernel completes connections from the backlog although nobody accepts them, so the check
    // connects and then waits for a reply until its 300 ms are over.
    listen(silent, 4);
    for (int port : ports) {
        CUpdateCheck check;
        check.SetTimeout(300);
        auto result = Run(check, "127.0.0.1:" + std::to_string(port));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, Outcome::Unreachable) << port;
    }
    close(refused);
    close(silent);
}

// The time-out covers the name lookup; a cancel while it runs kills it.
TEST_F(UpdateCheckTest, ALookupThatNeverAnswersIsBoundedAndCancelled) {
    svctest::CStubResolver resolver;
    CUpdateCheck check;
    check.SetTimeout(300);
    QElapsedTimer clock;
    clock.start();
    auto result = Run(check, "updates.silent.test");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Unreachable);
    EXPECT_GE(clock.elapsed(), 280); // a coarse timer may fire a little early

    // With a minute to go the time-out cannot end this lookup within the waits below, so the idle
    // state and the child's end must come from Cancel.
    check.SetTimeout(60000);
    bool called = false;
    ASSERT_TRUE(
        check.Start("updates.silent.test", [&](Outcome, const std::string&) { called = true; }));
    // Waiting for the child makes sure that the cancel strikes a lookup already under way.
    const pid_t child = resolver.WaitForChild(5000);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(check.IsBusy());
    check.Cancel();
    EXPECT_FALSE(check.IsBusy());
    EXPECT_TRUE(resolver.WaitGone(child, 5000));
    // A cancelled check reports no outcome at all, not even Unreachable.
    EXPECT_FALSE(called);
}

TEST_F(UpdateCheckTest, NothingIsSentWithoutAServer) {
    CUpdateCheck check;
    bool called = false;
    auto done = [&](Outcome, const std::string&) { called = true; };
    // Nothing, blanks only, a missing port, a port above 65535 and a host with a blank inside are
    // all refused by Start itself.
    for (const char* server : {"", "   ", "host:", "host:99999", "a b"})
        EXPECT_FALSE(check.Start(server, done)) << server;
    // The condition never holds, so the loop turns for the full 50 ms and a callback queued by
    // mistake would show.
    svctest::RunUntil([] { return false; }, 50);
    EXPECT_FALSE(called);

    testsupport::TempDir config;
    // Sends the profile to an empty folder, so a server set on the user's own machine cannot
    // decide the result.
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    platform::CUserProfile profile("VIREL");
    EXPECT_EQ(CUpdateCheck::ConfiguredServer(profile), ""); // no built-in server
    // The blanks around the value must be trimmed when it is read back.
    profile.WriteProfileString("Setup", CUpdateCheck::kSettingKey, " updates.example.net:8080 ");
    EXPECT_EQ(CUpdateCheck::ConfiguredServer(profile), "updates.example.net:8080");
}

TEST_F(UpdateCheckTest, GoesThroughTheSystemProxy) {
    std::string proxy = StartPeer(200, "#ORVALEVEROK#");
    setenv("http_proxy", ("http://" + proxy + "/").c_str(), 1);
    CUpdateCheck check;
    // Names under .invalid never resolve, so the outcome Current can only come from the proxy,
    // which is asked with the full URL.
    auto result = Run(check, "updates.invalid");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Current);
    std::string request = svctest::WaitForFile(m_dir.File("request-1.txt"), 5000);
    EXPECT_EQ(request.substr(0, request.find('\n')),
              "GET http://updates.invalid/cgi-bin/orvale/orvale.cgi?orvver=041107 HTTP/1.0");

    // A host that no_proxy names is asked directly: here a port bound and not listening.
    int refused = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(refused, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(refused, reinterpret_cast<sockaddr*>(&a), &len);
    // The proxy is still set and would answer with the marker, so Unreachable below proves that it
    // was bypassed. The blank after the comma must not spoil the second entry.
    setenv("no_proxy", ".example.org, 127.0.0.1", 1);
    CUpdateCheck direct;
    direct.SetTimeout(500);
    result = Run(direct, "127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
    close(refused);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Unreachable);
}

} // namespace
