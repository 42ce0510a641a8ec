/*
 * Brings up the Qt application, the SNMP library and the agent in that order, takes them down in
 * reverse, and fills viewer settings with the agent's address.
 */
#include "tests/support/ViewerAgentSuite.h"

#include "common/snmp/SnmpLibrary.h"
#include "common/viewer/ViewerSettings.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestProgramFolder.h"

namespace testsupport {

ViewerAgentSuite::ViewerAgentSuite(const char* testName, std::string strAppType)
    : m_strName(testName), m_strAppType(std::move(strAppType)) {
    // QCoreApplication keeps using argc and argv after its constructor, so both are members that
    // outlive m_app; m_argv[1] stays null as the terminator.
    m_argv[0] = m_strName.data();
    m_app = std::make_unique<QCoreApplication>(m_argc, m_argv);
    InitSnmpLibrary(m_strAppType, OwnProgramDir());
    m_agent = std::make_unique<SnmpdFixture>();
}

ViewerAgentSuite::~ViewerAgentSuite() {
    m_agent.reset();
    ShutdownSnmpLibrary(m_strAppType);
    m_app.reset();
}

void UseAgent(viewer::CViewerSettings& settings, const SnmpdFixture& agent, int nPollInt) {
    settings.m_strAddress = agent.Host();
    settings.m_strComOrUser = "public";
    settings.m_nSnmpMode = 2;
    settings.m_nTimeout = 2;
    settings.m_nRetry = 1;
    settings.m_nPollInt = nPollInt;
}

} // namespace testsupport
