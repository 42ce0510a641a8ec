#pragma once
// Reads a walk of "host" (HOST-RESOURCES-MIB) into the rows of the host-resources screen: the
// system values, one row per storage area and per processor, and the running processes.
// Everything else of the walk (devices, file systems, installed software) is skipped.
#include "manager/mibtools/logic/DeviceMibRows.h"

#include <array>
#include <string>
#include <vector>

// One running process: icon name and the cells number, name, type, status, CPU, memory.
struct tagHrProcess {
    const char* pIcon = "HIGH";
    std::array<std::string, 6> cells;
};

struct tagHrMibResult {
    std::vector<tagDeviceRow> rows;      // in walk order (the screen sorts them by kind)
    std::vector<tagHrProcess> processes; // by process number
};

// The walk relies on the table columns coming in column order (type before description
// before size before used; a process's name before its other columns).
tagHrMibResult ParseHrMibLines(const std::vector<std::string>& lines);
