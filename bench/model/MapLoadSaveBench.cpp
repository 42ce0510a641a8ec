// Loads and saves a generated map of 10,000 nodes (or NODES) with 4 pollings and 2 interfaces
// each and prints the times and the memory the loaded map takes. Goals: at 10,000 nodes load
// and save under 0.5 s each; at 50,000 load under 1.5 s and save under 0.5 s.
//   bench_map_load_save [NODES] [shared]
// With "shared" every node's pollings carry the same four ids, which the load numbers apart.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bench/ProcStatus.h"
#include "manager/model/CEventSink.h"
#include "manager/model/CVIRELDoc.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

namespace {

// VmHWM is the largest resident size the process has reached. It does not fall when memory is
// freed, so the difference of two readings shows only growth beyond the earlier peak.
long PeakKb() {
    return ProcStatusKb("self", "VmHWM:");
}
long CurrentKb() {
    // VmRSS is what is resident now and can fall again, unlike the peak above.
    return ProcStatusKb("self", "VmRSS:");
}

// Builds the whole map as one string: the header, a block for each node, then the lines that join
// the nodes. Each record is formatted into buf first, and snprintf cuts off what does not fit in
// its 512 bytes, so a longer record needs a larger buffer.
std::string MakeMap(int nNodes, bool bSharedIds) {
    std::string s = "#This MAP file  was created at 24/05/01 10:00:00 by bench on bench \n\n"
                    "DEFPOLLINT 60\n#Node List ----------\n";
    char buf[512];
    for (int i = 0; i < nNodes; ++i) {
        int a = i / 250, b = i % 250 + 1;
        snprintf(buf, sizeof buf,
                 "NODE node%05d %d %d PC\n{\nIPADDR 10.%d.%d.%d\n"
                 "SNMP_PORT 161\nADDRMODE 0\nSYSUPTIME 0\n",
                 i, 64 + (i % 100) * 64, 64 + (i / 100) * 64, a / 250, a % 250, b);
        s += buf;
        for (int k = 1; k <= 2; ++k) {
            // Both interfaces carry the node's own address; only the instance and port numbers
            // differ.
            snprintf(buf, sizeof buf,
                     "INTERFACE  ifOperStatus.%d 1:2 ifAdminStatus.%d 1:2 10.%d.%d.%d HIGH 0 "
                     "\tethernetCsmacd\tport %d\n",
                     k, k, a / 250, a % 250, b, k);
            s += buf;
        }
        // The final letter keeps the four ids apart within a node. Across nodes the number does
        // so: node 12 gets P0000012A, while with bSharedIds each node gets P0000000A.
        snprintf(buf, sizeof buf,
                 "POLLING  PING HIGH 1 0 P%07dA\tping\n"
                 "POLLING  MIBGET:ifInOctets.1>1000:DEL LOW 2 0 P%07dB\ttraffic\n"
                 "POLLING  TCP:web:80 HIGH 0 0 P%07dC\tweb\n"
                 "POLLING  MIBGET:sysUpTime.0>0 LOW 0 300 P%07dD\tuptime\n"
                 "ALARM HIGH:EXEC:notify.sh $NODE\t:.*\n}\n",
                 bSharedIds ? 0 : i, bSharedIds ? 0 : i, bSharedIds ? 0 : i, bSharedIds ? 0 : i);
        s += buf;
    }
    s += "#Line List ----------\n";
    // Starts at 1 because each line joins a node to the one before it, giving a single chain of
    // nNodes - 1 lines.
    for (int i = 1; i < nNodes; ++i) {
        snprintf(buf, sizeof buf, "LINE node%05d ANY node%05d ANY 0 0\n", i - 1, i);
        s += buf;
    }
    return s;
}

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    // The count must be above zero, since the figures per polling divide by four times it.
    const int nNodes = argc > 1 ? atoi(argv[1]) : 10000;
    const bool bSharedIds = argc > 2 && std::string(argv[2]) == "shared";
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char tmpl[] = "/tmp/orvale-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        perror("mkdtemp");
        return 1;
    }
    // The slash is part of the value because the paths below are made by plain concatenation.
    const std::string folder = std::string(tmpl) + "/";
    mkdir((folder + "log").c_str(), 0700);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    platform::SetProgramFolder(folder);
    const std::string mapPath = folder + "bench.vrm";
    {
        // The enclosing block frees the generated text before the memory baselines are read.
        std::string text = MakeMap(nNodes, bSharedIds);
        platform::WriteFileAtomic(mapPath, text, true);
        printf("map: %d nodes, %d pollings, %d interfaces, %zu bytes\n", nNodes, nNodes * 4,
               nNodes * 2, text.size());
    }

    // Declared outside the document's block so that it outlives the document, which is given a
    // pointer to it.
    CHeadlessEventSink sink;
    const long before = PeakKb();
    double tLoad = 0, tSave = 0;
    long after = 0;
    long resident = 0;
    const long residentBefore = CurrentKb();
    {
        CVIRELDoc doc;
        doc.SetEventSink(&sink);
        auto t0 = std::chrono::steady_clock::now();
        if (!doc.OnOpenDocument(mapPath)) {
            fprintf(stderr, "load failed\n");
            return 1;
        }
        // The clock is read before the memory figures, so reading those is not timed. Both figures
        // are taken while the document is alive and before the save, whose own memory would
        // otherwise count.
        tLoad = Seconds(t0);
        after = PeakKb();
        resident = CurrentKb() - residentBefore;
        t0 = std::chrono::steady_clock::now();
        if (!doc.OnSaveDocument(folder + "saved.vrm")) {
            fprintf(stderr, "save failed\n");
            return 1;
        }
        tSave = Seconds(t0);
        doc.SetEventSink(nullptr);
    }
    {
        // The share of the load that the polling records' own construction takes.
        auto t0 = std::chrono::steady_clock::now();
        // The time includes the vector's growth but not the records' destruction, which comes
        // after the printf.
        std::vector<std::unique_ptr<CPolling>> records;
        for (int i = 0; i < nNodes * 4; ++i) {
            records.push_back(std::make_unique<CPolling>());
        }
        printf("constructing %d polling records alone: %.3f s\n", nNodes * 4, Seconds(t0));
    }

    // Converts KB to bytes and shares them over four pollings a node: 40,000 KB at 10,000 nodes is
    // 40,960,000 / 40,000 = 1024 bytes.
    const double perPolling = (after - before) * 1024.0 / (nNodes * 4.0);
    printf("load: %.3f s\nsave: %.3f s\n", tLoad, tSave);
    printf("peak memory of the loaded map: %ld KB (%.0f bytes per polling, nodes and "
           "interfaces included)\n",
           after - before, perPolling);
    printf("resident after the load: %ld KB (%.0f bytes per polling)\n", resident,
           resident * 1024.0 / (nNodes * 4.0));
    // Loading grows with the map; up to 10,000 nodes both stay under half a second.
    const double loadGoal = nNodes > 10000 ? 1.5 : 0.5;
    // All three limits must hold for "met". The verdict is only printed; the exit status does not
    // depend on it.
    printf("goal: load < %.1f s, save < 0.5 s, < 2048 bytes per polling: %s\n", loadGoal,
           tLoad < loadGoal && tSave < 0.5 && perPolling < 2048 ? "met" : "NOT met");
    std::error_code ec;
    // With an error_code the removal reports failure instead of throwing, and a failure becomes
    // exit status 1.
    std::filesystem::remove_all(folder, ec);
    return ec ? 1 : 0;
}
