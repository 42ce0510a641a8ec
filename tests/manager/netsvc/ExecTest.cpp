// Command runner: output through the pipe with its cap, exit codes, stopping, and values that
// stay inside their argument.
#include "manager/netsvc/CExec.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Polls until the child has ended; every non-empty chunk in order.
std::vector<std::string> PollToEnd(CExec& exec, int timeoutMs = 10000) {
    std::vector<std::string> chunks;
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::string out;
        const bool running = exec.Poll(out);
        if (!out.empty())
            chunks.push_back(out);
        if (!running || Clock::now() > until)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return chunks;
}

std::string Joined(const std::vector<std::string>& chunks) {
    std::string all;
    for (auto& c : chunks)
        all += c;
    return all;
}

TEST(Exec, ExitCodesAndMergedOutput) {
    struct Case {
        std::vector<std::string> argv;
        int code;
        std::string output;
    } cases[] = {
        {{"true"}, 0, ""},
        {{"sh", "-c", "exit 3"}, 3, ""},
        {{"sh", "-c", "printf out; printf err >&2; exit 250"}, 250, "outerr"},
        {{"sh", "-c", "kill -TERM $$"}, 128 + SIGTERM, ""},
        {{"cat"}, 0, ""}, // standard input is empty, not the manager's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back());
        CExec exec;
        ASSERT_TRUE(exec.Run(c.argv));
        EXPECT_EQ(Joined(PollToEnd(exec)), c.output);
        EXPECT_EQ(exec.m_dwExitCode, c.code);
        std::string out = "kept";
        EXPECT_FALSE(exec.Poll(out)); // ended: stays FALSE, output left alone
        EXPECT_EQ(out, "kept");
        exec.Stop();
        EXPECT_EQ(exec.m_dwExitCode, c.code);
        EXPECT_FALSE(exec.Poll(out)); // no child any more
    }
}

TEST(Exec, CommandsThatCannotStart) {
    CExec exec;
    EXPECT_FALSE(exec.Run(std::string("/nonexistent/program -x")));
    EXPECT_FALSE(exec.Run(std::string("")));
    EXPECT_FALSE(exec.Run(std::string("echo 'unterminated")));
    EXPECT_FALSE(exec.Run(std::vector<std::string>{}));
    std::string out;
    EXPECT_FALSE(exec.Poll(out));
    // Still usable afterwards.
    ASSERT_TRUE(exec.Run(std::string("printf ok")));
    EXPECT_EQ(Joined(PollToEnd(exec)), "ok");
}

TEST(Exec, RunWhileAChildExistsIsRefused) {
    CExec exec;
    ASSERT_TRUE(exec.Run(std::string("sleep 5")));
    EXPECT_FALSE(exec.Run(std::string("true")));
    exec.Stop();
    ASSERT_TRUE(exec.Run(std::string("true")));
    PollToEnd(exec);
    // Ended but not stopped: the child still counts until Stop.
    EXPECT_FALSE(exec.Run(std::string("true")));
    exec.Stop();
    EXPECT_TRUE(exec.Run(std::string("true")));
}

TEST(Exec, NoPollReadsMoreThanTheCapAndNothingIsLost) {
    CExec exec;
    // 300,000 bytes in one go, then the exit.
    ASSERT_TRUE(
        exec.Run(std::vector<std::string>{"sh", "-c", "head -c 300000 /dev/zero | tr '\\0' x"}));
    // Let the pipe fill before each read, so reads come in large pieces.
    std::vector<std::string> chunks;
    const auto until = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::string out;
        const bool running = exec.Poll(out);
        if (!out.empty())
            chunks.push_back(out);
        if ((!running && out.empty()) || Clock::now() > until)
            break;
    }
    size_t total = 0, largest = 0;
    for (auto& c : chunks) {
        EXPECT_LE(c.size(), CExec::kReadLimit);
        largest = std::max(largest, c.size());
        total += c.size();
    }
    EXPECT_EQ(total, 300000u);
    EXPECT_GT(largest, 0u);
    EXPECT_EQ(CExec::kReadLimit, 81919u);
}

TEST(Exec, OutputWrittenJustBeforeTheExitComesWithTheEnd) {
    for (int round = 0; round < 20; ++round) {
        CExec exec;
        ASSERT_TRUE(exec.Run(std::vector<std::string>{"sh", "-c", "printf OUT=42"}));
        // Poll continuously: the call that reports the end must carry the text whatever
        // moment the child exits at.
        std::string last;
        for (;;) {
            std::string out;
            const bool running = exec.Poll(out);
            if (!out.empty())
                last = out;
            if (!running)
                break;
        }
        ASSERT_EQ(last, "OUT=42") << "round " << round;
        EXPECT_EQ(exec.m_dwExitCode, 0);
    }
    // Not polled until well after the end: the one call reports the end and the text.
    CExec exec;
    ASSERT_TRUE(exec.Run(std::vector<std::string>{"sh", "-c", "printf OUT=7; exit 4"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string out;
    EXPECT_FALSE(exec.Poll(out));
    EXPECT_EQ(out, "OUT=7");
    EXPECT_EQ(exec.m_dwExitCode, 4);
}

TEST(Exec, StopEndsARunningCommandAndWhatItStarted) {
    testsupport::TempDir tmp;
    const std::string pids = tmp.File("pids");
    CExec exec;
    // The command starts a grandchild, records both ids and waits.
    ASSERT_TRUE(exec.Run(
        std::vector<std::string>{"sh", "-c", "sleep 30 & echo $! $$ > '" + pids + "'; wait"}));
    std::string text;
    for (int i = 0; i < 200 && text.find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = testsupport::ReadFileBytes(pids);
    }
    int grandchild = 0, child = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "%d %d", &grandchild, &child), 2) << text;
    std::string out;
    EXPECT_TRUE(exec.Poll(out));

    const auto t0 = Clock::now();
    exec.Stop();
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2));
    EXPECT_EQ(exec.m_dwExitCode, -1);
    EXPECT_FALSE(exec.Poll(out));
    EXPECT_FALSE(exec.IsRunning());
    EXPECT_TRUE(kill(child, 0) != 0 && errno == ESRCH);
    // The grandchild is killed too (it may linger a moment as a zombie of init).
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        std::ifstream stat("/proc/" + std::to_string(grandchild) + "/stat");
        std::string s;
        std::getline(stat, s);
        gone = s.empty() || s.find(") Z") != std::string::npos;
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
}

TEST(Exec, DestructionEndsARunningCommand) {
    testsupport::TempDir tmp;
    const std::string pidFile = tmp.File("pid");
    {
        CExec exec;
        ASSERT_TRUE(exec.Run(
            std::vector<std::string>{"sh", "-c", "echo $$ > '" + pidFile + "'; exec sleep 30"}));
        for (int i = 0; i < 200 && testsupport::ReadFileBytes(pidFile).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const int pid = std::atoi(testsupport::ReadFileBytes(pidFile).c_str());
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(kill(pid, 0) != 0 && errno == ESRCH);
}

// Values put into a command (node names, addresses, users) never become commands or
// further arguments.
TEST(Exec, HostileValuesStayLiteral) {
    testsupport::TempDir tmp;
    const std::string marker = tmp.File("pwned");
    const std::string hostile[] = {
        "x; touch " + marker,
        "$(touch " + marker + ")",
        "`touch " + marker + "`",
        "a' 'b",
        "x\" \"y",
        "| touch " + marker,
    };
    for (const std::string& value : hostile) {
        SCOPED_TRACE(value);
        CExec exec;
        ASSERT_TRUE(exec.Run(std::vector<std::string>{"printf", "[%s]", value}));
        EXPECT_EQ(Joined(PollToEnd(exec)), "[" + value + "]");
        EXPECT_EQ(exec.m_dwExitCode, 0);
    }
    // The command-line form: quoting keeps the text in one argument, and nothing runs a shell.
    CExec exec;
    ASSERT_TRUE(exec.Run("printf [%s] 'x; touch " + marker + "' $(id) `id`"));
    EXPECT_EQ(Joined(PollToEnd(exec)), "[x; touch " + marker + "][$(id)][`id`]");
    EXPECT_FALSE(std::ifstream(marker).good()) << "a value was run as a command";
}

} // namespace
