#pragma once
// What each RMON report kind offers: its chart choices, the CSV title and file name, and how
// each list column sorts.
#include <string>
#include <vector>

enum : int {
    kRmonStatistics = 0,
    kRmonHistory = 1,
    kRmonEventLog = 2,
    kRmonHosts = 3,
    kRmonMatrix = 4,
    kRmonProtocolDist = 5,
    kRmonAddressMap = 6,
    kRmonNlHosts = 7,
    kRmonNlMatrix = 8,
    kRmonAlHosts = 9,
    kRmonAlMatrix = 10,
    kRmonKindCount = 11
};

// Sort kinds of the application's list sort.
enum : int { kRmonSortText = 0, kRmonSortReal = 2, kRmonSortIpv4 = 3 };

struct tagRmonReportKind {
    std::vector<std::string> charts; // chart-choice entries; the index is the choice
    std::string strCsvTitle;
    std::string strCsvFile;
};

// The kind's entry; an unknown kind gives an entry without charts or CSV names.
const tagRmonReportKind& GetRmonReportKind(int nKind);
// Sort kind of a list column of a report kind.
int GetRmonSortKind(int nKind, int nColumn);
