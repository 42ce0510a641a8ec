// Opening a MIB browser for a node of the map with the node's effective access settings.
#include "manager/mibtools/CMibBrowser.h"

#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"

CMibBrowser* CMibBrowser::OpenForNode(const CVIRELDoc& doc, const CNodeNetwork& node) {
    if (!node.IsNode())
        return nullptr;
    auto* pBrowser = new CMibBrowser; // deletes itself when its window is closed
    pBrowser->m_strNode = QString::fromStdString(node.m_strName);
    const tagNodeSnmp snmp = node.GetSnmpSettings(doc);
    pBrowser->m_strHost = QString::fromStdString(snmp.strHost);
    pBrowser->m_strTimeout = QString::number(snmp.nTimeout);
    pBrowser->m_strRetry = QString::number(snmp.nRetry);
    pBrowser->m_strCommunity = QString::fromStdString(snmp.strComOrUser);
    pBrowser->m_strPassword = QString::fromStdString(snmp.strPasswd);
    pBrowser->m_nSnmpMode = snmp.nMode - 1;
    pBrowser->m_nReqMode = kReqNormal;
    if (!pBrowser->Create()) {
        pBrowser->close();
        return nullptr;
    }
    return pBrowser;
}
