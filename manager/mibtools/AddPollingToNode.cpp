/*
 * Takes a definition and a description from a device screen to a stored polling, in two steps.
 * AddPollingToNode lets the user confirm the settings and finds the node again afterwards.
 * AppendNewPolling then builds the polling, hands it to the node and marks the document as
 * changed.
 */
#include "manager/mibtools/AddPollingToNode.h"

#include "manager/model/CNodeNetwork.h"
#include "manager/model/CPolling.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/CSnmpScreenHost.h"

#include <memory>

void AddPollingToNode(const std::string& strNode, const std::string& strDefinition,
                      const std::string& strDescription, QWidget* pParent) {
    CVIRELDoc* pDoc = SnmpScreenHost().GetActiveDocument();
    // Checked before the dialog as well, so nobody fills in settings for a node that is already
    // gone.
    if (!pDoc || !pDoc->FindObject(strNode))
        return;
    tagPollingSetupValues values;
    values.strDefinition = strDefinition;
    values.strDescription = strDescription;
    if (!SnmpScreenHost().RunPollingSetup(pParent, values) || values.strDefinition.empty())
        return;
    // The map may have changed while the dialog was open: look everything up again.
    pDoc = SnmpScreenHost().GetActiveDocument();
    CNodeNetwork* pNode = pDoc ? pDoc->FindObject(strNode) : nullptr;
    if (!pNode)
        return;
    AppendNewPolling(*pDoc, *pNode, values);
}

CPolling* AppendNewPolling(CVIRELDoc& doc, CNodeNetwork& node,
                           const tagPollingSetupValues& values) {
    auto pPolling = std::make_unique<CPolling>();
    pPolling->SetLevel(values.strLevel);
    pPolling->m_strDefinition = values.strDefinition;
    pPolling->m_strDescription = values.strDescription;
    pPolling->m_nLogMode = values.nLogMode;
    pPolling->m_nInterval = values.nInterval;
    // The hash counts the node's pollings before this one is appended.
    pPolling->m_strId = doc.MakeUniquePollingId(node.MakePollingId(values.strDefinition));
    pPolling->m_strNodeName = node.m_strName;
    pPolling->m_state.m_bNotifyFirst = doc.m_bUnalarm;
    // The plain pointer is taken before the move, because pPolling is null afterwards and the
    // node's list owns the object.
    CPolling* pNew = pPolling.get();
    node.m_pollings.push_back(std::move(pPolling));
    doc.SetModifiedFlag(true);
    return pNew;
}
