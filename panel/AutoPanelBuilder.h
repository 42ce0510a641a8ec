#pragma once
// Builds a panel file from the agent: walks "system", then the interface table ("ifIndex"),
// and writes one modular port per interface, 25 to a row. Driven by a timer (the dialog's
// timer 107); no call waits for the network.
#include "common/snmp/CSnmpApi.h"

#include <deque>
#include <string>

struct CTrovisSettings;

class CAutoPanelBuilder {
public:
    enum Result : int {
        kRunning = 0,
        kOk = 1,
        kCancel = 2,     // ended without a panel file, no message
        kCannotSend = 3, // the system walk could not be sent
    };

    CAutoPanelBuilder(const CTrovisSettings& settings, std::string strPanelPath);

    // Starts the walk of "system". kRunning or kCannotSend.
    int Start();
    // One timer tick: kRunning while a walk is out, else the end.
    int OnTimer();
    // Milliseconds until the next tick: 200 during the system walk, 100 after it.
    int TimerInterval() const { return m_strStage == "GETSYSTEM" ? 200 : 100; }

    int CountEntries(const std::string& strName) const;
    int CalcPanelSize(); // sets m_nPanelHeight
    // The panel file's text (UTF-8; written as CP932), lines ending with CR LF.
    std::string MakePanelText();
    bool WritePanelFile();

    std::string m_strPanelPath;
    std::string m_strStage;
    std::string m_strStatus;
    std::string m_strSystemText;
    std::string m_strMibText;
    std::deque<std::string> m_mibNames;
    CSnmpApi m_snmp;
    int m_nIfCount = 0;
    int m_nPanelHeight = 0;

private:
    bool StartWalk(const std::string& strName);
    int WalkNextMib();
    std::string WriteHeader() const;
    std::string WriteIfPorts() const;

    const CTrovisSettings& m_settings;
};

// "%spanel\%s.trv" for an agent address: the address becomes the file name, with any path
// separator in it replaced so that it stays one name inside the panel folder.
std::string AutoPanelPath(const std::string& strProgramFolder, const std::string& strAddress);
