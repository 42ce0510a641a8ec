#pragma once
// The modal property sheet that edits one node in place: the general page, the interface and
// polling page and the trap and notification page. Pages are built when first shown; on OK
// every shown page writes its part into the node, on cancel nothing is written.
#include "manager/settings/CNodeGenPage.h"
#include "manager/settings/CNodeIFPoll.h"
#include "manager/settings/CNodeTrapNotify.h"

#include <QDialog>
#include <QString>

#include <string>

class CNodeNetwork;
class CVIRELDoc;
class QTabWidget;

class CNodePropertySheet : public QDialog {
public:
    static constexpr int kPageGeneral = 0;
    static constexpr int kPageInterfacePolling = 1;
    static constexpr int kPageTrapNotify = 2;

    CNodePropertySheet(const QString& strCaption, QWidget* pParent = nullptr,
                       int nSelectPage = kPageGeneral);
    ~CNodePropertySheet() override;

    // Opens the sheet for a node: new ("ノードの新規追加", not yet in the map) or existing
    // ("ノードプロパティ"). IDOK when the node was written. The node must stay alive during
    // the run; the caller looks it up again afterwards.
    static int EditNode(QWidget* pParent, CNodeNetwork& node, bool bNewNode,
                        int nSelectPage = kPageGeneral);
    // The node as the map holds it after the sheet returned: by the name it had, else (the
    // sheet renamed it) by identity among the map's objects; null when it is gone.
    static CNodeNetwork* FindAfterEdit(CVIRELDoc& doc, const std::string& strOldName,
                                       const CNodeNetwork* pBefore);

    // Sets m_pNode on every page.
    void SetNode(CNodeNetwork* pNode);
    int DoModal();
    // Switches pages as a click on a tab does; false when the shown page refused to be left.
    bool SetActivePage(int nPage);
    int GetActiveIndex() const { return m_nActive; }
    // OK: false when the shown page refused; else every shown page wrote its values.
    bool OnOK();

    CNodePage* Page(int n);

    int m_bNewNode = 0;
    CNodeGenPage m_genPage;
    CNodeIFPoll m_ifPollPage;
    CNodeTrapNotify m_trapPage;

private:
    void OnTabChanged(int nIndex);

    QTabWidget* m_pTabs = nullptr;
    int m_nActive = -1;
    int m_nSelectPage = 0;
    bool m_bSwitching = false;
};
