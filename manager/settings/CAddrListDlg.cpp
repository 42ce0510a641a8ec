/*
 * Lists address, name, MAC address, vendor and DHCP role of the document's nodes and exports the
 * table as CSV or XML. While building the rows, OnInitDialog also writes MAC address, vendor and
 * role into the nodes, so merely opening the dialog updates the document. Sorting, clearing and
 * the XML export afterwards work from the text of the rows, and the XML follows their current
 * order. Clearing additionally removes the entries from the host's DHCP maps.
 */
#include "manager/settings/CAddrListDlg.h"

#include "common/text/TextUtil.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/netsvc/CArpTable.h"
#include "manager/settings/SaveFileName.h"
#include "manager/settings/SettingsHooks.h"
#include "manager/settings/logic/CShiftJisXmlWriter.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>

using text::Q;

namespace {

// Shared by every opening; flipped before each header click sorts.
bool g_bAddrSortAscending = true;

// Texts for column 4. The code that enables and performs the clearing only asks whether that
// column is empty, so it treats both roles alike.
const char* const kDhcpClient = "DHCPクライアント";
const char* const kDhcpServer = "DHCPサーバ";

} // namespace

CAddrListDlg::CAddrListDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("アドレス管理"));
    // Rows carry node names; the map must not change under the dialog.
    setWindowModality(Qt::ApplicationModal);
    m_pList = new QTreeWidget(this);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pDhcpClear = new QPushButton(QStringLiteral("DHCPクリア"), this);
    m_pCsv = new QPushButton(QStringLiteral("CSV出力"), this);
    m_pXml = new QPushButton(QStringLiteral("XML出力"), this);
    auto* pClose = new QPushButton(QStringLiteral("閉じる"), this);
    connect(pClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pDhcpClear, &QPushButton::clicked, this, [this] { OnDhcpClear(); });
    connect(m_pCsv, &QPushButton::clicked, this, [this] { OnCsv(); });
    connect(m_pXml, &QPushButton::clicked, this, [this] { OnXml(); });
    connect(m_pList, &QTreeWidget::itemClicked, this, [this] { OnClickList(); });
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, [this](int n) { OnHeader(n); });

    // The buttons stay where they are; the list takes every change of the window's size.
    auto* pButtons = new QHBoxLayout();
    pButtons->addWidget(pClose);
    pButtons->addWidget(m_pDhcpClear);
    pButtons->addWidget(m_pCsv);
    pButtons->addWidget(m_pXml);
    pButtons->addStretch();
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pButtons);
    pLayout->addWidget(m_pList, 1);
    resize(640, 420);
}

// A document set in m_pDoc goes before the host's own. Null means there is neither, and the list
// then stays empty.
CVIRELDoc* CAddrListDlg::Doc() const {
    if (m_pDoc)
        return m_pDoc;
    CScreenHost* pApp = GetScreenHost();
    return pApp ? &pApp->GetDocument() : nullptr;
}

// The direction outlives the dialog, so without this call the next opening sorts the way the last
// header click left it.
void CAddrListDlg::ResetSortDirection() {
    g_bAddrSortAscending = true;
}

int CAddrListDlg::DoModal() {
    OnInitDialog();
    return settings::RunModal(*this);
}

void CAddrListDlg::OnInitDialog() {
    const std::vector<std::string> titles = {"IPアドレス      ", "ノード名        ",
                                             "MACアドレス       ", "ベンダー名          ",
                                             "DHCP情報        "};
    CScreenHost* pApp = GetScreenHost();
    if (pApp) {
        InitListView(*m_pList, titles);
    } else {
        QStringList labels;
        for (const std::string& t : titles)
            labels.append(Q(t));
        m_pList->setHeaderLabels(labels);
    }
    m_pList->setRootIsDecorated(false);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->clear();
    CVIRELDoc* pDoc = Doc();
    CScreenHost* pHost = GetScreenHost();
    // Both are needed: the document supplies the nodes, the host the ARP table and the DHCP maps.
    // If one is missing, only the headers appear.
    if (pDoc && pHost) {
        CArpTable& arp = pHost->GetArpTable();
        const auto& clients = pHost->GetDhcpClientMap();
        const auto& servers = pHost->GetDhcpServerMap();
        for (const auto& [name, pObject] : pDoc->m_objectMap) {
            if (!pObject || !pObject->IsNode())
                continue;
            CNodeNetwork& node = *pObject;
            // A known MAC address is kept and only a missing one is looked up. This has to come
            // first, because the vendor and the DHCP client test below both use the result.
            if (node.m_strMacAddr.empty())
                node.m_strMacAddr = arp.GetMacAddress(node.m_strAddress);
            node.m_strVendor = arp.GetVendor(node.m_strMacAddr);
            // Cleared before the tests, so that a role from an earlier opening does not survive
            // after its map entry is gone.
            node.m_strDhcpRole.clear();
            // A client may be recorded under its IP or its MAC address. The check for an empty MAC
            // address keeps nodes without one from matching an empty key.
            if (clients.count(node.m_strAddress) ||
                (!node.m_strMacAddr.empty() && clients.count(node.m_strMacAddr)))
                node.m_strDhcpRole = kDhcpClient;
            // Tested last and therefore decisive: an address found in both maps is shown as a
            // server.
            if (servers.count(node.m_strAddress))
                node.m_strDhcpRole = kDhcpServer;
            auto* pItem = new QTreeWidgetItem();
            pItem->setData(0, kKeyRole, Q(node.m_strName));
            if (pApp)
                pItem->setIcon(0, pApp->GetSmallIcon(node.m_strIcon));
            pItem->setText(0, Q(node.m_strAddress));
            pItem->setText(1, Q(node.m_strName));
            pItem->setText(2, Q(node.m_strMacAddr));
            pItem->setText(3, Q(node.m_strVendor));
            pItem->setText(4, Q(node.m_strDhcpRole));
            // Inserting at the front reverses the map's order. Since the sort is stable, rows with
            // equal addresses keep that reversed order.
            m_pList->insertTopLevelItem(0, pItem);
        }
    }
    // Uses the shared direction without flipping it; only a header click does that.
    Sort(0);
    m_pDhcpClear->setEnabled(false);
    AutoSizeColumns(*m_pList);
}

// Takes the rows out of the widget, sorts the pointers and puts them back. In between the widget
// does not own them, so leaving early would lose the rows.
void CAddrListDlg::Sort(int nColumn) {
    QList<QTreeWidgetItem*> rows;
    while (m_pList->topLevelItemCount() > 0)
        rows.append(m_pList->takeTopLevelItem(0));
    const bool bAscending = g_bAddrSortAscending;
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const std::string sa = a->text(nColumn).toStdString();
        const std::string sb = b->text(nColumn).toStdString();
        int c = 0;
        if (nColumn == 0) {
            const uint32_t na = text::Ipv4Number(sa);
            const uint32_t nb = text::Ipv4Number(sb);
            // Compared and not subtracted, because the difference of two unsigned 32-bit values
            // can wrap and need not fit an int.
            c = na < nb ? -1 : (na > nb ? 1 : 0);
        } else {
            c = sa.compare(sb); // byte order
        }
        // Equal rows give false in both directions, as stable_sort requires, so ties keep their
        // order in a descending sort too.
        return bAscending ? c < 0 : c > 0;
    });
    m_pList->addTopLevelItems(rows);
}

void CAddrListDlg::OnHeader(int nColumn) {
    // One flag serves all columns, so a click on a different column flips it as well. If the list
    // opened ascending by address, the first click on the MAC column sorts that column descending.
    g_bAddrSortAscending = !g_bAddrSortAscending;
    Sort(nColumn);
}

// One selected row with a role is enough to enable the button; OnDhcpClear skips the selected rows
// without one.
void CAddrListDlg::OnClickList() {
    bool bDhcp = false;
    for (QTreeWidgetItem* pItem : m_pList->selectedItems())
        if (!pItem->text(4).isEmpty())
            bDhcp = true;
    m_pDhcpClear->setEnabled(bDhcp);
}

void CAddrListDlg::OnDhcpClear() {
    // Disabled straight away, since the selected rows have no role left once the loop is done.
    // OnClickList enables it again when a row with a role is selected.
    m_pDhcpClear->setEnabled(false);
    CScreenHost* pHost = GetScreenHost();
    if (!pHost)
        return;
    auto& clients = pHost->GetDhcpClientMap();
    auto& servers = pHost->GetDhcpServerMap();
    for (QTreeWidgetItem* pItem : m_pList->selectedItems()) {
        if (pItem->text(4).isEmpty())
            continue;
        const std::string strAddress = pItem->text(0).toStdString();
        const std::string strMac = pItem->text(2).toStdString();
        // Both client keys go, because OnInitDialog accepts a match on either and a remaining one
        // would bring the role back at the next opening. Erasing an absent key does nothing, so
        // clients and servers need no separate handling.
        clients.erase(strAddress);
        if (!strMac.empty())
            clients.erase(strMac);
        servers.erase(strAddress);
        // Blanks the row only; the role stored in the node is worked out again by the next
        // OnInitDialog.
        pItem->setText(4, QString());
    }
}

void CAddrListDlg::OnCsv() {
    if (m_pList->topLevelItemCount() == 0)
        return;
    if (CScreenHost* pApp = GetScreenHost())
        pApp->SaveListAsCsv("ORVALEアドレス管理表", "orvaleaddr.csv", *m_pList);
}

// The time stamp is passed in, so the result depends only on that text and the rows. Each Begin
// needs its End: the one in the loop closes IPNode, the one after it NodeList.
std::string CAddrListDlg::MakeXml(const std::string& strTimeStamp) const {
    CShiftJisXmlWriter xml;
    xml.Begin("NodeList");
    xml.Element("TimeStamp", strTimeStamp);
    for (int r = 0; r < m_pList->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* pItem = m_pList->topLevelItem(r);
        xml.Begin("IPNode");
        xml.Element("IPAddr", pItem->text(0).toStdString());
        xml.Element("NodeName", pItem->text(1).toStdString());
        xml.Element("MacAddr", pItem->text(2).toStdString());
        xml.Element("VenderName", pItem->text(3).toStdString());
        xml.Element("DHCPClient", pItem->text(4).isEmpty() ? std::string() : "YES");
        xml.End();
    }
    xml.End();
    return xml.GetBytes();
}

void CAddrListDlg::OnXml() {
    if (m_pList->topLevelItemCount() == 0)
        return;
    // Proposes the documents folder, or the bare file name when the system reports no such folder.
    const QString strDocs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString strDefault = strDocs.isEmpty()
                                   ? QStringLiteral("NodeAddrList.xml")
                                   : QDir(strDocs).filePath(QStringLiteral("NodeAddrList.xml"));
    const QString strPath =
        settings::SaveFileName(this, strDefault, QStringLiteral("xml"),
                               QStringLiteral("XML File (*.xml);;TEXT File (*.txt)"));
    if (strPath.isEmpty())
        return;
    const std::time_t tNow = std::time(nullptr);
    std::tm tmLocal{};
    // The reentrant form fills the local structure instead of a buffer shared by the whole
    // process.
    localtime_r(&tNow, &tmLocal);
    char szTime[128] = {};
    // The %c format follows the C locale in force, so the look of the time stamp can differ
    // between installations.
    std::strftime(szTime, sizeof szTime, "%c", &tmLocal);
    platform::WriteFileAtomic(strPath.toStdString(), MakeXml(szTime));
}
