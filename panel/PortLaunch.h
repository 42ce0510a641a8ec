#pragma once
// The command lines that start the traffic graph viewer and the MIB table viewer for a port.
// Every switch is an argument of its own and the file comes last; the community or user and
// the password travel in the child's environment, never on its command line.
#include <string>
#include <vector>

class CPortItem;
struct CTrovisSettings;

struct tagLaunch {
    std::vector<std::string> argv;
    std::vector<std::string> env; // "NAME=value" added to the child's environment
};

// False when the port has no such file or no index: nothing is to be started.
bool BuildTrafficLaunch(const CPortItem& port, const CTrovisSettings& settings,
                        const std::string& strProgramFolder, tagLaunch& out);
bool BuildInfoLaunch(const CPortItem& port, const CTrovisSettings& settings,
                     const std::string& strProgramFolder, tagLaunch& out);
