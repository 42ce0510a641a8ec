// The manager's wiring offscreen: the engine hooks' frame texts, the document's receivers, and
// every application and canvas command reaching the screen it opens.
#include "manager/logs/CLogChartDlg.h"
#include "manager/logs/CSelPollDlg.h"
#include "manager/logs/CTrafConfDlg.h"
#include "manager/mibtools/CHrMibDlg.h"
#include "manager/mibtools/CIfMibDlg.h"
#include "manager/mibtools/CMIBSetDlg.h"
#include "manager/mibtools/CMibBrowser.h"
#include "manager/mibtools/CMibToolDlg.h"
#include "manager/mibtools/CPrMibDlg.h"
#include "manager/mibtools/CSnmpv3UserDlg.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/res/VirelResource.h"
#include "manager/rmon/CRmonDlg.h"
#include "manager/settings/CNodePropertySheet.h"
#include "manager/settings/CNodeStateList.h"
#include "manager/settings/CPingSetup.h"
#include "manager/settings/CPmListDlg.h"
#include "manager/shell/CAddModSubNet.h"
#include "manager/shell/CAddModTap.h"
#include "manager/shell/CAddModWan.h"
#include "manager/shell/CMainFrame.h"
#include "manager/shell/CMapListView.h"
#include "manager/shell/CSetAck.h"
#include "manager/shell/CVIRELApp.h"
#include "manager/shell/VirelMessageBox.h"
#include "manager/shell/VirelScreens.h"
#include "tests/manager/shell/ShellTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <typeindex>

namespace {

const char* kMap = R"(NODE core 100 100 ROUTER
{
IPADDR 10.0.0.1
SNMP_PORT 1161
}
NODE pc 300 100 PC
{
IPADDR 10.0.0.5
}
BUS lan1 192.168.1.0/24
{
TAP  t1 100 300
TAP  t2 200 300
}
WAN wan1 500 100 CLOUD osaka
)";

// Closes the first modal dialog that opens and remembers its type.
class ModalCatcher {
public:
    ModalCatcher() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                if (!m_pSeen) {
                    m_pSeen = std::make_unique<std::type_index>(typeid(*pDialog));
                    if (m_inspect)
                        m_inspect(*pDialog);
                }
                pDialog->reject();
            }
        });
        m_timer.start();
    }
    bool Saw(const std::type_info& type) const { return m_pSeen && *m_pSeen == type; }
    std::string Name() const { return m_pSeen ? m_pSeen->name() : "(none)"; }
    std::function<void(QDialog&)> m_inspect;

private:
    QTimer m_timer;
    std::unique_ptr<std::type_index> m_pSeen;
};

} // namespace

class ShellWiring : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WriteCp932("net.vrm", kMap);
        m_app = std::make_unique<CVIRELApp>();
        InstallVirelScreens(*m_app);
        CVIRELApp::tagStartOptions options;
        options.bStartSnmp = false;
        ASSERT_TRUE(m_app->InitInstance({Program("net.vrm")}, options));
        m_pView = m_app->GetMainFrame()->GetMapView();
        m_pView->StopEngine();
        m_pView->SetTrapLineSource({});
        m_pView->resize(800, 600);
        PumpEvents(20);
    }
    void TearDown() override {
        SetVirelMessageBoxAnswer({});
        if (m_app)
            m_app->ExitInstance();
        UninstallVirelScreens();
        m_app.reset();
        ShellTest::TearDown();
    }
    int ItemOf(const std::string& name) const {
        const auto& items = m_pView->GetItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].strText == name && items[i].IsObject())
                return static_cast<int>(i);
        return -1;
    }
    // A left click on an object's icon: it becomes the focused, only selected item.
    void Click(const std::string& name, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const tagMapItem& item = m_pView->GetItems()[ItemOf(name)];
        const QPoint pt = QPoint(item.x + 16, item.y + 16) - m_pView->GetOrigin();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(
                type, QPointF(pt), QPointF(m_pView->viewport()->mapToGlobal(pt)), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, mods);
            QApplication::sendEvent(m_pView->viewport(), &event);
        }
    }
    bool Enabled(int nId) const { return m_app->GetMainFrame()->IsCommandEnabled(nId); }

    std::unique_ptr<CVIRELApp> m_app;
    CMapListView* m_pView = nullptr;
};

TEST_F(ShellWiring, HooksReadAndWriteTheFrameTexts) {
    CMonitorHooks& hooks = m_app->GetDocument().GetMonitorHooks();
    EXPECT_TRUE(hooks.HasMainFrame());
    hooks.SetStatusText("正常=0002 異常=0000");
    EXPECT_EQ(hooks.GetStatusText(), "正常=0002 異常=0000");
    hooks.SetUpdateMessage("新しい版があります");
    EXPECT_EQ(hooks.GetUpdateMessage(), "新しい版があります");
    EXPECT_EQ(m_app->GetMainFrame()->m_strUpdateMessage, "新しい版があります");
}

TEST_F(ShellWiring, SyslogReceiverStartsOnTheDocumentAndReportsABusyPort) {
    QUdpSocket busy;
    ASSERT_TRUE(busy.bind(QHostAddress::AnyIPv4, 0));
    const uint16_t nBusy = busy.localPort();
    EXPECT_FALSE(m_app->StartSyslog(nBusy));

    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::AnyIPv4, 0));
    const uint16_t nFree = probe.localPort();
    probe.close();
    EXPECT_TRUE(m_app->StartSyslog(nFree));
    // The port is the document's now: nobody else can take it until the receiver stops.
    QUdpSocket taken;
    EXPECT_FALSE(taken.bind(QHostAddress::AnyIPv4, nFree));
    m_app->StopSyslog();
    EXPECT_TRUE(taken.bind(QHostAddress::AnyIPv4, nFree));
}

TEST_F(ShellWiring, ApplicationCommandsOpenTheirScreens) {
    const struct {
        int nId;
        const std::type_info& type;
    } cases[] = {
        {ID_MIBTOOL, typeid(CMibToolDlg)},         {ID_POLLING_METHODS, typeid(CPmListDlg)},
        {ID_SNMPV3_USERS, typeid(CSnmpv3UserDlg)}, {ID_LOG_CHART, typeid(CLogChartDlg)},
        {ID_POLLING_LIST, typeid(CSelPollDlg)},    {ID_TRAF_CONF, typeid(CTrafConfDlg)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nId);
        EXPECT_TRUE(Enabled(c.nId));
        ModalCatcher catcher;
        m_app->GetMainFrame()->OnCommand(c.nId);
        EXPECT_TRUE(catcher.Saw(c.type)) << catcher.Name();
    }
}

TEST_F(ShellWiring, NodeCommandsOpenTheirScreensForTheFocusedNode) {
    const struct {
        int nId;
        const std::type_info& type;
    } cases[] = {
        {ID_NODE_PROPERTIES, typeid(CNodePropertySheet)},
        {ID_NODE_STATE, typeid(CNodeStateList)},
        {ID_PING, typeid(CPingSetup)},
        {ID_MIB_SET, typeid(CMIBSetDlg)},
        {ID_ACKNOWLEDGE, typeid(CNodeStateList)}, // one node: its state dialog
        {ID_NEW_NODE, typeid(CNodePropertySheet)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nId);
        Click("core");
        EXPECT_TRUE(Enabled(c.nId));
        ModalCatcher catcher;
        m_app->GetMainFrame()->OnCommand(c.nId);
        EXPECT_TRUE(catcher.Saw(c.type)) << catcher.Name();
    }
    // Nothing new was added by the cancelled sheet.
    EXPECT_EQ(m_app->GetDocument().m_objectMap.size(), 4u);
}

TEST_F(ShellWiring, MibSetGetsTheHostWithItsPortAndPingThePlainAddress) {
    Click("core");
    {
        ModalCatcher catcher;
        QString host;
        catcher.m_inspect = [&](QDialog& d) { host = dynamic_cast<CMIBSetDlg&>(d).m_strHost; };
        m_app->GetMainFrame()->OnCommand(ID_MIB_SET);
        EXPECT_EQ(host, "10.0.0.1:1161");
    }
    {
        ModalCatcher catcher;
        std::string address;
        catcher.m_inspect = [&](QDialog& d) {
            address = dynamic_cast<CPingSetup&>(d).m_strAddress;
        };
        m_app->GetMainFrame()->OnCommand(ID_PING);
        EXPECT_EQ(address, "10.0.0.1");
    }
}

TEST_F(ShellWiring, MibBrowserOpensModelessForANodeOnly) {
    auto browsers = [] {
        int n = 0;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (dynamic_cast<CMibBrowser*>(pWidget) && pWidget->isVisible())
                ++n;
        return n;
    };
    Click("wan1");
    m_app->GetMainFrame()->OnCommand(ID_MIB_BROWSER);
    EXPECT_EQ(browsers(), 0);
    Click("core");
    m_app->GetMainFrame()->OnCommand(ID_MIB_BROWSER);
    EXPECT_EQ(browsers(), 1);
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (dynamic_cast<CMibBrowser*>(pWidget))
            pWidget->close();
    PumpEvents(20);
}

TEST_F(ShellWiring, RmonOpensOneSelfDeletingScreenPerUse) {
    auto screens = [] {
        std::vector<CRmonDlg*> out;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<CRmonDlg*>(pWidget); p && p->isVisible())
                out.push_back(p);
        return out;
    };
    Click("wan1");
    m_app->GetMainFrame()->OnCommand(ID_RMON);
    EXPECT_TRUE(screens().empty());
    Click("core");
    EXPECT_TRUE(Enabled(ID_RMON));
    m_app->GetMainFrame()->OnCommand(ID_RMON);
    m_app->GetMainFrame()->OnCommand(ID_RMON);
    std::vector<CRmonDlg*> open = screens();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_NE(&open[0]->Api(), &open[1]->Api());
    EXPECT_EQ(open[0]->m_strNode, "core");
    EXPECT_EQ(open[0]->m_strHost, "10.0.0.1:1161");
    EXPECT_EQ(open[0]->m_pDoc, &m_app->GetDocument());
    QPointer<CRmonDlg> pFirst = open[0];
    pFirst->close();
    PumpEvents(20);
    EXPECT_TRUE(pFirst.isNull()); // deleted on close
    EXPECT_EQ(screens().size(), 1u);
    for (CRmonDlg* p : screens())
        p->close();
    PumpEvents(20);
}

TEST_F(ShellWiring, EnablingFollowsTheSelection) {
    m_pView->ClearSelection();
    for (int nId : {ID_MIB_BROWSER, ID_MIB_SET, ID_PING, ID_TELNET, ID_ACKNOWLEDGE, ID_RMON})
        EXPECT_FALSE(Enabled(nId)) << nId;
    for (int nId : {ID_MAP_PROPERTIES, ID_NEW_NODE, ID_NEW_WAN, ID_EDIT_SELECT_ALL})
        EXPECT_TRUE(Enabled(nId)) << nId;
    Click("core");
    for (int nId : {ID_MIB_BROWSER, ID_MIB_SET, ID_PING, ID_TELNET, ID_ACKNOWLEDGE})
        EXPECT_TRUE(Enabled(nId)) << nId;
    EXPECT_TRUE(Enabled(ID_RMON));
    // No UPS or SNMPv3 device screens.
    for (int nId : {ID_UPS_MIB, ID_SNMPV3_MIB})
        EXPECT_FALSE(Enabled(nId)) << nId;
}

TEST_F(ShellWiring, ObjectDialogsGetTheirPresets) {
    CAddModWan* pWan = nullptr;
    std::string wanName, wanIcon, wanAddress;
    int nWanAdd = -1;
    m_pView->SetObjectDialogRunner([&](QDialog& d) {
        if (auto* p = dynamic_cast<CAddModWan*>(&d)) {
            pWan = p;
            wanName = p->m_strName;
            wanIcon = p->m_strIcon;
            wanAddress = p->m_strAddress;
            nWanAdd = p->m_bAdd;
        }
        return IDCANCEL;
    });
    // A double click on a WAN opens its properties.
    Click("wan1");
    const tagMapItem& item = m_pView->GetItems()[ItemOf("wan1")];
    const QPoint pt = QPoint(item.x + 16, item.y + 16) - m_pView->GetOrigin();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(pt), QPointF(pt), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_pView->viewport(), &dbl);
    ASSERT_NE(pWan, nullptr);
    EXPECT_EQ(nWanAdd, 0);
    EXPECT_EQ(wanName, "wan1");
    EXPECT_EQ(wanIcon, "CLOUD");
    EXPECT_EQ(wanAddress, "osaka");

    // A new RING goes to the anchor point with its kind.
    std::string kind;
    QPoint at;
    m_pView->SetAnchor(QPoint(40, 50));
    m_pView->SetObjectDialogRunner([&](QDialog& d) {
        if (auto* p = dynamic_cast<CAddModTap*>(&d)) {
            kind = p->m_strKind;
            at = QPoint(p->m_x, p->m_y);
        }
        return IDCANCEL;
    });
    m_app->GetMainFrame()->OnCommand(ID_NEW_RING);
    EXPECT_EQ(kind, "RING");
    EXPECT_EQ(at, QPoint(40, 50));
}

TEST_F(ShellWiring, AcknowledgeOfSeveralItemsAsksForOneReason) {
    int nRuns = 0;
    std::string reason;
    m_pView->SetObjectDialogRunner([&](QDialog& d) {
        ++nRuns;
        reason = dynamic_cast<CSetAck&>(d).m_strReason;
        return IDCANCEL;
    });
    m_pView->ClearSelection();
    m_app->GetMainFrame()->OnCommand(ID_ACKNOWLEDGE);
    EXPECT_EQ(nRuns, 0);
    for (const char* name : {"core", "pc", "wan1"})
        m_pView->SetItemSelected(ItemOf(name), true);
    m_app->GetMainFrame()->OnCommand(ID_ACKNOWLEDGE);
    EXPECT_EQ(nRuns, 1);
    EXPECT_EQ(reason, "一括確認");
}

TEST_F(ShellWiring, DeviceScreensOpenModelessWithTheNodesAddressWithoutThePort) {
    auto screens = [] {
        std::vector<CSnmpDeviceScreen*> out;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<CSnmpDeviceScreen*>(pWidget); p && p->isVisible())
                out.push_back(p);
        return out;
    };
    const CVIRELDoc& doc = m_app->GetDocument();
    const int kIds[] = {ID_HR_MIB, ID_IF_MIB, ID_PRINTER_MIB};
    m_pView->ClearSelection();
    for (int nId : kIds)
        EXPECT_FALSE(Enabled(nId)) << nId;
    Click("wan1");
    for (int nId : kIds) {
        EXPECT_TRUE(Enabled(nId)) << nId;
        m_app->GetMainFrame()->OnCommand(nId);
    }
    EXPECT_TRUE(screens().empty()) << "nothing for a WAN";
    Click("core");
    for (int nId : kIds)
        m_app->GetMainFrame()->OnCommand(nId);
    m_app->GetMainFrame()->OnCommand(ID_IF_MIB); // a second one of a kind
    const auto open = screens();
    ASSERT_EQ(open.size(), 4u);
    int nHr = 0, nIf = 0, nPr = 0;
    for (CSnmpDeviceScreen* p : open) {
        nHr += dynamic_cast<CHrMibDlg*>(p) != nullptr;
        nIf += dynamic_cast<CIfMibDlg*>(p) != nullptr;
        nPr += dynamic_cast<CPrMibDlg*>(p) != nullptr;
        EXPECT_EQ(p->m_strNode, QStringLiteral("core"));
        EXPECT_EQ(p->m_strHost, QStringLiteral("10.0.0.1"));
        EXPECT_EQ(p->m_strRetry, QString::number(doc.m_nDefRetry));
        EXPECT_EQ(p->m_strTimeout, QString::number(doc.m_nDefTimeout));
        EXPECT_EQ(p->m_nSnmpMode, doc.m_nDefSnmpMode - 1);
        EXPECT_EQ(p->m_strCommunity.toStdString(), doc.m_strDefComOrUser);
        EXPECT_EQ(p->Api().m_nState, CSnmpApi::kStateIdle) << "nothing is sent before 取得";
    }
    EXPECT_EQ(nHr, 1);
    EXPECT_EQ(nIf, 2);
    EXPECT_EQ(nPr, 1);
    // Closing one deletes it and leaves the others.
    QPointer<CSnmpDeviceScreen> pFirst = open.front();
    pFirst->OnOK();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pFirst.isNull());
    EXPECT_EQ(screens().size(), 3u);
    for (CSnmpDeviceScreen* p : screens())
        p->OnOK();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screens().empty());
}
