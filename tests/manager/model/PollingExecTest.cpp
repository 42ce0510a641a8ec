// EXEC pollings: commands run without a shell, exit codes and "OUT=" values judged, and values
// substituted into the command staying inside one argument.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "manager/model/CPolling.h"
#include "tests/support/TestPaths.h"

namespace {

using Subst = std::vector<std::pair<std::string, std::string>>;

// The replacement list for MakeExecArguments. Only node, user and password vary between the tests;
// the defaults serve the cases that look at the node alone.
Subst Values(const std::string& node, const std::string& user = "public",
             const std::string& passwd = "") {
    return {{"$IP", "127.0.0.1"}, {"$TIMEOUT", "1"}, {"$RETRY", "3"},
            {"$NODE", node},      {"$USER", user},   {"$PASSWD", passwd}};
}

// Starts the polling's command, waits for its end and evaluates it.
int RunToEnd(CPolling& p, const Subst& values) {
    // Arguments are made afresh on each call, so one polling can be run again with another node
    // name.
    const auto args = p.MakeExecArguments(values);
    // A gtest ASSERT needs a function returning void, so a failed start is only recorded here and
    // the loop below still runs.
    EXPECT_TRUE(p.StartExec(args));
    // The limit keeps a hanging command from blocking the whole test run. After the break the
    // polling is still evaluated, but ADD_FAILURE has already failed the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!p.CheckExec()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "command did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return p.EvaluateExec();
}

TEST(PollingExec, ArgumentsAreSplitBeforeSubstitution) {
    CPolling p;
    // Splits into five arguments at the <sp> marks: probe, -n, the node, the quoted pair and
    // --pw,$PASSWD. The quotes vanish, and the closing =0 is the judgement, not part of the
    // command.
    p.m_strDefinition = "EXEC:check:probe<sp>-n<sp>$NODE<sp>'$IP:$USER'<sp>--pw,$PASSWD=0";
    const struct {
        const char* node;
        const char* user;
    } hostile[] = {
        {"x; touch pwned", "public"},
        {"$(id)", "public"},
        {"`id`", "public"},
        {"a b 'c' \"d\"", "public"},
        {"$USER", "secret"}, // a value is never substituted again
        {"$PASSWD", "u"},
        {"", "public"}, // an empty value is still one argument
    };
    for (const auto& h : hostile) {
        const auto args = p.MakeExecArguments(Values(h.node, h.user, "pw"));
        // Ends the test on a wrong count, because the checks below index up to args[4].
        ASSERT_EQ(args.size(), 5u) << h.node;
        EXPECT_EQ(args[0], "probe");
        EXPECT_EQ(args[1], "-n");
        EXPECT_EQ(args[2], h.node);
        EXPECT_EQ(args[3], std::string("127.0.0.1:") + h.user);
        EXPECT_EQ(args[4], "--pw,pw");
    }
    // Unparsable definitions give nothing to start.
    p.m_strDefinition = "EXEC:check:probe";
    // No operator follows the command, so there is nothing to judge it by.
    EXPECT_TRUE(p.MakeExecArguments(Values("n")).empty());
    p.m_strDefinition = "EXEC:check:'unterminated=0";
    EXPECT_TRUE(p.MakeExecArguments(Values("n")).empty());
    // An empty argument list is refused and must not leave the polling marked as running.
    EXPECT_FALSE(p.StartExec({}));
    EXPECT_FALSE(p.m_bExecRunning);
}

TEST(PollingExec, HostileNodeNamesStayLiteralWhenRun) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path() + "w";
    // A folder of its own, so that the count at the end sees nothing but the files touched here.
    std::filesystem::create_directories(folder);
    CPolling p;
    p.SetLevel("HIGH");
    // The created file's name shows exactly which argument touch received.
    p.m_strDefinition = "EXEC:t:touch<sp>" + folder + "/$NODE=0";
    for (const char* node : {"x; touch pwned", "$(touch pwned2)", "a b"}) {
        // Exit code 0 meets "=0", so neither the first verdict nor the repeated normal ones may
        // raise a notification.
        EXPECT_EQ(RunToEnd(p, Values(node)) & CVIRELState::FLAG_NOTIFY, 0) << node;
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + node)) << node;
    }
    // A shell would have run the part after ";" or inside "$()" in the working directory, so its
    // traces are looked for there as well as in the folder.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned2"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/pwned"));
    // One file for each node name. A split of "a b" would show up here as an additional file "a".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              3);
}

// A negative value marks the row whose program does not exist; ok tells whether the verdict is
// normal or a fault.
struct ExecCase {
    const char* definition;
    double value; // the logged value
    bool ok;
};

TEST(PollingExec, ExitCodeAndOutValues) {
    // '<' and '>' include the target: exit code 0 passes "<0". With OUT the printed number is
    // judged instead of the exit code, so the command that prints 9 and exits with 1 still passes
    // "=9". printf reads at most three octal digits, so \07542 comes out as "=42".
    const ExecCase cases[] = {
        {"EXEC:rc:sh<sp>-c<sp>'exit<sp>3'=3", 3, true},
        {"EXEC:rc:sh<sp>-c<sp>'exit<sp>3'!3", 3, false},
        {"EXEC:rc:true<0", 0, true},
        {"EXEC:rc:false>2", 1, false},
        // The command cannot hold '=' (an operator), so printf writes it as \075.
        {"EXEC:out:printf<sp>'noise\\nOUT\\07542\\n'=42:OUT", 42, true},
        {"EXEC:out:printf<sp>'OUT\\0757.5'>7:OUT", 7.5, true},
        {"EXEC:out:printf<sp>'nothing<sp>here'=0:OUT", 0, true}, // no "OUT=": compares 0
        {"EXEC:out:sh<sp>-c<sp>\"printf<sp>'OUT\\0759';<sp>exit<sp>1\"=9:OUT", 9, true},
        {"EXEC:missing:/nonexistent/program=0", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        CPolling p;
        p.SetLevel("HIGH");
        p.m_nLogMode = 1;
        p.m_strDefinition = c.definition;
        const auto args = p.MakeExecArguments(Values("n"));
        // A missing program may show itself at the start or only once the command has ended; both
        // ways are accepted.
        if (!p.StartExec(args)) {
            // A program that cannot be started leaves the polling not running.
            EXPECT_LT(c.value, 0);
            EXPECT_FALSE(p.m_bExecRunning);
            EXPECT_FALSE(p.CheckExec());
            continue;
        }
        ASSERT_TRUE(p.m_bExecRunning);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // CheckExec has to report the end before EvaluateExec is asked for the verdict.
        while (!p.CheckExec() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const int flags = p.EvaluateExec();
        if (c.value < 0) {
            // Started, but the program was not there: a fault.
            EXPECT_EQ(p.m_state.GetState(), CVIRELState::STATE_HIGH);
            continue;
        }
        EXPECT_FALSE(p.m_bExecRunning);
        ASSERT_EQ(p.m_logList.size(), 1u);
        EXPECT_DOUBLE_EQ(p.m_logList.back().dValue, c.value);
        EXPECT_EQ(p.m_state.GetState(), c.ok ? CVIRELState::STATE_NORMAL : CVIRELState::STATE_HIGH);
        // The first verdict leaves the unknown state whether it is good or bad, so the log flag is
        // expected in both cases. The mask leaves out the notify flag, which depends on the
        // verdict.
        EXPECT_EQ(flags & CVIRELState::FLAG_LOG, CVIRELState::FLAG_LOG);
        EXPECT_EQ(p.m_nPollCount, 1u);
        EXPECT_EQ(p.m_nOkCount, c.ok ? 1u : 0u);
    }
}

TEST(PollingExec, RestartStopsTheRunningCommand) {
    CPolling p;
    p.SetLevel("LOW");
    p.m_strDefinition = "EXEC:slow:sleep<sp>30=0";
    ASSERT_TRUE(p.StartExec(p.MakeExecArguments(Values("n"))));
    // Proves that the first command is still running when the second one is started on the same
    // polling.
    EXPECT_FALSE(p.CheckExec());
    const auto started = std::chrono::steady_clock::now();
    p.m_strDefinition = "EXEC:fast:true=0";
    ASSERT_TRUE(p.StartExec(p.MakeExecArguments(Values("n"))));
    while (!p.CheckExec()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    p.EvaluateExec();
    // The verdict must come from "true" with exit code 0, not from the stopped sleep.
    EXPECT_EQ(p.m_state.GetState(), CVIRELState::STATE_NORMAL);
    // Well below the 30 seconds of the sleep, so the restart cannot have waited for the old
    // command to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

} // namespace
