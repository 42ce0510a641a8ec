// The namespace lab cleans up after runs that crashed: their namespaces and resolver folders go,
// those of processes that still run stay.
#include "tests/manager/netsvc/NetnsLab.h"
#include "tests/manager/netsvc/ProbeTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace probetest;

namespace {

bool Listed(const std::string& name) {
    std::string list;
    Shell("ip netns list", &list);
    return list.find(name + " ") != std::string::npos ||
           list.find(name + "\n") != std::string::npos;
}

TEST(NetnsLab, ANewLabRemovesWhatRunsThatAreGoneLeftBehind) {
    if (const std::string why = NetnsLab::WhyNot(); !why.empty())
        GTEST_SKIP() << why;
    // A process that has ended (reaped: its pid runs no more) and one that runs (ctest).
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string stale = "orvp" + std::to_string(dead) + "-crashed";
    const std::string live = "orvp" + std::to_string(getppid()) + "-running";
    ASSERT_EQ(Shell("ip netns add " + stale), 0);
    ASSERT_EQ(Shell("ip netns add " + live), 0);
    const std::string resolv = "/etc/netns/" + stale;
    std::filesystem::create_directories(resolv);

    { NetnsLab lab; }
    EXPECT_FALSE(Listed(stale));
    EXPECT_FALSE(std::filesystem::exists(resolv));
    EXPECT_TRUE(Listed(live));
    Shell("ip netns del " + live);
    Shell("ip netns del " + stale);
    std::filesystem::remove_all(resolv);
}

} // namespace
