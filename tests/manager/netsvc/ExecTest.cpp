// Command runner: output through the pipe with its cap, exit codes, stopping, and values that
// stay inside their argument.
#include "manager/netsvc/CExec.h"
#include "tests/support/PollUntil.h"
#include "tests/support/SpawnProcess.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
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

// The pid a child wrote into the file (a line), once it is there; 0 when it never came.
pid_t ChildPid(const std::string& file) {
    std::string text;
    testsupport::PollUntil(
        [&] { return (text = testsupport::ReadFileBytes(file)).find('\n') != std::string::npos; },
        10000);
    return static_cast<pid_t>(std::atoi(text.c_str()));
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
    testsupport::TempDir tmp;
    const std::string pidFile = tmp.File("pid");
    CExec exec;
    // 300,000 bytes in one go into a pipe made large enough to hold them all, then the exit:
    // every read finds more than the cap waiting.
    const std::string script = "import fcntl, os, sys\n"
                               "fcntl.fcntl(1, 1031, 1 << 20)\n" // F_SETPIPE_SZ
                               "sys.stdout.write('x' * 300000)\n"
                               "sys.stdout.flush()\n"
                               "open(sys.argv[1], 'w').write(str(os.getpid()) + '\\n')\n";
    ASSERT_TRUE(exec.Run(std::vector<std::string>{"/usr/bin/python3", "-c", script, pidFile}));
    const pid_t pid = ChildPid(pidFile);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(testsupport::WaitUntilChildEnded(pid, 10000));
    // The child has ended: each call still hands over what the pipe holds, up to the cap.
    std::vector<std::string> chunks;
    for (int i = 0; i < 10; ++i) {
        std::string out;
        const bool running = exec.Poll(out);
        if (out.empty() && !running)
            break;
        chunks.push_back(out);
    }
    std::vector<size_t> sizes;
    for (const auto& c : chunks)
        sizes.push_back(c.size());
    const size_t cap = CExec::kReadLimit;
    EXPECT_EQ(sizes, (std::vector<size_t>{cap, cap, cap, 300000 - 3 * cap}));
    EXPECT_EQ(Joined(chunks), std::string(300000, 'x'));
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
    testsupport::TempDir tmp;
    const std::string pidFile = tmp.File("pid");
    ASSERT_TRUE(exec.Run(
        std::vector<std::string>{"sh", "-c", "echo $$ > '" + pidFile + "'; printf OUT=7; exit 4"}));
    const pid_t pid = ChildPid(pidFile);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(testsupport::WaitUntilChildEnded(pid, 10000));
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
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(10)); // not the 30 s of the sleep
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
