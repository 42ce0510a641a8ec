/*
 * Wires the separate screens to the application by handing out hosts, callbacks and command
 * runners, so that a screen can open another one without knowing its class. InstallVirelScreens
 * registers everything against one CVIRELApp, and the registered functions run later, when a
 * command or a screen calls them. Most of them follow one pattern: copy values into a dialog, run
 * it modally, and copy them back only on IDOK. The two hosts are owned by globals here while the
 * screens get raw pointers, so UninstallVirelScreens clears the pointers before it destroys the
 * hosts. The application must outlive the runners, which hold it by reference.
 */
#include "manager/shell/VirelScreens.h"

#include "manager/logs/CLogChartDlg.h"
#include "manager/logs/CPLogDlg.h"
#include "manager/logs/CSelPollDlg.h"
#include "manager/logs/CSelRepLogDlg.h"
#include "manager/logs/CTrafConfDlg.h"
#include "manager/logs/CTrafSelect.h"
#include "manager/mibtools/CHrMibDlg.h"
#include "manager/mibtools/CIfMibDlg.h"
#include "manager/mibtools/CMIBSetDlg.h"
#include "manager/mibtools/CMibBrowser.h"
#include "manager/mibtools/CMibToolDlg.h"
#include "manager/mibtools/CPrMibDlg.h"
#include "manager/mibtools/CSnmpv3UserDlg.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/res/VirelResource.h"
#include "manager/rmon/CRMonRepDlg.h"
#include "manager/rmon/CRmonDlg.h"
#include "manager/settings/CAddModAlarmList.h"
#include "manager/settings/CAddModTrapList.h"
#include "manager/settings/CAddrListDlg.h"
#include "manager/settings/CBHDlg.h"
#include "manager/settings/CDiscover.h"
#include "manager/settings/CMPollingSetupDlg.h"
#include "manager/settings/CNodeFinderDlg.h"
#include "manager/settings/CNodePropertySheet.h"
#include "manager/settings/CNodeStateList.h"
#include "manager/settings/CPingSetup.h"
#include "manager/settings/CPmListDlg.h"
#include "manager/settings/CPollingSetupDlg.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/shell/CEventDispDlg.h"
#include "manager/shell/CLauncher.h"
#include "manager/shell/CMainFrame.h"
#include "manager/shell/CMapListView.h"
#include "manager/shell/CMapLogNotfyProperty.h"
#include "manager/shell/CSymbolSelSheet.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/widgets/CSnmpScreenHost.h"
#include "manager/widgets/LogsDialogs.h"
#include "manager/widgets/MibToolsHost.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QCheckBox>

#include <memory>

namespace {

// Gives the MIB tools their icons and message boxes from the manager. It keeps only a reference to
// the application, so it must not be used after the application is gone.
class CVirelMibToolsHost : public CMibToolsHost {
public:
    explicit CVirelMibToolsHost(CVIRELApp& app) : m_app(app) {}
    QIcon GetSmallIcon(const std::string& strName) override {
        const int n = m_app.GetIconIndex(strName);
        // A negative index means the name is unknown; the "DEFAULT" icon then stands in for it.
        return m_app.GetSmallIcon(n >= 0 ? n : m_app.GetIconIndex("DEFAULT"));
    }
    void MessageBox(QWidget* pParent, const QString& strText) override {
        VirelMessageBox(pParent, strText);
    }

private:
    CVIRELApp& m_app;
};

// Gives the SNMP screens the application's document and the polling editor.
class CVirelSnmpScreenHost : public CSnmpScreenHost {
public:
    explicit CVirelSnmpScreenHost(CVIRELApp& app) : m_app(app) {}
    CVIRELDoc* GetActiveDocument() override { return &m_app.GetDocument(); }
    // The values serve as both input and output. They are written back only after OK, so a
    // cancelled dialog leaves the caller's copy as it was.
    bool RunPollingSetup(QWidget* pParent, tagPollingSetupValues& values) override {
        CPollingSetupDlg dlg(pParent);
        dlg.m_strLevel = QString::fromStdString(values.strLevel);
        dlg.m_strDefinition = QString::fromStdString(values.strDefinition);
        dlg.m_strDescription = QString::fromStdString(values.strDescription);
        dlg.m_nLogMode = values.nLogMode;
        dlg.m_nInterval = values.nInterval;
        if (dlg.DoModal() != IDOK)
            return false;
        values.strLevel = dlg.m_strLevel.toStdString();
        values.strDefinition = dlg.m_strDefinition.toStdString();
        values.strDescription = dlg.m_strDescription.toStdString();
        values.nLogMode = dlg.m_nLogMode;
        values.nInterval = dlg.m_nInterval;
        return true;
    }

private:
    CVIRELApp& m_app;
};

// These own the hosts whose raw pointers are registered with the screens, and keep them alive
// between install and uninstall.
std::unique_ptr<CVirelMibToolsHost> g_pMibToolsHost;
std::unique_ptr<CVirelSnmpScreenHost> g_pSnmpScreenHost;

QWidget* Frame(CVIRELApp& app) {
    return app.GetMainFrame();
}

// Looks up a node by name and filters out everything else: an empty name, an unknown name and an
// object that is not a node all give null. The canvas runners rely on this to do nothing when the
// clicked item is no node.
CNodeNetwork* FindNode(CVIRELDoc& doc, const std::string& strName) {
    CNodeNetwork* pObject = strName.empty() ? nullptr : doc.FindObject(strName);
    return pObject && pObject->IsNode() ? pObject : nullptr;
}

// The node's SNMP access as the screens take it: its own when its mode is set, else the map's.
template <class Screen>
void PresetSnmp(Screen& screen, const CVIRELDoc& doc, const CNodeNetwork& node) {
    const tagNodeSnmp snmp = node.GetSnmpSettings(doc);
    screen.m_strNodeName = QString::fromStdString(node.m_strName);
    screen.m_strHost = QString::fromStdString(snmp.strHost);
    screen.m_strRetry = QString::number(snmp.nRetry);
    screen.m_strTimeout = QString::number(snmp.nTimeout);
    screen.m_strComOrUser = QString::fromStdString(snmp.strComOrUser);
    screen.m_strPassword = QString::fromStdString(snmp.strPasswd);
    // The node counts its modes from 1 and the screen from 0, so mode 1 is passed as 0.
    screen.m_nSnmpMode = snmp.nMode - 1;
}

// The new node stays in a local owner while the user edits it, so cancelling simply destroys it
// and the document never sees it.
void OnNewNode(CVIRELApp& app, CMapListView& view) {
    CVIRELDoc& doc = app.GetDocument();
    auto pNode = std::make_unique<CNodeNetwork>();
    if (CNodePropertySheet::EditNode(&view, *pNode, true) != IDOK)
        return;
    // The log entry needs the node's name and must come before AddObject, since the pointer is
    // empty once it has been moved.
    doc.AddEventLog(0, 1, pNode->m_strName, "NODE追加");
    // The node is placed at the view's anchor rather than at a position from the dialog.
    pNode->m_x = view.GetAnchor().x();
    pNode->m_y = view.GetAnchor().y();
    pNode->m_strKind = "NODE";
    doc.AddObject(std::move(pNode));
    doc.UpdateAllViews(0);
    doc.SetModifiedFlag();
}

// Edits an existing node, then logs the change and polls it again. The text may belong to
// something that is no node, in which case nothing happens.
void OnNodeProperties(CVIRELApp& app, CMapListView& view, const std::string& strItem) {
    CVIRELDoc& doc = app.GetDocument();
    CNodeNetwork* pNode = FindNode(doc, strItem);
    if (!pNode || CNodePropertySheet::EditNode(&view, *pNode, false) != IDOK)
        return;
    // The pointer held from before the dialog is not trusted afterwards: the node is looked up
    // again, and if it cannot be found nothing is logged or polled.
    pNode = CNodePropertySheet::FindAfterEdit(doc, strItem, pNode);
    if (!pNode)
        return;
    // Read after the edit, so the log and the new poll use the name the node has now, not the one
    // in strItem.
    const std::string strName = pNode->m_strName;
    doc.AddEventLog(0, 1, strName, "ノード属性変更");
    doc.SetModifiedFlag();
    doc.RePoll(strName);
}

void OnNodeState(CVIRELApp& app, CMapListView& view, const std::string& /*strItem*/) {
    // The node comes from the view's focus; the item text passed in is ignored.
    CNodeNetwork* pNode = view.FocusedNode();
    if (!pNode)
        return;
    CNodeStateList dlg(&view);
    // The dialog works on the node and document through plain pointers, which stay in use until
    // DoModal returns.
    dlg.m_pNode = pNode;
    dlg.m_pDoc = &app.GetDocument();
    dlg.DoModal();
}

void OnPing(CVIRELApp& app, CMapListView& view) {
    CNodeNetwork* pNode = view.FocusedNode();
    if (!pNode)
        return;
    const CVIRELDoc& doc = app.GetDocument();
    CPingSetup dlg(&view);
    dlg.m_strNodeName = pNode->m_strName;
    dlg.m_strAddress = pNode->m_strAddress;
    dlg.m_strSize = "32";
    dlg.m_strCount = "5";
    // A node timeout of -1 means that it has none of its own. With a map default of 3, -1 gives
    // "3", while a node value of 10 gives "10".
    dlg.m_strTimeout =
        std::to_string(pNode->m_nTimeout == -1 ? doc.m_nDefTimeout : pNode->m_nTimeout);
    dlg.m_nMode = 0;
    dlg.DoModal();
}

// The search range and the option live in the document, so the dialog opens with the previous
// ones.
void OnNodeFinder(CVIRELApp& app) {
    CVIRELDoc& doc = app.GetDocument();
    CNodeFinderDlg dlg(Frame(app));
    dlg.m_strStartAddress = QString::fromStdString(doc.m_strFinderFrom);
    dlg.m_strEndAddress = QString::fromStdString(doc.m_strFinderTo);
    dlg.m_bUseAmap = doc.m_bUseAmap;
    if (dlg.DoModal() != IDOK)
        return;
    // These must be stored before StartNodeFinder, which takes no arguments and so gets the range
    // only through the document.
    doc.m_strFinderFrom = dlg.m_strStartAddress.toStdString();
    doc.m_strFinderTo = dlg.m_strEndAddress.toStdString();
    doc.m_bUseAmap = dlg.m_bUseAmap;
    doc.StartNodeFinder();
    doc.SetModifiedFlag();
}

// The rule editors of the map's log page: an empty line is a new rule.
template <class Editor> bool EditRuleLine(QWidget* pParent, std::string& strLine) {
    // One template serves both rule editors; the editor class must offer FromLine, DoModal and
    // ToLine. An empty line skips FromLine, so the editor opens with its own initial values, and a
    // cancel leaves the line unchanged.
    Editor dlg(pParent);
    if (!strLine.empty())
        dlg.FromLine(strLine);
    if (dlg.DoModal() != IDOK)
        return false;
    strLine = dlg.ToLine();
    return true;
}

// "通知登録" of the event detail: a LOG rule for the event's text, kept by the node the editor
// names, else by the map.
void RegisterEventRule(QWidget* pParent, CVIRELDoc& doc, const CEventLog& entry) {
    CAddModAlarmList dlg(pParent);
    // The event's node and text are only a starting point; the user can change them before the
    // rule is built.
    dlg.m_strNode = entry.m_strNode;
    dlg.m_strRegex = entry.m_strText;
    dlg.m_strLevel = "LOG";
    dlg.m_bNodeSelect = 1;
    if (dlg.DoModal() != IDOK)
        return;
    const std::string strLine = dlg.ToLine();
    // The target is chosen by the name left in the editor, not by the event's node. An empty name
    // or one the document does not know puts the rule into the map's default list.
    if (CNodeNetwork* pObject = dlg.m_strNode.empty() ? nullptr : doc.FindObject(dlg.m_strNode))
        pObject->m_alarmRules.push_back(strLine);
    else
        doc.m_defAlarmList.push_back(strLine);
    doc.SetModifiedFlag();
}

// Registers one runner for each command. Command runners take no arguments and open a screen for
// the whole manager; canvas runners also get the map view and the text of the item concerned.
// Modal dialogs live on the stack of the runner and are gone when it returns, while screens that
// stay open are created on the heap.
void InstallCommands(CVIRELApp& app) {
    app.SetCommandRunner(ID_MIBTOOL, [&app] {
        CMibToolDlg dlg(Frame(app));
        dlg.DoModal();
    });
    app.SetCommandRunner(ID_POLLING_METHODS, [&app] {
        CPmListDlg dlg(Frame(app));
        dlg.DoModal();
    });
    app.SetCommandRunner(ID_SNMPV3_USERS, [&app] {
        CSnmpv3UserDlg dlg(Frame(app));
        dlg.DoModal();
    });
    app.SetCommandRunner(ID_LOG_CHART, [&app] {
        CLogChartDlg dlg(Frame(app), &app.GetDocument());
        dlg.DoModal();
    });
    app.SetCommandRunner(ID_POLLING_LIST, [&app] {
        CSelPollDlg dlg(Frame(app), &app.GetDocument());
        // The same dialog can be limited to logged pollings; this command asks for all of them.
        dlg.m_bLogOnly = false;
        dlg.DoModal();
    });
    app.SetCommandRunner(ID_POLLING_GRAPH, [&app] {
        // The graph has no parent and stays open after the runner returns, so it lives on the
        // heap. It is deleted here only when Create fails; after a success this code no longer
        // holds it.
        auto* pGraph = new CPLogDlg(nullptr, &app.GetDocument());
        if (!pGraph->Create())
            delete pGraph;
    });
    app.SetCommandRunner(ID_NODE_FINDER, [&app] { OnNodeFinder(app); });
    app.SetCommandRunner(ID_ADDRESS_LIST, [&app] {
        CAddrListDlg dlg(Frame(app));
        dlg.m_pDoc = &app.GetDocument();
        dlg.DoModal();
    });
    app.SetCommandRunner(ID_BUSINESS_HOURS, [&app] {
        CBHDlg dlg(app.GetDocument(), Frame(app));
        dlg.DoModal();
    });
    app.SetCommandRunner(ID_TRAF_CONF, [&app] {
        CTrafConfDlg dlg(Frame(app));
        dlg.DoModal();
    });

    app.SetCanvasRunner(ID_NEW_NODE,
                        [&app](CMapListView& view, const std::string&) { OnNewNode(app, view); });
    app.SetCanvasRunner(ID_NODE_PROPERTIES, [&app](CMapListView& view, const std::string& s) {
        OnNodeProperties(app, view, s);
    });
    app.SetCanvasRunner(ID_NODE_STATE, [&app](CMapListView& view, const std::string& s) {
        OnNodeState(app, view, s);
    });
    // Discovery places its nodes from the point of the last right click on the map.
    app.SetCanvasRunner(ID_DISCOVERY, [&app](CMapListView& view, const std::string&) {
        CDiscover::Open(app, view.GetAnchor().x(), view.GetAnchor().y(), Frame(app));
    });
    app.SetCanvasRunner(ID_PING,
                        [&app](CMapListView& view, const std::string&) { OnPing(app, view); });
    // The browser and MIB SET also take a tap's text, which never names a node.
    app.SetCanvasRunner(ID_MIB_BROWSER, [&app](CMapListView&, const std::string& s) {
        if (CNodeNetwork* pNode = FindNode(app.GetDocument(), s))
            CMibBrowser::OpenForNode(app.GetDocument(), *pNode);
    });
    // The device screens own themselves once open.
    app.SetCanvasRunner(ID_HR_MIB, [&app](CMapListView&, const std::string& s) {
        if (CNodeNetwork* pNode = FindNode(app.GetDocument(), s))
            (new CHrMibDlg)->OpenForNode(app.GetDocument(), *pNode);
    });
    app.SetCanvasRunner(ID_IF_MIB, [&app](CMapListView&, const std::string& s) {
        if (CNodeNetwork* pNode = FindNode(app.GetDocument(), s))
            (new CIfMibDlg)->OpenForNode(app.GetDocument(), *pNode);
    });
    app.SetCanvasRunner(ID_PRINTER_MIB, [&app](CMapListView&, const std::string& s) {
        if (CNodeNetwork* pNode = FindNode(app.GetDocument(), s))
            (new CPrMibDlg)->OpenForNode(app.GetDocument(), *pNode);
    });
    // The RMON screen gets its report function before the command that opens the screen is
    // registered.
    CRmonDlg::SetReportRunner(RunRmonReport);
    app.SetCanvasRunner(ID_RMON, [&app](CMapListView&, const std::string& s) {
        if (CNodeNetwork* pNode = FindNode(app.GetDocument(), s))
            CRmonDlg::OpenForNode(app.GetDocument(), *pNode);
    });
    app.SetCanvasRunner(ID_MIB_SET, [&app](CMapListView& view, const std::string& s) {
        CNodeNetwork* pNode = FindNode(app.GetDocument(), s);
        if (!pNode)
            return;
        // This dialog is modal and is filled with the node's effective SNMP access first, so it
        // opens ready for the clicked node.
        CMIBSetDlg dlg(&view);
        PresetSnmp(dlg, app.GetDocument(), *pNode);
        dlg.DoModal();
    });
}

} // namespace

// Creates the hosts before any callback is registered, then connects the dialogs and finally the
// commands. It opens no window itself.
void InstallVirelScreens(CVIRELApp& app) {
    g_pMibToolsHost = std::make_unique<CVirelMibToolsHost>(app);
    SetMibToolsHost(g_pMibToolsHost.get());
    g_pSnmpScreenHost = std::make_unique<CVirelSnmpScreenHost>(app);
    SetSnmpScreenHost(g_pSnmpScreenHost.get());

    // Registers two editors, one for a single polling and one for several at once. Both change the
    // settings only on OK, and the returned bool tells the caller whether they did.
    SetPollingEditors(
        [](QWidget* pParent, tagPollingSettings& s) {
            CPollingSetupDlg dlg(pParent);
            dlg.m_strLevel = QString::fromStdString(s.strLevel);
            dlg.m_strDefinition = QString::fromStdString(s.strDefinition);
            dlg.m_strDescription = QString::fromStdString(s.strDescription);
            dlg.m_nLogMode = s.nLogMode;
            dlg.m_nInterval = s.nInterval;
            if (dlg.DoModal() != IDOK)
                return false;
            s.strLevel = dlg.m_strLevel.toStdString();
            s.strDefinition = dlg.m_strDefinition.toStdString();
            s.strDescription = dlg.m_strDescription.toStdString();
            s.nLogMode = dlg.m_nLogMode;
            s.nInterval = dlg.m_nInterval;
            return true;
        },
        [](QWidget* pParent, tagBulkPollingSettings& s) {
            CMPollingSetupDlg dlg(pParent);
            // Each of the three flags says whether its value is to be applied to the chosen
            // pollings; level, log mode and interval are carried along whatever the flags say.
            dlg.m_bChangeLevel = s.bChangeLevel;
            dlg.m_bChangeLogMode = s.bChangeLogMode;
            dlg.m_bChangeInterval = s.bChangeInterval;
            dlg.m_strLevel = QString::fromStdString(s.strLevel);
            dlg.m_nLogMode = s.nLogMode;
            dlg.m_nInterval = s.nInterval;
            if (dlg.DoModal() != IDOK)
                return false;
            // The dialog's flags are compared with zero to turn them into plain booleans.
            s.bChangeLevel = dlg.m_bChangeLevel != 0;
            s.bChangeLogMode = dlg.m_bChangeLogMode != 0;
            s.bChangeInterval = dlg.m_bChangeInterval != 0;
            s.strLevel = dlg.m_strLevel.toStdString();
            s.nLogMode = dlg.m_nLogMode;
            s.nInterval = dlg.m_nInterval;
            return true;
        });

    // The launcher passes its file name and index by reference; both keep their old values when
    // the user cancels.
    app.GetLauncher().SetFileChooser(
        [&app](int nMode, std::string& strFile, std::string& strIndex) {
            CTrafSelect dlg(Frame(app));
            dlg.m_nMode = nMode;
            dlg.m_strFileName = QString::fromStdString(strFile);
            dlg.m_strIndex = QString::fromStdString(strIndex);
            if (dlg.DoModal() != IDOK)
                return false;
            strFile = dlg.m_strFileName.toStdString();
            strIndex = dlg.m_strIndex.toStdString();
            return true;
        });
    // The trap editor comes first and the alarm editor second; both have the same function type,
    // so a swap would still compile.
    CMapLogNotfyProperty::SetRuleEditors(&EditRuleLine<CAddModTrapList>,
                                         &EditRuleLine<CAddModAlarmList>);
    CEventDispDlg::SetRuleRegistrar(&RegisterEventRule);
    CMapLogNotfyProperty::SetReportLogRunner([&app](int nFlag) {
        CSelRepLogDlg dlg(Frame(app), &app.GetDocument());
        dlg.m_nFlag = nFlag;
        dlg.DoModal();
    });

    // The parts of the screens that live in the shell or another screen area.
    CPollingGraphOpener::SetMaker(CPLogDlg::GraphMaker());
    // Opens the event detail from the node state list. The dialog keeps the address of the entry,
    // so the entry must stay alive until the modal run ends.
    CNodeStateList::SetEventViewer([](QWidget* pParent, CVIRELDoc& doc, const CEventLog& entry) {
        CEventDispDlg dlg(pParent);
        dlg.m_pDoc = &doc;
        dlg.m_pBaseEvent = &entry;
        // The check box is found by its object name and ticked before the dialog runs; if there is
        // none, the dialog opens without it.
        if (auto* pSameNode = dlg.findChild<QCheckBox*>(QStringLiteral("1240")))
            pSameNode->setChecked(true);
        dlg.DoModal();
    });
    settings::SetSymbolSheet([](QWidget* pParent, const char* pszCaption) {
        CSymbolSelSheet sheet(pszCaption, pParent);
        // Cancelling is reported as an empty string, since the caller receives nothing but the
        // symbol's name.
        if (sheet.DoModal() != IDOK)
            return QString();
        return QString::fromStdString(sheet.GetSelectedSymbol());
    });

    InstallCommands(app);
}

// The hooks are emptied first and the hosts destroyed last, so no screen is left holding a pointer
// to a deleted host. It must run while the application still exists, because the hosts refer to
// it.
void UninstallVirelScreens() {
    SetMibToolsHost(nullptr);
    SetSnmpScreenHost(nullptr);
    SetPollingEditors({}, {});
    CMapLogNotfyProperty::SetReportLogRunner({});
    CMapLogNotfyProperty::SetRuleEditors({}, {});
    CEventDispDlg::SetRuleRegistrar({});
    CPollingGraphOpener::SetMaker({});
    CNodeStateList::SetEventViewer({});
    settings::SetSymbolSheet({});
    g_pMibToolsHost.reset();
    g_pSnmpScreenHost.reset();
}
