#pragma once
// What the monitoring engine asks of the program around it. The engine itself is headless: the
// shell implements these with its main frame, tray and sound player; without hooks the engine
// runs silently (no sound, no balloon, no status line) and starts commands itself.
//
// The periodic jobs of other parts of the engine (mail queue, ARP watch, MAC-bound nodes, daily
// jobs, node finder, syslog and DHCP queues) are called from the tick through here, so that a
// program can replace them; the defaults run the document's own.
#include <cstdint>
#include <string>
#include <vector>

class CPolling;
class CVIRELDoc;

class CMonitorHooks {
public:
    virtual ~CMonitorHooks() = default;

    // ---- Alarm.
    virtual void PlaySystemBeep() {}
    // Full path of the wave file; played without waiting.
    virtual void PlayWave(const std::string& /*strPath*/) {}
    // The main frame exists and is hidden (in the tray): the alarm shows a balloon.
    virtual bool IsMainFrameHidden() const { return false; }
    virtual void ShowBalloon(const std::string& /*strTitle*/, const std::string& /*strText*/,
                             int /*nSeconds*/) {}

    // ---- Main frame texts.
    virtual void SetStatusText(const std::string& /*strText*/) {}
    virtual void SetMapTitle(const std::string& /*strTitle*/) {}

    // ---- Commands and names.
    // Starts a command line detached (the map availability command); false when it could
    // not be started.
    virtual bool StartCommand(const std::string& strCommandLine);
    // The catalog name of a polling definition, "(definition)" when the catalog lacks it.
    virtual std::string GetPollingName(const std::string& strDefinition);
    // The "Setup" value "NOUNKNOWNRP" of the user's settings.
    virtual int GetNoUnknownRePoll();

    // ---- Notification rules of a state change (polling may be null: an interface).
    // By default the document applies its rules. Commands of rule actions start through
    // StartActionCommand (argv already split; each substituted value inside one argument).
    virtual void NotifyPolling(CVIRELDoc& doc, const std::string& strNode,
                               const std::string& strText, const std::string& strLevel,
                               int32_t nState, CPolling* pPolling);
    virtual bool StartActionCommand(const std::vector<std::string>& argv);
    // Commands of rule actions started by the default above that still run (process-wide).
    static int GetRunningActionCommands();

    // ---- Periodic jobs of the tick.
    // Mail, address watching, daily jobs: by default the document's own jobs run.
    virtual void SendQueuedMail(CVIRELDoc& doc);
    virtual void WatchArpTable(CVIRELDoc& doc);
    virtual void CheckMacFixedNodes(CVIRELDoc& doc);
    virtual void DailyJobs(CVIRELDoc& doc);
    virtual void NodeFinderStep(CVIRELDoc& doc);
    // The queued name lookups; a map canvas that runs them itself overrides this.
    virtual void RunNameLookups(CVIRELDoc& doc);
    // The main frame's status text ("正常=%d 異常=%d") and its update message; without a
    // main frame the update check does nothing.
    virtual std::string GetStatusText() const { return {}; }
    virtual bool HasMainFrame() const { return false; }
    virtual std::string GetUpdateMessage() const { return {}; }
    virtual void SetUpdateMessage(const std::string& /*strText*/) {}
    // The document's syslog and DHCP queues.
    virtual void DrainSyslogQueue(CVIRELDoc& doc);
    virtual void DrainDhcpQueues(CVIRELDoc& doc);
};
