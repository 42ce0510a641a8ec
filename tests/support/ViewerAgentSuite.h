#pragma once
// What the viewers' agent tests share for a whole suite: an event loop, the SNMP library
// started for the program under test, and a real snmpd on 127.0.0.1.
#include "tests/support/SnmpdFixture.h"

#include <QCoreApplication>

#include <memory>
#include <string>

namespace viewer {
struct CViewerSettings;
}

namespace testsupport {

class ViewerAgentSuite {
public:
    // strAppType: the program's name for the SNMP library (kSnmpApp...).
    ViewerAgentSuite(const char* testName, std::string strAppType);
    ~ViewerAgentSuite();
    ViewerAgentSuite(const ViewerAgentSuite&) = delete;
    ViewerAgentSuite& operator=(const ViewerAgentSuite&) = delete;

    SnmpdFixture& Agent() { return *m_agent; }

private:
    std::string m_strName;
    std::string m_strAppType;
    int m_argc = 1;
    char* m_argv[2] = {};
    std::unique_ptr<QCoreApplication> m_app;
    std::unique_ptr<SnmpdFixture> m_agent;
};

// Points viewer settings at the agent: SNMPv2c, community "public", 2 s timeout, one retry.
void UseAgent(viewer::CViewerSettings& settings, const SnmpdFixture& agent, int nPollInt);

} // namespace testsupport
