// The end of a discovery run: every result row becomes a node of the map.
#include "manager/settings/CDiscover.h"

#include "manager/model/CVIRELDoc.h"
#include "manager/settings/logic/FormatText.h"
#include "manager/settings/logic/FoundNodeText.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"

#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

// Requests are cancelled and the timer stopped before the rows are read, so that no further tick
// works on the list while nodes are built from it.
void CDiscover::AddFoundNodes() {
    CancelAll();
    m_nOutstanding = 0;
    RefreshProgress();
    m_pTimer->stop();
    CScreenHost* pApp = GetScreenHost();
    const settings::tagFoundSnmp snmp{m_nSnmpMode, m_strComOrUser.toStdString(),
                                      m_strPasswd.toStdString()};
    int n = 0;
    for (int i = 0; i < m_pResult->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pItem = m_pResult->topLevelItem(i);
        auto text = [pItem](int nColumn) { return pItem->text(nColumn).toStdString(); };
        settings::tagFoundRow row{text(kColAddress), text(kColName),     text(kColSysOid),
                                  text(kColSysName), text(kColContact),  text(kColLocation),
                                  text(kColIfTable), text(kColAddrTable)};
        // A row without a sysObjectID is looked up under this fixed key, so such devices can have
        // a table entry of their own.
        if (row.strSysOid.empty())
            row.strSysOid = "NONESNMP";
        // An address already on the map keeps its node and gets no second one, unless that node
        // still has the placeholder icon.
        if (const CNodeNetwork* pOld = m_doc.FindNodeByIP(row.strAddress)) {
            if (pOld->m_strIcon != "QUESTION")
                continue;
            // A placeholder of an earlier run gives way (the user may decline).
            const std::string strOld = pOld->m_strName;
            // Uses the copied name, since pOld may not outlive the object.
            m_doc.DeleteMapObject(strOld);
        }
        std::string strName = settings::FoundNodeName(row);
        if (m_doc.FindObject(strName))
            strName += "-" + row.strAddress;
        const settings::tagFoundType type =
            settings::SplitDiscoverEntry(pApp ? pApp->GetDiscoverEntry(row.strSysOid) : "");
        const int x = m_nOriginX + (n % 10) * 64;
        const int y = m_nOriginY + (n / 10) * 128;
        if (!m_doc.AddNode(strName, x, y, type.strIcon,
                           settings::FoundNodeBody(row, type, snmp, m_nIfPolicy)))
            continue;
        m_doc.AddEventLog(0, 1, strName, "ノード追加（自動発見）");
        ++n;
    }
    if (n > 0) {
        m_doc.UpdateAllViews(0);
        m_doc.SetModifiedFlag();
    }
    if (m_nSource == 0)
        LogEvent(settings::Format("自動発見終了(%s-%s:Found=%d:SNMP=%d NewNode = %d)",
                                  m_strStartAddr.toStdString().c_str(),
                                  m_strEndAddr.toStdString().c_str(), m_nFound, m_nSnmp, n));
    else
        LogEvent(settings::Format("自動発見終了(%sリストから:Found=%d:SNMP=%d NewNode = %d)",
                                  m_strListName.toStdString().c_str(), m_nFound, m_nSnmp, n));
    m_pSpeed->setEnabled(true);
    m_pStart->setText(QStringLiteral("開始"));
    AutoSizeColumns(*m_pResult);
    // Cleared last, so IsRunning() holds until nodes, log and controls are done.
    m_bRunning = false;
}
