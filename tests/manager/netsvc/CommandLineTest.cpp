// Splitting command lines and starting them detached, without a shell.
#include "platform/CommandLine.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(CommandLine, SplitsWithTheUsualQuoting) {
    using V = std::vector<std::string>;
    // Quotes join to the text next to them, so a"b c"d is one argument, and "" gives an empty one.
    // Inside double quotes a backslash escapes the quote and itself but stays before other letters
    // such as n. Characters special to a shell, such as ; | $ and >, are ordinary text.
    struct Case {
        const char* line;
        V args;
    } cases[] = {
        {"", V{}},
        {"   \t ", V{}},
        {"ping -c 1 192.0.2.1", V{"ping", "-c", "1", "192.0.2.1"}},
        {"  a\t\tb  ", V{"a", "b"}},
        {"'/opt/my tools/run' x", V{"/opt/my tools/run", "x"}},
        {"say \"two words\" 'single $HOME'", V{"say", "two words", "single $HOME"}},
        {"a\"b c\"d", V{"ab cd"}},
        {"\"\" ''", V{"", ""}},
        {"x\\ y \\'z", V{"x y", "'z"}},
        {"\"q\\\"uote\\\\ \\n\"", V{"q\"uote\\ \\n"}},
        {"a;b | c && $(d) `e` > f", V{"a;b", "|", "c", "&&", "$(d)", "`e`", ">", "f"}},
        {"it's", V{}}, // unterminated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Holds an old value, so the empty lines show that the result is cleared first.
        std::vector<std::string> args{"stale"};
        const bool ok = platform::SplitCommandLine(c.line, args);
        // The row with the open quote must fail; its arguments are not compared.
        if (std::string(c.line) == "it's") {
            EXPECT_FALSE(ok);
            continue;
        }
        EXPECT_TRUE(ok);
        EXPECT_EQ(args, c.args);
    }
    std::vector<std::string> args;
    EXPECT_FALSE(platform::SplitCommandLine("echo \"open", args));
}

// Here sh is itself the started program, used to write down what it received. The second "sh" is
// its $0, so "$1" is the text with the shell characters, which must arrive unexpanded.
TEST(CommandLine, StartsDetachedWithArgumentsAndEnvironment) {
    testsupport::TempDir tmp;
    const std::string file = tmp.File("out");
    std::string error;
    ASSERT_TRUE(platform::StartDetached(
        std::vector<std::string>{"sh", "-c", "printf '%s|%s' \"$1\" \"$ORVALE_X\" > \"$2\"", "sh",
                                 "a; b $(c)", file},
        &error, {"ORVALE_X=secret value"}))
        << error;
    std::string text;
    // A detached program can't be waited for, so its file is polled for up to 300 times 10 ms,
    // about 3 seconds.
    for (int i = 0; i < 300 && text.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        text = testsupport::ReadFileBytes(file);
    }
    EXPECT_EQ(text, "a; b $(c)|secret value");

    // The failure to start is reported to the caller, with a text. The next two fail as well: one
    // line can't be split, the other names no program.
    EXPECT_FALSE(platform::StartDetached(std::string_view("/nonexistent/program"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(platform::StartDetached(std::string_view("'open"), &error));
    EXPECT_FALSE(platform::StartDetached(std::string_view(""), &error));
}

} // namespace
