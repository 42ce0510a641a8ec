#pragma once
// A field of a process's /proc status in KB ("VmHWM:" peak, "VmRSS:" current resident size).
#include <fstream>
#include <string>

inline long ProcStatusKb(const std::string& strPid, const char* field) {
    std::ifstream f("/proc/" + strPid + "/status");
    std::string key;
    while (f >> key) {
        if (key == field) {
            long kb = 0;
            f >> kb;
            return kb;
        }
        f.ignore(4096, '\n');
    }
    return 0;
}
