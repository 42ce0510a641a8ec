// Defaults of the engine's hooks for a program without a shell.
#include "manager/model/CMonitorHooks.h"
#include "manager/model/CVIRELDoc.h"

#include "platform/CommandLine.h"
#include "platform/UserProfile.h"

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

bool CMonitorHooks::StartActionCommand(const std::vector<std::string>& argv) {
    return platform::StartDetached(argv);
}

void CMonitorHooks::DrainSyslogQueue(CVIRELDoc& doc) {
    doc.DrainSyslogQueue();
}

void CMonitorHooks::DrainDhcpQueues(CVIRELDoc& doc) {
    doc.DrainDhcpQueues();
}
