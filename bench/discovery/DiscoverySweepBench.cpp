// The discovery sweep of the lab's /24 (tests/manager/discovery/DiscoveryLab.h) at speed 4,
// beside fping of the same range in the same run:
//   - the sweep's time: one address per 100 ms tick, so about 25 s for a /24 plus the last
//     time-out (1 s at speed 4);
//   - the addresses it finds against those fping finds (they must be the same);
//   - the longest time the GUI's event loop was away while rows came in (goal: under 50 ms),
//     and the time of the last tick, which builds the nodes;
//   - fping at its defaults and with one try, for scale;
//   - the same sweep as SNMPv3 (mode 5, the lab's user): its longest GUI stall, where every
//     answering host gets an engine discovery (goal: under 50 ms as well).
//
//   bench_discovery_sweep [runs=1]
//
// Needs root (network namespaces). Prints figures; not part of the tests.
#include "tests/manager/discovery/DiscoveryLab.h"
#include "tests/support/TestPaths.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

using namespace discoverylab;

namespace {

std::set<std::string> Lines(const std::string& s) {
    std::set<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.insert(line);
    return out;
}

std::string Join(const std::set<std::string>& s) {
    std::string out;
    for (const std::string& a : s)
        out += (out.empty() ? "" : " ") + a;
    return out;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    const int nRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    DiscoveryLab lab;
    if (!lab.Build()) {
        std::fprintf(stderr, "lab: %s\n", lab.Error().c_str());
        return 2;
    }
    testsupport::TempDir folder;
    std::filesystem::create_directories(folder.File("config"));
    std::filesystem::create_directories(folder.File("log"));
    int rc = 0;
    for (int run = 1; run <= nRuns; ++run) {
        int nExit = 0;
        auto t0 = std::chrono::steady_clock::now();
        const std::set<std::string> fping =
            Lines(lab.RunInClient("fping -a -q -g 192.0.2.1 192.0.2.254", nExit));
        const double dFping = Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        const std::set<std::string> fpingOnce =
            Lines(lab.RunInClient("fping -a -q -r 0 -g 192.0.2.1 192.0.2.254", nExit));
        const double dFpingOnce = Seconds(t0);

        const tagSweep sweep =
            lab.Sweep(DISCOVER_LAB_RUN, "--folder " + folder.Path() +
                                            " --range 192.0.2.1 192.0.2.254 --speed 4 --mode 1");
        if (sweep.nExit != 0 || getenv("BENCH_VERBOSE"))
            std::printf("sweep output:\n%s\n", sweep.strOutput.c_str());
        std::set<std::string> found;
        for (const auto& [address, row] : sweep.rows)
            found.insert(address);
        const bool bSame = found == fping;
        std::printf("run %d\n", run);
        std::printf("  discovery sweep (speed 4): %.1f s, %zu found, SNMP %d, longest GUI "
                    "stall while rows came in %ld ms%s, building the nodes %ld ms\n",
                    sweep.nSweepMs / 1000.0, found.size(), sweep.nSnmp, sweep.nStallMs,
                    sweep.nStallMs > 50 ? "  (over 50 ms)" : "", sweep.nBuildMs);
        std::printf("  fping -a -q -g (defaults): %.1f s, %zu found\n", dFping, fping.size());
        std::printf("  fping -a -q -r 0 -g (one try): %.1f s, %zu found\n", dFpingOnce,
                    fpingOnce.size());
        std::printf("  same addresses as fping: %s\n", bSame ? "yes" : "NO");
        if (!bSame)
            std::printf("    discovery: %s\n    fping:     %s\n", Join(found).c_str(),
                        Join(fping).c_str());
        if (sweep.nExit != 0 || !bSame || sweep.nStallMs > 50)
            rc = 1;

        const tagSweep v3 = lab.Sweep(
            DISCOVER_LAB_RUN, "--folder " + folder.Path() +
                                  " --range 192.0.2.1 192.0.2.254 --speed 4 --mode 5 --community " +
                                  kV3User + " --password " + kV3Password);
        if (v3.nExit != 0 || getenv("BENCH_VERBOSE"))
            std::printf("SNMPv3 sweep output:\n%s\n", v3.strOutput.c_str());
        std::printf("  SNMPv3 sweep (speed 4, mode 5): %.1f s, %zu found, SNMP %d, longest GUI "
                    "stall while rows came in %ld ms%s, building the nodes %ld ms\n",
                    v3.nSweepMs / 1000.0, v3.rows.size(), v3.nSnmp, v3.nStallMs,
                    v3.nStallMs > 50 ? "  (over 50 ms)" : "", v3.nBuildMs);
        if (v3.nExit != 0 || v3.nStallMs > 50)
            rc = 1;
    }
    return rc;
}
