/*
 * Shows one RMON report in a modal dialog, with a chart above and its table below. RunRmonReport
 * copies a request into the members, and DoModal then builds the widgets, fills the list and draws
 * the first chart. Statistics, history and event log read m_strResult for both list and chart. The
 * other kinds list the lines held by the probe dialog, and their charts read the cells back from
 * the list, so the list has to be filled before the chart is drawn. m_nKind selects the list, the
 * charts, the sort rules and the CSV name.
 */
#include "manager/rmon/CRMonRepDlg.h"

#include "common/chart/CChartCtrl.h"
#include "common/viewergui/RunDialog.h"
#include "manager/model/CVIRELDoc.h"
#include "manager/rmon/CRmonDlg.h"
#include "manager/rmon/RmonEventLogReport.h"
#include "manager/rmon/RmonHistoryReport.h"
#include "manager/rmon/RmonMapCharts.h"
#include "manager/rmon/RmonStatisticsReport.h"
#include "manager/rmon/RmonTopCharts.h"
#include "manager/rmon/logic/RmonDistributionLists.h"
#include "manager/rmon/logic/RmonReportKinds.h"
#include "manager/rmon/logic/RmonRmon2Lists.h"
#include "manager/widgets/CScreenHost.h"
#include "manager/widgets/ListHelpers.h"
#include "manager/widgets/LogsDialogs.h"
#include "manager/widgets/VirelMessageBox.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

// Rows keep their icon name under this role; the build stops if the constant no longer equals the
// first role after Qt::UserRole.
static_assert(kRmonIconNameRole == Qt::UserRole + 1);

// Only the title is set here, since the contents depend on m_nKind, which the caller assigns after
// construction.
CRMonRepDlg::CRMonRepDlg(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle(QStringLiteral("RMONレポート"));
}

CRMonRepDlg::~CRMonRepDlg() = default;

int CRMonRepDlg::DoModal() {
    OnInitDialog();
    return RunDialog(*this);
}

// The flag lets a second call pass without effect; otherwise it would add the widgets again, and
// Qt would refuse a second layout. The list is chosen by kind only here, so a later change of
// m_nKind would leave list and chart at odds.
void CRMonRepDlg::OnInitDialog() {
    if (m_bInitDone)
        return;
    m_bInitDone = true;
    auto* pLayout = new QVBoxLayout(this);
    // The chart takes the placeholder's place and follows it through the layout.
    m_pPlaceholder = new QLabel(this);
    m_pPlaceholder->setObjectName(QStringLiteral("1252"));
    m_pPlaceholder->hide();
    m_pChart = new CChartCtrl(this);
    m_pChart->Create(this, 1);
    m_pChart->setMinimumSize(560, 300);
    pLayout->addWidget(m_pChart, 3);
    m_pChart->SetLineColor(RGB(0, 192, 0));
    m_pChart->SetChartFillColor(RGB(0, 0, 0));
    m_pChart->SetWindowColor(RGB(0, 0, 0));
    m_pChart->SetStyle(m_pChart->GetStyle() | CChartCtrl::kStyleGrid);
    m_pChart->SetFont(8, "System", 0);

    auto* pRow = new QHBoxLayout();
    m_pChartChoice = new QComboBox(this);
    m_pChartChoice->setObjectName(QStringLiteral("1192"));
    m_pChartChoice->setEditable(true);
    // Typed text never becomes an entry, so the entry positions stay equal to the chart numbers
    // used in BuildChart.
    m_pChartChoice->setInsertPolicy(QComboBox::NoInsert);
    m_pChartChoice->setMinimumContentsLength(16);
    pRow->addWidget(m_pChartChoice);
    auto button = [&](int nId, const char* pszText, auto slot) {
        auto* p = new QPushButton(QString::fromUtf8(pszText), this);
        p->setObjectName(QString::number(nId));
        // Enter pressed in the editable box must not click a button, as it would with an
        // auto-default button in a dialog.
        p->setAutoDefault(false);
        connect(p, &QPushButton::clicked, this, slot);
        return p;
    };
    pRow->addWidget(button(1294, "表示", [this] { OnShow(); }));
    pRow->addWidget(button(1296, "CSV出力", [this] { OnCsvOut(); }));
    pRow->addWidget(button(1298, "グラフ保存", [this] { OnSaveGraph(); }));
    pRow->addStretch();
    pRow->addWidget(button(1, "閉じる", [this] { accept(); }));
    pLayout->addLayout(pRow);

    m_pList = new QTreeWidget(this);
    m_pList->setObjectName(QStringLiteral("1279"));
    m_pList->setMinimumHeight(160);
    // A header sends sectionClicked only when its sections are clickable.
    m_pList->header()->setSectionsClickable(true);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this,
            [this](int nColumn) { OnColumnClick(nColumn); });
    pLayout->addWidget(m_pList, 2);
    resize(800, 640);

    m_pChartChoice->clear();
    // An entry's position is its chart number: for statistics 0 is bytes, 1 packets, 2 errors and
    // 3 sizes, so the order in charts has to match BuildChart.
    for (const std::string& entry : GetRmonReportKind(m_nKind).charts)
        m_pChartChoice->addItem(QString::fromStdString(entry));
    // Qt stacks override cursors, so each set needs its restore; a case that returned early would
    // leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    switch (m_nKind) {
    case kRmonStatistics:
        ListStatistics();
        break;
    case kRmonHistory:
        ListHistory();
        break;
    case kRmonEventLog:
        ListEventLog();
        break;
    case kRmonHosts:
        ListHosts();
        break;
    case kRmonMatrix:
        ListMatrix();
        break;
    case kRmonProtocolDist:
        ListProtocolDist();
        break;
    case kRmonAddressMap:
        ListAddressMap();
        break;
    case kRmonNlHosts:
        ListNlHosts();
        break;
    case kRmonNlMatrix:
        ListNlMatrix();
        break;
    case kRmonAlHosts:
        ListAlHosts();
        break;
    case kRmonAlMatrix:
        ListAlMatrix();
        break;
    default:
        break;
    }
    QGuiApplication::restoreOverrideCursor();
    m_pChartChoice->setCurrentIndex(0);
    BuildChart();
}

// The text is looked up instead of the current index, because the box can hold typed text that
// names no entry; m_nChart is then -1.
void CRMonRepDlg::DoDataExchange() {
    if (!m_pChartChoice)
        return;
    m_nChart = m_pChartChoice->findText(m_pChartChoice->currentText(), Qt::MatchExactly);
}

// Turns -1 into 0, so unknown text draws the first entry's chart; the valid range is 0 to count -
// 1.
int CRMonRepDlg::EntryChoice() const {
    return m_nChart >= 0 && m_nChart < m_pChartChoice->count() ? m_nChart : 0;
}

// Redraws for the kind and the text now in the box. With no match, m_nChart is -1, and the
// statistics, history and event log cases fall to their last branch, which also serves entry 0.
void CRMonRepDlg::BuildChart() {
    if (!m_pChart)
        return;
    DoDataExchange();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    switch (m_nKind) {
    case kRmonStatistics:
        if (m_nChart == 1)
            ChartStatsPackets();
        else if (m_nChart == 2)
            ChartStatsErrors();
        else if (m_nChart == 3)
            ChartStatsSizes();
        else
            ChartStatsBytes();
        break;
    case kRmonHistory:
        if (m_nChart == 1)
            ChartHistoryPackets();
        else if (m_nChart == 2)
            ChartHistoryErrors();
        else if (m_nChart == 3)
            ChartHistoryLoad();
        else
            ChartHistoryBytes();
        break;
    case kRmonEventLog:
        if (m_nChart == 1)
            ChartLogByKind();
        else
            ChartLogByTime();
        break;
    case kRmonHosts:
        ChartTopHosts(EntryChoice());
        break;
    case kRmonMatrix:
        // A typed text that names no entry draws nothing.
        if (m_nChart == 0 || m_nChart == 1)
            ChartTopMatrix(m_nChart);
        else if (m_nChart == 2)
            ChartMatrixMap();
        break;
    case kRmonProtocolDist:
        ChartTopProtocols(EntryChoice());
        break;
    case kRmonAddressMap:
        ChartAddressMap();
        break;
    case kRmonNlHosts:
        ChartTopNlHosts(EntryChoice());
        break;
    case kRmonNlMatrix:
        if (m_nChart == 0 || m_nChart == 1)
            ChartTopNlMatrix(m_nChart);
        else if (m_nChart == 2)
            ChartNlMatrixMap();
        break;
    case kRmonAlHosts:
        ChartTopAlHosts(EntryChoice());
        break;
    case kRmonAlMatrix:
        // There is no map for this kind, so unknown text falls back to entry 0, unlike the two
        // matrix cases above.
        ChartTopAlMatrix(EntryChoice());
        break;
    default:
        break;
    }
    QGuiApplication::restoreOverrideCursor();
}

void CRMonRepDlg::OnShow() {
    BuildChart();
}

void CRMonRepDlg::OnCsvOut() {
    const tagRmonReportKind& kind = GetRmonReportKind(m_nKind);
    if (CScreenHost* pApp = GetScreenHost())
        pApp->SaveListAsCsv(kind.strCsvTitle, kind.strCsvFile, *m_pList);
}

void CRMonRepDlg::OnSaveGraph() {
    tagFileRequest request;
    request.strTitle = QStringLiteral("グラフを画像保存");
    request.strInitial = QStringLiteral("無題");
    request.strFilter = QStringLiteral("Bitmap Files (*.bmp)");
    request.strDefaultSuffix = QStringLiteral("bmp");
    const QString path = LogsGetSaveFileName(this, request);
    if (!path.isEmpty())
        m_pChart->ExportBMPToFile(path.toStdString());
}

void CRMonRepDlg::OnColumnClick(int nColumn) {
    // The sort kind goes by column number, so a column moved in a report table needs the same move
    // in GetRmonSortKind.
    SortListColumn(*m_pList, nColumn, GetRmonSortKind(m_nKind, nColumn));
}

// Copies the list's texts for the charts, in the list's current order, which a header click may
// have changed. Each row gets columnCount cells, with empty strings where an item has no text, so
// a chart can index any column of the list.
RmonListCells CRMonRepDlg::ListCells() const {
    RmonListCells cells;
    if (!m_pList)
        return cells;
    const int nRows = m_pList->topLevelItemCount();
    const int nColumns = m_pList->columnCount();
    cells.reserve(static_cast<size_t>(nRows));
    for (int r = 0; r < nRows; ++r) {
        const QTreeWidgetItem* pItem = m_pList->topLevelItem(r);
        std::vector<std::string>& row = cells.emplace_back();
        row.reserve(static_cast<size_t>(nColumns));
        for (int c = 0; c < nColumns; ++c)
            row.push_back(pItem->text(c).toStdString());
    }
    return cells;
}

// Rebuilds the list from a finished table. With a screen host InitListView prepares the list;
// without one the columns are set up here, so the rows still appear, with empty icons.
void CRMonRepDlg::FillList(const tagRmonReportTable& table) {
    CScreenHost* pApp = GetScreenHost();
    if (pApp) {
        InitListView(*m_pList, table.titles);
    } else {
        m_pList->clear();
        m_pList->setRootIsDecorated(false);
        QStringList labels;
        for (const std::string& title : table.titles)
            labels << QString::fromStdString(title);
        m_pList->setColumnCount(static_cast<int>(labels.size()));
        m_pList->setHeaderLabels(labels);
    }
    // Each icon name is looked up once per fill, and rows with the same name share the result.
    std::map<std::string, QIcon> icons;
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(table.rows.size()));
    for (const tagRmonReportRow& row : table.rows) {
        auto* pItem = new QTreeWidgetItem();
        for (size_t c = 0; c < row.cells.size(); ++c)
            pItem->setText(static_cast<int>(c), QString::fromStdString(row.cells[c]));
        auto icon = icons.find(row.strIcon);
        if (icon == icons.end())
            icon =
                icons.emplace(row.strIcon, pApp ? pApp->GetSmallIcon(row.strIcon) : QIcon()).first;
        pItem->setIcon(0, icon->second);
        pItem->setData(0, kRmonIconNameRole, QString::fromStdString(row.strIcon));
        items.append(pItem);
    }
    // The list takes ownership of the items here; the columns are sized after that, when the texts
    // are in.
    m_pList->addTopLevelItems(items);
    AutoSizeColumns(*m_pList);
}

// Gathers what the table builders need. The pointers refer into the probe dialog, so the input
// must not outlive it; without a probe dialog both are null. vendor is set only with a screen
// host, so a builder has to allow for it being unset.
tagRmonTableInput CRMonRepDlg::TableInput(const std::vector<std::string>* pLines) const {
    tagRmonTableInput input;
    input.pLines = pLines;
    input.pProtocolNames = m_pProbeDlg ? &m_pProbeDlg->m_ProtocolNames : nullptr;
    input.strSource = m_strSource;
    input.tProbeStart = m_tProbeStart;
    if (CScreenHost* pApp = GetScreenHost())
        input.vendor = [pApp](const std::string& mac) {
            return pApp->GetArpTable().GetVendor(mac);
        };
    return input;
}

void CRMonRepDlg::ListStatistics() {
    FillList(ListRmonStatistics(m_strResult));
}
void CRMonRepDlg::ListHistory() {
    FillList(ListRmonHistory(m_strResult, m_tProbeStart));
}
void CRMonRepDlg::ListEventLog() {
    FillList(ListRmonEventLog(m_strResult, m_tProbeStart));
}
// This list and those below it hand over lines collected by the probe dialog, or null without one;
// m_strResult is not used for them.
void CRMonRepDlg::ListHosts() {
    FillList(ListRmonHosts(TableInput(m_pProbeDlg ? &m_pProbeDlg->m_HostTableLines : nullptr)));
}
void CRMonRepDlg::ListMatrix() {
    FillList(
        ListRmonMatrix(TableInput(m_pProbeDlg ? &m_pProbeDlg->m_MatrixSDTableLines : nullptr)));
}
void CRMonRepDlg::ListProtocolDist() {
    FillList(ListRmonProtocolDist(
        TableInput(m_pProbeDlg ? &m_pProbeDlg->m_ProtocolDistStatsTableLines : nullptr)));
}
void CRMonRepDlg::ListAddressMap() {
    FillList(ListRmonAddressMap(
        TableInput(m_pProbeDlg ? &m_pProbeDlg->m_AddressMapTableLines : nullptr)));
}
void CRMonRepDlg::ListNlHosts() {
    FillList(ListRmonNlHosts(TableInput(m_pProbeDlg ? &m_pProbeDlg->m_NlHostTableLines : nullptr)));
}
void CRMonRepDlg::ListNlMatrix() {
    FillList(
        ListRmonNlMatrix(TableInput(m_pProbeDlg ? &m_pProbeDlg->m_NlMatrixSDTableLines : nullptr)));
}
void CRMonRepDlg::ListAlHosts() {
    FillList(ListRmonAlHosts(TableInput(m_pProbeDlg ? &m_pProbeDlg->m_AlHostTableLines : nullptr)));
}
void CRMonRepDlg::ListAlMatrix() {
    FillList(
        ListRmonAlMatrix(TableInput(m_pProbeDlg ? &m_pProbeDlg->m_AlMatrixSDTableLines : nullptr)));
}

void CRMonRepDlg::ChartStatsBytes() {
    ChartRmonStatsBytes(*m_pChart, m_strResult);
}
void CRMonRepDlg::ChartStatsPackets() {
    ChartRmonStatsPackets(*m_pChart, m_strResult);
}
void CRMonRepDlg::ChartStatsErrors() {
    ChartRmonStatsErrors(*m_pChart, m_strResult);
}
void CRMonRepDlg::ChartStatsSizes() {
    ChartRmonStatsSizes(*m_pChart, m_strResult);
}
// Now() is read at each draw, so drawing again later passes a newer time with the same
// m_strResult.
void CRMonRepDlg::ChartHistoryBytes() {
    ChartRmonHistoryBytes(*m_pChart, m_strResult, m_tProbeStart, m_strSource, CVIRELDoc::Now());
}
void CRMonRepDlg::ChartHistoryPackets() {
    ChartRmonHistoryPackets(*m_pChart, m_strResult, m_tProbeStart, m_strSource, CVIRELDoc::Now());
}
void CRMonRepDlg::ChartHistoryErrors() {
    ChartRmonHistoryErrors(*m_pChart, m_strResult, m_tProbeStart, m_strSource, CVIRELDoc::Now());
}
void CRMonRepDlg::ChartHistoryLoad() {
    ChartRmonHistoryLoad(*m_pChart, m_strResult, m_tProbeStart, m_strSource, CVIRELDoc::Now());
}
void CRMonRepDlg::ChartLogByTime() {
    ChartRmonLogByTime(*m_pChart, m_strResult, m_tProbeStart, CVIRELDoc::Now());
}
// The size is that of the whole dialog at the moment of drawing, so a resize counts only from the
// next draw.
void CRMonRepDlg::ChartLogByKind() {
    ChartRmonLogByKind(*m_pChart, m_strResult, width(), height());
}
void CRMonRepDlg::ChartTopHosts(int nChoice) {
    ChartRmonTopHosts(*m_pChart, ListCells(), nChoice);
}
void CRMonRepDlg::ChartTopMatrix(int nChoice) {
    ChartRmonTopMatrix(*m_pChart, ListCells(), nChoice);
}
void CRMonRepDlg::ChartTopProtocols(int nChoice) {
    ChartRmonTopProtocols(*m_pChart, ListCells(), nChoice);
}
void CRMonRepDlg::ChartTopNlHosts(int nChoice) {
    ChartRmonTopNlHosts(*m_pChart, ListCells(), nChoice);
}
void CRMonRepDlg::ChartTopNlMatrix(int nChoice) {
    ChartRmonTopNlMatrix(*m_pChart, ListCells(), nChoice);
}
void CRMonRepDlg::ChartTopAlHosts(int nChoice) {
    ChartRmonTopAlHosts(*m_pChart, ListCells(), nChoice);
}
void CRMonRepDlg::ChartTopAlMatrix(int nChoice) {
    ChartRmonTopAlMatrix(*m_pChart, ListCells(), nChoice);
}
void CRMonRepDlg::ChartMatrixMap() {
    ChartRmonMatrixMap(*m_pChart, ListCells());
}
void CRMonRepDlg::ChartNlMatrixMap() {
    ChartRmonNlMatrixMap(*m_pChart, ListCells());
}
void CRMonRepDlg::ChartAddressMap() {
    ChartRmonAddressMap(*m_pChart, ListCells());
}

// The dialog lives on the stack and this call lasts until it is closed, so pProbeDlg has to stay
// valid that long. All fields are set before DoModal, because OnInitDialog reads them at once.
void RunRmonReport(CRmonDlg& probe, const tagRmonReportRequest& request) {
    CRMonRepDlg dlg(&probe);
    dlg.m_nKind = request.nKind;
    dlg.m_strResult = request.strResult;
    dlg.m_strSource = request.strSource;
    dlg.m_tProbeStart = request.tProbeStart;
    dlg.m_pProbeDlg = request.pProbeDlg;
    dlg.DoModal();
}
