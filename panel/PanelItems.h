#pragma once
// The items of a panel as read from the panel file: shapes, ports, LEDs and buttons. The
// windows that show them (panel/PortWnd.h ...) hold a pointer to their item and are told of a
// state change through m_onStateChanged.
#include "common/dib/CDib.h"
#include "common/snmp/CSnmpApi.h"

#include <functional>
#include <memory>
#include <string>

struct CTrovisSettings;

struct tagPanelRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// An OID field holding this anywhere is not polled (and, for the admin status, not controlled).
inline constexpr const char* kNoPolling = "NO_POLLING";
bool IsNoPolling(const std::string& oid);

class CPanelDraw {
public:
    std::string m_strKind; // "LINE", "CIRCLE", "RECT", "TEXT", "BITMAP"
    tagPanelRect m_rect;
    int m_nColor = 0;     // pen or text colour index
    int m_nFillColor = 0; // fill or background colour index
    int m_nPenWidth = 0;
    std::string m_strText;        // TEXT: the text; BITMAP: the file name as read
    std::unique_ptr<CDib> m_pDib; // BITMAP: empty when it could not be loaded
};

class CPortItem {
public:
    // Kind, rotation and state of the pictogram.
    std::string m_strKind = "MODULER";
    int m_nRotation = 0;
    int m_nState = 0;

    int m_nId = 0;
    int m_nLastValue = 0;
    tagPanelRect m_rect;
    std::string m_strMode;
    std::string m_strOperOid;
    int m_nUnused = 0;
    std::string m_strAdminOid;
    int m_nEnableValue = 0;
    int m_nDisableValue = 0;
    std::string m_strMapping;
    std::string m_strTrafficFile; // in the program folder's "traffic" folder
    std::string m_strInfoFile;    // in the program folder's "zanko" folder
    CSnmpApi m_snmp;              // SET requests of the port commands

    std::function<void()> m_onStateChanged;

    void SetState(int nState);
    // The text after the first "." of the operational-status OID; empty when it has none.
    std::string GetPortIndex() const;

    // Sends the SET of the admin status to the enable or the disable value. True when the
    // request left; the refresh flag is then set so the next cycle re-reads the panel.
    bool StartSet(bool bEnable, CTrovisSettings& settings);
    // When the SET has finished: its event text and level, and the channel back to idle.
    bool CollectSetResult(std::string& strText, int& nLevel);
};

class CLedItem {
public:
    std::string m_strKind = "CIRCLE"; // "CIRCLE", "RECT", "7SEGMENT"
    int m_nState = 0;

    int m_nLastValue = 0;
    int m_nId = 0;
    tagPanelRect m_rect;
    std::string m_strMode;
    std::string m_strOid;
    std::string m_strMapping;

    std::function<void()> m_onStateChanged;

    void SetState(int nState);
};

class CBtnItem {
public:
    std::string m_strCaption;
    std::string m_strCommand; // as read, never changed
    tagPanelRect m_rect;
};
