/*
 * Gives the panel items their behaviour: passing state changes on to a window, and the SET request
 * of a port. StartSet and CollectSetResult work as a pair on the port's own channel, which goes
 * from idle through finished back to idle; until the result is collected, no further SET is sent.
 */
#include "panel/PanelItems.h"

#include "panel/TrovisSettings.h"

bool IsNoPolling(const std::string& oid) {
    return oid.find(kNoPolling) != std::string::npos;
}

void CPortItem::SetState(int nState) {
    m_nState = nState;
    // Without a window the callback is empty, and calling an empty std::function throws.
    if (m_onStateChanged)
        m_onStateChanged();
}

std::string CPortItem::GetPortIndex() const {
    // Cut at the first dot, so an index of several parts stays whole: "ifOperStatus.1.5" gives
    // "1.5".
    const size_t dot = m_strOperOid.find('.');
    return dot == std::string::npos ? std::string() : m_strOperOid.substr(dot + 1);
}

bool CPortItem::StartSet(bool bEnable, CTrovisSettings& settings) {
    if (IsNoPolling(m_strAdminOid) || m_strAdminOid.empty())
        return false;
    // One SET at a time per port: a second click while one is out is not sent.
    if (m_snmp.m_nState != CSnmpApi::kStateIdle)
        return false;
    const std::string item =
        m_strAdminOid + "=" + std::to_string(bEnable ? m_nEnableValue : m_nDisableValue);
    if (!m_snmp.Set(settings.m_nSnmpMode, settings.m_strAddress, settings.m_strComOrUser,
                    settings.m_strPassword, item, settings.m_nTimeout, settings.m_nRetry)) {
        // Nothing left: the channel may hold a local failure; it goes back to idle unlogged.
        m_snmp.Reset();
        return false;
    }
    settings.m_bRefresh = true;
    return true;
}

bool CPortItem::CollectSetResult(std::string& strText, int& nLevel) {
    if (m_snmp.m_nState != CSnmpApi::kStateFinished)
        return false;
    if (m_snmp.m_nError == CSnmpApi::kErrorNone) {
        strText = "成功";
        nLevel = 0;
    } else if (m_snmp.m_nError == CSnmpApi::kErrorNoAnswer) {
        strText = "対象から応答なし";
        nLevel = 2;
    } else {
        strText = "失敗";
        nLevel = 2;
    }
    // Comes after the error was read. Without it the channel would not be idle and StartSet would
    // refuse later clicks.
    m_snmp.Reset();
    return true;
}

void CLedItem::SetState(int nState) {
    m_nState = nState;
    if (m_onStateChanged)
        m_onStateChanged();
}
