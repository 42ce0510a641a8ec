/*
 * Runs the modal dialog that edits one node on three tabbed pages. Each page gets the same node
 * pointer and is built only when it is first shown, so SetNode has to come before DoModal. A tab
 * change first asks the page being left, which can refuse and stay in front. OK asks the active
 * page in the same way and then lets each page that was built write its values into the node. The
 * flag m_bSwitching marks tab changes made by the sheet itself, which must not go through this
 * check.
 */
#include "manager/settings/CNodePropertySheet.h"

#include "manager/model/CVIRELDoc.h"
#include "manager/settings/DialogControls.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

CNodePropertySheet::CNodePropertySheet(const QString& strCaption, QWidget* pParent, int nSelectPage)
    : QDialog(pParent), m_nSelectPage(nSelectPage) {
    setWindowTitle(strCaption);
    // It holds a pointer into the map: nothing else may change the map meanwhile.
    setWindowModality(Qt::ApplicationModal);
    m_pTabs = new QTabWidget(this);
    // The tabs must be added in the order of the page constants, because the tab index is passed
    // straight to Page(). The signal is connected afterwards, since adding the first tab already
    // changes the current index.
    m_pTabs->addTab(&m_genPage, QStringLiteral("一般設定"));
    m_pTabs->addTab(&m_ifPollPage, QStringLiteral("ｲﾝﾀｰﾌｪｲｽ/ﾎﾟｰﾘﾝｸﾞ設定"));
    m_pTabs->addTab(&m_trapPage, QStringLiteral("TRAP/通知設定"));
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int n) { OnTabChanged(n); });

    // The interface page sees what the general page last read from its controls.
    m_ifPollPage.m_pAddress = &m_genPage.m_strAddress;
    m_ifPollPage.m_pSnmpPort = &m_genPage.m_strSnmpPort;
    m_ifPollPage.m_pRetry = &m_genPage.m_strRetry;
    m_ifPollPage.m_pTimeout = &m_genPage.m_strTimeout;
    m_ifPollPage.m_pComOrUser = &m_genPage.m_strComOrUser;
    m_ifPollPage.m_pPasswd = &m_genPage.m_strPasswd;
    // These are pointers to the general page's members, not copies, so later changes there are
    // seen at once. Both pages belong to the sheet and live equally long.
    m_ifPollPage.m_pSnmpMode = &m_genPage.m_nSnmpMode;

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    settings::ConnectDialogButtons(this, pButtons, [this] { return OnOK(); });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pTabs);
    pLayout->addWidget(pButtons);
}

CNodePropertySheet::~CNodePropertySheet() {
    // The pages are members: take them out of the tabs before they go.
    m_bSwitching = true;
    // Removing a tab can make another one current. With m_bSwitching set, OnTabChanged ignores
    // this and does not build or question a page during destruction.
    while (m_pTabs->count() > 0)
        m_pTabs->removeTab(0);
    m_genPage.setParent(nullptr);
    m_ifPollPage.setParent(nullptr);
    m_trapPage.setParent(nullptr);
}

int CNodePropertySheet::EditNode(QWidget* pParent, CNodeNetwork& node, bool bNewNode,
                                 int nSelectPage) {
    CNodePropertySheet sheet(bNewNode ? QStringLiteral("ノードの新規追加")
                                      : QStringLiteral("ノードプロパティ"),
                             pParent, nSelectPage);
    sheet.m_bNewNode = bNewNode ? 1 : 0;
    sheet.m_genPage.m_bNewNode = sheet.m_bNewNode;
    sheet.SetNode(&node);
    return sheet.DoModal();
}

// Finds the node again after an edit that may have renamed it: first by its old name, then by
// object identity under whatever key it now has. pBefore is only compared, never dereferenced.
// Null means that neither search found it.
CNodeNetwork* CNodePropertySheet::FindAfterEdit(CVIRELDoc& doc, const std::string& strOldName,
                                                const CNodeNetwork* pBefore) {
    if (CNodeNetwork* pNode = doc.FindObject(strOldName))
        return pNode;
    for (const auto& [name, pObject] : doc.m_objectMap)
        if (pObject.get() == pBefore)
            return pObject.get();
    return nullptr;
}

void CNodePropertySheet::SetNode(CNodeNetwork* pNode) {
    m_genPage.m_pNode = pNode;
    m_ifPollPage.m_pNode = pNode;
    m_trapPage.m_pNode = pNode;
}

// Doubles as the range check for page numbers: null means there is no such page.
CNodePage* CNodePropertySheet::Page(int n) {
    switch (n) {
    case kPageGeneral:
        return &m_genPage;
    case kPageInterfacePolling:
        return &m_ifPollPage;
    case kPageTrapNotify:
        return &m_trapPage;
    default:
        return nullptr;
    }
}

int CNodePropertySheet::DoModal() {
    m_genPage.m_bNewNode = m_bNewNode;
    const int nFirst = Page(m_nSelectPage) ? m_nSelectPage : kPageGeneral;
    // The first page is built directly below. Without the flag, OnTabChanged would treat this as
    // the user leaving a page.
    m_bSwitching = true;
    m_pTabs->setCurrentIndex(nFirst);
    m_bSwitching = false;
    Page(nFirst)->Create();
    m_nActive = nFirst;
    return settings::RunModal(*this);
}

bool CNodePropertySheet::SetActivePage(int nPage) {
    if (!Page(nPage))
        return false;
    // Qt sends no currentChanged when the index stays the same, so the handler is then called
    // directly. The result is false if the old page refused to be left.
    if (nPage != m_pTabs->currentIndex())
        m_pTabs->setCurrentIndex(nPage);
    else
        OnTabChanged(nPage);
    return m_nActive == nPage;
}

void CNodePropertySheet::OnTabChanged(int nIndex) {
    if (m_bSwitching || nIndex == m_nActive || !Page(nIndex))
        return;
    CNodePage* pOld = Page(m_nActive);
    if (pOld && pOld->IsCreated() && !pOld->OnKillActive()) {
        // The tab widget has already switched when the signal arrives, so a refusal means
        // switching back, with the flag keeping that change from being handled as a new one.
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(m_nActive);
        m_bSwitching = false;
        return;
    }
    Page(nIndex)->Create();
    m_nActive = nIndex;
}

// Only the active page is asked here, as the other built pages agreed when they were left. A
// refusal comes before any page has written to the node.
bool CNodePropertySheet::OnOK() {
    CNodePage* pActive = Page(m_nActive);
    if (pActive && pActive->IsCreated() && !pActive->OnKillActive())
        return false;
    for (int n = kPageGeneral; n <= kPageTrapNotify; ++n) {
        // A page never opened has no controls to read, so the node keeps its values for that page.
        if (Page(n)->IsCreated())
            Page(n)->OnOK();
    }
    return true;
}
