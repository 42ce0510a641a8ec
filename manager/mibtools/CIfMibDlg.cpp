/*
 * Lists the interfaces of a node from an ifTable walk, charts two of their counters and makes
 * pollings from them. ParseResult spreads the result lines, one value each, over rows keyed by
 * interface index and columns found by object name. The chart and the polling are then built from
 * the cells of the list, not from the answer, so sorting or deleting rows changes what they show.
 * The tables below tie object names, column numbers, labels and chart kinds together and have to
 * be changed together.
 */
#include "manager/mibtools/CIfMibDlg.h"

#include "common/chart/CChartCtrl.h"
#include "common/text/TextUtil.h"
#include "manager/mibtools/AddPollingToNode.h"
#include "manager/mibtools/DeviceScreenLists.h"
#include "manager/mibtools/logic/DeviceMibRows.h"
#include "manager/model/CNodeNetwork.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/widgets/CSnmpScreenHost.h"
#include "manager/widgets/MibToolsHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <unordered_map>

using devicemib::Format;

namespace {

constexpr int X = CChartCtrl::kAxisX;
constexpr int Y = CChartCtrl::kAxisY;

// List columns: title and the ifTable column that fills it.
struct tagIfColumn {
    const char* pTitle;
    const char* pObject;
};
// The position in this table is the list column. Column 0 carries the status icon, 6 to 14 are
// counters and 15 is kIndexColumn; kChartKinds also refers to these numbers, so a moved entry
// means changing them too.
constexpr tagIfColumn kIfColumns[CIfMibDlg::kColumns] = {
    {"状態", "ifOperStatus"},
    {"I/F名", "ifDescr"},
    {"種別", "ifType"},
    {"速度", "ifSpeed"},
    {"MACアドレス", "ifPhysAddress"},
    {"最終更新日時", "ifLastChange"},
    {"受信バイト数", "ifInOctets"},
    {"受信パケット数", "ifInUcastPkts"},
    {"受信マルチキャスト数", "ifInNUcastPkts"},
    {"受信エラー数", "ifInErrors"},
    {"受信破棄数", "ifInDiscards"},
    {"送信バイト数", "ifOutOctets"},
    {"送信パケット数", "ifOutUcastPkts"},
    {"送信マルチキャスト数", "ifOutNUcastPkts"},
    {"送信エラー数", "ifOutErrors"},
    {"インデックス", "ifIndex"},
};
// Added to the combo box index to get the column: choice 5 gives column 11, ifOutOctets, and label
// 5 is the matching one for sent bytes per second.
constexpr int kFirstCounterColumn = 6;

// The counters offered for a polling are list columns 6 to 14; their per-second labels.
constexpr const char* kCounterLabels[] = {
    "毎秒受信バイト数",   "毎秒受信パケット数",       "毎秒受信マルチキャスト数",
    "毎秒受信エラー数",   "毎秒受信破棄数",           "毎秒送信バイト数",
    "毎秒送信パケット数", "毎秒送信マルチキャスト数", "毎秒送信エラー数",
};
// Has to equal the number of labels above; 6 + 9 = 15 ends the counters just before the index
// column.
constexpr int kCounterCount = 9;

// One choice of the chart combo box: header, names of the two series, axis text, the list columns
// that supply the values, and the caption format of each series.
struct tagChartKind {
    const char* pHeader;
    const char* pSeries0;
    const char* pSeries1;
    const char* pAxis;
    int nColumn0;
    int nColumn1;
    const char* pCaption0;
    const char* pCaption1;
};
// The combo box is filled in this order, so its index selects the entry. The error chart, for
// example, sets column 9, received errors, beside column 14, sent errors.
constexpr tagChartKind kChartKinds[] = {
    {"送受信バイト数", "受信バイト数", "送信バイト数", "バイト", 6, 11, "%s-受信(%.0fバイト)",
     "%s-送信(%.0fバイト)"},
    {"受信パケット数", "ユニキャスト数", "マルチキャスト数", "パケット", 7, 8,
     "%s-ユニキャスト(%.0fパケット)", "%s-マルチキャスト(%.0fパケット)"},
    {"送信パケット数", "ユニキャスト数", "マルチキャスト数", "パケット", 12, 13,
     "%s-ユニキャスト(%.0fパケット)", "%s-マルチキャスト(%.0fパケット)"},
    {"送受信エラー数", "受信エラー数", "送信エラー数", "パケット", 9, 14, "%s-受信(%.0fパケット)",
     "%s-送信(%.0fパケット)"},
};

// Gives -1 for objects of ifTable that have no list column, such as ifMtu and ifAdminStatus;
// ParseResult skips those values.
int ColumnOf(std::string_view object) {
    for (int i = 0; i < CIfMibDlg::kColumns; ++i)
        if (object == kIfColumns[i].pObject)
            return i;
    return -1;
}

// The caption format holds one "%s" and one "%.0f".
std::string Caption(const char* pFormat, const QString& name, double dValue) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format isn't a literal, hence the silenced warning. It has to come from kChartKinds,
    // whose formats take the name first and the value second.
    return Format(pFormat, name.toStdString().c_str(), dValue);
#pragma GCC diagnostic pop
}

} // namespace

CIfMibDlg::CIfMibDlg() {
    setWindowTitle(QStringLiteral("I/F管理"));
    setSizeGripEnabled(true);
    m_pList = NewDeviceList(this);
    // A tree widget's header ignores clicks by default, and sectionClicked would not arrive
    // without this.
    m_pList->header()->setSectionsClickable(true);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this,
            [this](int nColumn) { OnColumnClick(nColumn); });
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    m_pManagedOnly = new QCheckBox(QStringLiteral("管理しているI/Fのみ表示"), this);
    m_pCounter = new QComboBox(this);
    m_pAdd = new QPushButton(QStringLiteral("ポーリング追加"), this);
    m_pDelete = new QPushButton(QStringLiteral("削除"), this);
    m_pChartKind = new QComboBox(this);
    for (const tagChartKind& kind : kChartKinds)
        m_pChartKind->addItem(QString::fromUtf8(kind.pHeader));
    m_pUpdateChart = new QPushButton(QStringLiteral("グラフ更新"), this);
    for (QPushButton* p : {m_pAdd, m_pDelete, m_pUpdateChart})
        p->setAutoDefault(false);
    connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAddPolling(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDeleteRows(); });
    connect(m_pUpdateChart, &QPushButton::clicked, this, [this] { OnUpdateChart(); });

    auto* pListRow = new QHBoxLayout;
    pListRow->addWidget(m_pManagedOnly);
    pListRow->addStretch(1);
    pListRow->addWidget(m_pCounter);
    pListRow->addWidget(m_pAdd);
    pListRow->addWidget(m_pDelete);
    FrameLayout()->addWidget(m_pList, 1);
    FrameLayout()->addLayout(pListRow);
    m_pChart = new CChartCtrl(this);
    m_pChart->Create(this, 1);
    m_pChart->setMinimumHeight(220);
    FrameLayout()->addWidget(m_pChart, 1);
    auto* pChartRow = new QHBoxLayout;
    pChartRow->addStretch(1);
    pChartRow->addWidget(m_pChartKind);
    pChartRow->addWidget(m_pUpdateChart);
    FrameLayout()->addLayout(pChartRow);
    resize(900, 720);
}

QString CIfMibDlg::FailureMessage() const {
    return QStringLiteral("I/F MIBを取得するリクエストを送信できません。");
}

void CIfMibDlg::OnInitDialog() {
    QStringList titles;
    for (const tagIfColumn& c : kIfColumns)
        titles << QString::fromUtf8(c.pTitle);
    MibToolsHost().InitListView(*m_pList, titles);
    // Emptied first so that a second initialisation doesn't list the counters twice.
    m_pCounter->clear();
    for (int i = 0; i < kCounterCount; ++i)
        m_pCounter->addItem(titles[kFirstCounterColumn + i]);
    m_pCounter->setCurrentIndex(0);
    CSnmpDeviceScreen::OnInitDialog();
    // Draws the chart once at the start, so its axes and legend are there before the user asks for
    // an update.
    OnUpdateChart();
}

void CIfMibDlg::UpdateScreenData(bool bSave) {
    if (bSave) {
        m_bManagedOnly = m_pManagedOnly->isChecked();
        m_nCounter = m_pCounter->currentIndex();
        m_nChartKind = m_pChartKind->currentIndex();
        return;
    }
    m_pManagedOnly->setChecked(m_bManagedOnly);
    m_pCounter->setCurrentIndex(m_nCounter);
    m_pChartKind->setCurrentIndex(m_nChartKind);
}

// Compares the number stored with each row rather than cell text, and starts at the end, where new
// rows are appended.
int CIfMibDlg::FindOrAddRow(const std::string& strIndex) {
    const int nIndex = text::LeadingInt(strIndex);
    for (int i = m_pList->topLevelItemCount() - 1; i >= 0; --i)
        if (m_pList->topLevelItem(i)->data(0, Qt::UserRole).toInt() == nIndex)
            return i;
    return AddRow(strIndex, nIndex);
}

// With the filter on, an interface counts as managed when the node holds one whose key is
// "ifOperStatus." plus the index, for example "ifOperStatus.3". The document is looked up on each
// call, and without it or the node the row is refused.
int CIfMibDlg::AddRow(const std::string& strIndex, int nIndex) {
    if (m_bManagedOnly) {
        CVIRELDoc* pDoc = SnmpScreenHost().GetActiveDocument();
        const CNodeNetwork* pNode = pDoc ? pDoc->FindObject(m_strNode.toStdString()) : nullptr;
        if (!pNode)
            return -1;
        const std::string key = "ifOperStatus." + strIndex;
        bool bWatched = false;
        for (const auto& pInterface : pNode->m_interfaces)
            bWatched = bWatched || pInterface->m_strKey == key;
        if (!bWatched)
            return -1;
    }
    auto* pItem = new QTreeWidgetItem(m_pList);
    // Kept apart from the visible text, so the row can be found before its ifIndex cell has been
    // filled.
    pItem->setData(0, Qt::UserRole, nIndex);
    return m_pList->topLevelItemCount() - 1;
}

void CIfMibDlg::ParseResult() {
    m_pList->clear();
    if (m_api.m_nState != CSnmpApi::kStateFinished || m_api.m_nError != 0)
        return;
    // Indexes whose ifAdminStatus is up. A walk returns ifTable column by column and ifAdminStatus
    // comes before ifOperStatus, so the set is complete when the status icons are chosen.
    std::set<std::string, std::less<>> adminUp;
    // The row of each index met, -1 for one the filter refused: one look-up per value.
    std::unordered_map<int, int> rowOfIndex;
    m_pList->setUpdatesEnabled(false);
    tagMibLine line;
    for (const std::string& text : m_api.GetResultLines()) {
        if (!SplitMibLine(text, line))
            continue;
        const std::string index(line.strIndex);
        const int nIndex = text::LeadingInt(index);
        // Starts as -1, so a refused index is remembered too and the filter doesn't run again for
        // its other values. The stored row numbers stay right because the loop only appends rows
        // and sorts nothing.
        auto [it, bNew] = rowOfIndex.try_emplace(nIndex, -1);
        if (bNew)
            it->second = AddRow(index, nIndex);
        const int nRow = it->second;
        if (nRow < 0)
            continue;
        const std::string_view value = text::TrimView(line.strValue, " ");
        // Looks for the word anywhere in the value, so "up(1)" counts as well as "up".
        const bool bUp = value.find("up") != std::string_view::npos;
        if (line.strColumn == "ifAdminStatus" && bUp)
            adminUp.insert(index);
        const int nColumn = ColumnOf(line.strColumn);
        // Tested after the row was made and ifAdminStatus noted, because that object matters
        // although it has no column.
        if (nColumn < 0)
            continue;
        QTreeWidgetItem* pItem = m_pList->topLevelItem(nRow);
        pItem->setText(nColumn, CellText(value));
        // An interface that is up gets the normal icon. One that is switched on but not up gets
        // "HIGH", and one that isn't switched on either gets the third icon.
        if (nColumn == 0)
            SetItemIcon(*pItem, 0, bUp ? "NORMAL" : adminUp.count(index) ? "HIGH" : "UNKOWN");
    }
    MibToolsHost().AutoSizeColumns(*m_pList);
    m_pList->setUpdatesEnabled(true);
    OnUpdateChart();
}

void CIfMibDlg::UpdateButtons() {
    const bool bSent = UpdateFrameButtons();
    // The definition names a single interface index, so exactly one row must be selected.
    m_pAdd->setEnabled(!bSent && m_pList->selectedItems().size() == 1);
}

void CIfMibDlg::OnAddPolling() {
    // Brings m_nCounter up to date with the combo box before it is used as a table index.
    UpdateData(true);
    const QTreeWidgetItem* pRow = FirstSelectedRow(*m_pList);
    if (m_nCounter < 0 || m_nCounter >= kCounterCount || !pRow)
        return;
    // Taken from the index cell, since the row's position says nothing about the interface once
    // the list is sorted.
    const std::string index = pRow->text(kIndexColumn).toStdString();
    const char* pObject = kIfColumns[kFirstCounterColumn + m_nCounter].pObject;
    // Counter 0 of interface 3 gives "MIBGET:ifInOctets.3>-1:APS".
    AddPollingToNode(m_strNode.toStdString(), Format("MIBGET:%s.%s>-1:APS", pObject, index.c_str()),
                     Format("I/F(%s)の%s", index.c_str(), kCounterLabels[m_nCounter]), this);
}

void CIfMibDlg::OnDeleteRows() {
    // Deleting an item also takes it out of the list and the selection, so each pass finds the
    // next selected row until none is left.
    while (QTreeWidgetItem* pRow = FirstSelectedRow(*m_pList))
        delete pRow;
    OnUpdateChart();
}

void CIfMibDlg::OnColumnClick(int nColumn) {
    MibToolsHost().SortListColumn(*m_pList, nColumn, kSortAuto);
    // The bars follow the row order, so a new sort order needs a new chart.
    OnUpdateChart();
}

// Rebuilds the whole chart from the current rows and the chosen kind. It is called after each
// change of the list here, and with no rows it still draws the axes, header and legend.
void CIfMibDlg::OnUpdateChart() {
    UpdateData(true);
    CChartCtrl& c = *m_pChart;
    c.Purge();
    c.SetChartType(CChartCtrl::kTypeBar);
    c.SetLineColor(0x00C000);
    c.SetChartFillColor(0);
    c.SetWindowColor(0);
    c.SetStyle(c.GetStyle() | 0x1);
    c.SetFont(8, font().family().toStdString(), 0);
    c.SetAxisStyleX((c.GetAxisStyleX() & ~0x143u) | 0x10u);
    c.SetAxisStyleY(c.GetAxisStyleY() | 0x100u | 0x200u);
    c.SetAxisFormatString(Y, "%.0f");
    c.SetAxisFormatString(X, "%.0f");
    c.Purge();
    // The bars of the first interfaces only: more than a chart's width could tell apart.
    const int nRows = std::min(m_pList->topLevelItemCount(), kMaxChartRows);
    if (m_nChartKind >= 0 && m_nChartKind < static_cast<int>(std::size(kChartKinds))) {
        const tagChartKind& kind = kChartKinds[m_nChartKind];
        c.SetHeaderText(3, kind.pHeader);
        const int n0 = c.AddDataSeries(kind.pSeries0, 0xFF0000);
        const int n1 = c.AddDataSeries(kind.pSeries1, 0x0000FF);
        c.SetAxisText(Y, kind.pAxis);
        CDataPoint point;
        for (int r = 0; r < nRows; ++r) {
            const QTreeWidgetItem* pRow = m_pList->topLevelItem(r);
            const QString name = pRow->text(1);
            // Bars are numbered from 1, so the first interface doesn't sit on the axis at 0.
            point.m_dX = r + 1;
            point.m_dY = LeadingReal(pRow->text(kind.nColumn0).toStdString());
            // The point colours repeat those of the two series, so bars and legend match.
            point.m_crColor = 0xFF0000;
            point.m_strCaption = Caption(kind.pCaption0, name, point.m_dY);
            c.AddDataPoint(point, n0);
            point.m_dY = LeadingReal(pRow->text(kind.nColumn1).toStdString());
            point.m_crColor = 0x0000FF;
            point.m_strCaption = Caption(kind.pCaption1, name, point.m_dY);
            c.AddDataPoint(point, n1);
        }
    }
    // Integer division rounds up to the next ten with room to spare: 0 rows give 10, 10 rows give
    // 20 and 25 rows give 30. The range is therefore never empty, and the last bar stays inside
    // it.
    c.SetAxisScale(X, 0, (nRows / 10 + 1) * 10);
    c.SetHeaderTextColor(0xFFFFFF);
    c.SetFooterTextColor(0);
    c.ShowHeader(true);
    c.ShowFooter(false);
    c.ShowLegend(true);
    c.ShowSeriesLegend();
    c.SetLegendPosition(4);
    c.RebuildChart(true);
    c.RefreshChart();
}
