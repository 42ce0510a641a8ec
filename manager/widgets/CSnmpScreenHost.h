#pragma once
// What the modeless SNMP screens take from the manager beyond the MIB tools host: the main
// window's active document and the polling settings dialog. The manager's application
// installs its own host; without one there is no document and the dialog is never confirmed.
#include <string>

class CVIRELDoc;
class QWidget;

// The values of the polling settings dialog, set before it runs and read after OK.
struct tagPollingSetupValues {
    std::string strDefinition;
    std::string strDescription;
    std::string strLevel = "OFF";
    int nLogMode = 0;  // 0 none, 1 all, 2 on change
    int nInterval = 0; // seconds; 0: the node's or the map's
};

class CSnmpScreenHost {
public:
    virtual ~CSnmpScreenHost() = default;

    // The one open map, or nullptr.
    virtual CVIRELDoc* GetActiveDocument() { return nullptr; }
    // Runs the polling settings dialog modally on the values; true after OK.
    virtual bool RunPollingSetup(QWidget* pParent, tagPollingSetupValues& values);
};

// The installed host (a plain one when none was installed).
CSnmpScreenHost& SnmpScreenHost();
// Installs a host (not owned); nullptr goes back to the plain one.
void SetSnmpScreenHost(CSnmpScreenHost* pHost);

// A user-action event (level 0, type 1) of a node in the active document, when there is one.
void LogSnmpScreenEvent(const std::string& strNode, const std::string& strText);
