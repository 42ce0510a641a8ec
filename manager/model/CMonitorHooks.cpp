// Defaults of the engine's hooks for a program without a shell.
#include "manager/model/CMonitorHooks.h"
#include "manager/model/CVIRELDoc.h"

#include "platform/CommandLine.h"

#include "platform/UserProfile.h"

#include <cstdio>
#include <cstring>

bool CMonitorHooks::StartCommand(const std::string& strCommandLine) {
    return platform::StartDetached(strCommandLine);
}

std::string CMonitorHooks::GetPollingName(const std::string& strDefinition) {
    return "(" + strDefinition + ")";
}

int CMonitorHooks::GetNoUnknownRePoll() {
    return platform::CUserProfile("VIREL").GetProfileInt("Setup", "NOUNKNOWNRP", 0);
}

void CMonitorHooks::SendQueuedMail(CVIRELDoc& doc) {
    doc.SendQueuedMail();
}

void CMonitorHooks::WatchArpTable(CVIRELDoc& doc) {
    doc.WatchArpTable();
}

void CMonitorHooks::CheckMacFixedNodes(CVIRELDoc& doc) {
    doc.CheckMacFixedNodes();
}

void CMonitorHooks::DailyJobs(CVIRELDoc& doc) {
    doc.DailyJobs();
}

void CMonitorHooks::NodeFinderStep(CVIRELDoc& doc) {
    doc.NodeFinderStep();
}

void CMonitorHooks::RunNameLookups(CVIRELDoc& doc) {
    doc.RunQueuedLookups();
}

// ---- Notification rules, syslog and DHCP queues.

void CMonitorHooks::NotifyPolling(CVIRELDoc& doc, const std::string& strNode,
                                  const std::string& strText, const std::string& strLevel,
                                  int32_t nState, CPolling* pPolling) {
    doc.NotifyPolling(strNode, strText, strLevel, nState, pPolling);
}

namespace {

// Detached commands are not our children: a process id counts while the process exists and
// has not ended (a zombie that no one reaps has ended).
std::vector<long long>& RunningActionPids() {
    static std::vector<long long> pids;
    return pids;
}

bool IsRunning(long long pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", pid);
    FILE* f = std::fopen(path, "r");
    if (!f) {
        return false;
    }
    char buf[512];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // "pid (name) S ...": the state follows the last ')'.
    const char* close = std::strrchr(buf, ')');
    return close && close[1] == ' ' && close[2] != 'Z' && close[2] != 'X' && close[2] != '\0';
}

} // namespace

bool CMonitorHooks::StartActionCommand(const std::vector<std::string>& argv) {
    long long pid = 0;
    if (!platform::StartDetached(argv, nullptr, {}, &pid)) {
        return false;
    }
    if (pid > 0) {
        RunningActionPids().push_back(pid);
    }
    return true;
}

int CMonitorHooks::GetRunningActionCommands() {
    std::vector<long long>& pids = RunningActionPids();
    std::erase_if(pids, [](long long pid) { return !IsRunning(pid); });
    return static_cast<int>(pids.size());
}

void CMonitorHooks::DrainSyslogQueue(CVIRELDoc& doc) {
    doc.DrainSyslogQueue();
}

void CMonitorHooks::DrainDhcpQueues(CVIRELDoc& doc) {
    doc.DrainDhcpQueues();
}
