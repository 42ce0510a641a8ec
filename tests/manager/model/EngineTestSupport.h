/*
 * Lets a test drive a CVIRELDoc without a shell, a map file or real time. A test first creates the
 * clock, then a TestDoc, which connects its document to an event sink and to hooks that store each
 * request as text or a count; the builder functions then fill the map. After the engine has run,
 * the test compares the stored strings and the event list. The clock comes first so that the
 * document is built and closed on the test's time, as locals are destroyed in reverse order.
 */
#pragma once
// Small helpers of the engine tests: a clock the test moves, hooks that record what the engine
// asked of the shell, and nodes and pollings built without a map file.
#include <memory>
#include <string>
#include <vector>

#include "manager/model/CEventSink.h"
#include "manager/model/CMonitorHooks.h"
#include "manager/model/CVIRELDoc.h"

namespace enginetest {

// The engine's clock for the whole process while a test runs.
class ManualClock {
public:
    explicit ManualClock(int64_t tStart) {
        // The time is static, so the lambda needs no capture and later Set or Advance calls reach
        // it. A second clock would overwrite this one's time, and destroying either removes the
        // clock.
        s_now = tStart;
        CVIRELDoc::SetClock([] { return s_now; });
    }
    ~ManualClock() { CVIRELDoc::SetClock(nullptr); }
    void Set(int64_t t) { s_now = t; }
    void Advance(int64_t seconds) { s_now += seconds; }
    int64_t Now() const { return s_now; }

private:
    static inline int64_t s_now = 0;
};

class RecordingHooks : public CMonitorHooks {
public:
    void PlaySystemBeep() override { ++m_nBeeps; }
    void PlayWave(const std::string& strPath) override { m_waves.push_back(strPath); }
    bool IsMainFrameHidden() const override { return m_bHidden; }
    void ShowBalloon(const std::string& strTitle, const std::string& strText,
                     int nSeconds) override {
        m_balloons.push_back(strTitle + "|" + strText + "|" + std::to_string(nSeconds));
    }
    void SetStatusText(const std::string& strText) override { m_strStatus = strText; }
    void SetMapTitle(const std::string& strTitle) override { m_strTitle = strTitle; }
    bool StartCommand(const std::string& strLine) override {
        // Recorded before the result is given, so a test can see the line of a command that was
        // made to fail.
        m_commands.push_back(strLine);
        return m_bStartOk;
    }
    std::string GetPollingName(const std::string& strDefinition) override {
        return "(" + strDefinition + ")";
    }
    int GetNoUnknownRePoll() override { return m_nNoUnknownRePoll; }
    // The document and the polling are left out of the record, so two documents with equal maps
    // can give equal records.
    void NotifyPolling(CVIRELDoc&, const std::string& strNode, const std::string& strText,
                       const std::string& strLevel, int32_t nState, CPolling*) override {
        m_notifications.push_back(strNode + "|" + strText + "|" + strLevel + "|" +
                                  std::to_string(nState));
    }
    void SendQueuedMail(CVIRELDoc&) override { m_jobs.push_back("mail"); }
    void WatchArpTable(CVIRELDoc&) override { m_jobs.push_back("arp"); }
    void CheckMacFixedNodes(CVIRELDoc&) override { m_jobs.push_back("mac"); }
    void DailyJobs(CVIRELDoc&) override { m_jobs.push_back("daily"); }
    void NodeFinderStep(CVIRELDoc&) override { m_jobs.push_back("finder"); }
    void DrainSyslogQueue(CVIRELDoc&) override { m_jobs.push_back("syslog"); }
    void DrainDhcpQueues(CVIRELDoc&) override { m_jobs.push_back("dhcp"); }

    int m_nBeeps = 0;
    std::vector<std::string> m_waves;
    bool m_bHidden = false;
    std::vector<std::string> m_balloons;
    std::string m_strStatus;
    std::string m_strTitle;
    std::vector<std::string> m_commands;
    bool m_bStartOk = true;
    int m_nNoUnknownRePoll = 0;
    std::vector<std::string> m_notifications;
    std::vector<std::string> m_jobs;
};

// A document with a headless event sink and the recording hooks.
struct TestDoc {
    TestDoc() {
        doc.SetEventSink(&sink);
        doc.SetMonitorHooks(&hooks);
    }
    ~TestDoc() {
        // Closing runs while the sink and hooks are still set, so what it reports has somewhere to
        // go; they are detached afterwards.
        doc.OnCloseDocument();
        doc.SetEventSink(nullptr);
        doc.SetMonitorHooks(nullptr);
    }
    // "level|type|node|text" of every event, oldest first.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& p : doc.m_eventList) {
            out.push_back(std::to_string(p->m_nLevel) + "|" + std::to_string(p->m_nType) + "|" +
                          p->m_strNode + "|" + p->m_strText);
        }
        return out;
    }
    CHeadlessEventSink sink;
    RecordingHooks hooks;
    // Declared last, so it is built after the sink and hooks and destroyed before them.
    CVIRELDoc doc;
};

inline CNodeNetwork& AddNode(CVIRELDoc& doc, const std::string& strName,
                             const std::string& strAddress = "127.0.0.1") {
    auto p = std::make_unique<CNodeNetwork>();
    p->m_strKind = "NODE";
    p->m_strName = strName;
    p->m_strAddress = strAddress;
    p->m_strIcon = "PC";
    // Taken before the move, since p is empty afterwards. The document owns the node, and the
    // reference holds until the node is deleted from it.
    CNodeNetwork& node = *p;
    doc.AddObject(std::move(p));
    return node;
}

inline CPolling& AddPolling(CNodeNetwork& node, const std::string& strDefinition,
                            const std::string& strLevel = "LOW",
                            const std::string& strDescription = {}) {
    auto p = std::make_unique<CPolling>();
    p->m_strDefinition = strDefinition;
    p->SetLevel(strLevel);
    p->m_strDescription = strDescription;
    // The count before the insertion makes the number: the first polling of n003 is n003-0, the
    // second n003-1.
    p->m_strId = node.m_strName + "-" + std::to_string(node.m_pollings.size());
    CPolling& polling = *p;
    node.m_pollings.push_back(std::move(p));
    return polling;
}

inline CInterface& AddInterface(CNodeNetwork& node, const std::string& strKey,
                                const std::string& strAdminObj, const std::string& strLevel) {
    auto p = std::make_unique<CInterface>();
    p->m_strKey = strKey;
    // Interfaces built here all get the same two value settings; callers vary the key, the admin
    // object and the level.
    p->m_strOperValues = "1:2";
    p->m_strAdminObj = strAdminObj;
    p->m_strAdminValues = "1:2";
    p->SetLevel(strLevel);
    CInterface& iface = *p;
    node.m_interfaces.push_back(std::move(p));
    return iface;
}

} // namespace enginetest
