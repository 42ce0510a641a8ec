#pragma once
// One object of the map: a NODE (a watched host or device), a WAN or SUBNET symbol, or a BUS
// or RING segment whose taps are its connection points.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "manager/model/CInterface.h"
#include "manager/model/CPolling.h"

class CVIRELDoc;

// The SNMP settings a request for a node uses, after the map defaults are applied.
struct tagNodeSnmp {
    int32_t nMode = 1;
    std::string strComOrUser;
    std::string strPasswd;
    int32_t nTimeout = 1;
    int32_t nRetry = 3;
    std::string strHost; // address, or "address:port" when the port is not 161
};

class CNodeNetwork {
public:
    CNodeNetwork();
    virtual ~CNodeNetwork();
    CNodeNetwork(const CNodeNetwork&) = delete;
    CNodeNetwork& operator=(const CNodeNetwork&) = delete;

    // Fills a NODE from its property block (UTF-8 text).
    void ParseNodeBody(const std::string& strText);
    // The property block "{\n" ... "}" of a NODE, or the tap block of a BUS or RING.
    std::string FormatNodeBody() const;
    // The object as map-file text (UTF-8) with its position made relative, for the clipboard;
    // empty for a BUS or RING.
    std::string WriteMapLine(int32_t dx, int32_t dy) const;

    // The id for a new polling of this node, from its CP932 bytes.
    std::string MakePollingId(const std::string& strDefinition) const;

    // Worst state over the watched interfaces and pollings; 0 when not watched.
    int32_t GetOverallState() const;
    const char* GetStateKey() const;
    const char* GetStateName() const;

    // sysUpTime.0 from a result text.
    void SetSysUpTime(const std::string& strResult);
    // The user's acknowledgement: logs each item that changed and clears the alarm count.
    void Acknowledge(CVIRELDoc& doc, const std::string& strReason);

    // Effective settings with the map's defaults.
    tagNodeSnmp GetSnmpSettings(const CVIRELDoc& doc) const;
    std::string GetSnmpHost() const;
    // Interval of a polling or an interface watch with the given own interval.
    int32_t GetPollInterval(int32_t nOwnInterval, const CVIRELDoc& doc) const;

    bool IsBusRing() const { return m_strKind == "BUS" || m_strKind == "RING"; }
    bool IsNode() const { return m_strKind == "NODE"; }
    CInterface* FindInterface(const std::string& strKey) const;
    CInterface* FindTap(int32_t nTapId) const;

    std::string m_strKind;
    std::string m_strName;
    std::string m_strAddress;
    int32_t m_x = 0;
    int32_t m_y = 0;
    std::string m_strIcon;
    std::string m_strUrl;
    std::string m_strPanel;
    std::string m_strTraffic;
    int32_t m_nTimeout = -1;
    int32_t m_nRetry = -1;
    int32_t m_nPollInt = -1;
    std::vector<std::unique_ptr<CInterface>> m_interfaces;
    std::vector<std::unique_ptr<CPolling>> m_pollings;
    std::vector<std::string> m_alarmRules;
    std::vector<std::string> m_trapRules;
    int32_t m_nState = 0;
    int32_t m_nSysUpTime = 0;
    std::string m_strSysLocation;
    std::string m_strSysContact;
    std::string m_strSysOid;
    int64_t m_tSysUpTimeRead = 0;
    int32_t m_bMonitor = 1;
    int32_t m_nSnmpMode = 0;
    std::string m_strComOrUser;
    std::string m_strPasswd;
    int64_t m_tNextPoll = 0;
    int64_t m_tNextIfPoll = 0;
    // The scheduler's books on the node, one per pass (CMonitorSchedule), kept in memory only.
    struct tagSchedule {
        int64_t tKey = -1;     // first second a visit may do something; -1: nothing to do
        int32_t nOrder = 0;    // position in the object map at the last walk
        bool bWatched = false; // watched at the last pass that looked at it
    };
    tagSchedule m_schedule[2];
    int32_t m_nAlarmCount = 0;
    std::string m_strMacAddr;
    std::string m_strVendor;
    std::string m_strDhcpRole;
    int32_t m_bAutoAck = 0;
    int32_t m_bPollBh = 0;
    int32_t m_bNotBh = 0;
    int32_t m_nAddrMode = 0;
    std::string m_strSnmpPort = "161";
    std::string m_strEngineId;
    std::string m_strContextEngineId;
    uint32_t m_nEngineBoots = 0;
    int32_t m_nEngineTime = 0;
};
