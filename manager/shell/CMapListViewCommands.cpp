// The canvas's object commands: new objects, their properties, acknowledge, map properties and
// the double click.
#include "manager/shell/CMapListView.h"

#include "manager/model/CVIRELDoc.h"
#include "manager/res/VirelResource.h"
#include "manager/shell/CAddModSubNet.h"
#include "manager/shell/CAddModTap.h"
#include "manager/shell/CAddModWan.h"
#include "manager/shell/CLauncher.h"
#include "manager/shell/CMapPropertySheet.h"
#include "manager/shell/CSetAck.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QMouseEvent>

namespace {

// The runner takes a plain QDialog, while DoModal is called on the dialog's own class, so this is
// a template. An installed runner replaces the modal loop entirely and its return value stands in
// for the user's answer.
template <class Dialog>
int RunObjectDialog(const CMapListView::ObjectDialogRunner& runner, Dialog& dlg) {
    return runner ? runner(dlg) : dlg.DoModal();
}

} // namespace

// Returns true once the id belongs to this group, even when the handler found nothing to act on,
// for example no focused object. False leaves the id for other handlers to try.
bool CMapListView::OnObjectCommand(int nId) {
    switch (nId) {
    case ID_NEW_WAN:
    case ID_NEW_BUS:
    case ID_NEW_RING:
    case ID_NEW_SUBNET:
        OnNewObject(nId);
        return true;
    case ID_WAN_PROPERTIES:
        OnWanProperties();
        return true;
    case ID_TAP_PROPERTIES:
        OnTapProperties();
        return true;
    case ID_SUBNET_PROPERTIES:
        OnSubnetProperties();
        return true;
    case ID_ACKNOWLEDGE:
        OnAcknowledge();
        return true;
    case ID_MAP_PROPERTIES:
        // The sheet is built here just for an installed runner, which needs the object itself.
        // Otherwise the sheet's own Run takes care of creating and showing it.
        if (m_objectDialog) {
            CMapPropertySheet sheet(m_doc, this);
            m_objectDialog(sheet);
        } else {
            CMapPropertySheet::Run(m_doc, this);
        }
        return true;
    default:
        return false;
    }
}

// The anchor point is handed over as the position for the new object. m_bAdd keeps its default
// here, whereas the property handlers set it to 0. Any id other than WAN or SUBNET ends in the tap
// branch.
void CMapListView::OnNewObject(int nId) {
    int nResult = IDCANCEL;
    if (nId == ID_NEW_WAN) {
        CAddModWan dlg(this);
        dlg.m_pDoc = &m_doc;
        dlg.m_x = m_anchor.x();
        dlg.m_y = m_anchor.y();
        nResult = RunObjectDialog(m_objectDialog, dlg);
    } else if (nId == ID_NEW_SUBNET) {
        CAddModSubNet dlg(this);
        dlg.m_pDoc = &m_doc;
        dlg.m_x = m_anchor.x();
        dlg.m_y = m_anchor.y();
        nResult = RunObjectDialog(m_objectDialog, dlg);
    } else {
        CAddModTap dlg(this);
        dlg.m_pDoc = &m_doc;
        dlg.m_x = m_anchor.x();
        dlg.m_y = m_anchor.y();
        dlg.m_strKind = nId == ID_NEW_RING ? "RING" : "BUS";
        nResult = RunObjectDialog(m_objectDialog, dlg);
    }
    // Any other result leaves the document unmarked and the views alone.
    if (nResult == IDOK) {
        m_doc.SetModifiedFlag();
        m_doc.UpdateAllViews(HINT_ALL);
    }
}

// Works on the focused item, not on the selection. A marker or an empty focus gives an empty name,
// and a name the document no longer knows gives null; both end here without a dialog.
void CMapListView::OnWanProperties() {
    const std::string strName = FocusedText();
    CNodeNetwork* pObject = strName.empty() ? nullptr : m_doc.FindObject(strName);
    if (!pObject)
        return;
    CAddModWan dlg(this);
    dlg.m_pDoc = &m_doc;
    dlg.m_bAdd = 0;
    dlg.m_strName = strName;
    dlg.m_strOldName = strName;
    dlg.m_strIcon = pObject->m_strIcon;
    dlg.m_strAddress = pObject->m_strAddress;
    RunObjectDialog(m_objectDialog, dlg);
}

void CMapListView::OnSubnetProperties() {
    const std::string strName = FocusedText();
    CNodeNetwork* pObject = strName.empty() ? nullptr : m_doc.FindObject(strName);
    if (!pObject)
        return;
    CAddModSubNet dlg(this);
    dlg.m_pDoc = &m_doc;
    dlg.m_bAdd = 0;
    dlg.m_strName = strName;
    dlg.m_strOldName = strName;
    // For a subnet the object's address field carries the map file, so it fills m_strMapFile
    // rather than an address.
    dlg.m_strMapFile = pObject->m_strAddress;
    dlg.m_strIcon = m_doc.GetObjectIcon(strName);
    RunObjectDialog(m_objectDialog, dlg);
}

void CMapListView::OnTapProperties() {
    const std::string strName = FocusedText();
    CNodeNetwork* pObject = strName.empty() ? nullptr : m_doc.FindObject(strName);
    if (!pObject)
        return;
    CAddModTap dlg(this);
    dlg.m_pDoc = &m_doc;
    dlg.m_bAdd = 0;
    dlg.m_strName = strName;
    dlg.m_strOldName = strName;
    dlg.m_strKind = m_doc.GetObjectKind(strName);
    dlg.m_strAddress = pObject->m_strAddress;
    // m_bRelayout is read after the dialog has closed, so dlg must still be alive here. Without
    // that flag an accepted edit causes no full update from this method.
    if (RunObjectDialog(m_objectDialog, dlg) == IDOK && dlg.m_bRelayout)
        m_doc.UpdateAllViews(HINT_ALL);
}

// One selected item goes to the node state dialog, while several share a single reason entered
// once.
void CMapListView::OnAcknowledge() {
    const std::vector<int> selected = SelectedItems();
    if (selected.empty())
        return;
    if (selected.size() == 1) {
        OnCommand(ID_NODE_STATE); // the node state dialog has its own acknowledge
        return;
    }
    CSetAck dlg(this);
    dlg.m_strReason = "一括確認";
    if (RunObjectDialog(m_objectDialog, dlg) == IDCANCEL)
        return;
    // Names are copied before anything is acknowledged, so the loop below does not depend on item
    // indices staying valid if the map is rebuilt meanwhile.
    std::vector<std::string> names;
    for (int n : selected)
        names.push_back(m_items[n].strText);
    for (const std::string& strName : names) {
        CNodeNetwork* pObject = strName.empty() ? nullptr : m_doc.FindObject(strName);
        // A mixed selection is allowed: markers without a name, vanished objects and anything that
        // is not a node are passed over.
        if (pObject && pObject->IsNode())
            pObject->Acknowledge(m_doc, dlg.m_strReason);
    }
    m_doc.UpdateMapState();
    // Cleared alarm counts change the squares before the pass runs: it cannot name them.
    viewport()->update();
}

// The focus may be -1 or refer to a marker, so range and item type are checked before the text is
// used as an object name.
void CMapListView::OnOpenItem() {
    if (m_nFocus < 0 || m_nFocus >= static_cast<int>(m_items.size()) ||
        m_items[m_nFocus].nValue != tagMapItem::kObject)
        return;
    const std::string strName = m_items[m_nFocus].strText;
    const std::string strKind = m_doc.GetObjectKind(strName);
    // Kinds not listed here, such as BUS and RING, do nothing on a double click.
    if (strKind == "SUBNET") {
        if (CVIRELApp* pApp = GetVirelApp())
            pApp->GetLauncher().OpenSubMap(m_doc.FindObject(strName));
    } else if (strKind == "NODE") {
        OnCommand(ID_NODE_STATE);
    } else if (strKind == "WAN") {
        OnCommand(ID_WAN_PROPERTIES);
    }
}

void CMapListView::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton)
        return;
    const int nHit = HitTest(pEvent->position().toPoint());
    if (nHit < 0)
        return;
    // OnOpenItem reads m_nFocus, so the hit item must become the focus first. A click on empty
    // canvas has already returned and keeps the old focus.
    m_nFocus = nHit;
    OnOpenItem();
}
