// Opening a MIB browser for a node of the map with the node's effective access settings.
#include "manager/mibtools/CMibBrowser.h"

#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"

CMibBrowser* CMibBrowser::OpenForNode(const CVIRELDoc& doc, const CNodeNetwork& node) {
    if (!node.IsNode())
        return nullptr;
    auto* pBrowser = new CMibBrowser; // deletes itself when its window is closed
    pBrowser->m_strNode = QString::fromStdString(node.m_strName);
    std::string host = node.m_strAddress;
    if (!node.m_strSnmpPort.empty() && node.m_strSnmpPort != "161")
        host += ":" + node.m_strSnmpPort;
    pBrowser->m_strHost = QString::fromStdString(host);
    const int nTimeout = node.m_nTimeout == -1 ? doc.m_nDefTimeout : node.m_nTimeout;
    const int nRetry = node.m_nRetry == -1 ? doc.m_nDefRetry : node.m_nRetry;
    pBrowser->m_strTimeout = QString::number(nTimeout);
    pBrowser->m_strRetry = QString::number(nRetry);
    const bool bOwn = node.m_nSnmpMode != 0;
    pBrowser->m_strCommunity =
        QString::fromStdString(bOwn ? node.m_strComOrUser : doc.m_strDefComOrUser);
    pBrowser->m_strPassword = QString::fromStdString(bOwn ? node.m_strPasswd : doc.m_strDefPasswd);
    pBrowser->m_nSnmpMode = (bOwn ? node.m_nSnmpMode : doc.m_nDefSnmpMode) - 1;
    pBrowser->m_nReqMode = kReqNormal;
    if (!pBrowser->Create()) {
        pBrowser->close();
        return nullptr;
    }
    return pBrowser;
}
