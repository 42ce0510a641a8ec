/*
 * Compares two documents field by field and reports differences as test failures; nothing is
 * returned. ExpectSameDocument checks the settings, then pairs the objects by name and hands each
 * pair to ExpectSameObject, and finally compares the lines by position. Single fields use EXPECT,
 * so one run shows many differences, while counts and lookups use ASSERT, which leaves the current
 * function, because the code after them relies on them. The field lists are kept by hand: a field
 * that is missing here can differ without a failure.
 */
#include "tests/manager/model/DocCompare.h"

#include <gtest/gtest.h>

#include "manager/model/CVIRELDoc.h"

namespace {

// Compares one pair of objects with their interfaces and pollings. An ASSERT in here ends only
// this call, so the caller still goes on to the next object.
void ExpectSameObject(const CNodeNetwork& a, const CNodeNetwork& b) {
    // Adds the object's name to each failure below, since the field expressions alone do not tell
    // which object differs.
    SCOPED_TRACE("object " + a.m_strName);
    EXPECT_EQ(a.m_strKind, b.m_strKind);
    EXPECT_EQ(a.m_strName, b.m_strName);
    EXPECT_EQ(a.m_strAddress, b.m_strAddress);
    EXPECT_EQ(a.m_x, b.m_x);
    EXPECT_EQ(a.m_y, b.m_y);
    EXPECT_EQ(a.m_strIcon, b.m_strIcon);
    EXPECT_EQ(a.m_strUrl, b.m_strUrl);
    EXPECT_EQ(a.m_strPanel, b.m_strPanel);
    EXPECT_EQ(a.m_strTraffic, b.m_strTraffic);
    EXPECT_EQ(a.m_nTimeout, b.m_nTimeout);
    EXPECT_EQ(a.m_nRetry, b.m_nRetry);
    EXPECT_EQ(a.m_nPollInt, b.m_nPollInt);
    EXPECT_EQ(a.m_alarmRules, b.m_alarmRules);
    EXPECT_EQ(a.m_trapRules, b.m_trapRules);
    EXPECT_EQ(a.m_nSysUpTime, b.m_nSysUpTime);
    EXPECT_EQ(a.m_strSysLocation, b.m_strSysLocation);
    EXPECT_EQ(a.m_strSysContact, b.m_strSysContact);
    EXPECT_EQ(a.m_strSysOid, b.m_strSysOid);
    EXPECT_EQ(a.m_nSnmpMode, b.m_nSnmpMode);
    EXPECT_EQ(a.m_strComOrUser, b.m_strComOrUser);
    EXPECT_EQ(a.m_strPasswd, b.m_strPasswd);
    EXPECT_EQ(a.m_strMacAddr, b.m_strMacAddr);
    EXPECT_EQ(a.m_bAutoAck, b.m_bAutoAck);
    EXPECT_EQ(a.m_bPollBh, b.m_bPollBh);
    EXPECT_EQ(a.m_bNotBh, b.m_bNotBh);
    EXPECT_EQ(a.m_nAddrMode, b.m_nAddrMode);
    EXPECT_EQ(a.m_strSnmpPort, b.m_strSnmpPort);
    // The loop takes its length from a and uses the same index on b, so a shorter list in b would
    // be read past its end.
    ASSERT_EQ(a.m_interfaces.size(), b.m_interfaces.size());
    for (size_t i = 0; i < a.m_interfaces.size(); ++i) {
        // Interfaces are paired by position, so the same ones in another order count as different.
        // The elements are pointers, and it is their contents that are compared.
        const CInterface& x = *a.m_interfaces[i];
        const CInterface& y = *b.m_interfaces[i];
        EXPECT_EQ(x.m_strKey, y.m_strKey);
        EXPECT_EQ(x.m_strOperValues, y.m_strOperValues);
        EXPECT_EQ(x.m_strAdminObj, y.m_strAdminObj);
        EXPECT_EQ(x.m_strAdminValues, y.m_strAdminValues);
        EXPECT_EQ(x.m_strAddress, y.m_strAddress);
        EXPECT_EQ(x.m_strLevel, y.m_strLevel);
        EXPECT_EQ(x.m_state, y.m_state);
        EXPECT_EQ(x.m_x, y.m_x);
        EXPECT_EQ(x.m_y, y.m_y);
        EXPECT_EQ(x.m_nInterval, y.m_nInterval);
        EXPECT_EQ(x.m_strType, y.m_strType);
        EXPECT_EQ(x.m_strDescription, y.m_strDescription);
    }
    // Reached only if the interface counts agree; otherwise the pollings of this object stay
    // unchecked in that run.
    ASSERT_EQ(a.m_pollings.size(), b.m_pollings.size());
    for (size_t i = 0; i < a.m_pollings.size(); ++i) {
        const CPolling& x = *a.m_pollings[i];
        const CPolling& y = *b.m_pollings[i];
        EXPECT_EQ(x.m_strLevel, y.m_strLevel);
        EXPECT_EQ(x.m_strDefinition, y.m_strDefinition);
        EXPECT_EQ(x.m_state, y.m_state);
        // The ID has to match as well, so a polling that was given a new ID fails even when its
        // definition is the same.
        EXPECT_EQ(x.m_strId, y.m_strId);
        EXPECT_EQ(x.m_nLogMode, y.m_nLogMode);
        EXPECT_EQ(x.m_nInterval, y.m_nInterval);
        EXPECT_EQ(x.m_strDescription, y.m_strDescription);
        EXPECT_EQ(x.m_strNodeName, y.m_strNodeName);
    }
}

} // namespace

// The settings come before the first ASSERT, so their differences are all reported even when the
// object counts do not agree. The lines come last and are not reached after a failed count or a
// missing object.
void ExpectSameDocument(const CVIRELDoc& a, const CVIRELDoc& b) {
    EXPECT_EQ(a.m_defAlarmList, b.m_defAlarmList);
    EXPECT_EQ(a.m_defTrapList, b.m_defTrapList);
    EXPECT_EQ(a.m_nDefPollInt, b.m_nDefPollInt);
    EXPECT_EQ(a.m_nDefTimeout, b.m_nDefTimeout);
    EXPECT_EQ(a.m_nDefRetry, b.m_nDefRetry);
    EXPECT_EQ(a.m_nDefSnmpMode, b.m_nDefSnmpMode);
    EXPECT_EQ(a.m_strDefComOrUser, b.m_strDefComOrUser);
    EXPECT_EQ(a.m_strDefPasswd, b.m_strDefPasswd);
    EXPECT_EQ(a.m_nLogSize, b.m_nLogSize);
    EXPECT_EQ(a.m_strLogSend, b.m_strLogSend);
    EXPECT_EQ(a.m_plogSend, b.m_plogSend);
    EXPECT_EQ(a.m_plogSave, b.m_plogSave);
    EXPECT_EQ(a.m_strLogSaveDir, b.m_strLogSaveDir);
    EXPECT_EQ(a.m_chartSettings, b.m_chartSettings);
    EXPECT_EQ(a.m_strMapsCExe, b.m_strMapsCExe);
    EXPECT_EQ(a.m_nWinELog, b.m_nWinELog);
    EXPECT_EQ(a.m_strWinELogTemplate, b.m_strWinELogTemplate);
    EXPECT_EQ(a.m_bUnalarm, b.m_bUnalarm);
    EXPECT_EQ(a.m_bIgnTrapAf, b.m_bIgnTrapAf);
    EXPECT_EQ(a.m_strSmtpServer, b.m_strSmtpServer);
    EXPECT_EQ(a.m_strMailFrom, b.m_strMailFrom);
    EXPECT_EQ(a.m_nMailAuth, b.m_nMailAuth);
    EXPECT_EQ(a.m_strMailUser, b.m_strMailUser);
    EXPECT_EQ(a.m_strMailPasswd, b.m_strMailPasswd);
    EXPECT_EQ(a.m_strBeepLevel, b.m_strBeepLevel);
    EXPECT_EQ(a.m_strBeepSound, b.m_strBeepSound);
    EXPECT_EQ(a.m_nBeepInterval, b.m_nBeepInterval);
    EXPECT_EQ(a.m_nTrapPort, b.m_nTrapPort);
    EXPECT_EQ(a.m_nSyslogPort, b.m_nSyslogPort);
    EXPECT_EQ(a.m_nSyslogLevel, b.m_nSyslogLevel);
    EXPECT_EQ(a.m_nSyslogNot, b.m_nSyslogNot);
    EXPECT_EQ(a.m_nDhcpMon, b.m_nDhcpMon);
    EXPECT_EQ(a.m_bDhcpQuiet, b.m_bDhcpQuiet);
    EXPECT_EQ(a.m_bNoMacAdcLog, b.m_bNoMacAdcLog);
    EXPECT_EQ(a.m_businessHours, b.m_businessHours);
    EXPECT_EQ(a.m_specialDays, b.m_specialDays);
    EXPECT_EQ(a.m_strFinderFrom, b.m_strFinderFrom);
    EXPECT_EQ(a.m_strFinderTo, b.m_strFinderTo);
    EXPECT_EQ(a.m_nFinderFirst, b.m_nFinderFirst);
    EXPECT_EQ(a.m_nFinderLast, b.m_nFinderLast);
    EXPECT_EQ(a.m_bUseAmap, b.m_bUseAmap);
    EXPECT_EQ(a.m_strBackground, b.m_strBackground);
    EXPECT_EQ(a.m_nBackgroundScale, b.m_nBackgroundScale);
    EXPECT_EQ(a.m_strBackColor, b.m_strBackColor);
    EXPECT_EQ(a.m_rcWindow, b.m_rcWindow);
    // Names are unique keys, so equal counts together with each name of a being found in b mean
    // that both hold the same names. No second pass over b is needed.
    ASSERT_EQ(a.m_objectMap.size(), b.m_objectMap.size());
    for (const auto& [name, p] : a.m_objectMap) {
        const CNodeNetwork* q = b.FindObject(name);
        // Stops before the null pointer would be dereferenced, and prints the name that b lacks.
        ASSERT_NE(q, nullptr) << name;
        ExpectSameObject(*p, *q);
    }
    ASSERT_EQ(a.m_lineList.size(), b.m_lineList.size());
    for (size_t i = 0; i < a.m_lineList.size(); ++i) {
        // Both pointers are followed so that the lines themselves are compared; two documents hold
        // separate line objects, whose addresses would differ.
        EXPECT_EQ(*a.m_lineList[i], *b.m_lineList[i]) << "line " << i;
    }
}
